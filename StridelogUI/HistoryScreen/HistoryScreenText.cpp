#include "StridelogUI/HistoryScreen/HistoryScreenText.h"

#include "ActivityModel/Catalogs/Landmarks.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/NumberFormat.h"
#include "Platform/TextFormats.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <cmath>

namespace stridelog {

namespace {

constexpr QChar noBreakSpace(0x00A0);
constexpr QChar narrowNoBreakSpace(0x202F);

bool countsItems(HistoryMetric metric) { return metric == HistoryMetric::clicks || metric == HistoryMetric::keys; }

bool measuresLength(HistoryMetric metric)
{
    return metric == HistoryMetric::distance || metric == HistoryMetric::scroll;
}

QString providerText(const KeyboardUIProvider* keyboard, const Localizer& localizer, KeyboardString::Case kind)
{
    return keyboard ? localizer.resolve(keyboard->text(KeyboardString::of(kind))) : QString();
}

} // namespace

QString historyMetricTitle(HistoryMetric metric, const Localizer& localizer, const KeyboardUIProvider* keyboard)
{
    switch (metric) {
    case HistoryMetric::distance:
        return localizer(UIStrings::Common::inputDistance);
    case HistoryMetric::clicks:
        return localizer(UIStrings::Common::inputClicks);
    case HistoryMetric::scroll:
        return localizer(UIStrings::Common::inputScroll);
    case HistoryMetric::keys:
        return providerText(keyboard, localizer, KeyboardString::Case::inputName);
    }
    return {};
}

std::vector<HistoryMetric> offeredHistoryMetrics(const KeyboardUIProvider* keyboard)
{
    std::vector<HistoryMetric> metrics { HistoryMetric::distance, HistoryMetric::clicks, HistoryMetric::scroll };
    if (keyboard)
        metrics.push_back(HistoryMetric::keys);
    return metrics;
}

QString historyMetricSymbol(HistoryMetric metric, const KeyboardUIProvider* keyboard)
{
    switch (metric) {
    case HistoryMetric::distance:
        return QStringLiteral("cursorarrow.motionlines");
    case HistoryMetric::clicks:
        return QStringLiteral("cursorarrow.click");
    case HistoryMetric::scroll:
        return QStringLiteral("arrow.up.arrow.down");
    case HistoryMetric::keys:
        return keyboard ? keyboard->sidebarSymbol() : QStringLiteral("keyboard");
    }
    return {};
}

ThemeToken historyMetricToken(HistoryMetric metric)
{
    switch (metric) {
    case HistoryMetric::distance:
        return ThemeToken::pointer;
    case HistoryMetric::clicks:
        return ThemeToken::clicks;
    case HistoryMetric::scroll:
        return ThemeToken::scroll;
    case HistoryMetric::keys:
        return ThemeToken::keys;
    }
    return ThemeToken::pointer;
}

HistoryScreenText::HistoryScreenText(const HistoryScreenModel& model, std::optional<double> previousTotal,
    Units units, Localizer localizer, Locale locale, Calendar calendar, const KeyboardUIProvider* keyboard)
    : model_(model)
    , previousTotal_(previousTotal)
    , units_(units)
    , localizer_(std::move(localizer))
    , locale_(std::move(locale))
    , calendar_(std::move(calendar))
    , keyboard_(keyboard)
{
}

QString HistoryScreenText::format(const UIString& text, const QStringList& arguments) const
{
    return localizer_(text, arguments);
}

std::optional<QString> HistoryScreenText::comparisonText() const
{
    const HistoryModel& history = model_.history;
    if (!measuresLength(history.metric()) || !history.total() || !(*history.total() >= 0.5))
        return std::nullopt;
    const QString sentence = Landmarks::comparison(*history.total(), locale_);
    switch (history.period()) {
    case HistoryPeriod::day:
        return sentence;
    case HistoryPeriod::week:
        return format(UIStrings::History::comparisonWeek, { sentence });
    case HistoryPeriod::month:
        return format(UIStrings::History::comparisonMonth, { sentence });
    case HistoryPeriod::year:
        return format(UIStrings::History::comparisonYear, { sentence });
    }
    return std::nullopt;
}

std::vector<HistoryScreenText::Stat> HistoryScreenText::stats() const
{
    std::vector<Stat> result;
    if (const std::optional<HistorySublineText>& subline = model_.subline) {
        switch (subline->kind()) {
        case HistorySublineText::Kind::busiestHour:
            result.push_back({ format(UIStrings::History::statBusiestHour), subline->text(), std::nullopt });
            break;
        case HistorySublineText::Kind::dailyAverage:
            result.push_back({ format(UIStrings::History::statDailyAverage), subline->text(), std::nullopt,
                averageSpoken() });
            break;
        case HistorySublineText::Kind::monthlyAverage:
            result.push_back({ format(UIStrings::History::statMonthlyAverage), subline->text(), std::nullopt,
                averageSpoken() });
            break;
        case HistorySublineText::Kind::keysSince:
            break;
        }
    }
    if (std::optional<Stat> peak = peakStat())
        result.push_back(std::move(*peak));
    if (std::optional<Stat> previous = previousStat())
        result.push_back(std::move(*previous));
    return result;
}

std::optional<QString> HistoryScreenText::dateText(const DayKey& day, const char* symbol) const
{
    const std::optional<Instant> start = day.startDate(calendar_);
    if (!start)
        return std::nullopt;
    return NumberText::dateFields(*start, symbol, calendar_, locale_);
}

std::optional<HistoryScreenText::Stat> HistoryScreenText::peakStat() const
{
    const std::optional<int64_t> index = model_.chart.busiestIndex;
    const std::vector<HistoryBar>& bars = model_.history.bars();
    if (!index || *index < 0 || *index >= int64_t(bars.size()))
        return std::nullopt;
    const HistoryBar& bar = bars[size_t(*index)];
    if (!(bar.value > 0))
        return std::nullopt;
    const HistoryMetric metric = model_.history.metric();
    switch (bar.slot.kind()) {
    case HistoryBar::Slot::Kind::hour:
        return std::nullopt;
    case HistoryBar::Slot::Kind::day: {
        const DayKey day = *bar.slot.dayKey();
        std::optional<QString> note;
        if (model_.history.period() == HistoryPeriod::month)
            note = WindowText::dayTitle(day, calendar_, locale_);
        else
            note = dateText(day, "EEEE");
        return Stat { format(measuresLength(metric) ? UIStrings::History::statLongestDay
                                                    : UIStrings::History::statBusiestDay),
            valueText(bar.value), note, spokenValueText(bar.value) };
    }
    case HistoryBar::Slot::Kind::month:
        return Stat { format(UIStrings::History::statBusiestMonth), valueText(bar.value),
            dateText(*bar.slot.dayKey(), "MMMM"), spokenValueText(bar.value) };
    }
    return std::nullopt;
}

std::optional<HistoryScreenText::Stat> HistoryScreenText::previousStat() const
{
    if (!previousTotal_ || !(*previousTotal_ > 0))
        return std::nullopt;
    const double previous = *previousTotal_;
    const UIString* label = &UIStrings::History::statPreviousDay;
    switch (model_.history.period()) {
    case HistoryPeriod::day:
        break;
    case HistoryPeriod::week:
        label = &UIStrings::History::statPreviousWeek;
        break;
    case HistoryPeriod::month:
        label = &UIStrings::History::statPreviousMonth;
        break;
    case HistoryPeriod::year:
        label = &UIStrings::History::statPreviousYear;
        break;
    }
    Stat stat { format(*label), valueText(previous), std::nullopt, spokenValueText(previous) };
    if (const std::optional<double>& total = model_.history.total()) {
        const double change = (*total - previous) / previous;
        const double magnitude = std::abs(change);
        if (magnitude < 0.005) {
            stat.note = format(UIStrings::History::statChangeSame);
        } else {
            // The number formatter's own rounding, halves to even.
            const QString percent = formatWholePercent(magnitude, locale_).value_or(QString());
            stat.note = format(change < 0 ? UIStrings::History::statChangeLess : UIStrings::History::statChangeMore,
                { percent });
        }
    }
    return stat;
}

QString HistoryScreenText::valueText(double value) const
{
    if (countsItems(model_.history.metric())) {
        // llround takes halves away from zero.
        return NumberText::count(std::isfinite(value) ? std::llround(value) : 0, locale_);
    }
    const DistanceFormat::Parts parts = DistanceFormat::totalParts(value, units_, locale_);
    return parts.number + noBreakSpace + parts.unit;
}

QString HistoryScreenText::spokenValueText(double value) const
{
    if (countsItems(model_.history.metric()))
        return valueText(value);
    return WindowText::spokenDistance(DistanceFormat::totalParts(value, units_, locale_), locale_);
}

QString HistoryScreenText::spokenChartAside() const
{
    const QString average = averageSpoken();
    if (average.isEmpty() || !model_.subline)
        return {};
    return format(UIStrings::History::chartAverage, { average });
}

QString HistoryScreenText::averageSpoken() const
{
    // The subline's text is the average as `valueText` writes it.
    const std::optional<HistorySubline>& subline = model_.history.subline();
    if (!subline || !measuresLength(model_.history.metric())
        || (subline->kind() != HistorySubline::Kind::dailyAverage
            && subline->kind() != HistorySubline::Kind::monthlyAverage))
        return {};
    return spokenValueText(subline->average());
}

QString HistoryScreenText::Stat::accessibleName() const
{
    QStringList parts { label, spokenValue.isEmpty() ? value : spokenValue };
    if (note)
        parts.push_back(*note);
    return parts.join(QStringLiteral(", "));
}

QString HistoryScreenText::spokenText(const std::optional<HistorySpokenValue>& value,
    std::optional<HistoryMetric> metric) const
{
    if (!value)
        return {};
    if (value->kind() == HistorySpokenValue::Kind::distance)
        return value->text();
    const int64_t n = value->countValue();
    if (metric.value_or(model_.history.metric()) == HistoryMetric::keys) {
        if (keyboard_)
            return localizer_.resolve(keyboard_->text(KeyboardString::keyPressesSpoken(n)));
        return NumberText::count(n, locale_);
    }
    return localizer_(UIStrings::Common::clicksSpoken, {}, n);
}

QString HistoryScreenText::totalAccessibilityLabel() const
{
    return format(UIStrings::History::totalA11y, { spokenText(model_.totalSpoken) });
}

QString HistoryScreenText::metricName() const
{
    return historyMetricTitle(model_.history.metric(), localizer_, keyboard_);
}

QString HistoryScreenText::chartTitle() const
{
    switch (model_.chart.axis) {
    case HistoryChartModel::Axis::hour:
        return format(UIStrings::History::chartHour, { metricName() });
    case HistoryChartModel::Axis::day:
        return format(UIStrings::History::chartDay, { metricName() });
    case HistoryChartModel::Axis::month:
        return format(UIStrings::History::chartMonth, { metricName() });
    }
    return {};
}

std::optional<QString> HistoryScreenText::chartAside() const
{
    if (!model_.subline)
        return std::nullopt;
    switch (model_.subline->kind()) {
    case HistorySublineText::Kind::busiestHour:
        return format(UIStrings::History::busiestHour, { model_.subline->text() });
    case HistorySublineText::Kind::dailyAverage:
    case HistorySublineText::Kind::monthlyAverage:
        return format(UIStrings::History::chartAverage, { model_.subline->text() });
    case HistorySublineText::Kind::keysSince:
        break;
    }
    return std::nullopt;
}

QStringList HistoryScreenText::barLabels() const
{
    QStringList labels;
    const std::vector<HistoryBar>& bars = model_.history.bars();
    if (model_.chart.axis == HistoryChartModel::Axis::day && bars.size() <= 7) {
        for (const HistoryBar& bar : bars) {
            QString label;
            if (bar.slot.kind() == HistoryBar::Slot::Kind::day)
                label = dateText(*bar.slot.dayKey(), "EEEd").value_or(QString());
            labels.push_back(label);
        }
        return labels;
    }
    for (const HistoryChartModel::Bar& bar : model_.chart.bars)
        labels.push_back(bar.label);
    return labels;
}

std::optional<QString> HistoryScreenText::tickUnit(const std::vector<HistoryChartTick>& ticks)
{
    for (const HistoryChartTick& tick : ticks) {
        if (!std::any_of(tick.label.begin(), tick.label.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        // The last piece between spaces of any of the three kinds.
        QString last;
        QString piece;
        for (const QChar c : tick.label) {
            if (c == u' ' || c == noBreakSpace || c == narrowNoBreakSpace) {
                if (!piece.isEmpty())
                    last = piece;
                piece.clear();
            } else {
                piece.append(c);
            }
        }
        if (!piece.isEmpty())
            last = piece;
        for (qsizetype i = 0; i < last.size(); ++i) {
            if (last[i].isLetter())
                return last.mid(i);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> HistoryScreenText::tickUnit() const { return tickUnit(model_.chart.ticks); }

QString HistoryScreenText::axisLabel(double value, const std::optional<QString>& unit, int stepFractionDigits) const
{
    return axisLabel(value, unit, locale_, stepFractionDigits);
}

QString HistoryScreenText::axisLabel(
    double value, const std::optional<QString>& unit, const Locale& locale, int stepFractionDigits)
{
    NumberFormatOptions options;
    options.minimumFractionDigits = 0;
    options.maximumFractionDigits = std::max(1, stepFractionDigits);
    const QString number = formatNumber(value, locale, options);
    return unit ? number + noBreakSpace + *unit : number;
}

QString HistoryScreenText::countAxisLabel(double value, double maximum, const Locale& locale, int stepFractionDigits)
{
    const double count = std::max(0.0, value);
    NumberFormatOptions options;
    options.minimumFractionDigits = 0;
    options.maximumFractionDigits = std::max(0, stepFractionDigits);
    // One scale for the whole axis, chosen by the greatest bar, so that
    // "5.000" never stands under "10K". The steps are round, so two
    // fraction digits tell every tick apart ("0.15M") and trailing zeros go
    // ("15K", not "15.0K").
    if (count == 0 || !(maximum >= 10'000))
        return formatNumber(count, locale, options);
    options.maximumFractionDigits = 2;
    if (maximum < 1'000'000)
        return formatNumber(count / 1'000, locale, options) + QLatin1Char('K');
    return formatNumber(count / 1'000'000, locale, options) + QLatin1Char('M');
}

bool HistoryScreenText::axisIsCount() const
{
    const HistoryMetric metric = model_.history.metric();
    return metric == HistoryMetric::clicks || metric == HistoryMetric::keys;
}

std::function<QString(double value, int stepFractionDigits)> HistoryScreenText::axisFormatter() const
{
    // The chart keeps the function: it captures values, not the texts.
    const Locale locale = locale_;
    if (axisIsCount()) {
        // A count has no unit; the "K" of a compact tick label is part of
        // the number and must not be appended to the full figure.
        const std::vector<double> values = chartValues();
        const double maximum = values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
        return [locale, maximum](double value, int digits) { return countAxisLabel(value, maximum, locale, digits); };
    }
    const std::optional<QString> unit = tickUnit();
    return [locale, unit](double value, int digits) { return axisLabel(value, unit, locale, digits); };
}

QString HistoryScreenText::chartSummary() const
{
    const HistoryChartModel& chart = model_.chart;
    const std::optional<int64_t> index = chart.busiestIndex;
    const bool known = index && *index >= 0 && *index < int64_t(chart.bars.size()) && model_.totalSpoken;
    const QString m = metricName();
    const QString& p = model_.periodTitle;
    using namespace UIStrings::Charts;
    if (!known) {
        switch (chart.axis) {
        case HistoryChartModel::Axis::hour:
            return format(summaryHourEmpty, { m, p });
        case HistoryChartModel::Axis::day:
            return format(summaryDayEmpty, { m, p });
        case HistoryChartModel::Axis::month:
            return format(summaryMonthEmpty, { m, p });
        }
        return {};
    }
    const HistoryChartModel::Bar& busiest = chart.bars[size_t(*index)];
    const QStringList arguments { m, p, spokenText(model_.totalSpoken), busiest.spokenLabel,
        spokenText(busiest.spokenValue) };
    switch (chart.axis) {
    case HistoryChartModel::Axis::hour:
        return format(summaryHour, arguments);
    case HistoryChartModel::Axis::day:
        return format(summaryDay, arguments);
    case HistoryChartModel::Axis::month:
        return format(summaryMonth, arguments);
    }
    return {};
}

HistoryChartDescriptor HistoryScreenText::chartDescriptor() const
{
    using namespace UIStrings::Charts;
    const HistoryChartModel& chart = model_.chart;
    HistoryChartDescriptor descriptor;
    descriptor.title = format(descriptorTitle, { metricName(), model_.periodTitle });
    descriptor.summary = chartSummary();
    switch (chart.axis) {
    case HistoryChartModel::Axis::hour:
        descriptor.xTitle = format(axisHour);
        break;
    case HistoryChartModel::Axis::day:
        descriptor.xTitle = format(axisDay);
        break;
    case HistoryChartModel::Axis::month:
        descriptor.xTitle = format(axisMonth);
        break;
    }
    switch (model_.history.metric()) {
    case HistoryMetric::distance:
        descriptor.yTitle = format(axisYDistance, { chart.unitName });
        break;
    case HistoryMetric::scroll:
        descriptor.yTitle = format(axisYScroll, { chart.unitName });
        break;
    case HistoryMetric::clicks:
        descriptor.yTitle = format(axisYClicks);
        break;
    case HistoryMetric::keys:
        descriptor.yTitle = providerText(keyboard_, localizer_, KeyboardString::Case::chartAxis);
        break;
    }
    descriptor.top = chart.top() / chart.unitFactor;
    descriptor.locale = locale_;
    for (const HistoryChartModel::Bar& bar : chart.bars) {
        QString spoken;
        if (bar.isFuture)
            spoken = format(barA11yFuture, { bar.spokenLabel });
        else if (!(bar.value > 0))
            spoken = format(barA11yEmpty, { bar.spokenLabel });
        else
            spoken = format(barA11y, { bar.spokenLabel, spokenText(bar.spokenValue) });
        descriptor.points.push_back({ bar.spokenLabel, bar.value / chart.unitFactor, spoken });
    }
    return descriptor;
}

std::vector<double> HistoryScreenText::chartValues() const
{
    std::vector<double> values;
    for (const HistoryChartModel::Bar& bar : model_.chart.bars)
        values.push_back(bar.isFuture ? 0 : bar.value / model_.chart.unitFactor);
    return values;
}

std::optional<int> HistoryScreenText::chartHighlight() const
{
    if (model_.chart.axis == HistoryChartModel::Axis::hour)
        return std::nullopt;
    for (size_t i = 0; i < model_.chart.bars.size(); ++i) {
        if (model_.chart.bars[i].isCurrent)
            return int(i);
    }
    return std::nullopt;
}

double HistoryScreenText::chartGap() const
{
    if (model_.chart.axis == HistoryChartModel::Axis::hour)
        return 5;
    return model_.chart.bars.size() > 12 ? 4 : 22;
}

std::optional<double> HistoryScreenText::chartAverage() const
{
    const std::optional<HistorySubline>& subline = model_.history.subline();
    if (!subline)
        return std::nullopt;
    if (subline->kind() == HistorySubline::Kind::dailyAverage || subline->kind() == HistorySubline::Kind::monthlyAverage)
        return subline->average() / model_.chart.unitFactor;
    return std::nullopt;
}

bool HistoryScreenText::showsEmptyHint() const
{
    return model_.chart.isEmpty && model_.chart.axis == HistoryChartModel::Axis::hour;
}

std::vector<HistoryRecordCell> HistoryScreenText::visibleRecordCells() const
{
    std::vector<HistoryRecordCell> cells;
    for (const HistoryRecordCell& cell : model_.recordCells) {
        if (cell.kind == RecordKind::mostKeys && !keyboard_)
            continue;
        cells.push_back(cell);
    }
    return cells;
}

HistoryScreenText::RecordTexts HistoryScreenText::recordTexts(const HistoryRecordCell& cell) const
{
    using namespace UIStrings::History;
    RecordTexts texts;
    switch (cell.kind) {
    case RecordKind::longestDay:
        texts = { cell.value.kind(), format(recordsLongestDay), QStringLiteral("sun.max"), ThemeToken::pointer };
        break;
    case RecordKind::mostClicks:
        texts = { cell.value.kind(), format(recordsMostClicks), QStringLiteral("cursorarrow.click"), ThemeToken::clicks };
        break;
    case RecordKind::mostScroll:
        texts = { cell.value.kind(), format(recordsMostScroll), QStringLiteral("arrow.up.and.down"), ThemeToken::scroll };
        break;
    case RecordKind::mostKeys:
        texts = { cell.value.kind(), providerText(keyboard_, localizer_, KeyboardString::Case::recordName),
            keyboard_ ? keyboard_->sidebarSymbol() : QStringLiteral("keyboard"), ThemeToken::keys };
        break;
    case RecordKind::longestScrollSession:
        texts = { cell.value.kind(), format(recordsLongestScrollSession), QStringLiteral("arrow.up.and.down"),
            ThemeToken::scroll };
        break;
    case RecordKind::bestWeek:
        texts = { cell.value.kind(), format(recordsBestWeek), QStringLiteral("chart.bar"), ThemeToken::pointer };
        break;
    }
    const HistoryRecordCell::Value& value = cell.value;
    switch (value.kind()) {
    case HistoryRecordCell::Value::Case::record: {
        texts.valueText = value.text();
        texts.dateText = value.isWeek() ? format(recordsWeekOf, { value.date() }) : value.date();
        const HistoryMetric counted = cell.kind == RecordKind::mostKeys ? HistoryMetric::keys : HistoryMetric::clicks;
        texts.a11yLabel = format(recordA11y, { texts.name, spokenText(value.spoken(), counted), *texts.dateText });
        texts.a11yValue = QString();
        break;
    }
    case HistoryRecordCell::Value::Case::none:
        texts.valueText = format(recordsNone);
        texts.a11yLabel = texts.name;
        texts.a11yValue = *texts.valueText;
        break;
    case HistoryRecordCell::Value::Case::keysOff:
        if (keyboard_)
            texts.valueText = providerText(keyboard_, localizer_, KeyboardString::Case::recordOff);
        texts.a11yLabel = texts.name;
        texts.a11yValue = texts.valueText.value_or(QString());
        break;
    }
    return texts;
}

} // namespace stridelog
