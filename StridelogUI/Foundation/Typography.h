#pragma once
// The application's type scale and the rules of its large odometer figures.
//
// One font family is chosen once for the whole interface (orv::ORVFonts):
// Inter (Debian's fonts-inter) when installed, else Noto Sans, else the
// toolkit's default sans serif. Sizes are points, one point being one
// device-independent pixel. The desktop text styles use their customary sizes
// (large title 26, title 22, 17, 15, headline 13 bold, body 13, callout 12,
// subheadline 11, caption 10); the rounded design of odometer digits has no
// counterpart here and uses the interface family.
// Inter's digits are proportional unless the font's tabular-figures feature
// is on, which this toolkit version cannot switch; figures that must not jump
// as they change are drawn through drawFigure(), which sets every digit on
// the same advance.
#include "ActivityModel/Coding/RawValue.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogWidgetUI/Drawing/FigureText.h"

#include <QFont>
#include <QPointF>
#include <QString>

#include <optional>

class QPainter;

namespace stridelog {

namespace StridelogTypography {

// The nine text styles, each built once and then shared.
const QFont& largeTitle();
const QFont& title();
const QFont& title2();
const QFont& title3();
const QFont& headline();
const QFont& body();
const QFont& callout();
const QFont& subheadline();
const QFont& caption();

// The interface family at a size in points. `weight` as QFont::Weight.
QFont system(double points, int weight = QFont::Normal);
// The serif and monospaced designs (Noto Serif / DejaVu Sans Mono when
// installed).
QFont serif(double points, int weight = QFont::Normal);
QFont monospaced(double points, int weight = QFont::Normal);
// The family chosen for the interface.
QString familyName();

// Odometer digits: medium weight, equal-width digits (drawFigure).
QFont odometer(double size);
QFont odometerSemibold(double size);
// Letter spacing of odometer digits: size × −0.02.
double kerning(double size);
// The unit label beside a figure: medium weight at 0.4 × the digit size,
// rounded to whole points, halves away from zero.
QFont unitFont(double digitSize);
double unitSize(double digitSize);

} // namespace StridelogTypography

// The places an odometer figure is shown, with their digit size, tint and
// whether the fraction is dropped.
enum class OdometerPlacement { lifetime, today, scroll, keys, onboarding, popover, widgetSmall, widgetMedium,
    widgetLarge };

template <>
struct RawValues<OdometerPlacement> {
    using T = OdometerPlacement;
    static constexpr std::array<std::pair<T, const char*>, 9> table { {
        { T::lifetime, "lifetime" },
        { T::today, "today" },
        { T::scroll, "scroll" },
        { T::keys, "keys" },
        { T::onboarding, "onboarding" },
        { T::popover, "popover" },
        { T::widgetSmall, "widgetSmall" },
        { T::widgetMedium, "widgetMedium" },
        { T::widgetLarge, "widgetLarge" },
    } };
};

double odometerSize(OdometerPlacement placement);
bool odometerHidesFraction(OdometerPlacement placement);
// None: the primary text colour.
std::optional<ThemeToken> odometerTint(OdometerPlacement placement);

} // namespace stridelog
