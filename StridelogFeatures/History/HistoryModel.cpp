/*
 * Works out one history page from rows that were already read. build takes the period's range and
 * the neighbouring anchors, lets barsOf make one bar per slot, and derives the total and the
 * summary line from those bars. load is the asynchronous way in: it reads just the rows the period
 * needs and hands them to build. The functions share no state, so the same arguments give the same
 * page.
 */
#include "StridelogFeatures/History/HistoryModel.h"

#include "OdometerStore/StoreReading.h"

#include <QHashFunctions>

namespace stridelog {

std::optional<double> metricValue(HistoryMetric metric, const Totals& totals)
{
    switch (metric) {
    case HistoryMetric::distance:
        return totals.distanceM;
    case HistoryMetric::clicks:
        // All buttons count alike, so 3 left, 1 right and 2 other clicks make 6.
        return double(totals.clicks.left + totals.clicks.right + totals.clicks.other);
    case HistoryMetric::scroll:
        return totals.scrollM;
    case HistoryMetric::keys:
        // Absent key presses are kept apart from a recorded 0, because build treats a period
        // without any record differently from one with no presses.
        if (!totals.keyPresses)
            return std::nullopt;
        return double(*totals.keyPresses);
    }
    return std::nullopt;
}

size_t qHash(const HistoryBar::Slot& slot, size_t seed) noexcept
{
    // The kind goes in first, so the slot of a month and the slot of its first day, which hold the
    // same day key, hash differently. The field left out has a fixed default for its kind, so
    // equal slots still get equal hashes.
    seed = qHashMulti(seed, int(slot.kind()));
    if (slot.kind() == HistoryBar::Slot::Kind::hour)
        return qHashMulti(seed, slot.hourValue());
    return qHash(*slot.dayKey(), seed);
}

// Stores its arguments unchecked. build upholds the rule that the total is missing exactly when
// keysNeverOn is set.
HistoryModel::HistoryModel(HistoryPeriod period, HistoryMetric metric, DayKey anchor, DayRange range,
    std::vector<HistoryBar> bars, std::optional<double> total, std::optional<HistorySubline> subline,
    bool keysNeverOn, std::optional<DayKey> previousAnchor, std::optional<DayKey> nextAnchor)
    : period_(period)
    , metric_(metric)
    , anchor_(std::move(anchor))
    , range_(std::move(range))
    , bars_(std::move(bars))
    , total_(total)
    , subline_(std::move(subline))
    , keysNeverOn_(keysNeverOn)
    , previousAnchor_(std::move(previousAnchor))
    , nextAnchor_(std::move(nextAnchor))
{
}

DayRange HistoryModel::range(HistoryPeriod period, const DayKey& anchor, const DayKey& today,
    const Calendar& calendar)
{
    // Only the week depends on today; the other periods follow from the anchor alone.
    switch (period) {
    case HistoryPeriod::day:
        return { anchor, anchor };
    case HistoryPeriod::week:
        return HistoryAggregation::rollingWeekRange(anchor, today, calendar);
    case HistoryPeriod::month:
        return HistoryAggregation::monthRange(anchor, calendar);
    case HistoryPeriod::year:
        return HistoryAggregation::yearRange(anchor, calendar);
    }
    return { anchor, anchor };
}

std::optional<DayKey> HistoryModel::previousAnchor(HistoryPeriod period, const DayKey& anchor, const DayKey& today,
    const std::optional<DayKey>& trackingSince, const Calendar& calendar)
{
    // The day before this period is the last day of the previous one. For a month page anchored on
    // 17 May the range starts on 1 May, this gives 30 April, and the range of that day yields 1
    // April as the anchor.
    const std::optional<DayKey> before = range(period, anchor, today, calendar).lower.adding(-1, calendar);
    if (!before)
        return std::nullopt;
    // Compares the previous period's last day, not its first. If tracking began on 20 April, the
    // April page can still be reached even though its anchor, 1 April, is earlier.
    if (trackingSince && *before < *trackingSince)
        return std::nullopt;
    return range(period, *before, today, calendar).lower;
}

std::optional<DayKey> HistoryModel::nextAnchor(HistoryPeriod period, const DayKey& anchor, const DayKey& today,
    const Calendar& calendar)
{
    // The day after the period's end already is the next period's first day, so it needs no second
    // range call. From a May page this is 1 June, offered from the day that today is 1 June.
    const std::optional<DayKey> after = range(period, anchor, today, calendar).upper.adding(1, calendar);
    if (!after || today < *after)
        return std::nullopt;
    return after;
}

namespace {

struct Bars {
    std::vector<HistoryBar> bars;
    // True once some totals held a key count, even a count of 0. It has to be noted while the bars
    // are made, since a bar's value no longer tells an absent count from 0.
    bool keysSeen = false;
};

// The bar of one slot; a value the metric does not have (absent key
// presses) stands at 0.
HistoryBar bar(HistoryBar::Slot slot, HistoryMetric metric, const Totals& totals, bool isCurrent, Bars& into)
{
    // Only the flag in `into` changes here; the caller appends the returned bar.
    into.keysSeen = into.keysSeen || totals.keyPresses.has_value();
    return HistoryBar { std::move(slot), metricValue(metric, totals).value_or(0.0), isCurrent };
}

Bars barsOf(HistoryPeriod period, HistoryMetric metric, const DayKey& anchor, const DayKey& today,
    const DayRange& range, const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys,
    const std::vector<DayTotal>& days, const Calendar& calendar)
{
    Bars result;
    switch (period) {
    case HistoryPeriod::day:
        for (const HourBar& hour : HistoryAggregation::hoursOfDay(buckets, keys, anchor, calendar))
            result.bars.push_back(bar(HistoryBar::Slot::hour(hour.hour), metric, hour.totals, false, result));
        break;
    case HistoryPeriod::week:
    case HistoryPeriod::month:
        for (const DayBar& day : HistoryAggregation::dayBars(days, range, calendar))
            result.bars.push_back(bar(HistoryBar::Slot::day(day.day), metric, day.totals, day.day == today, result));
        break;
    case HistoryPeriod::year:
        for (const MonthBar& month : HistoryAggregation::monthsOfYear(days, anchor, calendar)) {
            // The year is compared too, or the same month on another year's page would be marked
            // as current.
            const bool isCurrent = month.year() == today.year() && month.month() == today.month();
            result.bars.push_back(bar(HistoryBar::Slot::month(month.firstDay), metric, month.totals, isCurrent, result));
        }
        break;
    }
    return result;
}

// The mean of the bars above 0; none when no bar is.
std::optional<double> activeAverage(const std::vector<HistoryBar>& bars)
{
    double sum = 0;
    int64_t count = 0;
    for (const HistoryBar& bar : bars) {
        // Bars at 0 are left out of both sum and count: 0, 4, 0 and 8 average 6, not 3.
        if (bar.value > 0) {
            sum += bar.value;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / double(count);
}

std::optional<HistorySubline> sublineOf(HistoryPeriod period, HistoryMetric metric, const DayRange& range,
    const std::vector<HistoryBar>& bars, const std::vector<DayTotal>& days)
{
    switch (period) {
    case HistoryPeriod::day: {
        // A later hour wins only with a strictly greater value: ties go to the earliest.
        const HistoryBar* busiest = nullptr;
        for (const HistoryBar& bar : bars) {
            if (!busiest || bar.value > busiest->value)
                busiest = &bar;
        }
        // On a day without activity the first hour is still picked, with a value of 0, so the
        // value must be checked before an hour is named.
        if (!busiest || !(busiest->value > 0))
            return std::nullopt;
        return HistorySubline::busiestHour(busiest->slot.hourValue());
    }
    case HistoryPeriod::week:
    case HistoryPeriod::month:
        // Days without activity, future days among them, do not lower the average.
        if (const std::optional<double> average = activeAverage(bars))
            return HistorySubline::dailyAverage(*average);
        return std::nullopt;
    case HistoryPeriod::year:
        // Looks at the day rows because a month's bar cannot tell on which day counting began. The
        // rows may come in any order, hence the search for the smallest day, and a recorded count
        // of 0 qualifies.
        if (metric == HistoryMetric::keys) {
            const DayTotal* first = nullptr;
            for (const DayTotal& day : days) {
                if (range.contains(day.day) && day.totals.keyPresses && (!first || day.day < first->day))
                    first = &day;
            }
            if (first)
                return HistorySubline::keysSince(first->day);
        }
        if (const std::optional<double> average = activeAverage(bars))
            return HistorySubline::monthlyAverage(*average);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

HistoryModel HistoryModel::build(HistoryPeriod period, HistoryMetric metric, const DayKey& anchor,
    const DayKey& today, KeyboardAvailability keyboard, const std::optional<DayKey>& trackingSince,
    const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys, const std::vector<DayTotal>& days,
    const Calendar& calendar)
{
    const DayRange periodRange = range(period, anchor, today, calendar);
    std::optional<DayKey> previous = previousAnchor(period, anchor, today, trackingSince, calendar);
    std::optional<DayKey> next = nextAnchor(period, anchor, today, calendar);

    Bars bars = barsOf(period, metric, anchor, today, periodRange, buckets, keys, days, calendar);
    // All three conditions are needed. Key counts recorded in the period are shown even if
    // counting is off now, and with counting on but nothing recorded the page has bars at 0 and a
    // total of 0. The neighbouring anchors are still passed on, so paging works from a page
    // without bars.
    if (metric == HistoryMetric::keys && !bars.keysSeen && keyboard != KeyboardAvailability::on) {
        return HistoryModel(period, metric, anchor, periodRange, {}, std::nullopt, std::nullopt, true,
            std::move(previous), std::move(next));
    }
    double total = 0;
    for (const HistoryBar& bar : bars.bars)
        total += bar.value;
    // Must come before the return below, which moves the bars away.
    std::optional<HistorySubline> subline = sublineOf(period, metric, periodRange, bars.bars, days);
    return HistoryModel(period, metric, anchor, periodRange, std::move(bars.bars), total, std::move(subline), false,
        std::move(previous), std::move(next));
}

// The anchor, today and calendar are taken by value, so the coroutine holds its own copies while
// it is suspended between reads.
QCoro::Task<HistoryModel> HistoryModel::load(StoreReading& store, HistoryPeriod period, HistoryMetric metric,
    DayKey anchor, DayKey today, KeyboardAvailability keyboard, Calendar calendar)
{
    // Arguments are named locals: g++ 12 destroys a temporary made inside a
    // co_await expression twice.
    const DayKey trackingSince = co_await store.trackingSince();
    if (period == HistoryPeriod::day) {
        const std::vector<HourBucket> buckets = co_await store.hours(anchor);
        const std::vector<KeyHour> keys = co_await store.keyHours(anchor);
        co_return build(period, metric, anchor, today, keyboard, trackingSince, buckets, keys, {}, calendar);
    }
    // The range is needed before the read because it decides which days are fetched; build works
    // it out again from the same arguments and so gets the same days.
    const DayRange periodRange = range(period, anchor, today, calendar);
    const std::vector<DayTotal> days = co_await store.days(periodRange);
    co_return build(period, metric, anchor, today, keyboard, trackingSince, {}, {}, days, calendar);
}

} // namespace stridelog
