#pragma once
// The bar chart of the window's screens and the keyboard tab: one canvas with
// a row of bars, an optional value axis on the trailing side, labels under
// the bars, an optional dashed average line and one optional highlighted
// bar. How high the axis reaches is its scale: just covering the highest bar
// on a grid of step values (coverTop), about 5 % of room above it
// (headroom), or exactly fitting it (fit). Nothing animates; the chart draws
// the same live and offscreen.
#include "StridelogUI/Charts/ChartSupport.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace stridelog {

class StageBarChart final : public EnvironmentWidget {
public:
    enum class Scale { coverTop, headroom, fit };

    struct AxisTicks {
        std::vector<double> ticks;
        double top = 1;
        bool operator==(const AxisTicks&) const = default;
    };

    struct Model {
        std::vector<double> values;
        // Label under bar i; empty draws nothing; may be shorter than values.
        QStringList labels;
        std::optional<int> highlight;
        QColor tint;
        double plotHeight = 34;
        double gap = 2.5;
        double maxBar = std::numeric_limits<double>::infinity();
        Scale scale = Scale::fit;
        // Present: tick lines and labels, and room for them. Called with a
        // tick's value and the fraction digits its step needs, so that two
        // ticks never read alike (a step of 0.08 needs two: 0.08, 0.16, 0.24).
        std::function<QString(double value, int stepFractionDigits)> axis;
        // The values are counts: the axis steps by whole numbers.
        bool wholeSteps = false;
        std::optional<double> average;
        bool softensNonPeakInDark = false;
        QString summary;
        std::optional<WindowChartDescriptor> descriptor;
    };

    static constexpr double axisWidth = 46;
    static constexpr double topInset = 6;
    static constexpr double labelBand = 18;

    // The compact sparkline: 34 high, gap 2.5, fitted, no axis or labels.
    static Model sparkline(std::vector<double> values, QColor tint, QString summary);

    static AxisTicks ticks(Scale scale, double max, bool wholeSteps = false);
    static std::vector<double> niceTicks(int count, double target, bool wholeSteps = false);
    // The fraction digits that tell the ticks apart: those of their step
    // (0 for whole steps, at most 4).
    static int stepFractionDigits(const AxisTicks& ticks);
    // plotHeight + topInset + labelBand.
    static double chartHeight(const Model& model) { return model.plotHeight + topInset + labelBand; }
    static void paint(QPainter& painter, double width, const Model& model, const StridelogTheme& theme);
    // Where a bar's label is centred: under its bar, moved in just enough
    // to stay whole inside the chart (a long first or last label, such as
    // "00 Uhr", would otherwise be cut at the chart's edge).
    static double labelCentre(double barCentre, double labelWidth, double chartWidth);

    explicit StageBarChart(Model model, QWidget* parent = nullptr);

    const Model& model() const { return model_; }
    void setModel(Model model);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();
    Model model_;
};

} // namespace stridelog
