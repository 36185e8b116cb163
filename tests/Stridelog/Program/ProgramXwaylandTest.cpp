// The program in a Wayland desktop's X server (Xwayland under a real,
// headless weston): it runs, counts nothing it cannot see, and says so on
// Today where the user looks, with the session's reason.
#include "Program/AccessibleScreen.h"
#include "Program/ProgramRun.h"
#include "Program/WestonSession.h"

#include <gtest/gtest.h>

#include <csignal>

namespace stridelog::test {
namespace {

// Starts a headless Weston session, runs the program against that session's X display with
// onboarding already finished, and reads the result through the accessibility tree. The session
// must be up before the environment is filled, because both display names come from it. The check
// that counting is not announced comes after the wait for the explanation, so it looks at a page
// that has had time to fill.
TEST(ProgramXwayland, TodaySaysWhatThisSessionDoesNotLetItSee)
{
    ProgramHome home;
    home.finishOnboarding();
    WestonSession weston(home.runtimeDir(), true);
    ASSERT_TRUE(weston.isRunning() && !weston.xDisplay().isEmpty()) << weston.log().toStdString();
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("DISPLAY"), weston.xDisplay());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.waylandDisplay());
    // Qt otherwise builds its accessibility tree only when an assistive technology is announced on
    // the desktop, and none is started here.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady());

    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=today") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString() << weston.log().toStdString();
    EXPECT_TRUE(run.log().contains(QStringLiteral("Xwayland"))) << run.log().toStdString();

    // The text is captured by value because the returned predicate outlives the argument it was
    // made from.
    const auto says = [](const QString& text) {
        return [text](const AccessibleElement& e) { return e.name.contains(text) || e.description.contains(text); };
    };
    std::optional<AccessibleElement> buttons;
    // The outcome of the wait is left to the optional, so a timeout fails below with the elements
    // that were there.
    run.waitUntil([&] {
        buttons = a11y.find(run.processId(), says(QStringLiteral("doesn’t let programs see the mouse buttons")));
        return buttons.has_value();
    });
    EXPECT_TRUE(buttons) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    EXPECT_FALSE(a11y.find(run.processId(), says(QStringLiteral("Counting started"))))
        << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

} // namespace
} // namespace stridelog::test
