#pragma once
// Personal records from rows already in memory (day totals in any order,
// several rows of one day allowed, and day statistics), by the same rules the
// store applies to its tables, so the screens can work records out from
// merged or live rows and agree with the store's. Pure; any thread.
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Totals/Totals.h"

#include <vector>

namespace stridelog {

class Calendar;

namespace RecordsBuilder {

// The rows of one day are added together first; the longest scroll session is
// the longest finite session above 0, ties to the earliest day; weeks follow
// the calendar's first weekday and minimum days. Never fails: rows that
// qualify for nothing give absent records.
Records records(const std::vector<DayTotal>& days, const std::vector<DayStat>& dayStats, const Calendar& calendar);

} // namespace RecordsBuilder

} // namespace stridelog
