#pragma once
// A bar chart on one canvas with missing values, a colour role of the theme,
// an inactive look in which only the highlighted bar keeps its colour, an
// optional trailing value axis on a 1, 2, 2.5, 5 grid and a text for an
// empty chart. Nothing animates; the chart draws the same live and offscreen.
#include "StridelogUI/Charts/ChartSupport.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

class WindowBarChart final : public EnvironmentWidget {
public:
    struct Model {
        // One slot per value; an absent value draws no bar.
        std::vector<std::optional<double>> values;
        QStringList labels;
        std::optional<int> highlight;
        ThemeToken tint = ThemeToken::accent;
        bool inactive = false;
        double height = 54;
        // Bar width as a fraction of the slot.
        double ratio = 0.6;
        // Present: a trailing axis whose tick texts this gives.
        std::function<QString(double)> axis;
        std::optional<QString> emptyText;
        QString summary;
        std::optional<WindowChartDescriptor> descriptor;
    };

    static constexpr double topInset = 4;
    static constexpr double axisGutter = 38;
    static constexpr double labelBand = 18;

    // Every value present, 54 high, ratio 0.6, no axis.
    static Model compact(const std::vector<double>& values, ThemeToken tint, QString summary);

    // Step ticks for `count` divisions of `max` on the 1, 2, 2.5, 5 grid.
    static std::vector<double> ticks(int count, double max);
    // The chart's ticks: 0 and 1 for an empty chart with an axis; three
    // divisions with one; 0 and the maximum (at least 1e-9) without.
    static std::vector<double> chartTicks(const Model& model);
    static bool isEmpty(const Model& model);
    // The first slot with the greatest present value above 0.
    static std::optional<size_t> peak(const Model& model);
    static void paint(QPainter& painter, QSizeF size, const Model& model, const StridelogTheme& theme,
        const Locale& locale);

    explicit WindowBarChart(Model model, QWidget* parent = nullptr);

    const Model& model() const { return model_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Model model_;
};

} // namespace stridelog
