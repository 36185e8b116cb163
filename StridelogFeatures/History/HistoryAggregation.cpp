/*
 * Turns stored hour rows and day totals into chart bars and sums. A calendar period is first
 * resolved to a range of days, the range is listed day by day, and the rows are then laid over
 * that list, so the calendar and not the rows decides which bars exist. The week, month and
 * last-seven-days charts differ only in the range they hand to dayBars(); the year chart walks
 * month by month instead. Nothing is kept between calls.
 */
#include "StridelogFeatures/History/HistoryAggregation.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace stridelog::HistoryAggregation {

namespace {

Totals keyTotals(const KeyHour& row)
{
    Totals totals;
    // The assignment makes key presses present even at 0, which tells an hour with a key row from
    // one without. A count of -3 becomes 0.
    totals.keyPresses = std::max<int64_t>(row.keyPresses, 0);
    return totals;
}

size_t hourIndex(const LocalHour& hour)
{
    // Keeps the index inside the 24 bars: 24 goes to 23 and -1 to 0.
    return size_t(std::clamp<int64_t>(hour.hour, 0, 23));
}

// The day `days` later; nothing for a key that is not a well-formed day (the
// calendar would read its zero fields leniently as some other date).
std::optional<DayKey> step(const DayKey& day, int64_t days, const Calendar& calendar)
{
    if (!DayKey::isValid(day.string()))
        return std::nullopt;
    return day.adding(days, calendar);
}

template <typename Bar>
Totals sumBars(const std::vector<Bar>& bars)
{
    Totals total = Totals::zero();
    for (const Bar& bar : bars)
        total += bar.totals;
    return total;
}

} // namespace

DayRange range(CalendarUnit component, const DayKey& day, const Calendar& calendar)
{
    const DayRange single { day, day };
    if (!DayKey::isValid(day.string()))
        return single;
    // Noon keeps clear of midnight, which a clock change can skip in some zones.
    DateComponents noon;
    noon.year = day.year();
    noon.month = day.month();
    noon.day = day.day();
    noon.hour = 12;
    const std::optional<Instant> instant = calendar.date(noon);
    if (!instant)
        return single;
    const std::optional<DateInterval> interval = calendar.dateInterval(component, *instant);
    if (!interval)
        return single;
    // The interval's end is the start of the next period, so stepping back by 1 lands in the last
    // day: for a 31-day month, on the 31st and not on the 1st.
    DayRange result { DayKey(interval->start, calendar), DayKey(interval->end - 1, calendar) };
    // A reversed range would make days() return nothing, so the single day is used instead.
    if (result.upper < result.lower)
        return single;
    return result;
}

DayRange weekRange(const DayKey& day, const Calendar& calendar)
{
    return range(CalendarUnit::weekOfYear, day, calendar);
}

DayRange monthRange(const DayKey& day, const Calendar& calendar)
{
    return range(CalendarUnit::month, day, calendar);
}

DayRange yearRange(const DayKey& day, const Calendar& calendar)
{
    return range(CalendarUnit::year, day, calendar);
}

DayRange rollingWeekRange(const DayKey& day, const DayKey& today, const Calendar& calendar)
{
    int64_t shift = 0;
    if (day < today && DayKey::isValid(day.string()) && DayKey::isValid(today.string())) {
        // Counts calendar days between the two day starts, so a day of 23 or 25 hours still counts
        // as one.
        const std::optional<Instant> from = day.startDate(calendar);
        const std::optional<Instant> to = today.startDate(calendar);
        int64_t n = 0;
        if (from && to)
            n = std::max<int64_t>(0, calendar.difference(CalendarUnit::day, *from, *to).value_or(0));
        // Integer division picks the block: 6 days back gives shift 0, 7 to 13 days give -7, and
        // 14 gives -14, the block from today−20 to today−14.
        shift = -7 * (n / 7);
    }
    // If a step fails, the end falls back to today and the start to the end, so the range never
    // runs backwards for that reason.
    const DayKey end = step(today, shift, calendar).value_or(today);
    const DayKey start = step(end, -6, calendar).value_or(end);
    return { start, end };
}

DayRange last7DaysRange(const DayKey& today, const Calendar& calendar)
{
    return { step(today, -6, calendar).value_or(today), today };
}

std::vector<DayKey> days(const DayRange& range, const Calendar& calendar)
{
    std::vector<DayKey> result;
    DayKey current = range.lower;
    // A range whose upper day is before its lower one gives an empty list.
    while (current <= range.upper) {
        result.push_back(current);
        if (result.size() >= maximumDays)
            break;
        const std::optional<DayKey> next = step(current, 1, calendar);
        // Insists on moving forward, so a step that stays put or goes back ends the walk instead
        // of repeating days up to the limit.
        if (!next || *next <= current)
            break;
        current = *next;
    }
    return result;
}

std::vector<DayBar> dayBars(const std::vector<DayTotal>& rows, const DayRange& range, const Calendar& calendar)
{
    std::unordered_map<DayKey, Totals> byDay;
    for (const DayTotal& row : rows) {
        if (range.contains(row.day))
            byDay[row.day] += row.totals;
    }
    std::vector<DayBar> bars;
    // Bars follow the order of days(), so the hash map's order does not matter. Days past its
    // limit get no bar.
    for (DayKey& day : days(range, calendar)) {
        const auto found = byDay.find(day);
        Totals totals = found == byDay.end() ? Totals::zero() : found->second;
        // `day` is moved from here, so the lookup has to come before.
        bars.push_back(DayBar { std::move(day), std::move(totals) });
    }
    return bars;
}

std::vector<DayBar> daysOfWeek(const std::vector<DayTotal>& rows, const DayKey& day, const Calendar& calendar)
{
    return dayBars(rows, weekRange(day, calendar), calendar);
}

std::vector<DayBar> daysOfMonth(const std::vector<DayTotal>& rows, const DayKey& day, const Calendar& calendar)
{
    return dayBars(rows, monthRange(day, calendar), calendar);
}

std::vector<DayBar> last7Days(const std::vector<DayTotal>& rows, const DayKey& today, const Calendar& calendar)
{
    return dayBars(rows, last7DaysRange(today, calendar), calendar);
}

std::vector<MonthBar> monthsOfYear(const std::vector<DayTotal>& rows, const DayKey& day, const Calendar& calendar)
{
    const DayRange year = yearRange(day, calendar);
    std::vector<MonthBar> bars;
    DayKey cursor = year.lower;
    // The bar limit also ends the walk when monthRange() falls back to single days and the cursor
    // advances by only one day a turn.
    while (cursor <= year.upper && bars.size() < maximumMonths) {
        const DayRange month = monthRange(cursor, calendar);
        bars.push_back(MonthBar { month.lower, sum(rows, month) });
        // The day after a month's last day is the first of the next, so the cursor lands on each
        // month's start.
        const std::optional<DayKey> next = step(month.upper, 1, calendar);
        if (!next || *next <= cursor)
            break;
        cursor = *next;
    }
    return bars;
}

std::vector<HourBar> hoursOfDay(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys,
    const DayKey& day, const Calendar&)
{
    // All bars exist before any row is added, and a bar's position equals its hour; hourIndex()
    // relies on that.
    std::vector<HourBar> bars(24);
    for (size_t hour = 0; hour < bars.size(); ++hour)
        bars[hour].hour = int64_t(hour);
    for (const HourBucket& bucket : buckets) {
        if (bucket.hour.day == day)
            bars[hourIndex(bucket.hour)].totals += Totals(bucket);
    }
    for (const KeyHour& row : keys) {
        if (row.hour.day == day)
            bars[hourIndex(row.hour)].totals += keyTotals(row);
    }
    return bars;
}

std::vector<DayTotal> dayTotals(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys)
{
    std::unordered_map<DayKey, Totals> byDay;
    // operator[] starts a day's entry at its first row, so a day with key rows alone also gets a
    // total.
    for (const HourBucket& bucket : buckets)
        byDay[bucket.hour.day] += Totals(bucket);
    for (const KeyHour& row : keys)
        byDay[row.hour.day] += keyTotals(row);
    std::vector<DayTotal> result;
    result.reserve(byDay.size());
    for (auto& [day, totals] : byDay)
        result.push_back(DayTotal { day, totals });
    // The hash map gives no order, so the days are sorted afterwards; they are distinct, so no
    // ties arise.
    std::sort(result.begin(), result.end(), [](const DayTotal& a, const DayTotal& b) { return a.day < b.day; });
    return result;
}

DayTotal dayTotal(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys, const DayKey& day)
{
    // Starting from zero means a day without rows still yields an entry, whereas dayTotals()
    // leaves such a day out.
    Totals totals = Totals::zero();
    for (const HourBucket& bucket : buckets) {
        if (bucket.hour.day == day)
            totals += Totals(bucket);
    }
    for (const KeyHour& row : keys) {
        if (row.hour.day == day)
            totals += keyTotals(row);
    }
    return DayTotal { day, totals };
}

std::vector<DayTotal> totalsByDay(const std::vector<DayTotal>& rows)
{
    // An ordered map, so the result comes out ascending without a sort.
    std::map<DayKey, Totals> byDay;
    for (const DayTotal& row : rows)
        byDay[row.day] += row.totals;
    std::vector<DayTotal> result;
    result.reserve(byDay.size());
    for (const auto& [day, totals] : byDay)
        result.push_back(DayTotal { day, totals });
    return result;
}

Totals sum(const std::vector<HourBar>& bars)
{
    return sumBars(bars);
}

Totals sum(const std::vector<DayBar>& bars)
{
    return sumBars(bars);
}

Totals sum(const std::vector<MonthBar>& bars)
{
    return sumBars(bars);
}

Totals sum(const std::vector<DayTotal>& rows, const DayRange& range)
{
    Totals total = Totals::zero();
    // Scans every row, so the rows need no order, and several entries of one day all count.
    // monthsOfYear() runs this once per month.
    for (const DayTotal& row : rows) {
        if (range.contains(row.day))
            total += row.totals;
    }
    return total;
}

} // namespace stridelog::HistoryAggregation
