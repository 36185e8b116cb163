#pragma once
// What both bar charts share: the chart descriptor handed to assistive
// technologies, the axis and value texts, unit conversions of chart values,
// and how a chart draws its small texts (equal-width digits, anchored at a
// point).
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Locale.h"

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPainter;
class QWidget;

namespace stridelog {

// The chart as one element for assistive technologies: a title (also the
// name of its one series), a spoken summary, the two axis titles, one
// category per bar and the bar values in display units. AT-SPI has no chart
// descriptor; a chart view carries the summary as its accessible
// description, and the value stays here for what can use it.
class WindowChartDescriptor {
public:
    // Each value divided by `divisor` when that is finite and above 0, else
    // by 1. The two lists need not be of the same length.
    WindowChartDescriptor(QString title, QString summary, QString xTitle, QString yTitle, QStringList categories,
        const std::vector<double>& values, double divisor, Locale locale);

    struct DataPoint {
        QString category;
        double value;
        bool operator==(const DataPoint&) const = default;
    };

    const QString& title() const { return title_; }
    const QString& summary() const { return summary_; }
    const QString& xTitle() const { return xTitle_; }
    const QString& yTitle() const { return yTitle_; }
    const QStringList& categories() const { return categories_; }
    const std::vector<double>& values() const { return values_; }
    const Locale& locale() const { return locale_; }

    // Category i with value i, for i below the shorter list.
    std::vector<DataPoint> dataPoints() const;
    // From 0 to the larger of 1 and the greatest finite value (values that are
    // not numbers are passed over).
    std::pair<double, double> valueRange() const;
    // A value as spoken: at most one fraction digit, in the locale.
    QString valueDescription(double value) const;

    // Names `view` by the summary's owner and gives it the summary as its
    // accessible description.
    void describe(QWidget* view) const;

private:
    QString title_;
    QString summary_;
    QString xTitle_;
    QString yTitle_;
    QStringList categories_;
    std::vector<double> values_;
    Locale locale_;
};

// `count` texts: i as two digits ("00", "06") where i is a multiple of
// `every`, else empty. `every` below 1 counts as 1.
QStringList hourAxisLabels(int count, int every, const Locale& locale);
// One fraction digit below 10 when not whole, else none; the locale's
// grouping; a no-break space and "m" or "ft".
QString chartValueText(double value, Units units, const Locale& locale, int stepFractionDigits = 0);
// Metres per display unit: 1 or 0.3048.
double chartUnitLength(Units units);
double chartValue(double metres, Units units);

namespace ChartText {
// The font of axis and bar labels: 10 points, `weight`.
QFont labelFont(int weight);
enum class Anchor { leading, bottomCentre, centre };
// Draws `text` at `point` by `anchor` with every digit on one advance.
void draw(QPainter& painter, const QString& text, QPointF point, Anchor anchor, const QFont& font, const QColor& color);
} // namespace ChartText

// Bars filled with a translucent colour. Filling a translucent colour
// blends every pixel of the shape through the rasterizer's general path
// (handed to worker threads, with their hand-over, for each tall shape); an
// opaque fill of the same shape is a plain store. So the bars are filled
// opaque onto one layer per colour, and each layer is laid down once at the
// colour's opacity: for bars that do not overlap the picture is the same.
class TranslucentBars {
public:
    // Opaque colours are filled at once; translucent ones are kept.
    void fill(QPainter& painter, const QColor& color, const QPainterPath& shape);
    // Lays down what was kept.
    void finish(QPainter& painter);

private:
    std::vector<std::pair<QColor, std::vector<QPainterPath>>> layers_;
};

} // namespace stridelog
