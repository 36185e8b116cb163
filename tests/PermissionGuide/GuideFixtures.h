#pragma once
// A guided permission with plain English texts and a probe the test sets.
#include "PermissionGuide/Model/GuidedPermission.h"

#include <atomic>
#include <memory>

namespace stridelog::test {

inline GuidedPermission::Copy guideCopy(QStringList steps = { QStringLiteral("Sign in to an X11 session."),
                                            QStringLiteral("Open the application again."),
                                            QStringLiteral("Turn on counting.") })
{
    GuidedPermission::Copy copy;
    copy.permissionName = QStringLiteral("Key input");
    copy.title = QStringLiteral("Let the application see key presses");
    copy.reason = QStringLiteral("So it can count how many keys you press. Never which keys.");
    copy.steps = std::move(steps);
    copy.stepLabel = [](int number, int count, const QString& step) {
        return QStringLiteral("Step %1 of %2: %3").arg(number).arg(count).arg(step);
    };
    copy.dragCaption = QStringLiteral("Not in the list? Drag this icon onto it.");
    copy.dragLabel = QStringLiteral("Application icon");
    copy.dragHint = QStringLiteral("Drag onto the list.");
    copy.plusFallback = QStringLiteral("Or click +.");
    copy.showInFinder = QStringLiteral("Show in Files");
    copy.openPane = QStringLiteral("Open Keyboard Settings");
    copy.statusOff = QStringLiteral("Off");
    copy.statusOn = QStringLiteral("Allowed");
    copy.statusChecking = QStringLiteral("Checking");
    copy.doneTitle = QStringLiteral("You’re all set");
    copy.doneBody = QStringLiteral("Counting key presses now.");
    copy.restartHint = QStringLiteral("If nothing changes, quit and reopen.");
    copy.close = QStringLiteral("Close the guide");
    copy.panelLabel = QStringLiteral("Key input guide");
    return copy;
}

// The probe answers what `answer` holds at the time it is asked.
inline GuidedPermission guidedPermission(std::shared_ptr<std::atomic<PermissionStatus>> answer,
    PermissionGrantKind kind = PermissionGrantKind::toggle, bool requiresRestart = true)
{
    GuidedPermission permission;
    permission.settingsURL = QUrl(QStringLiteral("stridelog://settings/keyboard"));
    permission.fallbackURL = QUrl(QStringLiteral("stridelog://settings"));
    permission.grantKind = kind;
    permission.requiresRestart = requiresRestart;
    permission.probe = [answer]() { return answer->load(); };
    permission.copy = guideCopy();
    return permission;
}

} // namespace stridelog::test
