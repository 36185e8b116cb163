/*
 * Works out records in memory by finding the longest scroll session from the day statistics and
 * passing it, with the totals added up by day, to PersonalRecords.
 */
#include "StridelogFeatures/History/RecordsBuilder.h"

#include "ActivityModel/Totals/PersonalRecords.h"
#include "StridelogFeatures/History/HistoryAggregation.h"

#include <algorithm>

namespace stridelog::RecordsBuilder {

Records records(const std::vector<DayTotal>& days, const std::vector<DayStat>& dayStats, const Calendar& calendar)
{
    std::vector<const DayStat*> byDay;
    byDay.reserve(dayStats.size());
    for (const DayStat& stat : dayStats)
        byDay.push_back(&stat);
    // Sorting pointers leaves the caller's rows in place; being stable, it keeps several rows of
    // one day in their given order.
    std::stable_sort(byDay.begin(), byDay.end(), [](const DayStat* a, const DayStat* b) { return a->day < b->day; });
    std::optional<Records::ScrollSessionRecord> longest;
    for (const DayStat* stat : byDay)
        PersonalRecords::considerScrollSession(longest, stat->day, stat->longestScrollSessionM);

    return PersonalRecords::fromDays(HistoryAggregation::totalsByDay(days), std::move(longest), &calendar);
}

} // namespace stridelog::RecordsBuilder
