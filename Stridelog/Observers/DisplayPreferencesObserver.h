#pragma once
// The desktop's accessibility display options as the interface follows them,
// read from the settings portal (org.freedesktop.portal.Settings) on the
// session bus: "contrast" of org.freedesktop.appearance (1: increased),
// "reduced-motion" of org.freedesktop.appearance (1: reduced) or, on desktops
// that predate it, "enable-animations" of org.gnome.desktop.interface (false:
// reduced). Without a portal, or for keys it does not have, the standard
// options hold. Only the portal's owner is listened to; preferencesChanged()
// fires only when a field really changes.
//
// The appearance (light or dark) follows the desktop while the program runs:
// the portal's "color-scheme" of org.freedesktop.appearance when it states a
// preference (1: dark, 2: light), else the application palette, which the
// platform theme changes with the desktop's (an ApplicationPaletteChange,
// and the style hints' colour scheme where Qt has one). colorSchemeChanged()
// fires only on a real change. What the desktop itself states, for the tray
// glyph's ink (a panel's colours follow the desktop's scheme, not our
// palette): the portal's "color-scheme", else org.gnome.desktop.interface's
// "prefer-dark" or "prefer-light"; none when it states no preference. Main
// thread only.
#include "Platform/SettingsPortal.h"
#include "StridelogUI/Foundation/DisplayPreferences.h"
#include "StridelogUI/Foundation/Theme.h"

#include <QDBusConnection>
#include <optional>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

#include <map>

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
    bool hasRead() const { return m_portal.hasRead(); }
    // Where the desktop's values arrive (a change heard there is followed).
    SettingsPortal* portal() { return &m_portal; }
    // The appearance the windows draw in.
    ColorScheme colorScheme() const { return m_colorScheme; }

    // The options from the portal's values by namespace and key.
    static DisplayPreferences preferencesOf(const std::map<QString, QVariantMap>& values);
    // The portal's stated preference, else the palette's appearance.
    static ColorScheme colorSchemeOf(const std::map<QString, QVariantMap>& values, ColorScheme palette);
    std::optional<ColorScheme> statedColorScheme() const { return m_statedColorScheme; }
    static std::optional<ColorScheme> statedColorSchemeOf(const std::map<QString, QVariantMap>& values);

Q_SIGNALS:
    void preferencesChanged();
    // The appearance or what the desktop states changed.
    void colorSchemeChanged();
    void firstReadDone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateColorScheme();

    SettingsPortal m_portal;
    DisplayPreferences m_preferences = DisplayPreferences::standard();
    ColorScheme m_colorScheme = ColorScheme::light;
    std::optional<ColorScheme> m_statedColorScheme;
};

} // namespace stridelog
