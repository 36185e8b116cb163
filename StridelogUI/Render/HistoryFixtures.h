#pragma once
// Generated history for the History scenes: about seven months of day
// totals from a table of monthly distances spread over a weekly pattern,
// the first half of October day by day, today's hourly rows and a set of
// personal records, all placed in the year of the fixture day. The same on
// every machine for the same calendar and day; nothing is read from a store.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Calendar.h"

#include <array>
#include <utility>
#include <vector>

namespace stridelog {

struct HistoryFixtures {
    DayKey trackingSince; // 31 March of the fixture year
    std::vector<DayTotal> days; // oldest first
    std::vector<HourBucket> buckets; // today's, earliest hour first
    Records records;

    // Kilometres per month (March to September), in month order.
    static const std::array<std::pair<int, double>, 7>& monthDistances();
    // The factor of a counted day by its position in its month, cycling every
    // seven; their mean is exactly 0.9.
    static const std::array<double, 7>& weekPattern();
    // Kilometres for 1 to 15 October.
    static const std::array<double, 15>& octoberDistances();
    // Metres per local hour of today (0 to 23).
    static const std::array<double, 24>& hourDistances();

    // Every day total, bucket and record; only `trackingSince` when `empty`.
    static HistoryFixtures make(const DayKey& today, const Calendar& calendar, bool keysOn, bool empty);
    // The day `day` of month `month` in the year of `inYearOf`, at noon; the
    // standard fixture instant's day when the calendar cannot form it.
    static DayKey day(int month, int day, const DayKey& inYearOf, const Calendar& calendar);
    // One day's totals from its distance in metres: clicks, scroll and
    // sessions follow from it (each cut toward zero); key presses only when
    // `keysOn` and the day is not before `keysSince`.
    static Totals totals(double distance, const DayKey& day, const DayKey& keysSince, bool keysOn);
};

} // namespace stridelog
