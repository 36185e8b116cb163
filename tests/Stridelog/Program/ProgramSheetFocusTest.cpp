// The share sheet on the real program's main window, on a desktop with
// openbox: it opens over the page beside the sidebar (the sidebar's figures
// stay in sight), and when Escape closes it the keyboard focus is back on
// the main window, so the window's shortcuts answer without a click.
#include "Program/ProgramUser.h"

#include <gtest/gtest.h>

#include <csignal>

namespace stridelog::test::sheetfocus {
namespace {

constexpr int kPatienceMs = 60000;
// The sidebar column at the window's leading edge.
constexpr int kSidebarWidth = 236;

// The program's window that is not `main`: the sheet.
QRect otherWindow(ScreenWindows& screen, const ProgramRun& run, const QRect& main)
{
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame != main && frame.width() >= 300 && frame.height() >= 200)
            return frame;
    return {};
}

TEST(ProgramSheetFocusTest, TheShareSheetLeavesTheSidebarInSightAndEscapeGivesTheKeysBackToTheWindow)
{
    UserDesktop user;
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    ScreenWindows& screen = user.screen;
    ProgramRun run(accessibleEnvironment(user.home), { QStringLiteral("stridelog://open?tab=today") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    QRect main;
    ASSERT_TRUE(run.waitUntil([&] { return (main = largestWindowOf(screen, run)).width() >= 800; }, kPatienceMs))
        << run.log().toStdString();
    ASSERT_TRUE(run.waitUntil([&] { return screen.titles().contains(QStringLiteral("Today — Stridelog")); }))
        << screen.titles().join(QLatin1Char('|')).toStdString();
    const auto isShare = [&](const AccessibleElement& e) {
        return e.name == QLatin1String("Share") && e.role == QLatin1String("push button") && main.contains(e.extents);
    };
    const std::optional<AccessibleElement> share = waitFor(user.a11y, run, isShare);
    ASSERT_TRUE(share) << AccessibleScreen::describe(user.a11y.elementsOf(run.processId())).toStdString();

    clickAt(user.pointer, share->extents);
    QRect sheet;
    ASSERT_TRUE(run.waitUntil([&] { return !(sheet = otherWindow(screen, run, main)).isEmpty(); }, kPatienceMs))
        << run.log().right(3000).toStdString();
    ASSERT_TRUE(run.waitUntil([&] { return screen.focusedWindow().intersects(sheet); }, kPatienceMs));
    // Over the page, not over the sidebar's trailing figures.
    EXPECT_GE(sheet.left(), main.left() + kSidebarWidth)
        << "sheet " << sheet.x() << "+" << sheet.width() << ", window " << main.x() << "+" << main.width();
    EXPECT_LE(sheet.right(), main.right());

    user.keyboard.press("Escape");
    ASSERT_TRUE(run.waitUntil([&] { return otherWindow(screen, run, main).isEmpty(); }, kPatienceMs));
    // The keys are the main window's again (not the desktop's).
    EXPECT_TRUE(run.waitUntil([&] {
        const QRect focused = screen.focusedWindow();
        return focused.isValid() && main.contains(focused.center());
    }, 20000)) << "focus: " << screen.focusedWindow().x() << "," << screen.focusedWindow().y() << " "
               << screen.focusedWindow().width() << "x" << screen.focusedWindow().height();
    // And its shortcuts answer: Ctrl+2 opens History.
    user.keyboard.press("2", { QStringLiteral("Control_L") });
    EXPECT_TRUE(run.waitUntil([&] { return screen.titles().contains(QStringLiteral("History — Stridelog")); }, 20000))
        << screen.titles().join(QLatin1Char('|')).toStdString();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

} // namespace
} // namespace stridelog::test::sheetfocus
