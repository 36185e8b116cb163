// The real program follows the desktop's light or dark appearance while it
// runs: when the settings portal tells of a new "color-scheme", the open main
// window turns without a restart. The portal is played here, on the test's
// session bus, as a desktop's portal service answers: from its own
// connection, which the program must listen to from its start.
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "Program/TrayMenu.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>

namespace stridelog::test::appearanceprogram {

constexpr int kPatienceMs = 60000;

using PortalValues = QMap<QString, QVariantMap>;

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");

// The desktop's settings portal: its appearance for ReadAll.
class SettingsPortal : public QDBusVirtualObject {
public:
    uint colorScheme = 2; // light
    int reads = 0;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ReadAll"))
            return false;
        PortalValues answer;
        answer.insert(kAppearance, { { QStringLiteral("color-scheme"), colorScheme } });
        connection.send(message.createReply(QVariant::fromValue(answer)));
        ++reads;
        return true;
    }
};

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
    qDBusRegisterMetaType<PortalValues>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    TrayWatcherOnBus tray(bus);
    ASSERT_TRUE(tray.isRegistered());
    SettingsPortal portal;
    ASSERT_TRUE(bus.registerVirtualObject(kPortalPath, &portal));
    ASSERT_TRUE(bus.registerService(kPortalService));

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
        portal.colorScheme = 1;
        QDBusMessage changed
            = QDBusMessage::createSignal(kPortalPath, QStringLiteral("org.freedesktop.portal.Settings"),
                QStringLiteral("SettingChanged"));
        changed << kAppearance << QStringLiteral("color-scheme") << QVariant::fromValue(QDBusVariant(1u));
        ASSERT_TRUE(bus.send(changed));
        EXPECT_TRUE(run.waitUntil([&] { return lightnessOf(screen.grab(window)) < 0.4; }, kPatienceMs))
            << "the window stayed light: lightness " << lightnessOf(screen.grab(window)) << "\n"
            << run.log().toStdString();

        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(kPatienceMs), 0);
    }
    bus.unregisterService(kPortalService);
    bus.unregisterObject(kPortalPath);
}

} // namespace stridelog::test::appearanceprogram
