#pragma once
// The desktop's accessibility display options as the interface follows them,
// read from the settings portal (org.freedesktop.portal.Settings) on the
// session bus: "contrast" of org.freedesktop.appearance (1: increased),
// "reduced-motion" of org.freedesktop.appearance (1: reduced) or, on desktops
// that predate it, "enable-animations" of org.gnome.desktop.interface (false:
// reduced). Without a portal, or for keys it does not have, the standard
// options hold. Only the portal's owner is listened to; preferencesChanged()
// fires only when a field really changes. It also reads the desktop's colour
// scheme ("color-scheme" of org.freedesktop.appearance, 1 dark and 2 light,
// or of org.gnome.desktop.interface, "prefer-dark" or "prefer-light"), which
// the tray glyph's ink follows; none when the desktop states no preference.
// Main thread only.
#include "StridelogUI/Foundation/DisplayPreferences.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

#include <map>
#include <optional>

namespace stridelog {

class DisplayPreferencesObserver : public QObject {
    Q_OBJECT
public:
    explicit DisplayPreferencesObserver(
        QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    const DisplayPreferences& preferences() const { return m_preferences; }
    // Assigns only a different value (then preferencesChanged()).
    void setPreferences(const DisplayPreferences& preferences);
    // True once the portal answered the first read.
    bool hasRead() const { return m_read; }

    // The options from the portal's values by namespace and key.
    static DisplayPreferences preferencesOf(const std::map<QString, QVariantMap>& values);

    std::optional<ColorScheme> colorScheme() const { return m_colorScheme; }
    static std::optional<ColorScheme> colorSchemeOf(const std::map<QString, QVariantMap>& values);

Q_SIGNALS:
    void preferencesChanged();
    void colorSchemeChanged();
    void firstReadDone();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QDBusConnection m_bus;
    std::map<QString, QVariantMap> m_values;
    DisplayPreferences m_preferences = DisplayPreferences::standard();
    bool m_read = false;
    std::optional<ColorScheme> m_colorScheme;

    void takeValues();
};

} // namespace stridelog
