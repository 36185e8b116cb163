/*
 * Maps a period's kind to its day range and its menu entry, and hashes the period for use as a key
 * in Qt's hash containers.
 */
#include "StridelogFeatures/HeatMapPeriod.h"

namespace stridelog {

DayRange HeatMapPeriod::range(const DayKey& today, const Calendar& calendar) const
{
    switch (kind_) {
    case Kind::day:
        return { day_, day_ };
    case Kind::today:
        return { today, today };
    case Kind::last7Days:
        // The range includes today, hence 6 steps back for 7 days. When adding() yields no day,
        // the range shrinks to today.
        return { today.adding(-6, calendar).value_or(today), today };
    case Kind::last30Days:
        return { today.adding(-29, calendar).value_or(today), today };
    }
    return { today, today };
}

size_t qHash(const HeatMapPeriod& period, size_t seed)
{
    // Hashes the same parts that operator== compares, the kind and the chosen day.
    return qHashMulti(seed, int(period.kind()), period.chosenDay().value_or(DayKey()).string());
}

HeatPeriodChoice heatPeriodChoice(const HeatMapPeriod& period)
{
    switch (period.kind()) {
    case HeatMapPeriod::Kind::today:
        return HeatPeriodChoice::today;
    case HeatMapPeriod::Kind::day:
        return HeatPeriodChoice::chooseDay;
    case HeatMapPeriod::Kind::last7Days:
        return HeatPeriodChoice::last7Days;
    case HeatMapPeriod::Kind::last30Days:
        return HeatPeriodChoice::last30Days;
    }
    return HeatPeriodChoice::today;
}

} // namespace stridelog
