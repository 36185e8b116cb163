/*
 * Holds the size tables of the three widget families and small pure rules that turn data into
 * lengths in points. The rules accept bad input, such as a NaN or an empty list, and return a
 * drawable length or an empty list, so painting code can use the results directly.
 */
#include "StridelogWidgetUI/Layout/WidgetLayout.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace WidgetMetrics {

QSizeF size(WidgetFamilyKind family)
{
    switch (family) {
    case WidgetFamilyKind::small:
        return { 164, 164 };
    case WidgetFamilyKind::medium:
        return { 344, 164 };
    case WidgetFamilyKind::large:
        return { 344, 344 };
    }
    // Reached by a value outside the enum, which then gets the small size.
    return { 164, 164 };
}

std::pair<QSizeF, QSizeF> designSizes(WidgetFamilyKind family)
{
    switch (family) {
    case WidgetFamilyKind::small:
        return { { 158, 158 }, { 170, 170 } };
    case WidgetFamilyKind::medium:
        return { { 338, 158 }, { 364, 170 } };
    case WidgetFamilyKind::large:
        return { { 338, 354 }, { 364, 382 } };
    }
    return { { 158, 158 }, { 170, 170 } };
}

double unitSize(double hero)
{
    // Rounded to whole points: a hero of 34 gives 13 and one of 46 gives 17.
    return std::round(hero * 0.38);
}

double unitGap(double hero)
{
    return hero * 0.088;
}

double barWidth(WidgetFamilyKind family)
{
    return family == WidgetFamilyKind::large ? 20 : 10;
}

double barRadius(WidgetFamilyKind family)
{
    return family == WidgetFamilyKind::large ? 5 : 3;
}

} // namespace WidgetMetrics

namespace WidgetLayout {

double roundPoints(double value)
{
    return std::round(value);
}

std::vector<double> barHeights(const std::vector<double>& values, double plot)
{
    std::vector<double> clean;
    clean.reserve(values.size());
    for (const double v : values)
        clean.push_back(std::isfinite(v) && v > 0 ? v : 0);
    if (clean.empty())
        return {};
    const double m = *std::max_element(clean.begin(), clean.end());
    std::vector<double> heights;
    heights.reserve(clean.size());
    // Heights are relative to the largest value, with a stub of 2 for idle days: 0, 50 and 100 on
    // a plot of 70 give 2, 35 and 70.
    for (const double v : clean)
        heights.push_back(m > 0 && plot > 0 ? std::max(std::min(v / m * plot, plot), 2.0) : 2.0);
    return heights;
}

QSizeF displaySize(double aspect, QSizeF slot)
{
    const double slotRatio = slot.width() / slot.height();
    const double ratio = std::isfinite(aspect) && aspect > 0 ? aspect : slotRatio;
    // Fits the aspect inside the slot. In a slot of 167 by 100, aspect 1.6 gives 160 by 100 and
    // aspect 2 gives 167 by 84.
    if (ratio >= slotRatio)
        return { slot.width(), roundPoints(slot.width() / ratio) };
    return { roundPoints(ratio * slot.height()), slot.height() };
}

double fillWidth(double fraction, double width)
{
    double fill = 0;
    if (std::isfinite(fraction) && fraction > 0)
        fill = fraction > 1 ? width : fraction * width;
    // The minimum of 4 applies first and the width last, so a track narrower than 4 is not
    // overrun.
    return std::min(std::max(fill, 4.0), width);
}

} // namespace WidgetLayout

} // namespace stridelog
