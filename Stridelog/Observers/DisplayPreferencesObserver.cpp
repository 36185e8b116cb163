#include "Stridelog/Observers/DisplayPreferencesObserver.h"

#include "Platform/Log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

namespace stridelog {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");

using PortalValues = QMap<QString, QVariantMap>;

// A value as the portal sends it, unwrapped from any nesting of variants.
QVariant plain(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::VariantType)
            return plain(qdbus_cast<QDBusVariant>(argument).variant());
    }
    return value;
}

// The application palette's appearance; light without a GUI application
// (a process of services alone has no palette and no fonts).
ColorScheme paletteAppearance()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ColorScheme::light;
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

std::optional<QVariant> lookup(
    const std::map<QString, QVariantMap>& values, const QString& group, const QString& key)
{
    const auto found = values.find(group);
    if (found == values.end() || !found->second.contains(key))
        return std::nullopt;
    return plain(found->second.value(key));
}

// The portal's own appearance key: 1 dark, 2 light, anything else no preference.
std::optional<ColorScheme> portalColorScheme(const std::map<QString, QVariantMap>& values)
{
    if (const auto scheme = lookup(values, kAppearance, QStringLiteral("color-scheme"))) {
        switch (scheme->toUInt()) {
        case 1:
            return ColorScheme::dark;
        case 2:
            return ColorScheme::light;
        default:
            break;
        }
    }
    return std::nullopt;
}

} // namespace

DisplayPreferences DisplayPreferencesObserver::preferencesOf(const std::map<QString, QVariantMap>& values)
{
    DisplayPreferences preferences = DisplayPreferences::standard();
    if (const auto contrast = lookup(values, kAppearance, QStringLiteral("contrast")))
        if (contrast->toUInt() == 1)
            preferences.contrast = ContrastLevel::increased;
    if (const auto reduced = lookup(values, kAppearance, QStringLiteral("reduced-motion"))) {
        if (reduced->toUInt() == 1)
            preferences.motion = MotionLevel::reduced;
    } else if (const auto animations = lookup(values, kGnomeInterface, QStringLiteral("enable-animations"))) {
        if (animations->typeId() == QMetaType::Bool && !animations->toBool())
            preferences.motion = MotionLevel::reduced;
    }
    return preferences;
}

ColorScheme DisplayPreferencesObserver::colorSchemeOf(
    const std::map<QString, QVariantMap>& values, ColorScheme palette)
{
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
    , m_bus(std::move(bus))
{
    m_colorScheme = colorSchemeOf(m_values, paletteAppearance());
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        application->installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        connect(application->styleHints(), &QStyleHints::colorSchemeChanged, this,
            &DisplayPreferencesObserver::updateColorScheme);
#endif
    }
    if (!m_bus.isConnected())
        return;
    qDBusRegisterMetaType<PortalValues>();
    // The slot's argument types are looked up by name when the signal is
    // connected; QDBusVariant has a name only once the process has used the
    // type, and without it nothing is connected and the desktop's changes go
    // unheard until the next start.
    qRegisterMetaType<QDBusVariant>();
    if (!m_bus.connect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
            SLOT(settingChanged(QString, QString, QDBusVariant))))
        qCWarning(log::platform()) << "not listening to the settings portal:" << m_bus.lastError().message();
    QDBusMessage call
        = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettings, QStringLiteral("ReadAll"));
    call << QStringList { kAppearance, kGnomeInterface };
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        const QDBusPendingReply<PortalValues> reply = *pending;
        if (reply.isValid()) {
            const PortalValues all = reply.value();
            for (auto it = all.begin(); it != all.end(); ++it) {
                QVariantMap& group = m_values[it.key()];
                for (auto value = it->begin(); value != it->end(); ++value)
                    if (!group.contains(value.key())) // a change heard meanwhile is newer
                        group.insert(value.key(), value.value());
            }
            setPreferences(preferencesOf(m_values));
            updateColorScheme();
        }
        m_read = true;
        Q_EMIT firstReadDone();
    });
}

void DisplayPreferencesObserver::settingChanged(
    const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != kAppearance && group != kGnomeInterface)
        return;
    m_values[group].insert(key, value.variant());
    setPreferences(preferencesOf(m_values));
    updateColorScheme();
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
    const ColorScheme scheme = colorSchemeOf(m_values, paletteAppearance());
    const std::optional<ColorScheme> stated = statedColorSchemeOf(m_values);
    if (scheme == m_colorScheme && stated == m_statedColorScheme)
        return;
    m_colorScheme = scheme;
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
