#pragma once
// The History chart for assistive technologies: a title, a summary sentence,
// the two axis titles, the top of the value axis and one point per bar with
// its label, value (future bars keep theirs) and spoken text. AT-SPI has no
// audio graph, so the chart exposes the summary as its accessible
// description; the points stay with the value for the spoken texts. A
// plain value.
#include "Platform/Locale.h"

#include <QString>

#include <limits>
#include <vector>

class QWidget;

namespace stridelog {

struct HistoryChartDescriptor {
    struct Point {
        QString label;
        double value = 0;
        QString spoken;
        bool operator==(const Point&) const = default;
    };

    QString title;
    QString summary;
    QString xTitle;
    QString yTitle;
    double top = 1;
    Locale locale = Locale::posix();
    std::vector<Point> points;

    // The value axis runs from 0 to the larger of `top` and the least
    // positive double.
    std::pair<double, double> valueRange() const
    {
        return { 0, std::max(top, std::numeric_limits<double>::min()) };
    }
    // A value as spoken: 0 to 1 fraction digits in the locale.
    QString valueDescription(double value) const;
    // Names `chart` by the title and describes it by the summary.
    void attach(QWidget* chart) const;

    bool operator==(const HistoryChartDescriptor&) const = default;
};

} // namespace stridelog
