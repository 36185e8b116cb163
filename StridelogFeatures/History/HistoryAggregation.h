#pragma once
// The calendar arithmetic and summing under every chart: the day ranges of
// calendar periods (the week, month or year holding a day), the rolling
// seven-day windows of the History screen and the last seven days; one bar
// per hour of a day, per day of a range and per month of a year, built from
// stored rows; and the sums of bars and day totals. Every function takes the
// calendar to reckon in; none reads the clock. Pure; any thread. Every output
// is bounded (24 hours, 400 days, 13 months), whatever the rows hold.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/DayRange.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Calendar.h"

#include <cstdint>
#include <vector>

namespace stridelog {

// One local hour (0-23) of a day.
struct HourBar {
    int64_t hour = 0;
    Totals totals;

    int64_t id() const { return hour; }
    bool operator==(const HourBar&) const = default;
};

// One day of a range.
struct DayBar {
    DayKey day;
    Totals totals;

    const DayKey& id() const { return day; }
    bool operator==(const DayBar&) const = default;
};

// One month of a year, named by its first day.
struct MonthBar {
    DayKey firstDay;
    Totals totals;

    const DayKey& id() const { return firstDay; }
    int64_t year() const { return firstDay.year(); }
    int64_t month() const { return firstDay.month(); }
    bool operator==(const MonthBar&) const = default;
};

namespace HistoryAggregation {

// The most days days() lists and the most months monthsOfYear() makes.
inline constexpr size_t maximumDays = 400;
inline constexpr size_t maximumMonths = 13;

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

// The days of the range in order, at most 400; stops early where the calendar
// cannot step on.
std::vector<DayKey> days(const DayRange& range, const Calendar& calendar);

// One bar per day of the range, rows of one day added together, days without
// rows at zero; rows outside the range are ignored.
std::vector<DayBar> dayBars(const std::vector<DayTotal>& rows, const DayRange& range, const Calendar& calendar);
std::vector<DayBar> daysOfWeek(const std::vector<DayTotal>& rows, const DayKey& day, const Calendar& calendar);
std::vector<DayBar> daysOfMonth(const std::vector<DayTotal>& rows, const DayKey& day, const Calendar& calendar);
std::vector<DayBar> last7Days(const std::vector<DayTotal>& rows, const DayKey& today, const Calendar& calendar);

// One bar per month of the year holding `day` (at most 13), months without
// rows at zero, months after today included.
std::vector<MonthBar> monthsOfYear(const std::vector<DayTotal>& rows, const DayKey& day, const Calendar& calendar);

// Exactly 24 bars, hours 0-23, from the rows filed under `day` (the local day
// and hour stored in each row; an hour outside 0-23 counts in the nearest).
// A bar's key presses are present exactly when a key hour of that hour exists
// (a negative count adds 0). Both runs of a repeated clock hour fall into one
// bar; a skipped hour keeps a zero bar.
std::vector<HourBar> hoursOfDay(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys,
    const DayKey& day, const Calendar& calendar);

// One total per local day present in the rows, ascending by day; key presses
// stay absent on days without key hours.
std::vector<DayTotal> dayTotals(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys);
// The total of one day (zero when the rows have none of it).
DayTotal dayTotal(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys, const DayKey& day);

// One entry per distinct day, the entries of a day added together, ascending by day.
std::vector<DayTotal> totalsByDay(const std::vector<DayTotal>& rows);

// Sums in list order from zero; key presses absent unless some part has them.
Totals sum(const std::vector<HourBar>& bars);
Totals sum(const std::vector<DayBar>& bars);
Totals sum(const std::vector<MonthBar>& bars);
// The rows whose day lies inside the range, bounds included.
Totals sum(const std::vector<DayTotal>& rows, const DayRange& range);

} // namespace HistoryAggregation

} // namespace stridelog
