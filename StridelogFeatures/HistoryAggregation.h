#pragma once
// The calendar arithmetic under the charts: the day ranges of calendar
// periods (the week, month or year holding a day), the rolling seven-day
// windows of the History screen and the last seven days. Every function takes
// the calendar to reckon in; none reads the clock. Pure; any thread.
#include "ActivityModel/CalendarKeys.h"
#include "Platform/Calendar.h"

namespace stridelog {

// A closed range of local days, lower bound first. Day keys order as their
// text, which is date order for well-formed keys.
struct DayRange {
    DayKey lower;
    DayKey upper;

    bool contains(const DayKey& day) const { return lower <= day && day <= upper; }
    bool operator==(const DayRange&) const = default;
};

namespace HistoryAggregation {

// The days of the calendar week (CalendarUnit::weekOfYear), month or year
// holding `day` (taken at its noon). When the calendar cannot form the
// period, the one-day range of `day`.
DayRange range(CalendarUnit component, const DayKey& day, const Calendar& calendar);
DayRange weekRange(const DayKey& day, const Calendar& calendar);
DayRange monthRange(const DayKey& day, const Calendar& calendar);
DayRange yearRange(const DayKey& day, const Calendar& calendar);

// The seven-day block, counted back from today in whole weeks, that holds
// `day`: today−6…today, today−13…today−7, ...; a day that is today or later
// gets today−6…today.
DayRange rollingWeekRange(const DayKey& day, const DayKey& today, const Calendar& calendar);

// Six days before today through today.
DayRange last7DaysRange(const DayKey& today, const Calendar& calendar);

} // namespace HistoryAggregation

} // namespace stridelog
