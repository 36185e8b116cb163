#include "ActivityModel/PersonalRecords.h"

#include "Platform/Calendar.h"

#include <map>

namespace stridelog::PersonalRecords {

namespace {

// Keeps the first day whose value is strictly greater than every earlier one
// and above 0.
template <class Value>
std::optional<DayTotal> best(const std::vector<DayTotal>& days, Value value)
{
    std::optional<DayTotal> winner;
    double top = 0;
    for (const DayTotal& day : days) {
        const double v = value(day.totals);
        if (v > top) {
            top = v;
            winner = day;
        }
    }
    return winner;
}

std::optional<Records::WeekRecord> bestWeek(const std::vector<DayTotal>& days, const Calendar& calendar)
{
    std::map<DayKey, double> weeks; // ordered, so the earliest week start wins a tie
    for (const DayTotal& day : days) {
        if (!(day.totals.distanceM > 0))
            continue;
        const std::optional<Instant> start = day.day.startDate(calendar);
        if (!start)
            continue;
        const std::optional<DateInterval> week = calendar.dateInterval(CalendarUnit::weekOfYear, *start);
        if (!week)
            continue;
        weeks[DayKey(week->start, calendar)] += day.totals.distanceM;
    }
    std::optional<Records::WeekRecord> winner;
    for (const auto& [weekStart, metres] : weeks) {
        if (!winner || metres > winner->metres)
            winner = Records::WeekRecord { weekStart, metres };
    }
    return winner;
}

} // namespace

Records fromDays(const std::vector<DayTotal>& days, std::optional<Records::ScrollSessionRecord> longestScrollSession,
    const Calendar* calendar)
{
    Records records;
    records.longestDay = best(days, [](const Totals& t) { return t.distanceM; });
    records.mostClicks = best(days, [](const Totals& t) { return double(t.clicks.total()); });
    records.mostScroll = best(days, [](const Totals& t) { return t.scrollM; });
    records.mostKeys = best(days, [](const Totals& t) { return double(t.keyPresses.value_or(0)); });
    records.longestScrollSession = std::move(longestScrollSession);
    if (calendar)
        records.bestWeek = bestWeek(days, *calendar);
    return records;
}

} // namespace stridelog::PersonalRecords
