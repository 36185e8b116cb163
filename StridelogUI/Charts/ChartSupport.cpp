#include "StridelogUI/Charts/ChartSupport.h"

#include "Platform/NumberFormat.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace stridelog {

WindowChartDescriptor::WindowChartDescriptor(QString title, QString summary, QString xTitle, QString yTitle,
    QStringList categories, const std::vector<double>& values, double divisor, Locale locale)
    : title_(std::move(title))
    , summary_(std::move(summary))
    , xTitle_(std::move(xTitle))
    , yTitle_(std::move(yTitle))
    , categories_(std::move(categories))
    , locale_(std::move(locale))
{
    const double by = std::isfinite(divisor) && divisor > 0 ? divisor : 1;
    values_.reserve(values.size());
    for (const double value : values)
        values_.push_back(value / by);
}

std::vector<WindowChartDescriptor::DataPoint> WindowChartDescriptor::dataPoints() const
{
    const size_t n = std::min(values_.size(), size_t(categories_.size()));
    std::vector<DataPoint> points;
    points.reserve(n);
    for (size_t i = 0; i < n; ++i)
        points.push_back({ categories_[qsizetype(i)], values_[i] });
    return points;
}

std::pair<double, double> WindowChartDescriptor::valueRange() const
{
    double top = 1;
    for (const double value : values_) {
        if (std::isfinite(value))
            top = std::max(top, value);
    }
    return { 0, top };
}

QString WindowChartDescriptor::valueDescription(double value) const
{
    NumberFormatOptions options;
    options.minimumFractionDigits = 0;
    options.maximumFractionDigits = 1;
    return formatNumber(value, locale_, options);
}

void WindowChartDescriptor::describe(QWidget* view) const
{
    // The summary the chart is already named with is not read twice.
    view->setAccessibleDescription(summary_ == view->accessibleName() ? QString() : summary_);
}

QStringList hourAxisLabels(int count, int every, const Locale& locale)
{
    QStringList labels;
    if (count <= 0)
        return labels;
    every = std::max(every, 1);
    NumberFormatOptions options = NumberFormatOptions::fractionDigits(0, false);
    options.minimumIntegerDigits = 2;
    const NumberFormat format = NumberFormat::cached(locale, options);
    labels.reserve(count);
    for (int i = 0; i < count; ++i)
        labels.push_back(i % every == 0 ? format.format(int64_t(i)) : QString());
    return labels;
}

QString chartValueText(double value, Units units, const Locale& locale, int stepFractionDigits)
{
    const bool tenths = value != std::floor(value) && value < 10;
    NumberFormatOptions options = NumberFormatOptions::fractionDigits(tenths ? 1 : 0);
    if (stepFractionDigits > 1) {
        // A fine step (0.08, 0.16, …) keeps its ticks apart.
        options.minimumFractionDigits = 0;
        options.maximumFractionDigits = stepFractionDigits;
    }
    const QString number = NumberFormat::cached(locale, options).format(value);
    return number + QChar(0x00A0) + (units == Units::imperial ? QStringLiteral("ft") : QStringLiteral("m"));
}

double chartUnitLength(Units units)
{
    return units == Units::imperial ? metresPerFoot : 1;
}

double chartValue(double metres, Units units)
{
    return metres / chartUnitLength(units);
}

QFont ChartText::labelFont(int weight)
{
    return StridelogTypography::system(10, weight);
}

void ChartText::draw(QPainter& painter, const QString& text, QPointF point, Anchor anchor, const QFont& font,
    const QColor& color)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    const double width = StridelogTypography::figureWidth(text, font);
    QPointF baseline;
    switch (anchor) {
    case Anchor::leading:
        baseline = QPointF(point.x(), point.y() + (metrics.ascent() - metrics.descent()) / 2);
        break;
    case Anchor::bottomCentre:
        baseline = QPointF(point.x() - width / 2, point.y() - metrics.descent());
        break;
    case Anchor::centre:
        baseline = QPointF(point.x() - width / 2, point.y() + (metrics.ascent() - metrics.descent()) / 2);
        break;
    }
    painter.setPen(color);
    StridelogTypography::drawFigure(painter, baseline, text, font);
}

void TranslucentBars::fill(QPainter& painter, const QColor& color, const QPainterPath& shape)
{
    if (color.alpha() == 255) {
        painter.fillPath(shape, color);
        return;
    }
    for (auto& [c, shapes] : layers_) {
        if (c == color) {
            shapes.push_back(shape);
            return;
        }
    }
    layers_.push_back({ color, { shape } });
}

void TranslucentBars::finish(QPainter& painter)
{
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    for (const auto& [color, shapes] : layers_) {
        QRectF area;
        for (const QPainterPath& shape : shapes)
            area |= shape.boundingRect();
        area = painter.transform().mapRect(area).adjusted(-1, -1, 1, 1);
        const QRect pixels = area.toAlignedRect();
        if (pixels.isEmpty())
            continue;
        QImage layer(pixels.size() * scale, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(scale);
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(-pixels.topLeft());
            p.setTransform(painter.transform(), true);
            QColor opaque = color;
            opaque.setAlpha(255);
            for (const QPainterPath& shape : shapes)
                p.fillPath(shape, opaque);
        }
        painter.save();
        painter.resetTransform();
        painter.setOpacity(painter.opacity() * color.alphaF());
        painter.drawImage(pixels.topLeft(), layer);
        painter.restore();
    }
    layers_.clear();
}

} // namespace stridelog
