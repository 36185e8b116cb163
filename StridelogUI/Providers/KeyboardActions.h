#pragma once
// The two things keyboard views ask of the application: send a permission
// event to the keyboard state machine (answering the effects it produced)
// and delete every stored key count (answering whether they went, so a view
// never reports a failed deletion as done). A value copied into the views
// that need it; the default pair answers no effects and deletes nothing.
//
// Main thread: `send` runs and resumes there.
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Calendar/CalendarKeys.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

struct KeyboardActions {
    using Send = std::function<QCoro::Task<std::vector<KeyboardEffect>>(KeyboardEvent)>;
    // True once every stored key count is gone; false when the deletion
    // failed (the application has logged why) and the counts are still there.
    using DeleteCounts = std::function<QCoro::Task<bool>()>;

    Send send;
    DeleteCounts deleteCounts;

    // No effects; deleting answers false (nothing was deleted).
    static KeyboardActions none();

    // Sends the event from the event loop's next turn and drops the effects;
    // returns before `send` runs. For views that do not need the effects.
    void post(KeyboardEvent event) const;
};

// Where the keyboard-counting consent is asked, and with what answers.
struct ConsentContext {
    enum class Placement { onboarding, settingsSheet };

    Placement placement = Placement::onboarding;
    // Asked again because the input permission was taken away while counting.
    bool isAfterRevocation = false;
    KeyboardActions actions = KeyboardActions::none();

    static QString rawValue(Placement placement);
    // Exactly "onboarding" and "settingsSheet"; anything else names none.
    static std::optional<Placement> placementFromRaw(const QString& raw);
};

// What the Keyboard settings pane shows and acts through.
struct KeyboardSettingsModel {
    KeyboardPermissionState state = KeyboardPermissionState::off();
    std::optional<int64_t> storedKeyPresses;
    std::optional<DayKey> countingSince;
    bool showsRemoveHint = false;
    KeyboardActions actions = KeyboardActions::none();
};

} // namespace stridelog
