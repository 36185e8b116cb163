/*
 * Keeps a copy of the desktop's settings for the chosen namespaces. The constructor subscribes to
 * the change signal, then asks for all the values in one asynchronous call; both paths write into
 * m_values and emit changed(). Values stay wrapped as they arrived, and the static readers unwrap
 * them on each lookup, so they work on any map of that shape.
 */
#include "Platform/SettingsPortal.h"

#include "Platform/Log.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMap>

namespace stridelog {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

using PortalValues = QMap<QString, QVariantMap>;

QVariant plain(QVariant value)
{
    // Each pass takes off one wrapper: a number inside two variants needs two passes.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // A value of a type QtDBus has not unpacked is still a QDBusArgument. Only one holding a
    // variant is opened, and recursion handles what was inside; structures and arrays are returned
    // as they are.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::VariantType)
            return plain(qdbus_cast<QDBusVariant>(argument).variant());
    }
    return value;
}

} // namespace

std::optional<QVariant> SettingsPortal::lookup(const Values& values, const QString& group, const QString& key)
{
    const auto found = values.find(group);
    // The key is tested first because QVariantMap::value() gives an invalid QVariant for an absent
    // key, which would look like a value.
    if (found == values.end() || !found->second.contains(key))
        return std::nullopt;
    return plain(found->second.value(key));
}

std::optional<bool> SettingsPortal::prefersDark(const Values& values)
{
    // toUInt() gives 0 for a value that is not a number, so such a value ends in the default
    // branch, like "no preference".
    if (const auto scheme = lookup(values, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"))) {
        switch (scheme->toUInt()) {
        case 1:
            return true;
        case 2:
            return false;
        default:
            break;
        }
    }
    return std::nullopt;
}

SettingsPortal::SettingsPortal(QDBusConnection bus, QStringList namespaces, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_namespaces(std::move(namespaces))
{
    if (!m_bus.isConnected())
        return;
    // The reply is a map of maps, which QtDBus can turn into PortalValues only after the type is
    // registered.
    qDBusRegisterMetaType<PortalValues>();
    // The slot's argument types are looked up by name when the signal is
    // connected; QDBusVariant has a name only once the process has used the
    // type, and without it nothing is connected and the desktop's changes go
    // unheard until the next start.
    qRegisterMetaType<QDBusVariant>();
    if (!m_bus.connect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
            SLOT(settingChanged(QString, QString, QDBusVariant))))
        qCWarning(log::platform()) << "not listening to the settings portal:" << m_bus.lastError().message();
    // Sent after the subscription, so that a change made while the reply is on its way is heard
    // too.
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettings, QStringLiteral("ReadAll"));
    call << m_namespaces;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The watcher reports from the event loop, after the constructor has returned, which leaves
    // the creator time to connect to both signals.
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        const QDBusPendingReply<PortalValues> reply = *pending;
        if (reply.isValid()) {
            const PortalValues all = reply.value();
            // Merges key by key instead of replacing the map: if the signal set a key to 1 before
            // a reply that still says 0, the 1 stays.
            for (auto it = all.begin(); it != all.end(); ++it) {
                QVariantMap& group = m_values[it.key()];
                for (auto value = it->begin(); value != it->end(); ++value)
                    if (!group.contains(value.key())) // a change heard meanwhile is newer
                        group.insert(value.key(), value.value());
            }
            Q_EMIT changed();
        }
        // Reached for an error reply too. The values are in place and changed() has gone out
        // before firstReadDone() is emitted.
        m_read = true;
        Q_EMIT firstReadDone();
    });
}

void SettingsPortal::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // The subscription names no namespace, so changes of others arrive here as well. Names are
    // compared exactly.
    if (!m_namespaces.contains(group))
        return;
    m_values[group].insert(key, value.variant());
    Q_EMIT changed();
}

} // namespace stridelog
