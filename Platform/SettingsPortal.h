#pragma once
// The desktop's settings portal (org.freedesktop.portal.Settings) on a
// session bus: the values of a few namespaces, read once with ReadAll and
// then followed through SettingChanged, so that a program follows the
// desktop's appearance while it runs. Without a portal nothing is read and
// the values stay empty. Main thread only.
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <map>
#include <optional>

namespace stridelog {

class SettingsPortal : public QObject {
    Q_OBJECT
public:
    // The values by namespace and key, as the portal sent them.
    using Values = std::map<QString, QVariantMap>;

    SettingsPortal(QDBusConnection bus, QStringList namespaces, QObject* parent = nullptr);

    const Values& values() const { return m_values; }
    // True once the portal answered (or failed) the first read.
    bool hasRead() const { return m_read; }

    // A value unwrapped from any nesting of variants; none when absent.
    static std::optional<QVariant> lookup(const Values& values, const QString& group, const QString& key);
    // org.freedesktop.appearance's "color-scheme": true for dark (1), false
    // for light (2), none for no preference or no value.
    static std::optional<bool> prefersDark(const Values& values);

Q_SIGNALS:
    // A value arrived: with the first read, or when the desktop changed one.
    void changed();
    void firstReadDone();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QDBusConnection m_bus;
    QStringList m_namespaces;
    Values m_values;
    bool m_read = false;
};

} // namespace stridelog
