// The real program's Settings page: the tray menu's "Settings…" item, clicked
// as a panel that draws the exported menu clicks it, opens the main window on
// the Settings page, which the window remembers for the next launch; every
// pane of the page, picked in its tab bar, shows its rows on the screen.
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "Program/TrayMenu.h"

#include <QDBusConnection>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>

namespace stridelog::test::settingsprogram {

constexpr int kPatienceMs = 60000;

QString remembered(const ProgramHome& home, const char* key)
{
    QSettings windows(home.root() + QStringLiteral("/home/.config/stridelog/Stridelog-windows.conf"), QSettings::IniFormat);
    return windows.value(QString::fromLatin1(key)).toString();
}

TEST(ProgramSettingsTest, TheTrayMenusSettingsItemOpensTheSettingsPage)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    TrayWatcherOnBus tray(bus);
    ASSERT_TRUE(tray.isRegistered());

    ProgramHome home;
    ScreenWindows screen;
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitUntil([&] { return !tray.itemService().isEmpty(); }, kPatienceMs)) << run.log().toStdString();
        const QString service = tray.itemService();
        const std::optional<int> settings = waitForMenuItem(run, bus, service, QStringLiteral("Settings…"), kPatienceMs);
        ASSERT_TRUE(settings) << run.log().toStdString();
        clickMenuItem(bus, service, *settings);

        // The main window comes on the screen on the Settings page.
        EXPECT_TRUE(run.waitUntil([&] { return !screen.mappedWindowsOf(run.processId()).empty(); }, kPatienceMs))
            << run.log().toStdString();
        // Grouped with the application's desktop entry: the window's class
        // is the entry's name (and its StartupWMClass), and the window carries
        // the application's icon itself, for shells without the icon theme.
        for (const WindowIdentity& identity : screen.identitiesOf(run.processId())) {
            EXPECT_EQ(identity.instance, QStringLiteral("com.orvoworks.stridelog"));
            EXPECT_EQ(identity.windowClass, QStringLiteral("com.orvoworks.stridelog"));
            EXPECT_FALSE(identity.iconSides.empty());
        }
        EXPECT_TRUE(run.waitUntil([&] { return remembered(home, "mainWindow/destination") == QStringLiteral("settings")
                                           || remembered(home, "mainWindow.destination") == QStringLiteral("settings"); },
            kPatienceMs))
            << run.log().toStdString();
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(), 0);
    }
}

} // namespace stridelog::test::settingsprogram

namespace stridelog::test::settingsprogram {

// The grey of the settings tab bar, and how far a pixel may be from it.
constexpr uint32_t kTabBarGrey = 0xe8e8ea;
constexpr int kTabBarTolerance = 3;
// The stage behind the panes; a pane's rows bring text and controls far darker.
constexpr uint32_t kStage = 0xf7f7f9;

// The tab bar in a picture of the main window: the first rows, right of the
// sidebar, where a wide band is tab-bar grey; its left and right
// ends. Empty when there is none.
QRect tabBarIn(const ScreenImage& window)
{
    const int from = window.area.width() / 4;
    const int to = window.area.width() - 20;
    for (int y = 40; y < std::min(window.area.height() - 40, 600); ++y) {
        int count = 0;
        int left = to;
        int right = from;
        for (int x = from; x < to; ++x) {
            if (window.countDiffering(QRect(x, y, 1, 1), kTabBarGrey, kTabBarTolerance) == 0) {
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (count < 250)
            continue;
        // Down the bar's ends: the selected tab covers one of them.
        int bottom = y;
        for (const int x : { left + 4, right - 4 }) {
            int end = y;
            while (end + 1 < window.area.height()
                && window.countDiffering(QRect(x, end + 1, 1, 1), kTabBarGrey, kTabBarTolerance) == 0)
                ++end;
            bottom = std::max(bottom, end);
        }
        // A bar is as tall as a line of tabs; a thinner band is something
        // else on its way.
        if (bottom - y >= 20)
            return QRect(QPoint(left, y), QPoint(right, bottom));
        y = bottom;
    }
    return {};
}

// How many pixels differ between two pictures of the same area.
int differingPixels(const ScreenImage& a, const ScreenImage& b)
{
    if (a.pixels.size() != b.pixels.size())
        return int(std::max(a.pixels.size(), b.pixels.size()));
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift : { 0, 8, 16 }) {
            if (std::abs(int((a.pixels[i] >> shift) & 0xff) - int((b.pixels[i] >> shift) & 0xff)) > 48) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The selected tab on row `y` of a picture, between the bar's ends: the
// first run at least 30 wide of the stage's colour (the selected tab shows
// the stage through the bar), as its left and right ends.
std::optional<std::pair<int, int>> selectedTab(const ScreenImage& image, const QRect& bar, int y)
{
    int start = -1;
    for (int x = bar.left(); x <= bar.right() + 1; ++x) {
        const bool stage = x <= bar.right() && image.countDiffering(QRect(x, y, 1, 1), kStage, 3) == 0;
        if (stage && start < 0)
            start = x;
        if (!stage && start >= 0) {
            if (x - start >= 30)
                return std::make_pair(start, x - 1);
            start = -1;
        }
    }
    return std::nullopt;
}

TEST(ProgramSettingsTest, EveryPanePickedInTheTabBarShowsItsRows)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    TrayWatcherOnBus tray(bus);
    ASSERT_TRUE(tray.isRegistered());

    ProgramHome home;
    home.finishOnboarding();
    ScreenWindows screen;
    XTestPointer pointer;
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitUntil([&] { return !tray.itemService().isEmpty(); }, kPatienceMs)) << run.log().toStdString();
        const QString service = tray.itemService();
        const std::optional<int> settings = waitForMenuItem(run, bus, service, QStringLiteral("Settings…"), kPatienceMs);
        ASSERT_TRUE(settings) << run.log().toStdString();
        clickMenuItem(bus, service, *settings);

        // The main window, on the screen at a size that holds the page.
        QRect frame;
        ASSERT_TRUE(run.waitUntil([&] {
            for (const QRect& window : screen.mappedWindowsOf(run.processId()))
                if (window.width() >= 800)
                    frame = window;
            return frame.isValid() && screen.titles().contains(QStringLiteral("Settings — Stridelog"));
        }, kPatienceMs)) << screen.titles().join(u'|').toStdString() << run.log().toStdString();
        EXPECT_TRUE(screen.screen().contains(frame)) << "on the screen";
        EXPECT_GE(frame.height(), 500);

        // The same tab bar in two pictures running: the page has settled.
        QRect bar;
        ASSERT_TRUE(run.waitUntil([&] {
            const QRect seen = tabBarIn(screen.grab(frame));
            const bool settled = seen.isValid() && seen == bar;
            bar = seen;
            return settled;
        }, kPatienceMs)) << "no tab bar on the Settings page";
        EXPECT_GE(bar.width(), 400);
        // The panes' column under the tab bar, down to the window's bottom.
        const QRect pane(frame.left() + bar.left(), frame.top() + bar.bottom() + 24, bar.width(),
            frame.height() - bar.bottom() - 24 - 24);
        ASSERT_GE(pane.height(), 200);

        // Every tab, clicked from left to right: the tab under the pointer
        // is selected, and the next one starts just after it.
        const QStringList expected { QStringLiteral("General"), QStringLiteral("Displays"), QStringLiteral("Keyboard"),
            QStringLiteral("Privacy & Data"), QStringLiteral("Updates"), QStringLiteral("About") };
        const int pillRow = bar.top() + 6;
        int x = bar.left() + 12;
        int tabs = 0;
        ScreenImage before;
        while (x < bar.right() - 8 && tabs < expected.size() + 2) {
            SCOPED_TRACE(tabs < expected.size() ? expected[tabs].toStdString() : std::string("a tab too many"));
            pointer.moveTo(frame.left() + x, frame.top() + bar.center().y());
            pointer.click(1);
            // The selection slides to the tab: it is there when two
            // pictures running show it under the pointer.
            std::optional<std::pair<int, int>> pill;
            ASSERT_TRUE(run.waitUntil([&] {
                const std::optional<std::pair<int, int>> seen = selectedTab(screen.grab(frame), bar, pillRow);
                const bool settled = seen && seen == pill && seen->first - 2 <= x && x <= seen->second + 2;
                pill = seen;
                return settled;
            }, 20000)) << "the tab at " << x << " is not selected";
            // Shown: its rows drawn (dark text and controls) and not the
            // pane before it.
            ScreenImage shown;
            int rows = 0;
            int changed = 0;
            const bool drawn = run.waitUntil([&] {
                shown = screen.grab(pane);
                rows = shown.countDiffering(QRect(QPoint(0, 0), pane.size()), kStage, 96);
                changed = before.isEmpty() ? pane.width() * pane.height() : differingPixels(before, shown);
                return rows >= 1500 && changed >= 1000;
            }, 20000);
            EXPECT_TRUE(drawn) << rows << " dark pixels in the pane, " << changed << " changed since the pane before";
            before = shown;
            x = pill->second + 12;
            ++tabs;
        }
        EXPECT_EQ(tabs, expected.size());
        EXPECT_TRUE(screen.titles().contains(QStringLiteral("Settings — Stridelog")));
        EXPECT_TRUE(remembered(home, "mainWindow.settingsTab") == QStringLiteral("about")
            || run.waitUntil([&] { return remembered(home, "mainWindow.settingsTab") == QStringLiteral("about"); }, 10000))
            << "the last pane picked is remembered";

        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(), 0);
    }
}

} // namespace stridelog::test::settingsprogram
