#pragma once
// The painters of the popover's small instruments: today's hour chart, the
// week road and the landmark tape. Each draws a pure layout value (hour
// series, road segments, tape layout) with the theme's colours, its top-left
// corner at the painter's origin; nothing is computed here that the layout
// does not already hold. Main thread.
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Popover/HourSeries.h"
#include "StridelogUI/Popover/TapeLayout.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPainter;

namespace stridelog {

namespace HourChartPainter {
// 24 bars on a baseline `width` wide and 22 points high; the hours to come a
// faint line, the current hour marked underneath; everything in the
// tertiary ink while paused.
void paint(QPainter& painter, const HourSeries& series, double width, ThemeToken tint, bool isPaused,
    const StridelogTheme& theme);
} // namespace HourChartPainter

namespace WeekRoadPainter {
inline constexpr double rowGap = 5;
inline constexpr double height = 12 + rowGap + 12;
// The road (today last and strongest) and each day's letter centred under
// its segment; on the first run every segment is equal and a plain track.
void paint(QPainter& painter, const std::vector<double>& values, const QStringList& letters, bool isFirstRun,
    bool isPaused, const StridelogTheme& theme);
} // namespace WeekRoadPainter

namespace LandmarkTapePainter {
inline constexpr double height = 62;

struct ToGo {
    QString sentence;
    QString bold; // the part of the sentence set in bold; may be empty
};

struct Input {
    double metres = 0;
    QString nextName;
    double nextMetres = 0;
    std::optional<QString> previousName;
    std::optional<double> previousMetres;
    QString unit; // "m", "km", "ft" or "mi"
    Locale locale = Locale(QStringLiteral("en_US"));
    std::optional<ToGo> toGo;
    bool isPaused = false;
};

void paint(QPainter& painter, const Input& input, const StridelogTheme& theme, double width = TapeLayout::defaultWidth);
} // namespace LandmarkTapePainter

} // namespace stridelog
