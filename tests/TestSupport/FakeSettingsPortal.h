#pragma once
// The desktop's settings portal played on a test's session bus, as a
// desktop's portal service answers: its appearance for ReadAll, and a
// SettingChanged signal when the desktop turns light or dark.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace stridelog::test {

class FakeSettingsPortal : public QDBusVirtualObject {
public:
    using Values = QMap<QString, QVariantMap>;
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString appearance = QStringLiteral("org.freedesktop.appearance");

    uint colorScheme = 2; // 1 dark, 2 light
    int reads = 0;

    // Takes the portal's name and path on `bus`; false when another has them.
    bool registerOn(QDBusConnection& bus)
    {
        qDBusRegisterMetaType<Values>();
        return bus.registerVirtualObject(path, this) && bus.registerService(service);
    }
    static void unregisterFrom(QDBusConnection& bus)
    {
        bus.unregisterService(service);
        bus.unregisterObject(path);
    }

    // The desktop turns to `scheme`: later reads say so, and the change is
    // announced to every listener.
    bool announce(QDBusConnection& bus, uint scheme)
    {
        colorScheme = scheme;
        QDBusMessage changed = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        changed << appearance << QStringLiteral("color-scheme") << QVariant::fromValue(QDBusVariant(scheme));
        return bus.send(changed);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ReadAll"))
            return false;
        Values answer;
        answer.insert(appearance, { { QStringLiteral("color-scheme"), colorScheme } });
        connection.send(message.createReply(QVariant::fromValue(answer)));
        ++reads;
        return true;
    }
};

} // namespace stridelog::test
