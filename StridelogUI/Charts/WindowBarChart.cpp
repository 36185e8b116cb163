/*
 * Turns a list of optional numbers into bars measured against a row of ticks. The widget keeps one
 * model, and its paint event hands that model to the static paint function, which needs no widget
 * and takes the painter, size and theme from its caller. There the greatest present value decides
 * the ticks, and the last tick becomes the top of the scale from which bar heights and grid lines
 * are worked out.
 */
#include "StridelogUI/Charts/WindowBarChart.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/BorderedFill.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// Starts from the first present value instead of 0, so a list of negative numbers gives a negative
// maximum: {absent, -3, -1} gives -1. Without present values the result is 0.
double maximum(const WindowBarChart::Model& model)
{
    double m = 0;
    bool any = false;
    for (const auto& v : model.values) {
        if (!v)
            continue;
        m = any ? std::max(m, *v) : *v;
        any = true;
    }
    return any ? m : 0;
}

} // namespace

WindowBarChart::Model WindowBarChart::compact(const std::vector<double>& values, ThemeToken tint, QString summary)
{
    Model model;
    model.values.assign(values.begin(), values.end());
    model.tint = tint;
    model.summary = std::move(summary);
    return model;
}

// Divides max by count and rounds that raw step up to 1, 2, 2.5, 5 or 10 times a power of ten. For
// count 3 and max 7 the raw step is 2.33, the step 2.5, and the ticks are 0, 2.5, 5 and 7.5.
std::vector<double> WindowBarChart::ticks(int count, double max)
{
    // A max that is not finite or not above 0 has no usable logarithm, so the scale falls back to
    // 0 to 1.
    if (!std::isfinite(max) || !(max > 0) || count < 1)
        return { 0, 1 };
    const double raw = max / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = raw;
    for (const double multiple : { 1.0, 2.0, 2.5, 5.0, 10.0 }) {
        if (multiple * magnitude >= raw) {
            step = multiple * magnitude;
            break;
        }
    }
    std::vector<double> result { 0 };
    double t = 0;
    // The thousandth of a step absorbs the rounding error of repeated adding: with step 0.1 and
    // max 0.3 the third sum lands slightly above 0.3 and is still accepted.
    while (t + step <= max + 0.001 * step) {
        t += step;
        result.push_back(t);
    }
    // When max lies between two grid values, one more tick carries the scale past it, so the
    // tallest bar stays inside the plot.
    if (max > result.back())
        result.push_back(result.back() + step);
    return result;
}

bool WindowBarChart::isEmpty(const Model& model)
{
    return maximum(model) < 0.000001;
}

std::vector<double> WindowBarChart::chartTicks(const Model& model)
{
    const double m = maximum(model);
    if (model.axis)
        return isEmpty(model) ? std::vector<double> { 0, 1 } : ticks(3, m);
    // The lower bound keeps the top tick above 0, since paint divides by it.
    return { 0, std::max(0.000000001, m) };
}

std::optional<size_t> WindowBarChart::peak(const Model& model)
{
    std::optional<size_t> found;
    double best = 0;
    for (size_t i = 0; i < model.values.size(); ++i) {
        const auto& v = model.values[i];
        // The strict comparison keeps the first of equal values, so {3, 5, 5} gives slot 1, and
        // leaves the result unset when nothing exceeds 0.
        if (v && *v > best) {
            best = *v;
            found = i;
        }
    }
    return found;
}

void WindowBarChart::paint(QPainter& painter, QSizeF size, const Model& model, const StridelogTheme& theme,
    const Locale& locale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double band = model.labels.isEmpty() ? 0 : labelBand;
    // A height of 54 with labels leaves 54 - 18 - 4 = 32 for the bars; without labels it leaves
    // 50.
    const double plotHeight = size.height() - band - topInset;
    const double plotWidth = model.axis ? size.width() - axisGutter : size.width();
    const bool increased = theme.contrast() == ContrastLevel::increased;
    const QColor grid = ControlFace::primary(theme, increased ? 0.25 : 0.1);
    const QColor baseline = ControlFace::primary(theme, increased ? 0.45 : 0.26);
    const std::vector<double> axisTicks = chartTicks(model);
    const double top = axisTicks.empty() ? 1 : axisTicks.back();
    const auto yOf = [&](double v) { return topInset + plotHeight - v / top * plotHeight; };
    const bool empty = isEmpty(model);
    const QColor secondary = theme.ink(InkLevel::label2);
    const QFont regular = ChartText::labelFont(QFont::Normal);

    if (model.axis) {
        for (const double t : axisTicks) {
            const double y = yOf(t);
            painter.setPen(QPen(t == 0 ? baseline : grid, 1));
            painter.drawLine(QPointF(0, y), QPointF(plotWidth, y));
            // Stays blank for the upper tick of an empty chart, whose 0 to 1 scale is a
            // placeholder.
            QString text;
            if (t == 0)
                text = NumberText::count(0, locale);
            else if (!empty)
                text = model.axis(t);
            ChartText::draw(painter, text, QPointF(plotWidth + 6, y), ChartText::Anchor::leading, regular, secondary);
        }
    } else {
        painter.setPen(QPen(baseline, 1));
        painter.drawLine(QPointF(0, topInset + plotHeight), QPointF(plotWidth, topInset + plotHeight));
    }

    const size_t n = model.values.size();
    if (n > 0) {
        const double slot = plotWidth / double(n);
        const double bw = std::max(2.0, model.ratio * slot);
        const double inset = (slot - bw) / 2;
        const double radius = std::min(bw / 2, 3.0);
        const std::optional<size_t> peakSlot = peak(model);
        const QFont semibold = ChartText::labelFont(QFont::DemiBold);
        painter.setPen(Qt::NoPen);
        for (size_t i = 0; i < n; ++i) {
            const auto& v = model.values[i];
            const bool highlighted = model.highlight && int(i) == *model.highlight;
            if (v && *v > 0) {
                // With 32 points of plot and a top of 7.5, a value of 3 becomes 12.8 high. Tiny
                // positive values are raised to 2 so that they stay visible.
                const double h = std::max(2.0, *v / top * plotHeight);
                QColor fill;
                if (!model.inactive || highlighted) {
                    fill = theme.color(model.tint);
                    // An unset peak compares unequal to any index, so the dimming needs no
                    // separate check for it.
                    if (model.axis && theme.isDark() && peakSlot != i)
                        fill.setAlphaF(fill.alphaF() * 0.85f);
                } else {
                    fill = theme.chartInactive();
                }
                const QRectF bar(double(i) * slot + inset, topInset + plotHeight - h, bw, h);
                painter.fillPath(orv::ORVDrawing::continuousRoundedRect(bar, radius), fill);
            }
            if (qsizetype(i) < model.labels.size() && !model.labels[qsizetype(i)].isEmpty()) {
                ChartText::draw(painter, model.labels[qsizetype(i)], QPointF(double(i) * slot + slot / 2, size.height() - 3),
                    ChartText::Anchor::bottomCentre, highlighted ? semibold : regular,
                    highlighted ? theme.ink(InkLevel::label) : secondary);
            }
        }
    }

    if (empty && model.emptyText) {
        painter.setFont(StridelogTypography::system(12));
        painter.setPen(secondary);
        const QPointF centre(plotWidth / 2, plotHeight / 2 + 4);
        painter.drawText(QRectF(centre.x() - plotWidth / 2, centre.y() - 20, plotWidth, 40),
            Qt::AlignCenter | Qt::TextSingleLine, *model.emptyText);
    }
    painter.restore();
}

WindowBarChart::WindowBarChart(Model model, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
{
    setObjectName(QStringLiteral("windowBarChart"));
    Accessibility::setRole(this, QAccessible::Chart);
    setAccessibleName(model_.summary);
    if (model_.descriptor)
        model_.descriptor->describe(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(model_.height)));
}

QSize WindowBarChart::sizeHint() const
{
    return QSize(200, int(std::ceil(model_.height)));
}

void WindowBarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Passes the model's own height, which can be a fraction less than the widget's rounded-up
    // one.
    paint(painter, QSizeF(width(), model_.height), model_, environment().theme(), environment().locale);
}

} // namespace stridelog
