#pragma once
// The History screen's selection values, and the paging between its periods:
// the day range a period covers and the anchors of the previous and next
// pages. The main window's state pages with these.
#include "ActivityModel/RawValue.h"
#include "ActivityModel/Totals.h"
#include "StridelogFeatures/HistoryAggregation.h"

#include <optional>

namespace stridelog {

enum class HistoryPeriod { day, week, month, year };

template <>
struct RawValues<HistoryPeriod> {
    static constexpr std::array<std::pair<HistoryPeriod, const char*>, 4> table { {
        { HistoryPeriod::day, "day" },
        { HistoryPeriod::week, "week" },
        { HistoryPeriod::month, "month" },
        { HistoryPeriod::year, "year" },
    } };
};

enum class HistoryMetric { distance, clicks, scroll, keys };

template <>
struct RawValues<HistoryMetric> {
    static constexpr std::array<std::pair<HistoryMetric, const char*>, 4> table { {
        { HistoryMetric::distance, "distance" },
        { HistoryMetric::clicks, "clicks" },
        { HistoryMetric::scroll, "scroll" },
        { HistoryMetric::keys, "keys" },
    } };
};

// The metric's value of a day's or hour's totals: metres for distance and
// scroll, counts for clicks (all buttons) and keys; none for keys when no key
// presses were recorded.
std::optional<double> metricValue(HistoryMetric metric, const Totals& totals);

namespace HistoryModel {

// The days of the period holding `anchor`: the day alone; the rolling week
// counted back from today; the calendar month or year.
DayRange range(HistoryPeriod period, const DayKey& anchor, const DayKey& today, const Calendar& calendar);

// The first day of the period before the one holding `anchor`; none when the
// day before this period cannot be formed or lies before `trackingSince`.
std::optional<DayKey> previousAnchor(HistoryPeriod period, const DayKey& anchor, const DayKey& today,
    const std::optional<DayKey>& trackingSince, const Calendar& calendar);

// The first day of the period after the one holding `anchor`: today when that
// day is today, none when it lies after today or cannot be formed.
std::optional<DayKey> nextAnchor(HistoryPeriod period, const DayKey& anchor, const DayKey& today,
    const Calendar& calendar);

} // namespace HistoryModel

} // namespace stridelog
