/*
 * Reduces a day's totals to one number for a chosen metric and works out where paging lands. Both
 * anchor functions start from range() and step one day past its edge, so a page's length is
 * decided only there. previousAnchor() then calls range() again, since the day it steps onto ends
 * the earlier period rather than starting it.
 */
#include "StridelogFeatures/HistoryModel.h"

namespace stridelog {

std::optional<double> metricValue(HistoryMetric metric, const Totals& totals)
{
    switch (metric) {
    case HistoryMetric::distance:
        return totals.distanceM;
    case HistoryMetric::clicks:
        return double(totals.clicks.left + totals.clicks.right + totals.clicks.other);
    case HistoryMetric::scroll:
        return totals.scrollM;
    case HistoryMetric::keys:
        if (!totals.keyPresses)
            return std::nullopt;
        return double(*totals.keyPresses);
    }
    return std::nullopt;
}

namespace HistoryModel {

DayRange range(HistoryPeriod period, const DayKey& anchor, const DayKey& today, const Calendar& calendar)
{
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

std::optional<DayKey> previousAnchor(HistoryPeriod period, const DayKey& anchor, const DayKey& today,
    const std::optional<DayKey>& trackingSince, const Calendar& calendar)
{
    const std::optional<DayKey> before = range(period, anchor, today, calendar).lower.adding(-1, calendar);
    if (!before)
        return std::nullopt;
    // Only the last day of the earlier period is tested, so a partly tracked period stays
    // reachable: from 15 March with tracking since 20 February, the result is 1 February.
    if (trackingSince && *before < *trackingSince)
        return std::nullopt;
    return range(period, *before, today, calendar).lower;
}

std::optional<DayKey> nextAnchor(HistoryPeriod period, const DayKey& anchor, const DayKey& today,
    const Calendar& calendar)
{
    const std::optional<DayKey> after = range(period, anchor, today, calendar).upper.adding(1, calendar);
    // A period that reaches today has its next day in the future, which ends the paging.
    if (!after || today < *after)
        return std::nullopt;
    return after;
}

} // namespace HistoryModel

} // namespace stridelog
