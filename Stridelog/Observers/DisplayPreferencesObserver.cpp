/*
 * Turns the settings portal's values into display options and a light or dark appearance, and
 * signals when the result differs from what is held. The static functions map a given set of
 * values to a result; the observer feeds them the portal's current values on each change. A
 * palette event or a style hint change runs only the colour half again, since the options do not
 * depend on the palette. Both halves compare with the stored state first, so repeated notices for
 * one change stay silent.
 */
#include "Stridelog/Observers/DisplayPreferencesObserver.h"


#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

namespace stridelog {

namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");

// The application palette's appearance; light without a GUI application
// (a process of services alone has no palette and no fonts).
ColorScheme paletteAppearance()
{
    // The cast is also null when no application object exists, so that case answers light too.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ColorScheme::light;
    // Lightness runs from 0 to 1: a black window colour (0.0) is dark, a white one (1.0) light,
    // and exactly 0.5 counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

std::optional<QVariant> lookup(
    const std::map<QString, QVariantMap>& values, const QString& group, const QString& key)
{
    return SettingsPortal::lookup(values, group, key);
}

// The portal's own appearance key: 1 dark, 2 light, anything else no preference.
std::optional<ColorScheme> portalColorScheme(const std::map<QString, QVariantMap>& values)
{
    if (const std::optional<bool> dark = SettingsPortal::prefersDark(values))
        return *dark ? ColorScheme::dark : ColorScheme::light;
    return std::nullopt;
}

} // namespace

DisplayPreferences DisplayPreferencesObserver::preferencesOf(const std::map<QString, QVariantMap>& values)
{
    DisplayPreferences preferences = DisplayPreferences::standard();
    if (const auto contrast = lookup(values, kAppearance, QStringLiteral("contrast")))
        if (contrast->toUInt() == 1)
            preferences.contrast = ContrastLevel::increased;
    // The key's presence, not its value, picks the source: "reduced-motion" at 0 keeps the
    // standard motion even when "enable-animations" is false.
    if (const auto reduced = lookup(values, kAppearance, QStringLiteral("reduced-motion"))) {
        if (reduced->toUInt() == 1)
            preferences.motion = MotionLevel::reduced;
    } else if (const auto animations = lookup(values, kGnomeInterface, QStringLiteral("enable-animations"))) {
        // toBool() also gives false for a value it cannot convert, so without the type check such
        // a value would read as animations switched off.
        if (animations->typeId() == QMetaType::Bool && !animations->toBool())
            preferences.motion = MotionLevel::reduced;
    }
    return preferences;
}

ColorScheme DisplayPreferencesObserver::colorSchemeOf(
    const std::map<QString, QVariantMap>& values, ColorScheme palette)
{
    // The GNOME key has no say here: with only "prefer-dark" set and a light palette this gives
    // light, while statedColorSchemeOf() gives dark.
    return portalColorScheme(values).value_or(palette);
}

std::optional<ColorScheme> DisplayPreferencesObserver::statedColorSchemeOf(const std::map<QString, QVariantMap>& values)
{
    if (const std::optional<ColorScheme> portal = portalColorScheme(values))
        return portal;
    // No preference from the portal: not a word on the GNOME key either.
    if (lookup(values, kAppearance, QStringLiteral("color-scheme")))
        return std::nullopt;
    if (const auto scheme = lookup(values, kGnomeInterface, QStringLiteral("color-scheme"))) {
        if (scheme->toString() == QLatin1String("prefer-dark"))
            return ColorScheme::dark;
        if (scheme->toString() == QLatin1String("prefer-light"))
            return ColorScheme::light;
    }
    return std::nullopt;
}

DisplayPreferencesObserver::DisplayPreferencesObserver(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_portal(std::move(bus), { kAppearance, kGnomeInterface })
{
    // Set directly, so the starting appearance raises no signal; the stated scheme stays none
    // until updateColorScheme() first runs.
    m_colorScheme = colorSchemeOf(m_portal.values(), paletteAppearance());
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        application->installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        connect(application->styleHints(), &QStyleHints::colorSchemeChanged, this,
            &DisplayPreferencesObserver::updateColorScheme);
#endif
    }
    connect(&m_portal, &SettingsPortal::changed, this, [this] {
        // Options go first: a slot called directly by preferencesChanged() still reads the earlier
        // colour scheme.
        setPreferences(preferencesOf(m_portal.values()));
        updateColorScheme();
    });
    connect(&m_portal, &SettingsPortal::firstReadDone, this, &DisplayPreferencesObserver::firstReadDone);
}

bool DisplayPreferencesObserver::eventFilter(QObject* watched, QEvent* event)
{
    // Every object's events pass here: only the application's own palette
    // change is of interest.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        updateColorScheme();
    return QObject::eventFilter(watched, event);
}

void DisplayPreferencesObserver::updateColorScheme()
{
    const ColorScheme scheme = colorSchemeOf(m_portal.values(), paletteAppearance());
    const std::optional<ColorScheme> stated = statedColorSchemeOf(m_portal.values());
    // Either value can change alone: when the portal goes from no preference to 2 under a light
    // palette, the scheme stays light but the stated one goes from none to light.
    if (scheme == m_colorScheme && stated == m_statedColorScheme)
        return;
    m_colorScheme = scheme;
    // Both fields are stored before the signal, so a slot never reads a new scheme beside an old
    // stated one.
    m_statedColorScheme = stated;
    Q_EMIT colorSchemeChanged();
}

void DisplayPreferencesObserver::setPreferences(const DisplayPreferences& preferences)
{
    if (preferences == m_preferences)
        return;
    m_preferences = preferences;
    Q_EMIT preferencesChanged();
}

} // namespace stridelog
