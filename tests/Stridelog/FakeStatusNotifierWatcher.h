#pragma once
// A panel's StatusNotifierWatcher played by a test on its session bus:
// records the items that register and says whether a host shows them.
// Register it at "/StatusNotifierWatcher" under "org.kde.StatusNotifierWatcher".
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>

namespace stridelog::test {

class FakeStatusNotifierWatcher : public QDBusVirtualObject {
public:
    bool hostRegistered = true;
    QStringList registered;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("RegisterStatusNotifierItem")) {
            registered << message.arguments().value(0).toString();
            connection.send(message.createReply());
            return true;
        }
        if (message.member() == QLatin1String("Get")
            && message.arguments().value(1).toString() == QLatin1String("IsStatusNotifierHostRegistered")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(hostRegistered))));
            return true;
        }
        return false;
    }
};

} // namespace stridelog::test
