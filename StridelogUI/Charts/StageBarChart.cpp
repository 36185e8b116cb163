#include "StridelogUI/Charts/StageBarChart.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/BorderedFill.h"
#include "StridelogUI/Charts/ChartSupport.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogWidgetUI/Drawing/FigureText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace stridelog {

namespace {

constexpr std::array<double, 10> stepMultiples { 1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10 };

// The first step multiple of the magnitude that covers 0.999 · raw, or raw.
// A count's axis steps by whole numbers only: a tick between two counts
// ("1.5 keys") stands for nothing, so fractional multiples are passed over
// and the smallest step is 1.
double niceStep(double raw, bool wholeSteps)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double multiple : stepMultiples) {
        const double step = multiple * magnitude;
        if (wholeSteps && (step < 1 || std::abs(step - std::round(step)) > 1e-9 * step))
            continue;
        if (step >= 0.999 * raw)
            return step;
    }
    return wholeSteps ? std::max(1.0, std::ceil(raw)) : raw;
}

// 0, step, 2·step, … by repeated addition, up to and including the first at
// or above 0.999 · target.
std::vector<double> stepsUpTo(double step, double target)
{
    std::vector<double> ticks { 0 };
    double t = 0;
    while (t < 0.999 * target) {
        t += step;
        ticks.push_back(t);
    }
    return ticks;
}

// A y on a pixel row: half a point up, nearest whole, half a point down.
double snapped(double y)
{
    return std::round(y - 0.5) + 0.5;
}

} // namespace

StageBarChart::Model StageBarChart::sparkline(std::vector<double> values, QColor tint, QString summary)
{
    Model model;
    model.values = std::move(values);
    model.tint = tint;
    model.summary = std::move(summary);
    return model;
}

std::vector<double> StageBarChart::niceTicks(int count, double target, bool wholeSteps)
{
    if (!(target > 0) || !std::isfinite(target) || count < 1)
        return { 0 };
    return stepsUpTo(niceStep(target / count, wholeSteps), target);
}

StageBarChart::AxisTicks StageBarChart::ticks(Scale scale, double max, bool wholeSteps)
{
    if (!std::isfinite(max) || !(max > 0))
        return { { 0 }, 1 };
    switch (scale) {
    case Scale::fit:
        return { {}, max };
    case Scale::coverTop: {
        std::vector<double> t = stepsUpTo(niceStep(max / 3, wholeSteps), max);
        const double top = t.back();
        return { std::move(t), top };
    }
    case Scale::headroom: {
        const double target = 1.05 * max;
        std::vector<double> three = niceTicks(3, target, wholeSteps);
        std::vector<double> four = niceTicks(4, target, wholeSteps);
        std::vector<double>& kept = four.back() < three.back() ? four : three;
        const double top = kept.back();
        return { std::move(kept), top };
    }
    }
    return { { 0 }, 1 };
}

double StageBarChart::labelCentre(double barCentre, double labelWidth, double chartWidth)
{
    if (labelWidth >= chartWidth)
        return chartWidth / 2;
    return std::clamp(barCentre, labelWidth / 2, chartWidth - labelWidth / 2);
}

void StageBarChart::paint(QPainter& painter, double width, const Model& model, const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool increased = theme.contrast() == ContrastLevel::increased;
    const bool dark = theme.isDark();
    double m = 0;
    for (const double v : model.values)
        m = std::max(m, v);
    if (model.values.empty())
        m = 0;
    const AxisTicks axis = ticks(model.scale, m, model.wholeSteps);
    const QFont regular = ChartText::labelFont(QFont::Normal);
    // The axis keeps its width unless a label needs more (thousands with a
    // separator and a unit: "1.600 km"); the plot gives way.
    double axisRoom = axisWidth;
    std::vector<QString> tickLabels;
    if (model.axis) {
        const int digits = stepFractionDigits(axis);
        for (const double t : axis.ticks) {
            tickLabels.push_back(model.axis(t, digits));
            axisRoom = std::max(axisRoom, 8 + std::ceil(StridelogTypography::figureWidth(tickLabels.back(), regular)));
        }
    }
    const double plotWidth = std::max(1.0, model.axis ? width - axisRoom : width);
    const double bottom = topInset + model.plotHeight;
    const auto yOf = [&](double v) { return bottom - v / axis.top * model.plotHeight; };
    const QColor secondary = theme.ink(InkLevel::label2);

    if (model.axis && !axis.ticks.empty()) {
        const QPen tickPen(ControlFace::primary(theme, increased ? 0.18 : 0.07), 1);
        for (size_t i = 0; i < axis.ticks.size(); ++i) {
            const double y = snapped(yOf(axis.ticks[i]));
            painter.setPen(tickPen);
            painter.drawLine(QPointF(0, y), QPointF(plotWidth, y));
            ChartText::draw(painter, tickLabels[i], QPointF(plotWidth + 8, y), ChartText::Anchor::leading, regular,
                secondary);
        }
    }

    const size_t n = model.values.size();
    if (n > 0) {
        const double slot = (plotWidth + model.gap) / double(n);
        const double bw = std::max(1.0, std::min(model.maxBar, slot - model.gap));
        const double inset = (slot - model.gap - bw) / 2;
        const double radius = std::min(bw / 2, 3.0);
        const QColor stub = theme.palette().track;
        const QFont semibold = ChartText::labelFont(QFont::DemiBold);
        const QColor labelPrimary = theme.ink(InkLevel::label);
        painter.setPen(Qt::NoPen);
        TranslucentBars bars;
        for (size_t i = 0; i < n; ++i) {
            const double v = model.values[i];
            const double x = double(i) * slot + inset;
            if (v > 0) {
                const double h = std::max(3.0, v / axis.top * model.plotHeight);
                double opacity = 1;
                if (model.highlight)
                    opacity = int(i) == *model.highlight ? 1 : 0.55;
                else if (model.softensNonPeakInDark && dark && v < m)
                    opacity = 0.85;
                QColor fill = model.tint;
                fill.setAlphaF(float(fill.alphaF() * opacity));
                bars.fill(painter, fill, orv::ORVDrawing::continuousRoundedRect(QRectF(x, bottom - h, bw, h), radius));
            } else {
                bars.fill(painter, stub, orv::ORVDrawing::continuousRoundedRect(QRectF(x, bottom - 2, bw, 2), 1));
            }
            if (qsizetype(i) < model.labels.size() && !model.labels[qsizetype(i)].isEmpty()) {
                const bool highlighted = model.highlight && int(i) == *model.highlight;
                const QString& label = model.labels[qsizetype(i)];
                const QFont& font = highlighted ? semibold : regular;
                const double centre
                    = labelCentre(x + bw / 2, StridelogTypography::figureWidth(label, font), width);
                ChartText::draw(painter, label, QPointF(centre, model.plotHeight + 20),
                    ChartText::Anchor::bottomCentre, font, highlighted ? labelPrimary : secondary);
            }
        }
        bars.finish(painter);
    }

    if (model.average && *model.average > 0) {
        const double y = snapped(yOf(*model.average));
        QPen pen(ControlFace::primary(theme, increased ? 0.45 : (dark ? 0.26 : 0.28)), 1, Qt::CustomDashLine, Qt::FlatCap,
            Qt::MiterJoin);
        pen.setMiterLimit(10);
        pen.setDashPattern({ 2, 3 }); // in line widths, and the line is 1 wide
        pen.setDashOffset(0);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, y), QPointF(plotWidth, y));
    }
    painter.restore();
}

StageBarChart::StageBarChart(Model model, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
{
    setObjectName(QStringLiteral("stageBarChart"));
    Accessibility::setRole(this, QAccessible::Chart);
    describe();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(chartHeight(model_))));
}

void StageBarChart::setModel(Model model)
{
    model_ = std::move(model);
    describe();
    setFixedHeight(int(std::ceil(chartHeight(model_))));
    update();
}

void StageBarChart::describe()
{
    setAccessibleName(model_.summary);
    if (model_.descriptor)
        model_.descriptor->describe(this);
    else
        setAccessibleDescription(QString());
}

QSize StageBarChart::sizeHint() const
{
    return QSize(200, int(std::ceil(chartHeight(model_))));
}

void StageBarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, width(), model_, environment().theme());
}

int StageBarChart::stepFractionDigits(const AxisTicks& ticks)
{
    if (ticks.ticks.size() < 2)
        return 0;
    const double step = ticks.ticks[1] - ticks.ticks[0];
    if (!std::isfinite(step) || step <= 0)
        return 0;
    // The steps are a few multiples of a power of ten, built by addition:
    // allow for the rounding that leaves behind.
    double scaled = step;
    for (int digits = 0; digits < 4; ++digits, scaled *= 10)
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return digits;
    return 4;
}

} // namespace stridelog
