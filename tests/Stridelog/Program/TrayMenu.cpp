/*
 * Announces a tray watcher on the bus and works an item's menu through blocking D-Bus calls. The
 * menu functions share menuCall(): one polls the layout until a label yields an id, the other
 * sends such an id back as a click.
 */
#include "Program/TrayMenu.h"

#include "Program/ProgramRun.h"

#include <QDBusVariant>
#include <QStringList>

namespace stridelog::test {

TrayWatcherOnBus::TrayWatcherOnBus(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    // The object goes up before the name, so a client that sees the name appear finds the object
    // behind it.
    m_registered = m_bus.isConnected() && m_bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher)
        && m_bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

TrayWatcherOnBus::~TrayWatcherOnBus()
{
    m_bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    m_bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
}

QString TrayWatcherOnBus::itemService() const
{
    // Keeps what precedes the first slash: ":1.42/Item" gives ":1.42".
    return m_watcher.registered.isEmpty() ? QString() : m_watcher.registered.front().section(u'/', 0, 0);
}

QDBusMessage menuCall(QDBusConnection& bus, const QString& service, const char* method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QString::fromLatin1(method));
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 10000);
}

std::optional<int> waitForMenuItem(ProgramRun& run, QDBusConnection& bus, const QString& service, const QString& label,
    int timeoutMs)
{
    std::optional<int> id;
    run.waitUntil([&] {
        // From the root (0), to any depth (-1), with all properties (empty list).
        const QDBusMessage reply = menuCall(bus, service, "GetLayout", { 0, -1, QStringList() });
        // An error reply means another try; a good one holds the revision, then the layout.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
            return false;
        const MenuNode root = readMenuNode(reply.arguments()[1].value<QDBusArgument>());
        if (const MenuNode* item = findMenuNode(root, label, true))
            id = item->id;
        return id.has_value();
    }, timeoutMs);
    return id;
}

void clickMenuItem(QDBusConnection& bus, const QString& service, int id)
{
    // The event's data travels as a D-Bus variant and its timestamp unsigned, hence the wrapper
    // and `0u`.
    menuCall(bus, service, "Event", { id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u });
}

} // namespace stridelog::test
