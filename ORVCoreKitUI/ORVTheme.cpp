/*
 * Builds the kit's default look and holds the theme in use. A default ORVTheme is assembled from
 * its members' constructors: colours from the helpers here, fonts from ORVFonts, the brand's name
 * from the application object. The first current() call without a theme set does this and keeps
 * the result, so an application name set later does not reach the stored brand.
 */
#include "ORVCoreKitUI/ORVTheme.h"

#include "ORVCoreKitUI/ORVFonts.h"

#include "ORVCoreKitUI/ORVDrawing.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace orv {

namespace {

// The top byte of `value` is dropped, so transparency comes from `opacity` alone: 0x12007AFF gives
// the same colour as 0x007AFF.
QColor rgb(std::uint32_t value, double opacity = 1)
{
    QColor c = QColor::fromRgb(QRgb(0xFF000000u | (value & 0xFFFFFFu)));
    c.setAlphaF(float(opacity));
    return c;
}

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// The desktop's semantic colours, as the kit draws them here.
ORVColor systemAccent() { return ORVColor(rgb(0x007AFF), rgb(0x0A84FF)); }
ORVColor windowBackground() { return ORVColor(rgb(0xECECEC), rgb(0x323232)); }
ORVColor controlBackground(double opacity = 1) { return ORVColor(rgb(0xFFFFFF, opacity), rgb(0x1E1E1E, opacity)); }
// The three text tones are black or white at falling opacity, so they blend with whatever surface
// they are drawn on.
ORVColor label() { return ORVColor(black(0.85), white(0.85)); }
ORVColor secondaryLabel() { return ORVColor(black(0.5), white(0.55)); }
ORVColor tertiaryLabel() { return ORVColor(black(0.26), white(0.25)); }

// Empty until first use: building a theme reads the application object, which does not exist yet
// during static initialisation.
std::optional<ORVTheme>& currentSlot()
{
    static std::optional<ORVTheme> theme;
    return theme;
}

} // namespace

ORVColor ORVColor::dynamic(std::uint32_t light, std::uint32_t dark)
{
    return ORVColor(rgb(light), rgb(dark));
}

ORVColor ORVColor::dynamic(std::uint32_t light, std::uint32_t dark, std::uint32_t lightHigh, std::uint32_t darkHigh)
{
    return ORVColor(rgb(light), rgb(dark), rgb(lightHigh), rgb(darkHigh));
}

// These defaults give no separate high-contrast values, so they resolve alike at either contrast.
// userBubble starts equal to accent but is a value of its own: a host that changes accent must
// change it too if the two should match.
ORVColors::ORVColors()
    : accent(systemAccent())
    , onAccent(white(1))
    , background(windowBackground())
    , surface(controlBackground(0.75))
    , field(controlBackground())
    , border(ORVColor(black(0.085), white(0.085))) // the primary text colour at 0.1
    , textPrimary(label())
    , textSecondary(secondaryLabel())
    , textTertiary(tertiaryLabel())
    , success(ORVColor(rgb(0x28CD41), rgb(0x32D74B)))
    , warning(ORVColor(rgb(0xFF9500), rgb(0xFF9F0A)))
    , danger(ORVColor(rgb(0xFF3B30), rgb(0xFF453A)))
    , userBubble(systemAccent())
    , userBubbleText(white(1))
    , teamBubble(controlBackground())
    , teamBubbleText(label())
    , stage(ORVColor(QColor(247, 247, 249), QColor(28, 28, 31)))
    , stageCard(ORVColor(QColor(255, 255, 255), QColor(42, 42, 46)))
    , stageDots(ORVColor(QColor(220, 223, 229), QColor(45, 47, 53)))
    , stageShade(ORVColor(QColor::fromRgbF(0.06f, 0.08f, 0.12f, 0.22f), black(0.55)))
{
}

// Fonts are fetched whenever a theme is constructed and then held by value, so a copy handed out
// earlier keeps its own.
ORVTypography::ORVTypography()
    : title(ORVFonts::system(19, QFont::DemiBold))
    , headline(ORVFonts::system(13, QFont::DemiBold))
    , body(ORVFonts::system(13))
    , callout(ORVFonts::system(12.5))
    , caption(ORVFonts::system(11))
    , monospaced(ORVFonts::monospaced(11.5))
    , display(ORVFonts::serif(32, QFont::DemiBold))
    , displayTitle(ORVFonts::serif(22, QFont::DemiBold))
{
}

// Delegates with no name, so the fallback for a missing one is written only once.
ORVBrand::ORVBrand()
    : ORVBrand(std::nullopt)
{
}

ORVBrand::ORVBrand(std::optional<QString> appName_, std::optional<QString> teamName_, std::optional<QIcon> icon_,
    std::optional<QUrl> privacyPolicyURL_, std::optional<QUrl> supportURL_)
    : icon(std::move(icon_))
    , privacyPolicyURL(std::move(privacyPolicyURL_))
    , supportURL(std::move(supportURL_))
{
    // An empty string counts as a given name and is kept; the fallbacks serve only a name that was
    // not passed.
    if (appName_) {
        appName = *appName_;
    } else {
        // The host hands its name in; without one, the application object's
        // display name (Qt falls back to the application name) stands in.
        appName = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::applicationDisplayName()
            : QCoreApplication::instance()                                       ? QCoreApplication::applicationName()
                                                                                 : QString();
        if (appName.isEmpty())
            appName = QStringLiteral("App");
    }
    // Uses the name settled above, so "Notes" gives "Notes team" and a brand without any name
    // gives "App team".
    teamName = teamName_ ? *teamName_ : appName + QStringLiteral(" team");
}

QIcon ORVBrand::resolvedIcon() const
{
    if (icon)
        return *icon;
    // Pixmaps and icon themes need a GUI application, so a program without one gets a null icon
    // unless the brand has its own.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QIcon();
    // The application's (or, for a helper, its host's) icon, else the
    // desktop theme's icon of that name, else a generic application icon.
    if (const QIcon window = QGuiApplication::windowIcon(); !window.isNull())
        return window;
    const QString name = QCoreApplication::applicationName().toLower();
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return genericApplicationIcon();
}

// Draws a light tile with four grey squares. Measures are fractions of `side`, so both sizes show
// the same picture: at 64 the tile starts at 3.84 and is 56.32 wide, and its outline is 1 pixel,
// against 2 at 128.
QIcon ORVBrand::genericApplicationIcon()
{
    QIcon made;
    for (const int side : { 64, 128 }) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(side * 0.06, side * 0.06, side * 0.88, side * 0.88);
        QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
        fill.setColorAt(0, QColor(0xF4, 0xF5, 0xF7));
        fill.setColorAt(1, QColor(0xD5, 0xD8, 0xDE));
        painter.setPen(QPen(QColor(0, 0, 0, 40), side / 64.0));
        painter.setBrush(fill);
        painter.drawPath(ORVDrawing::continuousRoundedRect(tile, side * 0.2));
        const QRectF glyph(side * 0.3, side * 0.3, side * 0.4, side * 0.4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x8E, 0x8E, 0x93));
        // Each square fills 0.84 of its cell with 0.08 left on every side; at 64 a cell is 12.8,
        // so neighbours stand about 2 pixels apart.
        const double cell = glyph.width() / 2;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                painter.drawRoundedRect(QRectF(glyph.left() + col * cell + cell * 0.08, glyph.top() + row * cell + cell * 0.08,
                                            cell * 0.84, cell * 0.84),
                    cell * 0.2, cell * 0.2);
        // The painter must let go of the pixmap before it is handed to the icon.
        painter.end();
        made.addPixmap(pixmap);
    }
    return made;
}

// Written out because QIcon has no equality operator. Copies of one icon share a cache key and
// compare equal; two icons loaded separately from the same file do not. A missing icon counts as
// key 0.
bool ORVBrand::operator==(const ORVBrand& other) const
{
    // Icons compare by identity of their image data.
    const auto iconKey = [](const std::optional<QIcon>& i) { return i ? i->cacheKey() : 0; };
    return appName == other.appName && teamName == other.teamName && iconKey(icon) == iconKey(other.icon)
        && privacyPolicyURL == other.privacyPolicyURL && supportURL == other.supportURL;
}

// Returns a copy, so changing the result alters nothing until it is passed to setCurrent().
ORVTheme ORVTheme::current()
{
    std::optional<ORVTheme>& slot = currentSlot();
    if (!slot)
        slot = ORVTheme {};
    return *slot;
}

// Replaces the whole theme. To change one value, take current(), edit it and set it back; a
// freshly built ORVTheme would reset the other fields to their defaults.
void ORVTheme::setCurrent(const ORVTheme& theme)
{
    currentSlot() = theme;
}

} // namespace orv
