// Where the real `stridelog` opens its tour when the user asks for it again
// (About › Show Again) with the main window open, on a desktop with openbox:
// centred on the screen with the pointer, as the first tour is, not wherever
// the window manager finds room beside the main window. (What's New opens
// through the same scene registration.)
#include "Program/ProgramUser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace stridelog::test::placement {
namespace {

constexpr int kPatienceMs = 60000;

TEST(ProgramWindowPlacementTest, ShowAgainOpensTheTourCentredOnTheScreenWithThePointer)
{
    UserDesktop user;
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    ProgramHome& home = user.home;
    AccessibleScreen& a11y = user.a11y;
    ScreenWindows& screen = user.screen;
    XTestPointer& pointer = user.pointer;

    // The main window, opened by the program's link; then Help › About
    // Stridelog, Settings' About pane.
    ProgramRun run(accessibleEnvironment(home), { QStringLiteral("stridelog://open?tab=history") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    QRect main;
    ASSERT_TRUE(run.waitUntil([&] {
        const std::vector<QRect> windows = screen.mappedWindowsOf(run.processId());
        main = windows.empty() ? QRect() : windows.front();
        return windows.size() == 1 && main.width() >= 800;
    }, kPatienceMs)) << run.log().toStdString();
    const std::optional<AccessibleElement> help = waitFor(a11y, run, named(QStringLiteral("menu item"), { QStringLiteral("Help") }));
    ASSERT_TRUE(help) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    // A click that only brings the window forward opens nothing: the user
    // clicks again. About Stridelog ends the Help menu.
    QRect menu;
    run.waitUntil([&] {
        clickAt(pointer, help->extents);
        return run.waitUntil([&] {
            for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
                if (frame != main && std::abs(frame.top() - help->extents.bottom()) <= 8)
                    menu = frame;
            return !menu.isEmpty();
        }, 5000);
    }, kPatienceMs);
    ASSERT_FALSE(menu.isEmpty()) << "the Help menu did not open";
    clickAt(pointer, QRect(menu.left() + 8, menu.bottom() - 16, menu.width() - 16, 10));

    const std::optional<AccessibleElement> showAgain
        = waitFor(a11y, run, named(QStringLiteral("push button"), { QStringLiteral("Welcome screens, Show Again") }));
    ASSERT_TRUE(showAgain) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    // The pointer rests on the button: its screen is the one the tour opens on.
    clickAt(pointer, showAgain->extents);

    QRect tour;
    ASSERT_TRUE(run.waitUntil([&] {
        for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
            if (frame != main && frame.size() == QSize(640, 560))
                tour = frame;
        return !tour.isEmpty();
    }, kPatienceMs)) << "the tour did not open\n" << run.log().right(3000).toStdString();
    // The window manager's title bar above it may push it down by its
    // height, never more.
    const QPoint middle = screen.screen().center();
    EXPECT_LE(std::abs(tour.center().x() - middle.x()), 12) << "at " << tour.x() << "," << tour.y();
    EXPECT_LE(std::abs(tour.center().y() - middle.y()), 40) << "at " << tour.x() << "," << tour.y();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

} // namespace
} // namespace stridelog::test::placement
