// Day ranges of calendar periods and the paging of the History screen.
#include "StridelogFeatures/HeatMap/HeatMapPeriod.h"
#include "StridelogFeatures/History/HistoryModel.h"

#include "TestSupport/QtPrinters.h"

#include "Platform/TimeZone.h"
#include "TestSupport/DayKeys.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using stridelog::test::day;

using stridelog::test::shared::calendarUTC;
// Weekday 2 is Monday. The plain calendarUTC starts its weeks on Sunday, and the tests below rely
// on that difference.
const Calendar mondayFirst = calendarUTC.withFirstWeekday(2);
using stridelog::test::shared::today;

TEST(HistoryAggregationRanges, CalendarPeriods)
{
    // 2026-10-18 is a Sunday.
    EXPECT_EQ(HistoryAggregation::weekRange(day("2026-10-18"), mondayFirst),
        (DayRange { day("2026-10-12"), day("2026-10-18") }));
    // The same Sunday closes a week that starts on Monday (October 12 to 18) and opens one that
    // starts on Sunday (October 18 to 24).
    EXPECT_EQ(HistoryAggregation::weekRange(day("2026-10-18"), calendarUTC),
        (DayRange { day("2026-10-18"), day("2026-10-24") }));
    // 2024 is a leap year, so the last day has to come from the calendar and not from a fixed
    // month length.
    EXPECT_EQ(HistoryAggregation::monthRange(day("2024-02-10"), calendarUTC),
        (DayRange { day("2024-02-01"), day("2024-02-29") }));
    EXPECT_EQ(HistoryAggregation::yearRange(day("2026-10-15"), calendarUTC),
        (DayRange { day("2026-01-01"), day("2026-12-31") }));
}

TEST(HistoryAggregationRanges, RangesHoldADayWhoseMidnightIsSkipped)
{
    // Clocks went forward at midnight in Santiago on 2022-09-11.
    const Calendar santiago(*TimeZone::fromIdentifier(QStringLiteral("America/Santiago")));
    // September 11 has no 00:00 in this zone. The range must still run from the first to the last
    // day of the month without slipping by a day.
    EXPECT_EQ(HistoryAggregation::monthRange(day("2022-09-11"), santiago),
        (DayRange { day("2022-09-01"), day("2022-09-30") }));
    // Checks only that the day is inside, because this test does not set on which weekday the
    // calendar starts its weeks.
    EXPECT_TRUE(HistoryAggregation::weekRange(day("2022-09-11"), santiago).contains(day("2022-09-11")));
}

TEST(HistoryAggregationRanges, RollingWeeks)
{
    const DayRange current { day("2026-10-09"), today };
    EXPECT_EQ(HistoryAggregation::rollingWeekRange(today, today, calendarUTC), current);
    // An anchor after today is pulled back to the current week; the range never reaches past
    // today.
    EXPECT_EQ(HistoryAggregation::rollingWeekRange(day("2026-10-20"), today, calendarUTC), current);
    // October 9 is the oldest day of the current week. One day earlier, the anchor falls into the
    // block before it, October 2 to 8.
    EXPECT_EQ(HistoryAggregation::rollingWeekRange(day("2026-10-09"), today, calendarUTC), current);
    EXPECT_EQ(HistoryAggregation::rollingWeekRange(day("2026-10-08"), today, calendarUTC),
        (DayRange { day("2026-10-02"), day("2026-10-08") }));
    EXPECT_EQ(HistoryAggregation::last7DaysRange(today, calendarUTC), current);
}

TEST(HistoryPaging, WeekMonthAndDay)
{
    // Week view with anchor today−10: range today−13…today−7.
    EXPECT_EQ(HistoryModel::range(HistoryPeriod::week, day("2026-10-05"), today, calendarUTC),
        (DayRange { day("2026-10-02"), day("2026-10-08") }));
    // The step starts from the first day of the range: October 2 minus seven days is September 25,
    // and plus seven is October 9.
    EXPECT_EQ(HistoryModel::previousAnchor(HistoryPeriod::week, day("2026-10-05"), today, std::nullopt, calendarUTC),
        day("2026-09-25"));
    EXPECT_EQ(HistoryModel::nextAnchor(HistoryPeriod::week, day("2026-10-05"), today, calendarUTC), day("2026-10-09"));
    EXPECT_EQ(HistoryModel::nextAnchor(HistoryPeriod::week, today, today, calendarUTC), std::nullopt);
    // The next anchor is the first day of the next month, not the same day number a month later.
    EXPECT_EQ(HistoryModel::nextAnchor(HistoryPeriod::month, day("2026-09-10"), today, calendarUTC), day("2026-10-01"));
    EXPECT_EQ(HistoryModel::nextAnchor(HistoryPeriod::month, today, today, calendarUTC), std::nullopt);
    // Today itself can still be paged to; only days after it are out of reach.
    EXPECT_EQ(HistoryModel::nextAnchor(HistoryPeriod::day, day("2026-10-14"), today, calendarUTC), today);

    const DayKey since = day("2026-09-15");
    // The first tracking day is inside this page, so all of the previous page would lie before it.
    EXPECT_EQ(HistoryModel::previousAnchor(HistoryPeriod::month, day("2026-09-20"), today, since, calendarUTC), std::nullopt);
    EXPECT_EQ(HistoryModel::previousAnchor(HistoryPeriod::day, since, today, since, calendarUTC), std::nullopt);
    EXPECT_EQ(HistoryModel::previousAnchor(HistoryPeriod::day, day("2026-09-16"), today, since, calendarUTC), since);
    EXPECT_EQ(HistoryModel::previousAnchor(HistoryPeriod::year, today, today, std::nullopt, calendarUTC), day("2025-01-01"));
}

TEST(HistoryValues, MetricValuesAndRawTexts)
{
    // No key count is passed, so the keys metric has no value until the field is set below.
    Totals totals(1200.5, { 3, 2, 1 }, 40, 2);
    EXPECT_EQ(metricValue(HistoryMetric::clicks, totals), 6.0);
    EXPECT_EQ(metricValue(HistoryMetric::distance, totals), 1200.5);
    EXPECT_EQ(metricValue(HistoryMetric::keys, totals), std::nullopt);
    // A count of 0 is a value like any other and must not be taken for a missing one.
    totals.keyPresses = 0;
    EXPECT_EQ(metricValue(HistoryMetric::keys, totals), 0.0);
    EXPECT_EQ(fromRawValue<HistoryPeriod>(u"Week"), std::nullopt);
    EXPECT_EQ(fromRawValue<HistoryMetric>(u""), std::nullopt);
    EXPECT_EQ(fromRawValue<HistoryPeriod>(u"year"), HistoryPeriod::year);
}

TEST(HeatMapPeriodValues, RangesAndChoices)
{
    EXPECT_EQ(HeatMapPeriod::last7Days().range(today, calendarUTC), (DayRange { day("2026-10-09"), today }));
    // Both ends count: 15 days from September 16 to 30 plus 15 in October make 30.
    EXPECT_EQ(HeatMapPeriod::last30Days().range(today, calendarUTC), (DayRange { day("2026-09-16"), today }));
    EXPECT_EQ(HeatMapPeriod::day(day("2026-10-01")).range(today, calendarUTC), (DayRange { day("2026-10-01"), day("2026-10-01") }));
    // Picking today's date by hand is a different choice from the today period, so the two are
    // unequal and the picked day maps to chooseDay.
    EXPECT_FALSE(HeatMapPeriod::day(today) == HeatMapPeriod::today());
    EXPECT_EQ(heatPeriodChoice(HeatMapPeriod::day(today)), HeatPeriodChoice::chooseDay);
    EXPECT_EQ(heatPeriodChoice(HeatMapPeriod::last30Days()), HeatPeriodChoice::last30Days);
}

} // namespace
