#include "ActivityModel/Totals/PersonalRecords.h"

#include "Platform/Calendar.h"

#include <cmath>
#include <map>

namespace stridelog::PersonalRecords {

namespace {

// Keeps the first day whose value is finite, above 0 and strictly greater
// than every earlier one.
template <class Value>
std::optional<DayTotal> best(const std::vector<DayTotal>& days, Value value)
{
    std::optional<DayTotal> winner;
    double top = 0;
    for (const DayTotal& day : days) {
        const double v = value(day.totals);
        if (v > top && std::isfinite(v)) {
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
        if (!DayKey::isValid(day.day.string())) {
            weeks[day.day] += day.totals.distanceM;
            continue;
        }
        if (!week || day.day < week->first || !(day.day < week->second)) {
            week.reset();
            const std::optional<Instant> start = day.day.startDate(calendar);
            const std::optional<DateInterval> interval
                = start ? calendar.dateInterval(CalendarUnit::weekOfYear, *start) : std::nullopt;
            if (interval)
                week.emplace(DayKey(interval->start, calendar), DayKey(interval->end, calendar));
        }
        weeks[week ? week->first : day.day] += day.totals.distanceM;
    }
    std::optional<Records::WeekRecord> winner;
    for (const auto& [weekStart, metres] : weeks) {
        if (metres > 0 && (!winner || metres > winner->metres))
            winner = Records::WeekRecord { weekStart, metres };
    }
    return winner;
}

} // namespace

void considerScrollSession(std::optional<Records::ScrollSessionRecord>& best, const DayKey& day, double metres)
{
    if (metres > 0 && std::isfinite(metres) && (!best || metres > best->metres))
        best = Records::ScrollSessionRecord { day, metres };
}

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
