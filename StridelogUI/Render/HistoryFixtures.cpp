/*
 * Generates a history from small constant tables, placed in the year of a given day. make fixes
 * the start of tracking first, because the monthly loop filters by it, then appends the days of
 * March to September, those of October up to today, today's hourly rows and the records. Day
 * totals are derived from a distance alone, so changing a distance table also changes clicks,
 * scroll and key presses.
 */
#include "StridelogUI/Render/HistoryFixtures.h"

#include "ActivityModel/Calendar/LocalHour.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <cmath>

namespace stridelog {

namespace {

// 15 October 2026, 11:30 UTC.
constexpr double fallbackUnixSeconds = 1792063800;

int64_t truncated(double value) { return int64_t(std::trunc(value)); }

// Counts are cut to whole numbers: 120.4 metres give 252 clicks (from 252.84) and 10 scroll
// sessions (from 10.95). All clicks go into the first field.
HourBucket bucket(const LocalHour& hour, double metres)
{
    HourBucket b;
    b.hour = hour;
    b.display = FixtureDisplays::studio().key;
    b.device = InputDevice::any;
    b.distanceM = metres;
    b.clicks = ClickTotals { truncated(metres * 2.1), 0, 0 };
    b.scrollM = metres * 0.0164;
    b.scrollSessions = truncated(metres / 11);
    return b;
}

DayTotal only(const DayKey& day, Totals totals) { return DayTotal { day, totals }; }

} // namespace

const std::array<std::pair<int, double>, 7>& HistoryFixtures::monthDistances()
{
    static const std::array<std::pair<int, double>, 7> table { {
        { 3, 2.1 }, { 4, 57.0 }, { 5, 70.3 }, { 6, 69.1 }, { 7, 52.0 }, { 8, 47.5 }, { 9, 83.6 } } };
    return table;
}

const std::array<double, 7>& HistoryFixtures::weekPattern()
{
    static constexpr std::array<double, 7> pattern { 1.15, 1.2, 1.05, 1.1, 1.0, 0.45, 0.35 };
    return pattern;
}

const std::array<double, 15>& HistoryFixtures::octoberDistances()
{
    static const std::array<double, 15> table { 2.1, 2.9, 0.6, 0.4, 2.7, 3.0, 2.4, 2.2, 3.402, 0.884, 0.421, 2.843,
        3.118, 1.962, 2.31048 };
    return table;
}

const std::array<double, 24>& HistoryFixtures::hourDistances()
{
    // Hours not set here stay 0 and get no row in make, which leaves nine rows, for hours 8 to 16.
    static const std::array<double, 24> table = [] {
        std::array<double, 24> hours {};
        hours[8] = 120.4;
        hours[9] = 310.2;
        hours[10] = 420.1;
        hours[11] = 380.3;
        hours[12] = 140.0;
        hours[13] = 260.2;
        hours[14] = 340.1;
        hours[15] = 290.1;
        hours[16] = 50.08;
        return hours;
    }();
    return table;
}

DayKey HistoryFixtures::day(int month, int day, const DayKey& inYearOf, const Calendar& calendar)
{
    DateComponents components;
    components.year = inYearOf.year();
    components.month = month;
    components.day = day;
    // Noon keeps the instant well away from both ends of the day, where clock changes could push
    // it into a neighbouring date.
    components.hour = 12;
    const Instant instant = calendar.date(components).value_or(Instant::fromUnix(fallbackUnixSeconds));
    return DayKey(instant, calendar);
}

Totals HistoryFixtures::totals(double distance, const DayKey& day, const DayKey& keysSince, bool keysOn)
{
    // For 1000 metres c is 2100, split by integer division into 2058, 26 and 7. Each part is cut
    // separately, so they need not add up to c.
    const int64_t c = truncated(distance * 2.1);
    // No value means that key presses were not counted, which is different from a count of 0. The
    // day equal to keysSince already has one.
    std::optional<int64_t> keys;
    if (keysOn && !(day < keysSince))
        keys = truncated(distance * 4.05);
    return Totals(distance, ClickTotals { (c * 98) / 100, c / 80, c / 300 }, distance * 0.0164,
        truncated(distance / 11), keys);
}

HistoryFixtures HistoryFixtures::make(const DayKey& today, const Calendar& calendar, bool keysOn, bool empty)
{
    HistoryFixtures fixtures;
    fixtures.trackingSince = day(3, 31, today, calendar);
    if (empty)
        return fixtures;
    const DayKey keysSince = day(6, 2, today, calendar);

    for (const auto& [month, kilometres] : monthDistances()) {
        const DayKey first = day(month, 1, today, calendar);
        std::vector<DayKey> counted;
        for (const DayKey& d : HistoryAggregation::days(HistoryAggregation::monthRange(first, calendar), calendar)) {
            // Removes the days before tracking began: March keeps only the 31st, so that day
            // carries the whole March distance.
            if (!(d < fixtures.trackingSince))
                counted.push_back(d);
        }
        if (counted.empty())
            continue;
        const double perDay = kilometres * 1000 / double(counted.size());
        for (size_t i = 0; i < counted.size(); ++i) {
            // Dividing by 0.9, the mean of the pattern, keeps the month's total when the counted
            // days form whole groups of seven. Otherwise it is approximate: April has 1900 metres
            // per day, its first day gets 1.15 * 1900 / 0.9, about 2428, and its 30 days add up to
            // about 58.2 km instead of 57. The index is the position among counted days, not the
            // weekday.
            const double distance = weekPattern()[i % 7] * perDay / 0.9;
            fixtures.days.push_back(only(counted[i], totals(distance, counted[i], keysSince, keysOn)));
        }
    }

    for (int n = 1; n <= 15; ++n) {
        const DayKey d = day(10, n, today, calendar);
        // Days come in ascending order, so the first one after today ends the loop; if today is 10
        // October, ten entries are added.
        if (d > today)
            break;
        fixtures.days.push_back(only(d, totals(octoberDistances()[size_t(n - 1)] * 1000, d, keysSince, keysOn)));
    }

    if (const std::optional<Instant> start = today.startDate(calendar)) {
        const DateComponents date = calendar.components(*start);
        for (int h = 0; h < 24; ++h) {
            const double metres = hourDistances()[size_t(h)];
            if (!(metres > 0))
                continue;
            DateComponents at;
            at.year = date.year;
            at.month = date.month;
            at.day = date.day;
            at.hour = h;
            // The middle of the hour stands for the whole hour when its LocalHour is looked up.
            at.minute = 30;
            at.second = 0;
            const std::optional<Instant> instant = calendar.date(at);
            // A skipped local time moves forward into another hour: no row.
            if (!instant || calendar.component(CalendarUnit::hour, *instant) != h)
                continue;
            fixtures.buckets.push_back(bucket(LocalHour::containing(*instant, calendar), metres));
        }
    }

    // The records are constants and are not computed from the days above: 3 June holds 6820 metres
    // here but only about 2690 in the generated days. Changing the tables does not update them.
    Records& r = fixtures.records;
    r.longestDay = only(day(6, 3, today, calendar), Totals(6820, ClickTotals::zero(), 0, 0));
    r.mostClicks = only(day(9, 21, today, calendar), Totals(0, ClickTotals { 11204, 0, 0 }, 0, 0));
    r.mostScroll = only(day(5, 8, today, calendar), Totals(0, ClickTotals::zero(), 142.6, 0));
    if (keysOn)
        r.mostKeys = only(day(9, 30, today, calendar), Totals(0, ClickTotals::zero(), 0, 0, 24318));
    r.longestScrollSession = Records::ScrollSessionRecord { day(7, 12, today, calendar), 18.4 };
    // The week is stored by its first day, which depends on where the calendar starts a week, so
    // it need not be 21 September itself.
    r.bestWeek = Records::WeekRecord {
        HistoryAggregation::weekRange(day(9, 21, today, calendar), calendar).lower, 27900 };
    return fixtures;
}

} // namespace stridelog
