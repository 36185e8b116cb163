/*
 * Builds the interface's fonts and holds the per-placement rules for odometer figures. Every font
 * goes through the thin wrappers over orv::ORVFonts, so the choice of family stays in one place.
 * The named text styles are cached for the life of the program, whereas odometer and unit fonts
 * are made anew for the size asked for.
 */
#include "StridelogUI/Foundation/Typography.h"

#include "ORVCoreKitUI/ORVFonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace stridelog {


namespace StridelogTypography {

QFont system(double points, int weight)
{
    return orv::ORVFonts::system(points, weight);
}

QFont serif(double points, int weight)
{
    return orv::ORVFonts::serif(points, weight);
}

QFont monospaced(double points, int weight)
{
    return orv::ORVFonts::monospaced(points, weight);
}

QString familyName()
{
    return orv::ORVFonts::sansFamily();
}

// The desktop text styles in their customary point sizes.
const QFont& largeTitle()
{
    // Built on the first call, as are the styles below. That call must come after the
    // QGuiApplication exists, which QFont needs, and a family change later would not reach a style
    // already built.
    static const QFont font = system(26, QFont::Bold);
    return font;
}

const QFont& title()
{
    static const QFont font = system(22, QFont::Bold);
    return font;
}

const QFont& title2()
{
    static const QFont font = system(17);
    return font;
}

const QFont& title3()
{
    static const QFont font = system(15);
    return font;
}

const QFont& headline()
{
    static const QFont font = system(13, QFont::Bold);
    return font;
}

const QFont& body()
{
    static const QFont font = system(13);
    return font;
}

const QFont& callout()
{
    static const QFont font = system(12);
    return font;
}

const QFont& subheadline()
{
    static const QFont font = system(11);
    return font;
}

const QFont& caption()
{
    static const QFont font = system(10);
    return font;
}

QFont odometer(double size)
{
    return system(size, QFont::Medium);
}

QFont odometerSemibold(double size)
{
    return system(size, QFont::DemiBold);
}

double kerning(double size)
{
    // Negative, so digits move closer together: at size 84 the spacing is -1.68.
    return size * -0.02;
}

double unitSize(double digitSize)
{
    // For example, 84 gives 33.6 and so 34, while 46 gives 18.4 and so 18.
    return std::round(0.4 * digitSize);
}

QFont unitFont(double digitSize)
{
    return system(unitSize(digitSize), QFont::Medium);
}

} // namespace StridelogTypography

double odometerSize(OdometerPlacement placement)
{
    switch (placement) {
    case OdometerPlacement::lifetime:
        return 84;
    case OdometerPlacement::today:
        return 76;
    case OdometerPlacement::scroll:
        return 72;
    case OdometerPlacement::keys:
    case OdometerPlacement::onboarding:
        return 64;
    case OdometerPlacement::popover:
        return 46;
    case OdometerPlacement::widgetSmall:
        return 36;
    case OdometerPlacement::widgetMedium:
        return 34;
    case OdometerPlacement::widgetLarge:
        return 44;
    }
    // Reached only by a value outside the enum.
    return 64;
}

bool odometerHidesFraction(OdometerPlacement placement)
{
    return placement == OdometerPlacement::keys || placement == OdometerPlacement::widgetSmall;
}

// Onboarding shares the keys figure's size but not its rules: it takes the pointer tint and keeps
// its fraction. A newly added placement falls into the default and gets the pointer tint too.
std::optional<ThemeToken> odometerTint(OdometerPlacement placement)
{
    switch (placement) {
    case OdometerPlacement::scroll:
        return ThemeToken::scroll;
    case OdometerPlacement::keys:
        return std::nullopt;
    default:
        return ThemeToken::pointer;
    }
}

} // namespace stridelog
