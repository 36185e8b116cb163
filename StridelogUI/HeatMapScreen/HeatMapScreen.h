#pragma once
// The Heat Map page: a row of controls (display menu, layer tab bar, period
// menu and the caller's trailing view), the map card (the map in a box that
// keeps the display's proportions, the legend and the privacy note) and a
// row of up to three statistic cards. It draws a finished
// HeatMapScreenModel, keeps no state and writes only the window state.
// HeatFrame draws one grid: background, the cached heat image stretched to
// the box, guide lines on whole points and a rounded border; to assistive
// technologies it is one image element with a label, the summary as its
// value and the top three areas as its children. Main thread.
#include "StridelogFeatures/HeatMap/HeatMapModel.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Screens/RebuildingView.h"

#include <QPainterPath>
#include <QPointer>

#include <optional>

namespace stridelog {

class MainWindowState;

class HeatFrame final : public EnvironmentWidget {
public:
    static constexpr double cornerRadius = 9;
    static constexpr double lineOpacity = 0.05;
    static constexpr double borderWidth = 0.5;

    HeatFrame(std::optional<HeatGrid> grid, HeatLayer layer, QString label, QString summary,
        QWidget* parent = nullptr);

    // Seven vertical and four horizontal lines at eighths and fifths of the
    // box, each on the nearest whole point (halves away from zero).
    static QPainterPath gridLines(double width, double height);
    static QColor background(bool dark);
    // Everything but the children, into `painter` at `size`.
    static void paint(QPainter& painter, QSizeF size, const std::optional<HeatGrid>& grid, HeatLayer layer,
        const StridelogTheme& theme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<HeatGrid> grid_;
    HeatLayer layer_;
};

class HeatMapScreen final : public RebuildingView {
public:
    static constexpr double controlsSpacing = 10;
    static constexpr double mapTop = 18;
    static constexpr double statsTop = 14;
    static constexpr double cardPadding = 14;
    static constexpr double cardSpacing = 11;
    static constexpr double statsSpacing = 12;

    // `trailing` (may be null) goes last in the controls row; the screen owns it.
    // `coveredSpoken`: today's distance as a screen reader says it.
    HeatMapScreen(HeatMapScreenModel model, MainWindowState* state, std::optional<QString> covered,
        QWidget* trailing, QWidget* parent = nullptr, QString coveredSpoken = {});
    ~HeatMapScreen() override;

    const HeatMapScreenModel& model() const { return model_; }
    HeatFrame* frame() const { return frame_; }
    QWidget* statsRow() const { return statsRow_; }
    QWidget* controls() const { return controls_; }

protected:
    QWidget* makeBody(const ViewEnvironment& env) override;

private:

    HeatMapScreenModel model_;
    QPointer<MainWindowState> state_;
    std::optional<QString> covered_;
    QString coveredSpoken_;
    QPointer<QWidget> trailing_;
    QPointer<QWidget> controls_;
    QPointer<HeatFrame> frame_;
    QPointer<QWidget> statsRow_;
};

} // namespace stridelog
