/*
 * Plays the receiving end of desktop notifications over a real bus, so the code under test goes
 * through actual D-Bus messages. Once start() has succeeded, incoming calls reach handleMessage(),
 * which picks its answer from the public fields a test may set beforehand and leaves what it
 * received in them. The other direction is driven by hand: a test takes an id from the recorded
 * notifications and passes it to invoke() or close(), which broadcast a signal and leave the
 * record as it is.
 */
#pragma once
// A desktop's notification service played by a test on its own connection
// to the session bus: answers GetCapabilities, records every Notify (and
// can refuse the next ones), and sends ActionInvoked and NotificationClosed
// as a desktop does when the user answers.
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace stridelog::test {

class FakeNotificationService : public QDBusVirtualObject {
public:
    struct Notification {
        uint id = 0;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    std::vector<Notification> shown;
    // Counts down once per refused Notify: with 2, two calls get an error and the third is
    // recorded.
    int refuseNext = 0;
    int capabilitiesAsked = 0;
    bool answersCapabilities = true;

    explicit FakeNotificationService(QDBusConnection connection)
        : connection_(std::move(connection))
    {
    }

    bool start()
    {
        // The object goes up before the name, so a client that sees the name appear finds the path
        // already answering. A name that cannot be claimed makes this false.
        return connection_.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this)
            && connection_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    void stop()
    {
        connection_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        connection_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("GetCapabilities")) {
            ++capabilitiesAsked;
            if (answersCapabilities)
                connection.send(message.createReply(QStringList { QStringLiteral("actions"), QStringLiteral("body") }));
            return answersCapabilities; // unanswered: the caller times out
        }
        if (message.member() == QLatin1String("Notify")) {
            if (refuseNext > 0) {
                --refuseNext;
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("refused")));
                return true;
            }
            const QList<QVariant> args = message.arguments();
            Notification n;
            // Ids follow the record's size: the first accepted call gets 1, the second 2, so id n
            // sits at shown[n - 1]. Refused calls use up no id, and clearing the record starts
            // again at 1.
            n.id = uint(shown.size() + 1);
            n.appName = args.value(0).toString();
            n.summary = args.value(3).toString();
            n.body = args.value(4).toString();
            n.actions = args.value(5).toStringList();
            // A map nested in a message arrives as a QDBusArgument, which toMap() would not
            // unpack.
            n.hints = qdbus_cast<QVariantMap>(args.value(6));
            shown.push_back(n);
            connection.send(message.createReply(QVariant::fromValue(n.id)));
            return true;
        }
        return false;
    }

    void invoke(uint id, const QString& action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << action;
        connection_.send(signal);
    }
    void close(uint id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("NotificationClosed"));
        // The cast keeps both arguments unsigned on the wire, since a plain int would change the
        // signal's signature.
        signal << id << uint(2);
        connection_.send(signal);
    }

private:
    QDBusConnection connection_;
};

} // namespace stridelog::test
