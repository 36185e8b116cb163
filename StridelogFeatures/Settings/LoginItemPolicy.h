#pragma once
// Small decision tables the application applies around settings: how the
// open-at-login switch and the login item's state lead to a registration step
// and an outcome shown to the user, whether key counting stays on after the
// keyboard permission changes, when each one-time hint is due, and the file
// name, type and usage event of a CSV export. No input or output here; the
// login item itself is AutostartLoginItem.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Coding/RawValue.h"
#include "ActivityModel/App/UsageEvents.h"

#include <QString>

namespace stridelog {

enum class LoginItemStatus {
    notRegistered,
    enabled,
    requiresApproval, // never reported by an autostart entry; kept for the decision tables
    notFound,
};

template <>
struct RawValues<LoginItemStatus> {
    static constexpr std::array<std::pair<LoginItemStatus, const char*>, 4> table { {
        { LoginItemStatus::notRegistered, "notRegistered" },
        { LoginItemStatus::enabled, "enabled" },
        { LoginItemStatus::requiresApproval, "requiresApproval" },
        { LoginItemStatus::notFound, "notFound" },
    } };
};

enum class LoginItemStep { registerItem, unregisterItem, none, askForApproval };
enum class LoginItemOutcome { enabled, disabled, needsApproval, failed };

namespace LoginItemPolicy {
bool switchIsOn(LoginItemStatus status);
LoginItemStep step(bool switchOn, LoginItemStatus status);
LoginItemOutcome outcomeOfRegister(bool threw, bool deniedByUser, LoginItemStatus statusAfter);
LoginItemOutcome outcomeOfUnregister(LoginItemStatus statusAfter);
LoginItemOutcome outcome(LoginItemStatus status);
} // namespace LoginItemPolicy

namespace KeyboardPersistence {
// Whether key counting is on after the permission changed to `after`: on
// while the permission is granted or being requested, off once the user
// turned it off, else as it was.
bool enabled(KeyboardPermissionState after, bool previous);
} // namespace KeyboardPersistence

namespace OneTimeHints {
bool showsLoginHint(bool launchedBefore, bool onboardingCompleted, bool loginItemOn, bool alreadyShown);
bool checksMenuBarItem(bool onboardingCompleted, bool welcomeOpen, bool popoverShown, bool alreadyShown);
} // namespace OneTimeHints

struct CSVExportRequest {
    QString suggestedFileName; // "Stridelog 2025-03-07.csv"
    QString contentType; // MIME type of the file
    UsageEvent usageEvent = UsageEvent::csvExported;

    explicit CSVExportRequest(const DayKey& today);

    bool operator==(const CSVExportRequest&) const = default;
};

} // namespace stridelog
