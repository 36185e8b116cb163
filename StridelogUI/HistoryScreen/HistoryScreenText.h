#pragma once
// Everything the History page says, worked out from its model: the total's
// comparison line, the statistics, the display and spoken text of a value,
// the chart's title, aside, bar labels, axis labels and summary, the chart
// descriptor, the names of the metrics and the record cards' texts. Pure:
// it reads its model, the previous total, the units and the environment's
// localizer, locale, calendar and keyboard provider. Main thread.
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/History/HistoryScreenModel.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/HistoryScreen/HistoryChartDescriptor.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

class KeyboardUIProvider;

// The display name of a metric; the keys metric only through a keyboard
// provider (empty without one).
QString historyMetricTitle(HistoryMetric metric, const Localizer& localizer, const KeyboardUIProvider* keyboard);
// The metrics the menu offers: distance, clicks, scroll, and keys last only
// with a keyboard provider.
std::vector<HistoryMetric> offeredHistoryMetrics(const KeyboardUIProvider* keyboard);
// The symbol of a metric in the menu.
QString historyMetricSymbol(HistoryMetric metric, const KeyboardUIProvider* keyboard);
// The theme colour of a metric (distance: pointer).
ThemeToken historyMetricToken(HistoryMetric metric);

class HistoryScreenText {
public:
    struct Stat {
        QString label;
        QString value;
        std::optional<QString> note;
        // The value as a screen reader says it: a distance with its unit in
        // words ("0.6 miles" for "0.6 mi"); empty where that is the value.
        QString spokenValue;
        // What the screen shows; the spoken value follows from it.
        bool operator==(const Stat& other) const
        {
            return label == other.label && value == other.value && note == other.note;
        }
        // One element for the cell: label, spoken value, note.
        QString accessibleName() const;
    };

    // What one record card shows and reads out.
    struct RecordTexts {
        HistoryRecordCell::Value::Case kind = HistoryRecordCell::Value::Case::none;
        QString name;
        QString symbol;
        ThemeToken colour = ThemeToken::pointer;
        std::optional<QString> valueText;
        std::optional<QString> dateText;
        QString a11yLabel;
        QString a11yValue;
        bool operator==(const RecordTexts&) const = default;
    };

    HistoryScreenText(const HistoryScreenModel& model, std::optional<double> previousTotal, Units units,
        Localizer localizer, Locale locale, Calendar calendar, const KeyboardUIProvider* keyboard);

    const HistoryScreenModel& model() const { return model_; }

    // The total's landmark sentence (distance and scroll from half a metre).
    std::optional<QString> comparisonText() const;
    // Up to three: the summary figure, the period's peak, the period before.
    std::vector<Stat> stats() const;
    std::optional<Stat> peakStat() const;
    std::optional<Stat> previousStat() const;
    // A value in the model's base unit as shown: counts rounded half away
    // from zero, distances with a no-break space before the unit.
    QString valueText(double value) const;
    // `valueText` as spoken: a distance's unit in words; a count as shown.
    QString spokenValueText(double value) const;
    // `chartAside` as spoken: an average's unit in words; empty where that
    // is the aside.
    QString spokenChartAside() const;
    // What assistive technologies read for a value (none: empty).
    QString spokenText(const std::optional<HistorySpokenValue>& value,
        std::optional<HistoryMetric> metric = std::nullopt) const;
    // One date symbol alone: "EEEE" the weekday, "MMMM" the month.
    std::optional<QString> dateText(const DayKey& day, const char* symbol) const;
    QString totalAccessibilityLabel() const;

    QString metricName() const;
    QString chartTitle() const;
    std::optional<QString> chartAside() const;
    QStringList barLabels() const;
    // The unit read off the first tick label with a letter.
    std::optional<QString> tickUnit() const;
    static std::optional<QString> tickUnit(const std::vector<HistoryChartTick>& ticks);
    QString axisLabel(double value, const std::optional<QString>& unit, int stepFractionDigits = 0) const;
    // 0 to 1 fraction digits in the locale, a no-break space and the unit.
    static QString axisLabel(
        double value, const std::optional<QString>& unit, const Locale& locale, int stepFractionDigits = 0);
    // The chart's value axis: a count's ticks read as compact counts
    // ("45K"), a distance's as the number and its unit.
    bool axisIsCount() const;
    // A count's tick on an axis whose greatest bar is maximum: grouped below
    // 10,000 with the fraction digits its step needs ("2.5"), else in
    // thousands ("K") or millions ("M").
    static QString countAxisLabel(double value, double maximum, const Locale& locale, int stepFractionDigits = 0);
    std::function<QString(double value, int stepFractionDigits)> axisFormatter() const;
    QString chartSummary() const;
    HistoryChartDescriptor chartDescriptor() const;
    // What the bar chart draws: future bars at 0, in chart units.
    std::vector<double> chartValues() const;
    std::optional<int> chartHighlight() const;
    double chartGap() const;
    std::optional<double> chartAverage() const;
    bool showsEmptyHint() const;

    // The cells shown: the key record only with a keyboard provider.
    std::vector<HistoryRecordCell> visibleRecordCells() const;
    RecordTexts recordTexts(const HistoryRecordCell& cell) const;

private:
    QString format(const UIString& text, const QStringList& arguments = {}) const;
    // The subline's average spoken, for a distance or scroll average.
    QString averageSpoken() const;

    const HistoryScreenModel& model_;
    std::optional<double> previousTotal_;
    Units units_;
    Localizer localizer_;
    Locale locale_;
    Calendar calendar_;
    const KeyboardUIProvider* keyboard_;
};

} // namespace stridelog
