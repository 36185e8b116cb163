#pragma once
// The History page: for one period and metric, a header with the period's
// total as a large figure, a landmark comparison under it and up to three
// statistics; a chart card with one bar per hour, day or month (or a
// keys-off card when key presses were never on); and the personal records,
// three equal cards to a row. It draws a finished HistoryScreenModel and
// computes nothing from the store; the period, paging and metric controls
// live in the window's header and write only the window state. Built again
// from its values whenever its environment changes. Main thread.
#include "ActivityModel/Formatting/Units.h"
#include "StridelogFeatures/History/HistoryScreenModel.h"
#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/Screens/RebuildingView.h"

#include <QPointer>

#include <optional>

namespace stridelog {

class MainWindowState;

class HistoryScreen final : public RebuildingView {
public:
    static constexpr double headerSpacing = 24;
    static constexpr double headerTop = 10;
    static constexpr double headerBottom = 22;
    static constexpr double totalSize = 64;
    static constexpr double comparisonSize = 18;
    static constexpr double chartPlotHeight = 190;
    static constexpr double keysOffHeight = 260;
    static constexpr double recordsTop = 24;
    static constexpr double recordSpacing = 12;
    static constexpr int recordsPerRow = 3;

    HistoryScreen(HistoryScreenModel model, MainWindowState* state, std::optional<double> previousTotal, Units units,
        QWidget* parent = nullptr);

    const HistoryScreenModel& model() const { return model_; }
    // What is built now (null when not shown).
    QWidget* totalBlock() const { return totalBlock_; }
    QWidget* statsRow() const { return statsRow_; }
    StageBarChart* chart() const { return chart_; }
    QWidget* keysOffCard() const { return keysOffCard_; }
    QWidget* recordsGrid() const { return recordsGrid_; }

protected:
    QWidget* makeBody(const ViewEnvironment& env) override;

private:

    HistoryScreenModel model_;
    QPointer<MainWindowState> state_;
    std::optional<double> previousTotal_;
    Units units_;
    QPointer<QWidget> totalBlock_;
    QPointer<QWidget> statsRow_;
    QPointer<StageBarChart> chart_;
    QPointer<QWidget> keysOffCard_;
    QPointer<QWidget> recordsGrid_;
};

} // namespace stridelog
