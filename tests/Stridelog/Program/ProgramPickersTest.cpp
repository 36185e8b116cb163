// The pill pickers of the real `stridelog` answer the mouse: the Heat Map's
// display and period pickers and the History's metric picker, each clicked
// with XTest on a desktop with openbox. Its menu comes on the screen and
// stays there while the pointer moves over it (every move changes the
// figures the page is built from, and the heat map's grid), and the item
// clicked in it is the one the pill then shows.
#include "Program/ProgramUser.h"


#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>

namespace stridelog::test::pickers {
namespace {

constexpr int kPatienceMs = 60000;
// Live snapshots come at most four a second: this many take over two
// seconds of movement, long enough for a new heat grid to reach the page.
constexpr int kSnapshotsWhileOpen = 12;

struct PickerCase {
    const char* destination;
    const char* pill;
    // How many items the menu lists, and the one clicked in it; none: the
    // menu is closed with Escape.
    int items;
    std::optional<int> pick;
};

std::ostream& operator<<(std::ostream& out, const PickerCase& c)
{
    return out << c.destination << "/" << c.pill;
}

// The menu opened below `pill` (a window of the program whose top left is
// just under the pill's); empty when none is.
QRect menuWindow(ScreenWindows& screen, const ProgramRun& run, const QRect& pill)
{
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame.top() >= pill.bottom() - 4 && frame.top() <= pill.bottom() + 30
            && std::abs(frame.left() - pill.left()) <= 40 && frame.height() >= 16)
            return frame;
    return {};
}

class ProgramPickersTest : public ::testing::TestWithParam<PickerCase> { };

TEST_P(ProgramPickersTest, AClickOpensTheMenuWhichStaysWhileThePointerMovesAndPicks)
{
    const PickerCase& c = GetParam();
    UserDesktop user;
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    ProgramHome& home = user.home;
    AccessibleScreen& a11y = user.a11y;
    ScreenWindows& screen = user.screen;
    XTestPointer& pointer = user.pointer;
    XTestKeyboard& keyboard = user.keyboard;

    // Opened by the program's link, as the desktop opens it.
    ProgramRun run(accessibleEnvironment(home), { QStringLiteral("stridelog://open?tab=") + QLatin1String(c.destination) });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    QRect main;
    ASSERT_TRUE(run.waitUntil([&] { return (main = largestWindowOf(screen, run)).width() >= 800; }, kPatienceMs))
        << run.log().toStdString();
    const QString pillName = QString::fromLatin1(c.pill);
    const auto isPill = [&](const AccessibleElement& e) {
        return e.name == pillName && e.role != QLatin1String("label") && !e.extents.isEmpty() && main.contains(e.extents);
    };
    std::optional<AccessibleElement> pill = waitFor(a11y, run, isPill);
    ASSERT_TRUE(pill) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    // The page may still be laid out when the pill first shows: the click
    // goes where two readings in a row find it.
    ASSERT_TRUE(run.waitUntil([&] {
        const std::optional<AccessibleElement> again = a11y.find(run.processId(), isPill);
        const bool same = again && again->extents == pill->extents;
        if (again)
            pill = again;
        return same;
    })) << "the pill does not keep its place";

    // One click opens the menu.
    clickAt(pointer, pill->extents);
    QRect menu;
    ASSERT_TRUE(run.waitUntil([&] { return !(menu = menuWindow(screen, run, pill->extents)).isEmpty(); }, 20000))
        << "a click did not open the menu\n" << run.log().right(3000).toStdString();

    // It stays while the pointer moves over it and the figures change.
    const int before = run.countInLog(QStringLiteral("today: "));
    int step = 0;
    const bool moved = run.waitUntil([&] {
        const QRect now = menuWindow(screen, run, pill->extents);
        if (now.isEmpty())
            return true;
        ++step;
        pointer.moveTo(menu.left() + 8 + (step % 2) * (menu.width() - 16), menu.top() + 8 + (step * 7) % (menu.height() - 16));
        pace();
        return run.countInLog(QStringLiteral("today: ")) >= before + kSnapshotsWhileOpen;
    }, kPatienceMs);
    ASSERT_TRUE(moved) << "the program took in no figures while the pointer moved";
    ASSERT_FALSE(menuWindow(screen, run, pill->extents).isEmpty()) << "the menu closed by itself after " << step << " moves\n" << run.log().right(6000).toStdString();

    if (!c.pick) {
        keyboard.press("Escape");
        EXPECT_TRUE(run.waitUntil([&] { return menuWindow(screen, run, pill->extents).isEmpty(); }, 20000));
    } else {
        // The items stand one under the other, each as high as the next.
        const int rowHeight = menu.height() / c.items;
        clickAt(pointer, QRect(menu.left() + 8, menu.top() + *c.pick * rowHeight, menu.width() - 16, rowHeight));
        EXPECT_TRUE(run.waitUntil([&] { return menuWindow(screen, run, pill->extents).isEmpty(); }, 20000));
        // The pill names the pick (it is as wide as its title).
        EXPECT_TRUE(run.waitUntil([&] {
            const std::optional<AccessibleElement> now = a11y.find(run.processId(), isPill);
            return now && now->extents.width() != pill->extents.width();
        }, 20000)) << "the pill still shows what it showed";
    }
    EXPECT_TRUE(run.isRunning()) << run.log().toStdString();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramPickersTest,
    ::testing::Values(PickerCase { "heatmap", "Display", 1, std::nullopt },
        // Today, Choose Day…, Last 7 Days, Last 30 Days: the third.
        PickerCase { "heatmap", "Period", 4, 2 },
        // Distance, Clicks, Scroll, Key presses: the second.
        PickerCase { "history", "Metric", 4, 1 }));

} // namespace
} // namespace stridelog::test::pickers
