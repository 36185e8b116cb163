/*
 * Turns a HistoryModel page into the values and texts a bar chart needs. HistoryText::chart copies
 * the bars, cleans their values and finds their maximum, and that one maximum then decides the
 * ticks, the display unit and the busiest bar. ticks and unit both take the unit from scale, so
 * the axis labels and the unit name agree. Bar and tick values stay in the base unit, metres or
 * counts; only the labels are converted.
 */
#include "StridelogFeatures/History/HistoryChartModel.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/NumberFormat.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stridelog {

HistoryChartModel::HistoryChartModel(Axis axis, std::vector<Bar> bars, std::vector<Tick> ticks, double widthRatio,
    bool isEmpty, std::optional<int64_t> busiestIndex, double unitFactor, QString unitName)
    : axis(axis)
    , bars(std::move(bars))
    , ticks(std::move(ticks))
    , widthRatio(widthRatio)
    , isEmpty(isEmpty)
    , busiestIndex(busiestIndex)
    , unitFactor(unitFactor > 0 ? unitFactor : 1.0)
    , unitName(std::move(unitName))
{
}

double HistoryChartModel::top() const
{
    // A lone 0 tick, which niceTicks gives for a maximum of 0, would make the top 0. The floor
    // keeps it positive, so a bar's height can be worked out by dividing by it.
    const double last = ticks.empty() ? 1.0 : ticks.back().value;
    return std::max(last, std::numeric_limits<double>::denorm_min());
}

double HistoryChartModel::widthRatioFor(HistoryPeriod period)
{
    switch (period) {
    case HistoryPeriod::day:
        return 0.62;
    case HistoryPeriod::week:
        return 0.5;
    case HistoryPeriod::month:
        return 0.66;
    case HistoryPeriod::year:
        return 0.5;
    }
    return 0.5;
}

std::vector<double> HistoryChartModel::niceTicks(double maximum, int64_t count)
{
    if (!std::isfinite(maximum) || !(maximum > 0))
        return { 0.0 };
    // The wanted step before rounding. A maximum of 7 with a count of 3 gives 2.33 and a magnitude
    // of 1; 2.5 is the first factor to reach that, so the values become 0, 2.5, 5 and 7.5. A count
    // below 2 means a single step, which also avoids dividing by 0.
    const double rough = maximum / (count < 2 ? 1.0 : double(count));
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = rough;
    for (const double factor : { 1.0, 2.0, 2.5, 5.0, 10.0 }) {
        if (factor * magnitude >= rough) {
            step = factor * magnitude;
            break;
        }
    }
    // The steps are added up one by one, so a sum may land a rounding error past the maximum; this
    // slack still accepts it as having reached it.
    const double limit = maximum + 0.001 * step;
    constexpr size_t most = 12;
    std::vector<double> values { 0.0 };
    while (values.size() < most && values.back() + step <= limit)
        values.push_back(values.back() + step);
    // The loop stops before a step that would pass the maximum. With 7 it ends at 5 and needs one
    // more step, while 6 with a step of 2 ends on 6 and gets none.
    if (maximum > values.back())
        values.push_back(values.back() + step);
    return values;
}

namespace {

bool isCount(HistoryMetric metric)
{
    return metric == HistoryMetric::clicks || metric == HistoryMetric::keys;
}

HistoryChartModel::Axis axisOf(HistoryPeriod period)
{
    switch (period) {
    case HistoryPeriod::day:
        return HistoryChartModel::Axis::hour;
    case HistoryPeriod::week:
    case HistoryPeriod::month:
        return HistoryChartModel::Axis::day;
    case HistoryPeriod::year:
        return HistoryChartModel::Axis::month;
    }
    return HistoryChartModel::Axis::day;
}

bool isFuture(const HistoryBar::Slot& slot, const DayKey& anchor, const DayKey& today,
    std::optional<int64_t> currentHour)
{
    // Hours are compared only on today's page: with a current hour of 14, hour 15 is future and 14
    // is not. Without a current hour no hour counts as future.
    if (slot.kind() == HistoryBar::Slot::Kind::hour)
        return anchor == today && currentHour && slot.hourValue() > *currentHour;
    // A month slot is compared by its first day, so the running month is not future but the next
    // one is. The dereference relies on day and month slots having a day key.
    return *slot.dayKey() > today;
}

} // namespace

HistoryChartModel HistoryText::chart(const HistoryModel& history, const DayKey& today,
    std::optional<int64_t> currentHour) const
{
    std::vector<HistoryChartModel::Bar> bars;
    bars.reserve(history.bars().size());
    double maximum = 0;
    for (const HistoryBar& source : history.bars()) {
        HistoryChartModel::Bar bar;
        bar.index = int64_t(bars.size());
        bar.isFuture = isFuture(source.slot, history.anchor(), today, currentHour);
        // Nothing can lie below the axis: negative (or unreadable) values stand at 0.
        bar.value = bar.isFuture || !std::isfinite(source.value) || source.value <= 0 ? 0.0 : source.value;
        bar.label = barLabel(source.slot, bar.index, history.period(), history.anchor());
        bar.spokenLabel = spokenBarLabel(source.slot, history.anchor());
        // Takes the cleaned value, not the source's, so that what is spoken matches the bar's
        // height.
        bar.spokenValue = spokenValue(bar.value, history.metric());
        bar.isCurrent = source.isCurrent;
        maximum = std::max(maximum, bar.value);
        bars.push_back(std::move(bar));
    }
    std::optional<int64_t> busiest;
    if (maximum > 0) {
        for (const HistoryChartModel::Bar& bar : bars) {
            // Exact comparison works because the maximum is a copy of one of these values.
            // Stopping at the first match gives ties to the earliest bar, as the busiest hour of
            // the page's summary line does.
            if (bar.value == maximum) {
                busiest = bar.index;
                break;
            }
        }
    }
    auto [name, factor] = unit(history.metric(), maximum);
    return HistoryChartModel(axisOf(history.period()), std::move(bars), ticks(history.metric(), maximum),
        HistoryChartModel::widthRatioFor(history.period()), !(maximum > 0), busiest, factor, std::move(name));
}

std::vector<HistoryChartTick> HistoryText::ticks(HistoryMetric metric, double maximum) const
{
    const QString zero = NumberText::count(0, locale_);
    std::vector<HistoryChartTick> result;
    if (isCount(metric)) {
        // An unlabelled second tick gives an empty chart an axis of some height with only its
        // baseline labelled.
        if (!(maximum > 0))
            return { { 0.0, zero }, { 1.0, QString() } };
        for (const double v : HistoryChartModel::niceTicks(maximum, 3)) {
            // The tick keeps its fractional value; only its label is rounded.
            const QString label = v == 0 ? zero : NumberText::compactCount(int64_t(std::round(v)), locale_);
            result.push_back({ v, label });
        }
        return result;
    }
    const auto [unitText, factor] = scale(maximum);
    if (!(maximum > 0))
        return { { 0.0, zero }, { factor, QString() } };
    NumberFormatOptions options;
    options.minimumFractionDigits = 0;
    options.maximumFractionDigits = 1;
    const NumberFormat number = NumberFormat::cached(locale_, options);
    // Rounding happens in display units, then each tick goes back to metres. In imperial units a
    // maximum of 4828.032 m is 3 miles, so the ticks read 1, 2 and 3 and stand 1609.344 m apart;
    // rounding the metres instead would give uneven mile labels.
    for (const double v : HistoryChartModel::niceTicks(maximum / factor, 3)) {
        if (v > 0)
            result.push_back({ v * factor, number.format(v) + QLatin1Char(' ') + unitText });
        else
            result.push_back({ 0.0, zero });
    }
    return result;
}

std::pair<QString, double> HistoryText::unit(HistoryMetric metric, double maximum) const
{
    if (isCount(metric))
        return { QString(), 1.0 };
    const double factor = scale(maximum).second;
    WindowText::LengthUnit length = WindowText::LengthUnit::metre;
    // Comparing doubles for equality is fine here, since scale returns these very constants.
    if (units_ == Units::imperial)
        length = factor == metresPerMile ? WindowText::LengthUnit::mile : WindowText::LengthUnit::foot;
    else
        length = factor == 1000.0 ? WindowText::LengthUnit::kilometre : WindowText::LengthUnit::metre;
    return { WindowText::unitName(length, locale_), factor };
}

std::pair<QString, double> HistoryText::scale(double maximum) const
{
    using DistanceFormat::Precision;
    if (units_ == Units::imperial) {
        // The switch to miles comes at 1000 feet, which is 304.8 m: 300 m is read in feet, 400 m
        // in miles. The distances 0 and 100000 passed to parts are samples from either side of the
        // switch, used only for their unit text.
        if (maximum / metresPerFoot < 1000)
            return { DistanceFormat::parts(0, units_, Precision::coarse, locale_).unit, metresPerFoot };
        return { DistanceFormat::parts(100000, units_, Precision::coarse, locale_).unit, metresPerMile };
    }
    if (maximum < 1000)
        return { DistanceFormat::parts(0, units_, Precision::coarse, locale_).unit, 1.0 };
    return { DistanceFormat::parts(100000, units_, Precision::coarse, locale_).unit, 1000.0 };
}

} // namespace stridelog
