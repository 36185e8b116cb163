/*
 * Works out the days a period covers, its hash and its menu entry, each from the period's kind.
 * Only a chosen day carries its own key; the other kinds are reckoned from the `today` passed in,
 * so one period value gives new ranges as the day changes.
 */
#include "StridelogFeatures/HeatMap/HeatMapPeriod.h"

namespace stridelog {

namespace {

// The calendar reads a malformed key's zero fields leniently as some other
// day; such a key has no days before it.
DayKey stepped(const DayKey& today, int64_t days, const Calendar& calendar)
{
    if (!DayKey::isValid(today.string()))
        return today;
    return today.adding(days, calendar).value_or(today);
}

} // namespace

DayRange HeatMapPeriod::range(const DayKey& today, const Calendar& calendar) const
{
    switch (kind_) {
    case Kind::day:
        return { day_, day_ };
    case Kind::today:
        return { today, today };
    case Kind::last7Days:
        // Both bounds belong to the range, so 6 days back plus today makes 7; likewise 29 plus
        // today makes 30.
        return { stepped(today, -6, calendar), today };
    case Kind::last30Days:
        return { stepped(today, -29, calendar), today };
    }
    return { today, today };
}

size_t qHash(const HeatMapPeriod& period, size_t seed)
{
    // Periods without a chosen day hash an empty key, so equal periods get equal hashes.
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
