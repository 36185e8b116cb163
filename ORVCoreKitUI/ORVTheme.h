#pragma once
// The kit's theme: one value with everything a kit screen needs to look like
// its host application: brand, twenty colours, eight fonts, seven sizes,
// nine symbol names and an optional fixed appearance. Every field has a
// default; a host replaces single values at launch (ORVTheme::setCurrent).
//
// Colours may differ by appearance: an ORVColor holds a light and a dark
// value and is resolved when drawn.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace orv {

enum class ORVColorScheme { light, dark };

// Whether the desktop asks for increased contrast, as the kit's colours ask
// it each time they are drawn; the host tells the kit (the desktop has no
// query every program shares). Main thread. Changing it repaints every kit
// view on screen (ORVKitEnvironment).
namespace ORVAppearance {
bool highContrast();
void setHighContrast(bool high);
} // namespace ORVAppearance

class ORVColor {
public:
    ORVColor() = default;
    // The same in both appearances.
    ORVColor(QColor color) // NOLINT(google-explicit-constructor): a plain colour is a colour
        : light_(color)
        , dark_(color)
        , lightHigh_(color)
        , darkHigh_(color)
    {
    }
    // Light and dark, whatever the contrast.
    ORVColor(QColor light, QColor dark)
        : light_(light)
        , dark_(dark)
        , lightHigh_(std::move(light))
        , darkHigh_(std::move(dark))
    {
    }
    ORVColor(QColor light, QColor dark, QColor lightHigh, QColor darkHigh)
        : light_(std::move(light))
        , dark_(std::move(dark))
        , lightHigh_(std::move(lightHigh))
        , darkHigh_(std::move(darkHigh))
    {
    }
    // From 0xRRGGBB values (bits above the low 24 ignored), opaque: light and
    // dark, and with the increased contrast's values where they differ.
    static ORVColor dynamic(std::uint32_t light, std::uint32_t dark);
    static ORVColor dynamic(std::uint32_t light, std::uint32_t dark, std::uint32_t lightHigh, std::uint32_t darkHigh);

    // The value for the appearance drawn in, with the desktop's contrast of
    // this moment.
    QColor resolve(ORVColorScheme scheme) const { return resolve(scheme, ORVAppearance::highContrast()); }
    QColor resolve(ORVColorScheme scheme, bool highContrast) const
    {
        if (scheme == ORVColorScheme::dark)
            return highContrast ? darkHigh_ : dark_;
        return highContrast ? lightHigh_ : light_;
    }
    const QColor& light() const { return light_; }
    const QColor& dark() const { return dark_; }

    bool operator==(const ORVColor&) const = default;

private:
    QColor light_;
    QColor dark_;
    QColor lightHigh_;
    QColor darkHigh_;
};

struct ORVColors {
    ORVColor accent;
    ORVColor onAccent;
    ORVColor background;
    ORVColor surface;
    ORVColor field;
    ORVColor border;
    ORVColor textPrimary;
    ORVColor textSecondary;
    ORVColor textTertiary;
    ORVColor success;
    ORVColor warning;
    ORVColor danger;
    ORVColor userBubble;
    ORVColor userBubbleText;
    ORVColor teamBubble;
    ORVColor teamBubbleText;
    ORVColor stage;
    ORVColor stageCard;
    ORVColor stageDots;
    ORVColor stageShade;

    ORVColors(); // the kit's defaults
    bool operator==(const ORVColors&) const = default;
};

struct ORVTypography {
    QFont title;
    QFont headline;
    QFont body;
    QFont callout;
    QFont caption;
    QFont monospaced;
    QFont display;
    QFont displayTitle;

    ORVTypography(); // the kit's defaults
    bool operator==(const ORVTypography&) const = default;
};

struct ORVMetrics {
    double cornerRadius = 12;
    double controlCornerRadius = 8;
    double spacing = 18;
    double windowPadding = 28;
    double headerIconSize = 64;
    double reporterWidth = 580;
    QSizeF feedbackWindowSize { 820, 600 };

    bool operator==(const ORVMetrics&) const = default;
};

// Symbol names of the icon set.
struct ORVSymbols {
    QString crash = QStringLiteral("exclamationmark");
    QString crashReport = QStringLiteral("bolt.trianglebadge.exclamationmark.fill");
    QString logs = QStringLiteral("doc.text.fill");
    QString mac = QStringLiteral("laptopcomputer");
    QString feedback = QStringLiteral("bubble.left.and.bubble.right.fill");
    QString sent = QStringLiteral("checkmark.circle.fill");
    QString privacy = QStringLiteral("lock.shield");
    QString attachment = QStringLiteral("paperclip");
    QString offline = QStringLiteral("wifi.exclamationmark");

    bool operator==(const ORVSymbols&) const = default;
};

struct ORVBrand {
    QString appName;
    QString teamName;
    std::optional<QIcon> icon; // none: the host application's icon
    std::optional<QUrl> privacyPolicyURL;
    std::optional<QUrl> supportURL;

    // The host application hands in its name (the theme never reads the
    // support kit's bundle description, so drawing needs no kit); a name not
    // given is the application object's display name, else "App". The team
    // name defaults to the app name followed by " team".
    ORVBrand();
    explicit ORVBrand(std::optional<QString> appName, std::optional<QString> teamName = std::nullopt,
        std::optional<QIcon> icon = std::nullopt, std::optional<QUrl> privacyPolicyURL = std::nullopt,
        std::optional<QUrl> supportURL = std::nullopt);

    // The icon to show: the set one, else the application's window icon (a
    // helper program sets its host's), else the desktop theme's icon of the
    // application's name, else a generic application icon.
    QIcon resolvedIcon() const;
    static QIcon genericApplicationIcon();

    bool operator==(const ORVBrand& other) const;
};

struct ORVTheme {
    ORVBrand brand;
    ORVColors colors;
    ORVTypography typography;
    ORVMetrics metrics;
    ORVSymbols symbols;
    std::optional<ORVColorScheme> colorScheme; // none: follow the system
    // The desktop asks for less motion: the kit's animations (the crash
    // reporter's change of phase, its failure notice, the sent badge, the
    // feedback form's change of phase, the message banner) show their end
    // at once; survey questions only fade. The host sets it from the
    // desktop's setting.
    bool reducesMotion = false;

    // The process-wide theme the host configures at launch, built with the
    // defaults on first use. Main thread.
    static ORVTheme current();
    static void setCurrent(const ORVTheme& theme);

    bool operator==(const ORVTheme&) const = default;
};

} // namespace orv
