/*
 * Builds a complete guided permission for tests without asking the system anything. The test keeps
 * a shared atomic status and changes it while a guide runs; guidedPermission() wraps it in a probe
 * and adds the texts from guideCopy(). Tests compare against these texts, so a changed wording can
 * fail them.
 */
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
    return GuidedPermission::Copy(QStringLiteral("Key input"), QStringLiteral("Let the application see key presses"),
        QStringLiteral("So it can count how many keys you press. Never which keys."), std::move(steps),
        [](int number, int count, const QString& step) {
            // The step goes in last, so a percent sign followed by a digit in its text is not
            // taken for a placeholder. The first default step gives "Step 1 of 3: Sign in to an
            // X11 session."
            return QStringLiteral("Step %1 of %2: %3").arg(number).arg(count).arg(step);
        },
        QStringLiteral("Not in the list? Drag this icon onto it."), QStringLiteral("Application icon"),
        QStringLiteral("Drag onto the list."), QStringLiteral("Or click +."), QStringLiteral("Show in Files"),
        QStringLiteral("Open Keyboard Settings"), QStringLiteral("Off"), QStringLiteral("Allowed"),
        QStringLiteral("Checking"), QStringLiteral("You’re all set"), QStringLiteral("Counting key presses now."),
        QStringLiteral("If nothing changes, quit and reopen."), QStringLiteral("Close the guide"),
        QStringLiteral("Key input guide"));
}

// The probe answers what `answer` holds at the time it is asked.
inline GuidedPermission guidedPermission(std::shared_ptr<std::atomic<PermissionStatus>> answer,
    PermissionGrantKind kind = PermissionGrantKind::toggle, bool requiresRestart = true)
{
    // The probe holds its own share of answer, which thus outlives a test that ends first.
    return GuidedPermission(QUrl(QStringLiteral("stridelog://settings/keyboard")),
        QUrl(QStringLiteral("stridelog://settings")), kind, requiresRestart, [answer]() { return answer->load(); },
        guideCopy());
}

} // namespace stridelog::test
