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
    // Days come in order, so a week found for one day serves the days after
    // it up to the next week's first day without asking the calendar again.
    std::optional<std::pair<DayKey, DayKey>> week; // first day, first day of the next week
    for (const DayTotal& day : days) {
        if (!(day.totals.distanceM > 0))
            continue;
        if (!week || day.day < week->first || !(day.day < week->second)) {
            week.reset();
            const std::optional<Instant> start = day.day.startDate(calendar);
            if (!start)
                continue;
            const std::optional<DateInterval> interval = calendar.dateInterval(CalendarUnit::weekOfYear, *start);
            if (!interval)
                continue;
            week.emplace(DayKey(interval->start, calendar), DayKey(interval->end, calendar));
        }
        weeks[week->first] += day.totals.distanceM;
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
