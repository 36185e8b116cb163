// The `stridelog` program puts its item on the panel: a StatusNotifierWatcher
// played by the test on the private session bus gets the item's registration,
// the item answers a panel's property reads with the glyph and the title, and
// a click on it opens and closes the popover.
#include "FakeStatusNotifierWatcher.h"
#include "Program/ProgramRun.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include <csignal>

namespace stridelog::test {
namespace {

TEST(ProgramTrayTest, TheItemRegistersWithThePanelAndShowsItsGlyphAndTitle)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    ProgramHome home;
    ProgramRun run(home);
    ASSERT_TRUE(run.waitUntil([&] { return !watcher.registered.isEmpty(); })) << run.log().toStdString();
    const QString item = watcher.registered.front();

    const auto property = [&](const char* name) -> QVariant {
        QDBusMessage get = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(name);
        QDBusPendingCall pending = bus.asyncCall(get);
        run.waitUntil([&] { return pending.isFinished(); });
        return pending.reply().arguments().value(0).value<QDBusVariant>().variant();
    };
    EXPECT_EQ(property("Id").toString(), QStringLiteral("stridelog"));
    // The distance of today, as the menu-bar text shows it: "0 m" before any travel.
    EXPECT_TRUE(run.waitUntil([&] { return !property("Title").toString().isEmpty(); }))
        << run.log().toStdString();
    EXPECT_EQ(property("XAyatanaLabel").toString(), property("Title").toString());
    const QDBusArgument icons = property("IconPixmap").value<QDBusArgument>();
    icons.beginArray();
    EXPECT_FALSE(icons.atEnd()) << "the glyph";

    // A click on the item opens the popover at the click; a second one closes it.
    const auto activate = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
        call << 960 << 10;
        bus.asyncCall(call);
    };
    activate();
    EXPECT_TRUE(run.waitForLog(QStringLiteral("popover shown"))) << run.log().toStdString();
    activate();
    EXPECT_TRUE(run.waitForLog(QStringLiteral("popover closed"))) << run.log().toStdString();

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
    bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
}

} // namespace
} // namespace stridelog::test
