// The `stridelog` program puts its item on the panel and its popover on the
// screen. Against a StatusNotifierWatcher played by the test on the private
// session bus: the item registers, answers a panel's property reads with the
// glyph and the title, and Activate opens the popover at the given point and
// closes it again. Against the real thing, lxqt-panel with its
// StatusNotifier plugin under openbox: a click on the icon the panel draws
// opens the popover above the panel, a second click closes it; the click on
// "Quit Stridelog" in the panel's menu is stored with every click before it.
// Each time the
// test looks where the user looks: a mapped window of the program, where it
// should be, as large as the popover, with the popover painted in it.
#include "Program/PanelDesktop.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "Program/TrayMenu.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>

namespace stridelog::test {
namespace {

constexpr int kPopoverWidth = 340;
// Whatever the load, these waits end as soon as what they wait for happens.
constexpr int kPatienceMs = 60000;

// Waits, answering the bus meanwhile, until `condition` holds.
bool until(const std::function<bool()>& condition, int timeoutMs = kPatienceMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QVariant itemProperty(QDBusConnection& bus, const QString& item, const char* name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(name);
    QDBusPendingCall pending = bus.asyncCall(get);
    until([&] { return pending.isFinished(); });
    return pending.reply().arguments().value(0).value<QDBusVariant>().variant();
}

// The popover's pixels: the hero figure's digits under the header, and the
// footer's controls at the bottom, both standing out from the popover's own
// background (an unpainted window is one colour throughout).
struct PopoverPixels {
    int hero = 0;
    int footer = 0;
};

PopoverPixels popoverPixels(ScreenWindows& screen, const QRect& frame)
{
    const ScreenImage image = screen.grab(frame);
    if (image.isEmpty() || image.area.size() != frame.size())
        return {};
    const uint32_t background = image.at(4, 4);
    PopoverPixels pixels;
    pixels.hero = image.countDiffering(QRect(16, 38, 150, 56), background);
    pixels.footer = image.countDiffering(QRect(12, frame.height() - 44, kPopoverWidth - 24, 36), background);
    return pixels;
}

// Waits for the popover to be painted, then checks it.
void expectPopoverPainted(ScreenWindows& screen, const QRect& frame)
{
    PopoverPixels pixels;
    until([&] {
        pixels = popoverPixels(screen, frame);
        return pixels.hero > 100 && pixels.footer > 30;
    });
    EXPECT_GT(pixels.hero, 100) << "the hero figure is not drawn";
    EXPECT_GT(pixels.footer, 30) << "the footer is not drawn";
}

std::vector<QRect> popoverWindows(ScreenWindows& screen, const ProgramRun& run)
{
    std::vector<QRect> found;
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame.width() == kPopoverWidth)
            found.push_back(frame);
    return found;
}

// The popover once it is painted where it now is: a loaded machine may map
// it before its first frame, or at a first size and place its final height
// then moves, so its frame is read again on every look. Empty when it never
// comes, or comes as more than one window.
QRect paintedPopover(ScreenWindows& screen, const ProgramRun& run)
{
    QRect painted;
    until([&] {
        const std::vector<QRect> shown = popoverWindows(screen, run);
        if (shown.size() != 1)
            return false;
        const PopoverPixels pixels = popoverPixels(screen, shown.front());
        if (pixels.hero <= 100 || pixels.footer <= 30)
            return false;
        painted = shown.front();
        return true;
    });
    return painted;
}

TEST(ProgramTrayTest, TheItemRegistersShowsItsGlyphAndTitleAndActivateShowsThePopoverAtThePoint)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    TrayWatcherOnBus tray(bus);
    ASSERT_TRUE(tray.isRegistered());
    const FakeStatusNotifierWatcher& watcher = tray.watcher();

    ProgramHome home;
    ProgramRun run(home);
    ASSERT_TRUE(run.waitUntil([&] { return !watcher.registered.isEmpty(); }, kPatienceMs)) << run.log().toStdString();
    const QString item = watcher.registered.front();

    EXPECT_EQ(itemProperty(bus, item, "Id").toString(), QStringLiteral("stridelog"));
    // The distance of today, as the menu-bar text shows it: "0 m" before any travel.
    EXPECT_TRUE(run.waitUntil([&] { return !itemProperty(bus, item, "Title").toString().isEmpty(); }))
        << run.log().toStdString();
    EXPECT_EQ(itemProperty(bus, item, "XAyatanaLabel").toString(), itemProperty(bus, item, "Title").toString());
    const QDBusArgument icons = itemProperty(bus, item, "IconPixmap").value<QDBusArgument>();
    icons.beginArray();
    EXPECT_FALSE(icons.atEnd()) << "the glyph";

    // Past the first run (a click counted), the popover shows no wrapping text.
    XTestPointer pointer;
    pointer.moveTo(300, 700);
    pointer.click(1);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("today: 1 clicks"))) << run.log().toStdString();

    // Activate at a point in the upper half of the screen: the popover opens
    // under it, centred on it, 6 points below.
    ScreenWindows screen;
    const auto activate = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
        call << 960 << 10;
        bus.asyncCall(call);
    };
    activate();
    std::vector<QRect> shown;
    EXPECT_TRUE(run.waitUntil([&] { return !(shown = popoverWindows(screen, run)).empty(); }, kPatienceMs))
        << "no popover on the screen; the program's windows: " << screen.mappedWindowsOf(run.processId()).size()
        << "\n" << run.log().toStdString();
    if (!shown.empty()) {
        ASSERT_EQ(shown.size(), 1u);
        const QRect frame = shown.front();
        EXPECT_EQ(frame.topLeft(), QPoint(960 - kPopoverWidth / 2, 10 + 6));
        EXPECT_GT(frame.height(), 300);
        expectPopoverPainted(screen, frame);
    }
    EXPECT_TRUE(run.waitForLog(QStringLiteral("popover shown"))) << run.log().toStdString();

    // A second activation closes it: nothing of it stays on the screen.
    activate();
    EXPECT_TRUE(run.waitUntil([&] { return popoverWindows(screen, run).empty(); }, kPatienceMs));
    EXPECT_TRUE(run.waitForLog(QStringLiteral("popover closed"))) << run.log().toStdString();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

TEST(ProgramTrayTest, OnLxqtPanelAClickOnTheIconOpensThePopoverAboveThePanelAndASecondClickClosesIt)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    // The panel with the StatusNotifier plugin alone, so that the only thing
    // it draws is our item.
    ProgramHome home;
    PanelDesktop desktop(home);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();
    const QRect bar = desktop.bar();
    ScreenWindows screen;

    ProgramRun run(home);
    const auto registered = [&] {
        QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
            QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierWatcher") << QStringLiteral("RegisteredStatusNotifierItems");
        const QDBusMessage reply = bus.call(get);
        return reply.arguments().value(0).value<QDBusVariant>().variant().toStringList();
    };
    ASSERT_TRUE(run.waitUntil([&] { return !registered().isEmpty(); }, kPatienceMs)) << run.log().toStdString();

    // Our icon is all the panel draws: find it on the bar.
    QRect icon;
    ASSERT_TRUE(run.waitUntil([&] { return !(icon = desktop.findIcon(screen)).isEmpty(); }, kPatienceMs))
        << "no icon drawn on the panel";

    // Past the first run (a click counted), the popover shows no wrapping text.
    XTestPointer pointer;
    pointer.moveTo(300, 300);
    pointer.click(1);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("today: 1 clicks"))) << run.log().toStdString();

    pointer.moveTo(icon.center().x(), icon.center().y());
    pointer.click(1);
    std::vector<QRect> shown;
    EXPECT_TRUE(run.waitUntil([&] { return !(shown = popoverWindows(screen, run)).empty(); }, kPatienceMs))
        << "no popover on the screen\n" << run.log().toStdString();
    if (!shown.empty()) {
        const QRect frame = paintedPopover(screen, run);
        ASSERT_FALSE(frame.isEmpty()) << "the popover is never painted as one window\n" << run.log().toStdString();
        // Above the panel, close to it, over the icon (or kept on screen).
        EXPECT_LE(frame.bottom(), bar.top() - 1);
        EXPECT_GE(frame.bottom(), bar.top() - 1 - 8);
        EXPECT_TRUE((frame.left() <= icon.center().x() && icon.center().x() <= frame.right())
            || frame.right() == screen.screen().right())
            << frame.left() << ".." << frame.right() << " for the icon at " << icon.center().x();
        EXPECT_GT(frame.height(), 300);
        expectPopoverPainted(screen, frame);
    }

    // A second click on the icon closes it.
    pointer.moveTo(icon.center().x(), icon.center().y());
    pointer.click(1);
    EXPECT_TRUE(run.waitUntil([&] { return popoverWindows(screen, run).empty(); }, kPatienceMs))
        << run.log().toStdString();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
}

// Contrast as the accessibility guidelines measure it, of two screen pixels.
double pixelContrast(uint32_t a, uint32_t b)
{
    const auto luminance = [](uint32_t pixel) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((pixel >> 16) & 0xFF) + 0.7152 * channel((pixel >> 8) & 0xFF)
            + 0.0722 * channel(pixel & 0xFF);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// On a desktop that states no colour scheme (no settings portal on the bus,
// as LXQt, Xfce or MATE have it), the program cannot know whether its panel
// is light or dark: the glyph lxqt-panel draws holds at least 3 : 1 against
// the panel beside it, on the light theme's pale bar and on the dark
// theme's black one alike. Measured on the screen, at the glyph's most
// contrasting pixel (its solid ink), against the bar's pixel of the same row
// just left of the icon.
TEST(ProgramTrayTest, OnLxqtPanelsLightAndDarkThemesTheGlyphWithoutAStatedSchemeStandsOut)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    ASSERT_FALSE(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")).value())
        << "a settings portal would state a scheme";
    for (const char* theme : { "light", "dark" }) {
        SCOPED_TRACE(theme);
        ProgramHome home;
        PanelDesktop desktop(home, PanelDesktop::Parts::windowManagerAndPanel, QString::fromLatin1(theme));
        ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();
        ScreenWindows screen;
        ProgramRun run(home);
        QRect icon;
        const bool found = run.waitUntil([&] { return !(icon = desktop.findIcon(screen)).isEmpty(); }, kPatienceMs);
        const QRect bar = desktop.bar();
        ASSERT_TRUE(found) << "no icon drawn on the panel\n" << run.log().toStdString();
        ASSERT_GE(icon.left() - 3, bar.left());
        // The icon as drawn, with a column of the bar to its left.
        const QRect area(icon.left() - 3, icon.top(), icon.width() + 3, icon.height());
        double best = 1;
        uint32_t ink = 0, panel = 0;
        // The panel may still be painting the new icon: the best contrast
        // settles once it has.
        run.waitUntil(
            [&] {
                const ScreenImage image = screen.grab(area);
                if (image.isEmpty())
                    return false;
                for (int y = 0; y < image.area.height(); ++y)
                    for (int x = 3; x < image.area.width(); ++x) {
                        const double ratio = pixelContrast(image.at(x, y), image.at(0, y));
                        if (ratio > best) {
                            best = ratio;
                            ink = image.at(x, y);
                            panel = image.at(0, y);
                        }
                    }
                return best >= 3.0;
            },
            kPatienceMs);
        std::printf("lxqt-panel theme %s: glyph #%06x on panel #%06x, %.2f : 1\n", theme, ink & 0xFFFFFF,
            panel & 0xFFFFFF, best);
        EXPECT_GE(best, 3.0) << "glyph #" << std::hex << (ink & 0xFFFFFF) << " on #" << (panel & 0xFFFFFF);
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(), 0);
    }
}

// The user quits from the panel's menu: a right click on the icon, then a
// click on its last item, "Quit Stridelog". Every click up to that one, the
// one that chose Quit included, is in the file once the program has ended.
TEST(ProgramTrayTest, TheClickThatChoosesQuitInThePanelsMenuIsStored)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    ProgramHome home;
    home.finishOnboarding();
    PanelDesktop desktop(home);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();
    ScreenWindows screen;
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    QRect icon;
    ASSERT_TRUE(run.waitUntil([&] { return !(icon = desktop.findIcon(screen)).isEmpty(); }, kPatienceMs))
        << "no icon drawn on the panel";

    XTestPointer pointer;
    int64_t made = 0;
    pointer.moveTo(300, 300);
    for (int i = 0; i < 9; ++i) {
        pointer.click(1);
        ++made;
    }
    ASSERT_TRUE(run.waitForLog(QStringLiteral("today: %1 clicks").arg(made))) << run.log().toStdString();

    const qint64 panel = desktop.panelProcessId();
    const std::vector<QRect> before = screen.mappedWindowsOf(panel);
    pointer.moveTo(icon.center().x(), icon.center().y());
    pointer.click(3);
    ++made;
    // The panel's menu, once it has read the program's items and stopped
    // changing size.
    QRect menu;
    int steady = 0;
    ASSERT_TRUE(run.waitUntil([&] {
        QRect seen;
        for (const QRect& frame : screen.mappedWindowsOf(panel))
            if (std::find(before.begin(), before.end(), frame) == before.end())
                seen = frame;
        steady = seen.isValid() && seen == menu ? steady + 1 : 0;
        menu = seen;
        QThread::msleep(50);
        return steady >= 5 && menu.height() > 60;
    }, kPatienceMs)) << "no menu from the panel";
    // Its last item is "Quit Stridelog".
    pointer.moveTo(menu.center().x(), menu.bottom() - 12);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(30);
    pointer.click(1);
    ++made;

    const std::optional<int> exit = run.waitForExit();
    ASSERT_TRUE(exit.has_value()) << "Quit did not end the program\n" << run.log().toStdString();
    EXPECT_EQ(*exit, 0);
    const StoredCounts stored = home.storedCounts();
    std::printf("clicks made %lld, stored %lld\n", static_cast<long long>(made), static_cast<long long>(stored.clicks));
    EXPECT_EQ(stored.clicks, made) << run.log().right(3000).toStdString();
}

} // namespace
} // namespace stridelog::test
