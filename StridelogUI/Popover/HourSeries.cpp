/*
 * Turns a day's hourly totals into bar heights and positions for small charts. One breakdown
 * yields three series that share the same current hour, and the constructor cleans the values so
 * that the later scaling can count on finite numbers from 0 up.
 */
#include "StridelogUI/Popover/HourSeries.h"

#include "ActivityModel/Calendar/CalendarKeys.h"
#include "StridelogFeatures/History/HistoryAggregation.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

HourSeries::HourSeries(const std::vector<double>& list, std::optional<int> hour)
{
    for (size_t i = 0; i < list.size() && i < values.size(); ++i)
        values[i] = std::isfinite(list[i]) && list[i] > 0 ? list[i] : 0;
    if (hour)
        currentHour = std::clamp(*hour, 0, hours - 1);
}

HourSeries::Day HourSeries::today(const std::optional<DayBreakdown>& breakdown, Instant capturedAt,
    const Calendar& calendar)
{
    const DayKey day(capturedAt, calendar);
    std::optional<int> hour;
    if (const std::optional<int64_t> component = calendar.component(CalendarUnit::hour, capturedAt))
        hour = int(std::clamp<int64_t>(*component, 0, hours - 1));
    // Hours of another day, such as yesterday's just after midnight, are not shown as today's.
    if (!breakdown || breakdown->day() != day)
        return { HourSeries({}, hour), HourSeries({}, hour), HourSeries({}, hour) };

    std::vector<double> clicks(hours, 0), scroll(hours, 0), keys(hours, 0);
    for (const HourBar& bar : HistoryAggregation::hoursOfDay(breakdown->buckets(), breakdown->keyHours(), day, calendar)) {
        // An hour outside 0 to 23 would index past the vectors.
        if (bar.hour < 0 || bar.hour >= hours)
            continue;
        const size_t i = size_t(bar.hour);
        clicks[i] = double(bar.totals.clicks.left + bar.totals.clicks.right + bar.totals.clicks.other);
        scroll[i] = bar.totals.scrollM;
        keys[i] = double(bar.totals.keyPresses.value_or(0));
    }
    return { HourSeries(clicks, hour), HourSeries(scroll, hour), HourSeries(keys, hour) };
}

std::array<HourSeries::Bar, HourSeries::hours> HourSeries::bars() const
{
    const double largest = *std::max_element(values.begin(), values.end());
    std::array<Bar, hours> result;
    for (int i = 0; i < hours; ++i) {
        const double value = values[size_t(i)];
        // Checked first, so an hour to come stays empty even if it has a value. Otherwise, with a
        // largest value of 200, 50 gives 4.5 points and 10 gives 0.9, raised to 2.
        if (currentHour && i > *currentHour)
            result[size_t(i)] = { Bar::Kind::future, 0 };
        else if (value > 0 && largest > 0)
            result[size_t(i)] = { Bar::Kind::value, std::max(shortest, value / largest * tallest) };
        else
            result[size_t(i)] = { Bar::Kind::stub, 0 };
    }
    return result;
}

std::optional<int> HourSeries::busiestHour() const
{
    // The first of equal maxima is returned, so ties go to the earlier hour.
    const auto it = std::max_element(values.begin(), values.end());
    if (*it <= 0)
        return std::nullopt;
    return int(it - values.begin());
}

double HourSeries::barWidth(double width, double gap)
{
    // A width of 100 leaves 63.2 after the gaps, about 2.63 for each bar.
    return std::max(0.5, (width - 23 * gap) / 24);
}

double HourSeries::barX(int index, double width, double gap)
{
    return index * (gap + barWidth(width, gap));
}

} // namespace stridelog
