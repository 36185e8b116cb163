// The real program follows the desktop's light or dark appearance while it
// runs: when the settings portal tells of a new "color-scheme", the open main
// window turns without a restart. The portal is played here, on the test's
// session bus, as a desktop's portal service answers: from its own
// connection, which the program must listen to from its start.
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "Program/TrayMenu.h"
#include "TestSupport/FakeSettingsPortal.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>

namespace stridelog::test::appearanceprogram {

constexpr int kPatienceMs = 60000;

// The mean lightness (0 to 1) of a picture, every fourth pixel of every
// fourth row.
double lightnessOf(const ScreenImage& image)
{
    if (image.isEmpty())
        return -1;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.area.height(); y += 4) {
        for (int x = 0; x < image.area.width(); x += 4) {
            const uint32_t pixel = image.at(x, y);
            const int r = int(pixel >> 16 & 0xff);
            const int g = int(pixel >> 8 & 0xff);
            const int b = int(pixel & 0xff);
            sum += double(std::max({ r, g, b }) + std::min({ r, g, b })) / 510.0;
            ++count;
        }
    }
    return count == 0 ? -1 : sum / count;
}

TEST(ProgramAppearanceTest, TheOpenWindowTurnsDarkWhenTheDesktopDoes)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    TrayWatcherOnBus tray(bus);
    ASSERT_TRUE(tray.isRegistered());
    FakeSettingsPortal portal;
    ASSERT_TRUE(portal.registerOn(bus));

    ProgramHome home;
    home.finishOnboarding();
    ScreenWindows screen;
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitUntil([&] { return !tray.itemService().isEmpty() && portal.reads > 0; }, kPatienceMs))
            << run.log().toStdString();
        const QString service = tray.itemService();
        const std::optional<int> open
            = waitForMenuItem(run, bus, service, QStringLiteral("Open Stridelog"), kPatienceMs);
        ASSERT_TRUE(open) << run.log().toStdString();
        clickMenuItem(bus, service, *open);

        // The main window comes light, as the portal says.
        QRect window;
        ASSERT_TRUE(run.waitUntil(
            [&] {
                const std::vector<QRect> windows = screen.mappedWindowsOf(run.processId());
                if (windows.empty())
                    return false;
                window = windows.front();
                return lightnessOf(screen.grab(window)) > 0.6;
            },
            kPatienceMs))
            << "no light main window; lightness " << lightnessOf(screen.grab(window)) << "\n"
            << run.log().toStdString();

        // The desktop turns dark: the window follows while it is open.
        ASSERT_TRUE(portal.announce(bus, 1));
        EXPECT_TRUE(run.waitUntil([&] { return lightnessOf(screen.grab(window)) < 0.4; }, kPatienceMs))
            << "the window stayed light: lightness " << lightnessOf(screen.grab(window)) << "\n"
            << run.log().toStdString();

        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(kPatienceMs), 0);
    }
    FakeSettingsPortal::unregisterFrom(bus);
}

} // namespace stridelog::test::appearanceprogram
