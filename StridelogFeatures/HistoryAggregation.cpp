/*
 * Derives closed day ranges from calendar intervals or from whole-day shifts, falling back to a
 * narrower or current range when the calendar gives no answer.
 */
#include "StridelogFeatures/HistoryAggregation.h"

namespace stridelog::HistoryAggregation {

DayRange range(CalendarUnit component, const DayKey& day, const Calendar& calendar)
{
    const DayRange single { day, day };
    DateComponents noon;
    noon.year = day.year();
    noon.month = day.month();
    noon.day = day.day();
    // Noon keeps the instant inside the day even where a clock change skips or repeats hours
    // around midnight.
    noon.hour = 12;
    const std::optional<Instant> instant = calendar.date(noon);
    if (!instant)
        return single;
    const std::optional<DateInterval> interval = calendar.dateInterval(component, *instant);
    if (!interval)
        return single;
    // The interval's end is the start of the next period, so stepping back by 1 lands on the last
    // day: a month ending at 1 May 00:00 gives 30 April.
    DayRange result { DayKey(interval->start, calendar), DayKey(interval->end - 1, calendar) };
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
    if (day < today) {
        const std::optional<Instant> from = day.startDate(calendar);
        const std::optional<Instant> to = today.startDate(calendar);
        int64_t n = 0;
        if (from && to)
            n = std::max<int64_t>(0, calendar.difference(CalendarUnit::day, *from, *to).value_or(0));
        // Integer division drops the part week: a day 10 days back gives 10 / 7 = 1 and a shift of
        // -7, hence today−13 to today−7. At 6 days back the shift is 0.
        shift = -7 * (n / 7);
    }
    const DayKey end = today.adding(shift, calendar).value_or(today);
    const DayKey start = end.adding(-6, calendar).value_or(end);
    return { start, end };
}

DayRange last7DaysRange(const DayKey& today, const Calendar& calendar)
{
    return { today.adding(-6, calendar).value_or(today), today };
}

} // namespace stridelog::HistoryAggregation
