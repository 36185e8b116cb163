#pragma once
// The measures of the activity widgets (points) and their pure layout rules:
// week-chart bar heights, the display preview's size in its slot, the fill
// of a progress track. Pure; any thread.
#include "StridelogFeatures/Widgets/WidgetFamilyKind.h"

#include <QSizeF>

#include <vector>

namespace stridelog {

namespace WidgetMetrics {
inline constexpr double margin = 16;
inline constexpr double headerHeight = 13;
inline constexpr double heroGap = 8;
inline constexpr double heroCompact = 34;
inline constexpr double heroLarge = 46;
inline constexpr double mediumChartWidth = 128;
inline constexpr double mediumColumnGap = 24;
inline constexpr double mediumPlotHeight = 70;
inline constexpr QSizeF displaySlot { 167, 100 };
inline constexpr double displayRadius = 6;
inline constexpr double largeColumnGap = 16;
inline constexpr double largeMinimumPlot = 28;
inline constexpr double largeRowGap = 10;
inline constexpr double largeWeekGap = 12;
inline constexpr double largeFootGap = 8;

QSizeF size(WidgetFamilyKind family);
// Smaller first.
std::pair<QSizeF, QSizeF> designSizes(WidgetFamilyKind family);
double unitSize(double hero);
double unitGap(double hero);
double barWidth(WidgetFamilyKind family);
double barRadius(WidgetFamilyKind family);
} // namespace WidgetMetrics

namespace WidgetLayout {
std::vector<double> barHeights(const std::vector<double>& values, double plot);
QSizeF displaySize(double aspect, QSizeF slot);
double fillWidth(double fraction, double width);
// Halves away from zero.
double roundPoints(double value);
} // namespace WidgetLayout

} // namespace stridelog
