/*
 * Turns an evaluated month plus a list of day totals into a series with one number per calendar
 * day, and checks its length, summing, units and the mixed case. The progress has to come from the
 * engine first, since the series depends on the metric, month and part targets it holds. The
 * totals handed to dailyValues are a separate argument, so several tests evaluate an empty month
 * and still expect a filled series.
 */
#include "ChallengeFixtures.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using M = ChallengeMetric;

// The start lies before the months used here, so no target is scaled for a partial first month.
// The month need not contain the fixed clock: 2028-02 has not begun at that time and still yields
// 29 values.
ChallengeProgress progressOf(const char* month, std::vector<DayTotal> stored = {})
{
    return ChallengeEngine::evaluate(inputsFor(month, "2027-06-15T12:00:00Z", "2026-01-01", std::move(stored)));
}

using stridelog::test::shared::calendarUTC;

} // namespace

struct LengthCase {
    const char* name;
    const char* month;
    size_t days;
};

class DailyValuesLength : public testing::TestWithParam<LengthCase> { };

TEST_P(DailyValuesLength, HasOneZeroPerDayWithoutTotals)
{
    const std::vector<double> values = progressOf(GetParam().month).dailyValues({}, std::nullopt, calendarUTC);
    EXPECT_EQ(values, std::vector<double>(GetParam().days, 0.0));
}

INSTANTIATE_TEST_SUITE_P(Rows, DailyValuesLength,
    testing::Values(LengthCase { "february", "2027-02", 28 }, LengthCase { "leapFebruary", "2028-02", 29 },
        LengthCase { "june", "2027-06", 30 }, LengthCase { "january", "2027-01", 31 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DailyValues, SumsADaysEntriesAndSkipsOtherMonthsAndDaysBeforeTheStart)
{
    // June 2027 counts scroll metres.
    const ChallengeProgress p = progressOf("2027-06");
    const std::vector<double> values = p.dailyValues(
        {
            dayTotal("2027-06-09", scrolled(5)), // before the counting day
            dayTotal("2027-06-10", scrolled(2)),
            dayTotal("2027-06-10", scrolled(1.5)),
            dayTotal("2027-05-12", scrolled(9)), // another month
            dayTotal("2027-06-30", scrolled(4)),
            dayTotal("2027-06-12", scrolled(-3)), // never below 0
        },
        dayKey("2027-06-10"), calendarUTC);
    ASSERT_EQ(values.size(), 30u);
    std::vector<double> expected(30, 0.0);
    // A day sits at its number minus one. The 10th adds 2 + 1.5; the 9th precedes the start and
    // the 12th is negative, so indexes 8 and 11 stay 0.
    expected[9] = 3.5;
    expected[29] = 4;
    EXPECT_EQ(values, expected);

    // Without a counting day every day of the month counts.
    EXPECT_EQ(p.dailyValues({ dayTotal("2027-06-01", scrolled(5)) }, std::nullopt, calendarUTC)[0], 5);
}

struct MetricDayCase {
    const char* name;
    const char* month;
    Totals totals;
    // Clicks add the three buttons, 10 + 4 + 1 = 15. An active-days month gives 1 or 0 instead of
    // a distance, and exactly 500 m already counts.
    double expected;
};

class DailyValueByMetric : public testing::TestWithParam<MetricDayCase> { };

TEST_P(DailyValueByMetric, IsInTheChallengesUnit)
{
    const MetricDayCase& c = GetParam();
    const ChallengeProgress p = progressOf(c.month);
    // The third of the month, read back at index 2.
    const QString text = p.challenge.month.string() + QStringLiteral("-03");
    const DayKey day = DayKey::fromString(text).value();
    EXPECT_EQ(p.dailyValues({ { day, c.totals } }, std::nullopt, calendarUTC).at(2), c.expected);
}

// January pointer, February scroll, March clicks, April keys (alternate:
// active days), July active days.
INSTANTIATE_TEST_SUITE_P(Rows, DailyValueByMetric,
    testing::Values(MetricDayCase { "pointer", "2027-01", metres(812.5), 812.5 },
        MetricDayCase { "scroll", "2027-02", scrolled(3.25), 3.25 },
        MetricDayCase { "clicks", "2027-03", clicks(10, 4, 1), 15 },
        MetricDayCase { "activeDay500", "2027-07", metres(500), 1 },
        MetricDayCase { "activeDay499_9", "2027-07", metres(499.9), 0 },
        MetricDayCase { "alternateActiveDay", "2027-04", metres(620), 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DailyValues, KeysWithoutKeyPressesGiveZero)
{
    ChallengeInputs in = inputsFor("2027-04", "2027-04-15T12:00:00Z", "2026-01-01");
    // Must be set before evaluating: without it April resolves to its active-days alternate and
    // the metric check below stops the test.
    in.keyboardOn = true;
    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    ASSERT_EQ(p.challenge.definition.metric, M::keys);
    const std::vector<double> values = p.dailyValues(
        { dayTotal("2027-04-01", metres(9000)), dayTotal("2027-04-02", Totals(0, {}, 0, 0, int64_t(4200))) }, std::nullopt, calendarUTC);
    // The first day carries 9000 m but no key count, and its distance does not stand in for the
    // missing figure.
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 4200);
}

TEST(DailyValues, MixedShowsTheWeakestPartInTheChallengesOwnTarget)
{
    // October 2027: parts pointer 12000, scroll 2400, clicks 18000; base 1.
    // Month so far: pointer 6000 (0.5), scroll 600 (0.25), clicks 9000 (0.5).
    const std::vector<DayTotal> month { dayTotal("2027-10-01", Totals(6000, ClickTotals { 9000, 0, 0 }, 360, 1)),
        dayTotal("2027-10-02", scrolled(240)) };
    const ChallengeProgress p = ChallengeEngine::evaluate(inputsFor("2027-10", "2027-10-02T12:00:00Z", "2026-01-01", month));
    const std::vector<double> values = p.dailyValues(month, std::nullopt, calendarUTC);
    ASSERT_EQ(values.size(), 31u);
    // Scroll is weakest over the month, so it decides both days: 360 / 2400 = 0.15 and 240 / 2400
    // = 0.1, together the month's 0.25. The first day's pointer share of 0.5 is not used.
    EXPECT_DOUBLE_EQ(values[0], 360.0 / 2400 * 1);
    EXPECT_DOUBLE_EQ(values[1], 240.0 / 2400 * 1);
    EXPECT_EQ(values[2], 0);
}

TEST(DailyValues, MixedWithAllPartsAtZeroUsesTheFirstPartAndWithoutPartsGivesZeros)
{
    ChallengeProgress p = progressOf("2027-10");
    // On this day scroll would be weakest (60 / 2400 = 0.025), yet pointer is shown: the choice
    // follows the evaluated month, not the totals passed in.
    const std::vector<DayTotal> day { dayTotal("2027-10-04", Totals(1200, ClickTotals { 900, 0, 0 }, 60, 1)) };
    // All parts at 0: the first part of the map (pointer) is the weakest.
    EXPECT_DOUBLE_EQ(p.dailyValues(day, std::nullopt, calendarUTC)[3], 1200.0 / 12000 * 1);

    p.partTargets.clear();
    EXPECT_EQ(p.dailyValues(day, std::nullopt, calendarUTC), std::vector<double>(31, 0.0));
}
