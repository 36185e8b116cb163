// Bars per hour, day and month from stored rows, and their sums.
#include "StridelogFeatures/History/HistoryAggregation.h"

#include "ScreenRows.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::calendarUTC;

// The rows are chosen so that each rule of the hour bars shows in a different slot: adding up,
// filtering by day, pulling odd hours into range, and key presses that are absent rather than
// zero.
TEST(HistoryHours, TwentyFourBarsFromTheRowsOfTheDay)
{
    const std::vector<HourBucket> buckets {
        bucket(filedHour("2026-10-15", 9), 10, { 1, 0, 0 }, 0.5, 1, "uuid:A"),
        bucket(filedHour("2026-10-15", 9), 5, { 0, 2, 0 }, 0, 0, "uuid:B"), // another display, same hour
        bucket(filedHour("2026-10-14", 9), 99), // another day
        bucket(LocalHour(at("2026-10-15T23:00:00Z"), 0, dayKey("2026-10-15"), 25), 3), // out of range: hour 23
        bucket(LocalHour(at("2026-10-15T00:00:00Z"), 0, dayKey("2026-10-15"), -1), 4), // out of range: hour 0
    };
    const std::vector<KeyHour> keys {
        keyHour(filedHour("2026-10-15", 9), 40),
        keyHour(filedHour("2026-10-15", 11), -5), // adds nothing, but the count is present
        keyHour(filedHour("2026-10-16", 9), 7),
    };
    // Only the key rows of 15 October count, so the 7 presses of the 16th appear in neither the
    // bars nor the sum.
    const std::vector<HourBar> bars = HistoryAggregation::hoursOfDay(buckets, keys, dayKey("2026-10-15"), calendarUTC);
    // An assertion that stops the test, because the lines below index up to bar 23.
    ASSERT_EQ(bars.size(), 24u);
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].hour, int64_t(i));
    // Both displays fall into one bar: 10 + 5 = 15 m, and the click counts add field by field to {
    // 1, 2, 0 }.
    EXPECT_EQ(bars[9].totals, Totals(15, { 1, 2, 0 }, 0.5, 1, 40));
    // The -5 is raised to 0 but the row still marks the hour as counted. Bar 10 has no key row at
    // all and must stay without a value, so that "no presses" and "not recorded" remain distinct.
    EXPECT_EQ(bars[11].totals.keyPresses, 0);
    EXPECT_EQ(bars[10].totals.keyPresses, std::nullopt);
    EXPECT_EQ(bars[23].totals.distanceM, 3);
    EXPECT_EQ(bars[0].totals.distanceM, 4);
    // 10 + 5 + 3 + 4 = 22 m. Hours without a key count do not make the sum absent: 40 and 0 give
    // 40.
    EXPECT_EQ(HistoryAggregation::sum(bars), Totals(22, { 1, 2, 0 }, 0.5, 1, 40));
}

// Every real hour of a daylight-saving day filed by the calendar, 1 m each.
std::vector<HourBucket> everyHourOf(const char* firstHour, int realHours, const Calendar& calendar)
{
    std::vector<HourBucket> rows;
    const Instant start = at(firstHour);
    // Steps in elapsed seconds rather than local hours, so the calendar alone decides which local
    // hour each row gets. A skipped hour gets no row and a repeated one gets two.
    for (int i = 0; i < realHours; ++i)
        rows.push_back(bucket(LocalHour::containing(start + i * 3600.0, calendar), 1));
    return rows;
}

TEST(HistoryHours, DaylightSavingDaysKeepTwentyFourBars)
{
    // Local midnight is 22:00 UTC before the spring change (UTC+2) and 21:00 UTC before the autumn
    // one (UTC+3), which is why the two start instants differ.
    const Calendar bucharest = calendarIn("Europe/Bucharest");
    // 29 March 2026: 03:00 is skipped, the day has 23 hours.
    const std::vector<HourBar> spring = HistoryAggregation::hoursOfDay(
        everyHourOf("2026-03-28T22:00:00Z", 23, bucharest), {}, dayKey("2026-03-29"), bucharest);
    ASSERT_EQ(spring.size(), 24u);
    // The skipped hour keeps an empty bar, so a bar's index still equals its local hour after the
    // change.
    EXPECT_EQ(spring[3].totals.distanceM, 0);
    EXPECT_EQ(HistoryAggregation::sum(spring).distanceM, 23);
    // 25 October 2026: 03:00 runs twice, the day has 25 hours; both runs share a bar.
    const std::vector<HourBar> autumn = HistoryAggregation::hoursOfDay(
        everyHourOf("2026-10-24T21:00:00Z", 25, bucharest), {}, dayKey("2026-10-25"), bucharest);
    ASSERT_EQ(autumn.size(), 24u);
    // Rows 3 and 4, at 00:00 and 01:00 UTC, both read 03:00 local time. Row 5 is then 04:00, so
    // bar 4 is back to 1 m.
    EXPECT_EQ(autumn[3].totals.distanceM, 2);
    EXPECT_EQ(autumn[4].totals.distanceM, 1);
    EXPECT_EQ(HistoryAggregation::sum(autumn).distanceM, 25);
}

TEST(HistoryDays, DayTotalsKeepKeyPressesAbsentWithoutKeyHours)
{
    const std::vector<HourBucket> buckets {
        bucket(filedHour("2026-10-15", 9), 10),
        bucket(filedHour("2026-10-14", 9), 5),
        bucket(filedHour("2026-10-15", 10), 1),
    };
    const std::vector<KeyHour> keys { keyHour(filedHour("2026-10-16", 3), 0) };
    // A day appears if either list mentions it, and the result is in day order although the
    // buckets are not.
    const std::vector<DayTotal> days = HistoryAggregation::dayTotals(buckets, keys);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0], (DayTotal { dayKey("2026-10-14"), Totals(5, {}, 0, 0) }));
    EXPECT_EQ(days[1], (DayTotal { dayKey("2026-10-15"), Totals(11, {}, 0, 0) }));
    // A key row with 0 presses is enough to create the day, with a key count of 0 instead of an
    // absent one.
    EXPECT_EQ(days[2], (DayTotal { dayKey("2026-10-16"), Totals(0, {}, 0, 0, 0) }));
    EXPECT_EQ(HistoryAggregation::dayTotal(buckets, keys, dayKey("2026-10-15")), days[1]);
    // A day that has no rows still yields a total carrying the requested day.
    EXPECT_EQ(HistoryAggregation::dayTotal(buckets, keys, dayKey("2026-10-20")),
        (DayTotal { dayKey("2026-10-20"), Totals::zero() }));
}

TEST(HistoryDays, DayBarsCoverEveryDayOfTheRange)
{
    const std::vector<DayTotal> rows {
        dayTotal("2026-10-13", 2),
        dayTotal("2026-10-13", 3, 0, 0, 4), // a second row of the same day adds up
        dayTotal("2026-10-01", 100), // outside the range
    };
    // Both ends belong to the range, so the 12th to the 14th makes three bars.
    const DayRange range { dayKey("2026-10-12"), dayKey("2026-10-14") };
    const std::vector<DayBar> bars = HistoryAggregation::dayBars(rows, range, calendarUTC);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0], (DayBar { dayKey("2026-10-12"), Totals::zero() }));
    // 2 + 3 = 5 m. The first row has no key count and the second has 4, so the merged count is 4.
    EXPECT_EQ(bars[1], (DayBar { dayKey("2026-10-13"), Totals(5, {}, 0, 0, 4) }));
    EXPECT_EQ(bars[2], (DayBar { dayKey("2026-10-14"), Totals::zero() }));
    // This overload filters by the range itself, which keeps out the 100 m of 1 October.
    EXPECT_EQ(HistoryAggregation::sum(rows, range), Totals(5, {}, 0, 0, 4));
    EXPECT_EQ(HistoryAggregation::sum(std::vector<DayBar> {}), Totals::zero());

    // A range that holds both daylight-saving days of 2026 in Bucharest.
    const Calendar bucharest = calendarIn("Europe/Bucharest");
    // Days are counted by the calendar, so the 23-hour 29 March is neither dropped nor doubled.
    EXPECT_EQ(HistoryAggregation::days({ dayKey("2026-03-28"), dayKey("2026-03-30") }, bucharest).size(), 3u);
    // The given day is the last of the seven: 21 to 27 October, across the 25-hour day.
    EXPECT_EQ(HistoryAggregation::last7Days({}, dayKey("2026-10-27"), bucharest).front().day, dayKey("2026-10-21"));

    // The range spans 730 days, but the list is cut at 400, counted from the lower end: 365 days
    // reach the end of 2025, and 35 more end on 4 February 2026.
    const std::vector<DayKey> long_ = HistoryAggregation::days({ dayKey("2025-01-01"), dayKey("2026-12-31") }, calendarUTC);
    ASSERT_EQ(long_.size(), 400u);
    EXPECT_EQ(long_.back(), dayKey("2026-02-04"));
}

TEST(HistoryDays, WeekBarsFollowTheCalendarsFirstWeekday)
{
    const std::vector<DayTotal> rows { dayTotal("2026-10-18", 7) }; // a Sunday
    // Weekday 2 is Monday, so the Sunday closes the week that began on the 12th. With the
    // unchanged calendar the same Sunday opens its week.
    const std::vector<DayBar> monday = HistoryAggregation::daysOfWeek(rows, dayKey("2026-10-18"), calendarUTC.withFirstWeekday(2));
    ASSERT_EQ(monday.size(), 7u);
    EXPECT_EQ(monday.front().day, dayKey("2026-10-12"));
    EXPECT_EQ(monday.back(), (DayBar { dayKey("2026-10-18"), Totals(7, {}, 0, 0) }));
    const std::vector<DayBar> sunday = HistoryAggregation::daysOfWeek(rows, dayKey("2026-10-18"), calendarUTC);
    ASSERT_EQ(sunday.size(), 7u);
    EXPECT_EQ(sunday.front(), (DayBar { dayKey("2026-10-18"), Totals(7, {}, 0, 0) }));
    // The rows are all from October, yet February still gets a bar for each of its 28 days.
    EXPECT_EQ(HistoryAggregation::daysOfMonth(rows, dayKey("2026-02-10"), calendarUTC).size(), 28u);
}

TEST(HistoryMonths, TwelveBarsOfTheYear)
{
    const std::vector<DayTotal> rows {
        dayTotal("2026-01-31", 1),
        dayTotal("2026-02-01", 2),
        dayTotal("2026-02-28", 3),
        dayTotal("2025-12-31", 50),
    };
    // The day only selects the year; its month and day of month do not limit the bars.
    const std::vector<MonthBar> months = HistoryAggregation::monthsOfYear(rows, dayKey("2026-06-15"), calendarUTC);
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months[0].firstDay, dayKey("2026-01-01"));
    EXPECT_EQ(months[0].totals.distanceM, 1);
    // 2 + 3 = 5 m. 31 January stays in the bar before, so the split falls exactly between the two
    // adjacent days.
    EXPECT_EQ(months[1].totals.distanceM, 5);
    // month() counts from 1 while the bars are indexed from 0.
    EXPECT_EQ(months[1].month(), 2);
    EXPECT_EQ(months[11].firstDay, dayKey("2026-12-01"));
    EXPECT_EQ(months[11].totals, Totals::zero());
    // 1 + 2 + 3 = 6 m; the 50 m of 31 December 2025 belong to another year.
    EXPECT_EQ(HistoryAggregation::sum(months).distanceM, 6);
}

TEST(HistoryDays, TotalsByDayMergesAndSorts)
{
    const std::vector<DayTotal> merged = HistoryAggregation::totalsByDay({
        dayTotal("2026-10-15", 1),
        dayTotal("2026-10-13", 2),
        dayTotal("2026-10-15", 3, 1),
    });
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].day, dayKey("2026-10-13"));
    // The two rows of the 15th were not adjacent in the input, and still merge: 1 + 3 = 4 m, with
    // the 1 of the second row kept.
    EXPECT_EQ(merged[1], dayTotal("2026-10-15", 4, 1));
}

} // namespace
