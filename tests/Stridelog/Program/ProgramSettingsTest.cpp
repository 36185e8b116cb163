// The real program's Settings page: the tray menu's "Settings…" item, clicked
// as a panel that draws the exported menu clicks it, opens the main window on
// the Settings page, which the window remembers for the next launch.
#include "FakeStatusNotifierWatcher.h"
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSettings>

#include <gtest/gtest.h>

#include <csignal>

namespace stridelog::test::settingsprogram {

constexpr int kPatienceMs = 60000;

struct MenuNode {
    int id = 0;
    QVariantMap properties;
    std::vector<MenuNode> children;
    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
};

MenuNode readNode(const QDBusArgument& argument)
{
    MenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        node.children.push_back(readNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

const MenuNode* findLabelled(const MenuNode& node, const QString& text)
{
    if (QString(node.label()).remove(u'_') == text)
        return &node;
    for (const MenuNode& child : node.children)
        if (const MenuNode* found = findLabelled(child, text))
            return found;
    return nullptr;
}

QDBusMessage menuCall(QDBusConnection& bus, const QString& service, const char* method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QString::fromLatin1(method));
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 10000);
}

QString remembered(const ProgramHome& home, const char* key)
{
    QSettings windows(home.root() + QStringLiteral("/home/.config/stridelog/Stridelog-windows.conf"), QSettings::IniFormat);
    return windows.value(QString::fromLatin1(key)).toString();
}

TEST(ProgramSettingsTest, TheTrayMenusSettingsItemOpensTheSettingsPage)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

    ProgramHome home;
    ScreenWindows screen;
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitUntil([&] { return !watcher.registered.isEmpty(); }, kPatienceMs))
            << run.log().toStdString();
        const QString service = watcher.registered.front().section(u'/', 0, 0);
        const MenuNode* settings = nullptr;
        MenuNode root;
        ASSERT_TRUE(run.waitUntil([&] {
            const QDBusMessage reply = menuCall(bus, service, "GetLayout", { 0, -1, QStringList() });
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
                return false;
            root = readNode(reply.arguments()[1].value<QDBusArgument>());
            settings = findLabelled(root, QStringLiteral("Settings…"));
            return settings != nullptr;
        }, kPatienceMs)) << run.log().toStdString();
        menuCall(bus, service, "Event", { settings->id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u });

        // The main window comes on the screen on the Settings page.
        EXPECT_TRUE(run.waitUntil([&] { return !screen.mappedWindowsOf(run.processId()).empty(); }, kPatienceMs))
            << run.log().toStdString();
        EXPECT_TRUE(run.waitUntil([&] { return remembered(home, "mainWindow/destination") == QStringLiteral("settings")
                                           || remembered(home, "mainWindow.destination") == QStringLiteral("settings"); },
            kPatienceMs))
            << run.log().toStdString();
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(), 0);
    }
    bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
}

} // namespace stridelog::test::settingsprogram
