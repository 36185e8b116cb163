// Pausing and resuming the real `stridelog` on a desktop with openbox and
// lxqt-panel, and closing its main window, the way a user did when the
// program's heap broke: the tray menu's pause and resume (sent as the panel
// sends a click on its items), then the popover's "Pause" menu clicked with
// XTest, then the icon clicked again; and the main window closed with the
// title bar's close button and opened again. Each time the program stays
// up, says nothing of a broken heap or an impossible window image, and draws
// what it shows.
#include "Program/DesktopSteps.h"
#include "Program/PanelDesktop.h"
#include "Program/ProgramRun.h"
#include "Program/ProgramUser.h"
#include "Program/ScreenWindows.h"
#include "Program/TrayMenu.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace stridelog::test::popoverpause {
namespace {

constexpr int kPatienceMs = 60000;

// Ink on a window: pixels far from its top-left corner's colour.
int inkOf(ScreenWindows& screen, const QRect& frame)
{
    const ScreenImage image = screen.grab(frame);
    if (image.isEmpty())
        return 0;
    return image.countDiffering(QRect(QPoint(0, 0), image.area.size()), image.at(2, 2), 48);
}

// The live figures say paused (true) or counting (false) in a line of the
// log past its first `from` characters.
bool loggedPause(ProgramRun& run, int from, bool paused)
{
    const QString tail = run.log().mid(from);
    qsizetype at = 0;
    while ((at = tail.indexOf(QStringLiteral("today: "), at)) >= 0) {
        const qsizetype end = tail.indexOf(u'\n', at);
        const QString line = tail.mid(at, end < 0 ? -1 : end - at);
        if (line.contains(QStringLiteral(", paused")) == paused)
            return true;
        at += 7;
    }
    return false;
}

void expectWhole(ProgramRun& run)
{
    EXPECT_TRUE(run.isRunning()) << run.log().toStdString();
    EXPECT_EQ(brokenLine(run.log()), QString()) << run.log().toStdString();
}

class ProgramPopoverPauseTest : public testing::Test {
protected:
    void SetUp() override
    {
        home.finishOnboarding();
        desktop = std::make_unique<PanelDesktop>(home);
        ASSERT_TRUE(desktop->isUp()) << desktop->problem().toStdString();
        run = std::make_unique<ProgramRun>(home);
        ASSERT_TRUE(run->waitForLog(QStringLiteral("launched"))) << run->log().toStdString();
        ASSERT_TRUE(run->waitUntil([&] { return !(icon = desktop->findIcon(screen)).isEmpty(); }, kPatienceMs))
            << "no icon on the panel";
        // Past the first run: a click counted.
        pointer.moveTo(300, 300);
        pointer.click(1);
        ASSERT_TRUE(run->waitForLog(QStringLiteral("today: 1 clicks"))) << run->log().toStdString();
    }

    void TearDown() override
    {
        if (!run)
            return;
        run->signal(SIGTERM);
        EXPECT_EQ(run->waitForExit(), 0) << run->log().toStdString();
        EXPECT_EQ(brokenLine(run->log()), QString());
    }

    // Clicks the icon until the popover is on the screen; its frame.
    QRect openPopover()
    {
        QRect frame;
        run->waitUntil([&] {
            const std::vector<QRect> shown = shownPopovers(screen, *run);
            if (!shown.empty()) {
                frame = shown.front();
                return true;
            }
            clickCentre(pointer, icon);
            run->waitUntil([&] { return !shownPopovers(screen, *run).empty(); }, 3000);
            return false;
        }, kPatienceMs);
        return frame;
    }

    ProgramHome home;
    std::unique_ptr<PanelDesktop> desktop;
    std::unique_ptr<ProgramRun> run;
    ScreenWindows screen;
    XTestPointer pointer;
    QRect icon;
};

TEST_F(ProgramPopoverPauseTest, TrayPauseAndResumeThenThePopoversPauseUntilTomorrowLeaveTheProgramWhole)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString service;
    ASSERT_TRUE(run->waitUntil([&] { return !(service = registeredTrayService(bus)).isEmpty(); }, kPatienceMs));

    // Tray › Pause › Pause for 1 Hour, then tray › Resume, as the panel
    // sends the clicks on its items.
    int from = int(run->log().size());
    const std::optional<int> hour = waitForMenuItem(*run, bus, service, QStringLiteral("Pause for 1 Hour"), kPatienceMs);
    ASSERT_TRUE(hour) << run->log().toStdString();
    clickMenuItem(bus, service, *hour);
    ASSERT_TRUE(run->waitUntil([&] { return loggedPause(*run, from, true); })) << run->log().toStdString();
    from = int(run->log().size());
    const std::optional<int> resume = waitForMenuItem(*run, bus, service, QStringLiteral("Resume"), kPatienceMs);
    ASSERT_TRUE(resume) << run->log().toStdString();
    clickMenuItem(bus, service, *resume);
    ASSERT_TRUE(run->waitUntil([&] { return loggedPause(*run, from, false); })) << run->log().toStdString();

    // The popover › Pause ▾ › Pause Until Tomorrow, clicked.
    const QRect popover = openPopover();
    ASSERT_FALSE(popover.isEmpty()) << run->log().toStdString();
    const std::vector<QRect> before = screen.mappedWindowsOf(run->processId());
    const QPoint pause = popoverPauseButton(popover);
    clickCentre(pointer, QRect(pause, QSize(1, 1)));
    std::vector<QRect> menus;
    ASSERT_TRUE(run->waitUntil([&] { return !(menus = newWindowsOf(screen, *run, before)).empty(); }))
        << "no pause menu\n" << run->log().toStdString();
    // Three items: the middle one is "Pause Until Tomorrow".
    from = int(run->log().size());
    clickCentre(pointer, menus.front());
    ASSERT_TRUE(run->waitUntil([&] { return loggedPause(*run, from, true); })) << run->log().toStdString();
    expectWhole(*run);

    // The icon again, twice: the popover shows, painted, paused; then goes.
    const QRect again = openPopover();
    ASSERT_FALSE(again.isEmpty()) << run->log().toStdString();
    EXPECT_TRUE(run->waitUntil([&] { return inkOf(screen, again) > 2000; })) << "the popover is not drawn";
    expectWhole(*run);
    clickCentre(pointer, icon);
    EXPECT_TRUE(run->waitUntil([&] { return shownPopovers(screen, *run).empty(); }));
    // And once more, resumed from its banner.
    const QRect third = openPopover();
    ASSERT_FALSE(third.isEmpty());
    from = int(run->log().size());
    clickCentre(pointer, QRect(popoverResumeButton(third), QSize(1, 1)));
    EXPECT_TRUE(run->waitUntil([&] { return loggedPause(*run, from, false); })) << run->log().toStdString();
    expectWhole(*run);
}

// The popover's keys, pressed with XTest on the mapped popover as it
// opened (no control focused): Return opens the main window, Ctrl+, the
// settings, both with the More menu shut; Ctrl+Q in the open More menu
// (which shows it) quits.
TEST_F(ProgramPopoverPauseTest, ThePopoversKeysWorkWithItsMenuShutAndOpen)
{
    XTestKeyboard keyboard;
    const auto pressIn = [&](const char* key, const QStringList& modifiers, const QString& route) {
        const QRect popover = openPopover();
        if (popover.isEmpty())
            return false;
        const int from = int(run->log().size());
        keyboard.press(key, modifiers);
        return run->waitUntil([&] { return run->log().mid(from).contains(QStringLiteral("route ") + route); });
    };
    EXPECT_TRUE(pressIn("Return", {}, QStringLiteral("openMainWindow(today)"))) << run->log().toStdString();
    EXPECT_TRUE(pressIn("comma", { QStringLiteral("Control_L") }, QStringLiteral("openSettings(general)")))
        << run->log().toStdString();

    const QRect popover = openPopover();
    ASSERT_FALSE(popover.isEmpty()) << run->log().toStdString();
    const std::vector<QRect> before = screen.mappedWindowsOf(run->processId());
    clickCentre(pointer, QRect(QPoint(popover.right() - 12 - 14, popover.bottom() - 12 - 14), QSize(1, 1)));
    ASSERT_TRUE(run->waitUntil([&] { return !newWindowsOf(screen, *run, before).empty(); }))
        << "no More menu\n" << run->log().toStdString();
    keyboard.press("q", { QStringLiteral("Control_L") });
    const std::optional<int> exit = run->waitForExit();
    ASSERT_TRUE(exit.has_value()) << "Ctrl+Q in the More menu did not quit\n" << run->log().toStdString();
    EXPECT_EQ(*exit, 0);
    EXPECT_EQ(brokenLine(run->log()), QString()) << run->log().toStdString();
    run.reset();
}

TEST_F(ProgramPopoverPauseTest, TheMainWindowClosedWithItsTitleBarButtonOpensAgainWhole)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString service;
    ASSERT_TRUE(run->waitUntil([&] { return !(service = registeredTrayService(bus)).isEmpty(); }, kPatienceMs));
    for (int round = 0; round < 2; ++round) {
        const std::optional<int> open = waitForMenuItem(*run, bus, service, QStringLiteral("Open Stridelog"), kPatienceMs);
        ASSERT_TRUE(open) << run->log().toStdString();
        clickMenuItem(bus, service, *open);
        QRect window;
        ASSERT_TRUE(run->waitUntil([&] {
            window = largestWindowOf(screen, *run);
            return window.width() > 600 && inkOf(screen, window) > 5000;
        }, kPatienceMs)) << "round " << round << ": the main window is not drawn\n" << run->log().toStdString();

        // Openbox's close button: the right end of the title bar above the
        // window.
        clickCentre(pointer, QRect(window.right() - 10, window.top() - 11, 1, 1));
        ASSERT_TRUE(run->waitUntil([&] { return largestWindowOf(screen, *run).width() <= 600; }, kPatienceMs))
            << "round " << round << ": the window stays";
        expectWhole(*run);
    }
}

// Minimised with the title bar's button, the main window comes back, shown
// and in front, whichever way the user asks for it: the tray menu's "Open
// Stridelog", the popover's, a stridelog:// link (what a desktop widget's
// click delivers, over the same socket) and a plain second start.
TEST_F(ProgramPopoverPauseTest, TheMinimisedMainWindowComesBackEveryWayItIsOpened)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString service;
    ASSERT_TRUE(run->waitUntil([&] { return !(service = registeredTrayService(bus)).isEmpty(); }, kPatienceMs));
    const auto trayOpen = [&]() -> bool {
        const std::optional<int> open = waitForMenuItem(*run, bus, service, QStringLiteral("Open Stridelog"), kPatienceMs);
        if (!open)
            return false;
        clickMenuItem(bus, service, *open);
        return true;
    };
    const auto windowShown = [&] {
        const QRect window = largestWindowOf(screen, *run);
        return window.width() > 600 && inkOf(screen, window) > 5000;
    };
    ASSERT_TRUE(trayOpen()) << run->log().toStdString();
    ASSERT_TRUE(run->waitUntil(windowShown, kPatienceMs)) << "the main window is not drawn\n" << run->log().toStdString();

    struct Way {
        const char* name;
        std::function<bool()> open;
    };
    const Way ways[] = {
        { "the tray menu", trayOpen },
        { "the popover",
            [&] {
                const QRect popover = openPopover();
                if (popover.isEmpty())
                    return false;
                clickCentre(pointer, QRect(popoverOpenButton(popover), QSize(1, 1)));
                return true;
            } },
        { "a link",
            [&] {
                ProgramRun link(home, { QStringLiteral("stridelog://open?tab=history") });
                return link.waitForExit() == 0;
            } },
        { "a second start",
            [&] {
                ProgramRun second(home);
                return second.waitForExit() == 0;
            } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Openbox unmaps a minimised window: it leaves the screen.
        ASSERT_TRUE(screen.minimize(run->processId()));
        ASSERT_TRUE(run->waitUntil([&] { return largestWindowOf(screen, *run).width() <= 600; }, kPatienceMs))
            << "the main window was not minimised";
        ASSERT_TRUE(way.open()) << run->log().toStdString();
        EXPECT_TRUE(run->waitUntil(windowShown, kPatienceMs))
            << "the main window stayed minimised\n" << run->log().right(3000).toStdString();
        // In front, with the keys.
        EXPECT_TRUE(run->waitUntil([&] { return screen.focusedWindow() == largestWindowOf(screen, *run); }, kPatienceMs))
            << "the main window did not take the focus";
        expectWhole(*run);
    }
}

} // namespace
} // namespace stridelog::test::popoverpause
