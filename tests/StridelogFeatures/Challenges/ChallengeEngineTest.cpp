/*
 * Resolves a month's challenge, settles its targets, and turns day totals into a value, a level,
 * reached days and a pace, with the numbers worked out by hand. The tests go from single steps
 * (rounding, first-month scaling, month length) to whole evaluations built with inputsFor. An
 * evaluation can be written out as a result row and fed back as the previous row, which is how
 * targets and levels persist from one run to the next. The later tests check that loop, and that
 * evaluating over a reused progress equals evaluating afresh.
 */
#include "ChallengeFixtures.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using M = ChallengeMetric;
using stridelog::test::kInf;

// Builds a challenge by hand so that the scaling tests can pick their own metric and targets,
// independent of the catalogue's figures for that month. Fields not set here keep their defaults.
ResolvedChallenge custom(ChallengeMetric metric, double base, double stretch, const char* month)
{
    ResolvedChallenge challenge;
    challenge.id = QStringLiteral("custom");
    challenge.month = monthKey(month);
    challenge.definition.id = QStringLiteral("custom");
    challenge.definition.metric = metric;
    challenge.definition.base.value = base;
    challenge.definition.stretch.value = stretch;
    return challenge;
}

} // namespace

struct RoundedCase {
    const char* name;
    double value;
    ChallengeMetric metric;
    double expected;
};

class RoundedTarget : public testing::TestWithParam<RoundedCase> { };

// Ordinary metrics keep two significant digits, so the step grows with the value: 1234 becomes
// 1200, while 0.0456 becomes 0.046. Active days round to whole days with a minimum of 1. Negative,
// infinite and NaN input gives 0 for the pointer metric.
TEST_P(RoundedTarget, KeepsTwoSignificantDigitsOrWholeDays)
{
    const RoundedCase& c = GetParam();
    // The comparison is exact, so a result such as 0.046 has to be the same double as the literal,
    // without an error in the last bit.
    EXPECT_EQ(ChallengeEngine::roundedTarget(c.value, c.metric), c.expected);
}

// 1250 tells rounding half away from zero (1300) from rounding half to even (1200). 99.5 must
// carry into a third digit and give 100. 123.4 active days stay 123, where the two-digit rule
// would give 120.
INSTANTIATE_TEST_SUITE_P(Rows, RoundedTarget,
    testing::Values(RoundedCase { "down", 1234, M::pointer, 1200 }, RoundedCase { "halfAwayFromZero", 1250, M::clicks, 1300 },
        RoundedCase { "belowOne", 0.0456, M::scroll, 0.046 }, RoundedCase { "carriesToNextPower", 99.5, M::pointer, 100 },
        RoundedCase { "marathonShare", 29536.5, M::pointer, 30000 }, RoundedCase { "twoDigitsStay", 47, M::keys, 47 },
        RoundedCase { "singleDigit", 7.25, M::clicks, 7.3 }, RoundedCase { "zero", 0, M::pointer, 0 },
        RoundedCase { "negative", -1234, M::pointer, 0 },
        RoundedCase { "notANumber", std::numeric_limits<double>::quiet_NaN(), M::pointer, 0 },
        RoundedCase { "infinite", kInf, M::pointer, 0 }, RoundedCase { "daysAtLeastOne", 0.3, M::activeDays, 1 },
        RoundedCase { "daysWhole", 7.74, M::activeDays, 8 }, RoundedCase { "daysHalf", 12.5, M::activeDays, 13 },
        RoundedCase { "daysNotTwoDigits", 123.4, M::activeDays, 123 }),
    [](const auto& info) { return std::string(info.param.name); });

struct FirstMonthCase {
    const char* name;
    const char* zone;
    ChallengeMetric metric;
    double base;
    // For active days the result is also capped at the days left: from 20 January, 12 days remain,
    // so 40 × 12 / 31 = 15.5 becomes 12, while the base of 20 gives 7.7 and rounds to 8.
    double stretch;
    const char* month;
    // First counted day. It is included in the days left, so the 25th of a 31-day month leaves
    // seven.
    const char* since;
    ChallengeEngine::AppliedTargets expected;
};

void PrintTo(const ChallengeEngine::AppliedTargets& t, std::ostream* os)
{
    *os << "{base " << t.base << ", stretch " << t.stretch << (t.partial ? ", partial}" : "}");
}

class FirstMonthTargets : public testing::TestWithParam<FirstMonthCase> { };

// Seven days left is the last case that scales: from 25 January, 42195 × 7 / 31 = 9528 rounds to
// 9500. From the 26th only six remain, and the full targets come back with partial false. A start
// on the first or in an earlier month also leaves them whole.
TEST_P(FirstMonthTargets, ScaleToTheDaysLeftWithAtLeastSevenDays)
{
    const FirstMonthCase& c = GetParam();
    const ResolvedChallenge challenge = custom(c.metric, c.base, c.stretch, c.month);
    // The zone must not change the share, because whole calendar days are counted and not hours.
    // Berlin's last seven days of October 2027 hold 169 of the month's 745 hours, which would
    // round to 9600 instead of 9500.
    EXPECT_EQ(ChallengeEngine::appliedTargets(challenge, challenge.month, dayKey(c.since), calendarIn(c.zone)), c.expected);
}

// 42195 m and 100000 m are pro-rated by days left ÷ days of the month, then
// kept to two significant digits.
INSTANTIATE_TEST_SUITE_P(Rows, FirstMonthTargets,
    testing::Values(
        FirstMonthCase { "thirtyDaysFromThe10th", "UTC", M::pointer, 42195, 100000, "2027-06", "2027-06-10", { 30000, 70000, true } },
        FirstMonthCase { "thirtyOneDaysFromThe25th", "UTC", M::pointer, 42195, 100000, "2027-01", "2027-01-25", { 9500, 23000, true } },
        FirstMonthCase { "thirtyOneDaysFromThe26th", "UTC", M::pointer, 42195, 100000, "2027-01", "2027-01-26", { 42195, 100000, false } },
        FirstMonthCase { "februaryFromThe22nd", "UTC", M::pointer, 42195, 100000, "2027-02", "2027-02-22", { 11000, 25000, true } },
        FirstMonthCase { "februaryFromThe23rd", "UTC", M::pointer, 42195, 100000, "2027-02", "2027-02-23", { 42195, 100000, false } },
        FirstMonthCase { "leapFebruaryFromThe23rd", "UTC", M::pointer, 42195, 100000, "2028-02", "2028-02-23", { 10000, 24000, true } },
        FirstMonthCase { "fromTheFirst", "UTC", M::pointer, 42195, 100000, "2027-06", "2027-06-01", { 42195, 100000, false } },
        FirstMonthCase { "startedTheMonthBefore", "UTC", M::pointer, 42195, 100000, "2027-06", "2027-05-20", { 42195, 100000, false } },
        FirstMonthCase { "springForwardMonthBerlin", "Europe/Berlin", M::pointer, 42195, 100000, "2027-03", "2027-03-10", { 30000, 71000, true } },
        FirstMonthCase { "fallBackMonthBerlin", "Europe/Berlin", M::pointer, 42195, 100000, "2027-10", "2027-10-25", { 9500, 23000, true } },
        FirstMonthCase { "fromTheChangeDayNewYork", "America/New_York", M::pointer, 42195, 100000, "2027-03", "2027-03-14", { 25000, 58000, true } },
        FirstMonthCase { "fallBackMonthSydney", "Australia/Sydney", M::pointer, 42195, 100000, "2027-04", "2027-04-04", { 38000, 90000, true } },
        FirstMonthCase { "activeDaysWholeAndCapped", "UTC", M::activeDays, 20, 40, "2027-01", "2027-01-20", { 8, 12, true } },
        FirstMonthCase { "activeDaysSevenLeft", "UTC", M::activeDays, 10, 30, "2027-01", "2027-01-25", { 2, 7, true } },
        FirstMonthCase { "stretchNeverBelowBase", "UTC", M::clicks, 1000, 1040, "2027-01", "2027-01-25", { 230, 230, true } }),
    [](const auto& info) { return std::string(info.param.name); });

struct DaysCase {
    const char* name;
    const char* month;
    const char* zone;
    int64_t expected;
};

class DaysInMonth : public testing::TestWithParam<DaysCase> { };

TEST_P(DaysInMonth, CountsTheCalendarMonth)
{
    const DaysCase& c = GetParam();
    const MonthKey month = MonthKey::fromString(QString::fromLatin1(c.month)).value_or(MonthKey(DayKey()));
    EXPECT_EQ(ChallengeEngine::daysInMonth(month, calendarIn(c.zone)), c.expected);
}

// 2100 is no leap year because it divides by 100 but not by 400; 2000 divides by both and is one.
// The Berlin months last 743 and 745 hours but still count 31 days, so the length cannot come from
// rounding down elapsed hours.
INSTANTIATE_TEST_SUITE_P(Rows, DaysInMonth,
    testing::Values(DaysCase { "february", "2027-02", "UTC", 28 }, DaysCase { "leapFebruary", "2028-02", "UTC", 29 },
        DaysCase { "centuryFebruary", "2100-02", "UTC", 28 }, DaysCase { "fourHundredFebruary", "2000-02", "UTC", 29 },
        DaysCase { "april", "2027-04", "UTC", 30 }, DaysCase { "springForward", "2027-03", "Europe/Berlin", 31 },
        DaysCase { "fallBack", "2027-10", "Europe/Berlin", 31 }, DaysCase { "farEast", "2027-12", "Pacific/Kiritimati", 31 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DaysInMonthFallback, AMalformedMonthGivesThirty)
{
    // Only a day key can carry a malformed month: its first seven characters.
    const Calendar utc(TimeZone::utc());
    // The calendar version always returns a usable number, so it falls back to 30 here.
    EXPECT_EQ(ChallengeEngine::daysInMonth(MonthKey(DayKey()), utc), 30);
    EXPECT_EQ(ChallengeEngine::daysInMonthByDayKeys(monthKey("2028-02")), 29);
    // The day-key version reports the malformed month as no value, so its caller has to handle
    // that case.
    EXPECT_EQ(ChallengeEngine::daysInMonthByDayKeys(MonthKey(DayKey())), std::nullopt);
}

TEST(ChallengeEvaluation, FirstMonthThroughTheCatalogue)
{
    // January 2027 is a pointer month of 14 km (33 km stretch); counting from
    // the 10th leaves 22 of 31 days.
    ChallengeInputs in = inputsFor("2027-01", "2027-01-20T12:00:00Z", "2027-01-10");
    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.challenge.id, QStringLiteral("2027-01"));
    // 14000 × 22 / 31 = 9935 becomes 9900, and 33000 × 22 / 31 = 23419 becomes 23000.
    EXPECT_EQ(p.targets, (ChallengeTargets { 9900, 23000 }));
    EXPECT_TRUE(p.isPartial);
    EXPECT_FALSE(p.firstChallengeStarts);
    // The even split runs over the 22 days from the 10th: 10.5 days by noon of the 20th.
    EXPECT_DOUBLE_EQ(p.evenSplitValue, 10.5 * 9900 / 22);
    // Today is included: the 20th to the 31st are 12 days.
    EXPECT_EQ(p.daysLeft, 12);

    // Tracking that began later than challenges is the counting start.
    in.challengesSince = dayKey("2026-11-02");
    // The later of the two start dates wins, so moving only the challenge start back to November
    // leaves the targets scaled from 10 January.
    EXPECT_EQ(ChallengeEngine::evaluate(in).targets, (ChallengeTargets { 9900, 23000 }));
}

// Counting from 26 January leaves six days, one short of the minimum. The month then gives no
// level, and the first challenge is announced for 1 February.
TEST(ChallengeEvaluation, TooShortAFirstMonthWaitsForTheNextMonth)
{
    const ChallengeInputs in = inputsFor("2027-01", "2027-01-28T12:00:00Z", "2027-01-26",
        { dayTotal("2027-01-26", metres(50000)), dayTotal("2027-01-27", metres(50000)) });
    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.firstChallengeStarts, dayKey("2027-02-01"));
    // The 100000 m are well past the 33000 m stretch target, so only the waiting state holds the
    // level at none.
    EXPECT_EQ(p.level, ChallengeLevel::none);
    EXPECT_FALSE(p.baseReachedDay);
    EXPECT_EQ(p.targets, (ChallengeTargets { 14000, 33000 }));
    EXPECT_FALSE(p.isPartial);
    // The metres are still added up and reported, although they earn nothing this month.
    EXPECT_EQ(p.value, 100000);
}

TEST(ChallengeEvaluation, CountsStoredRowsOnceAndLetTodayReplaceItsStoredFigures)
{
    ChallengeInputs in = inputsFor("2027-01", "2027-01-20T12:00:00Z", "2027-01-10",
        {
            dayTotal("2027-01-09", metres(5000)), // before the counting start
            dayTotal("2026-12-31", metres(7000)), // another month
            dayTotal("2027-01-10", metres(3000)),
            dayTotal("2027-01-10", metres(3000)), // a second row of the same day adds up
            dayTotal("2027-01-20", metres(1000)), // replaced by the live total
        });
    // The live total takes the place of the 1000 m stored for the same day. The sum is 3000 + 3000
    // + 4500 = 10500; adding both figures would give 11500.
    in.today = dayTotal("2027-01-20", metres(4500));
    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.value, 10500);
    EXPECT_DOUBLE_EQ(p.fractionOfBase, 10500.0 / 9900);
    EXPECT_EQ(p.level, ChallengeLevel::base);
    // After the 10th the running total is 6000, so the 9900 base is passed only with the live day.
    EXPECT_EQ(p.baseReachedDay, dayKey("2027-01-20"));
    EXPECT_FALSE(p.stretchReachedDay);
    // The even split by noon of the 20th is 10.5 × 9900 / 22 = 4725, which puts the value 5775
    // ahead.
    EXPECT_DOUBLE_EQ(p.aheadByValue, 10500 - 10.5 * 9900 / 22);

    // A live total of a day outside the month adds nothing.
    in.today = dayTotal("2027-02-01", metres(99999));
    // With no live total for the 20th any more, its stored 1000 m count again: 6000 + 1000.
    EXPECT_EQ(ChallengeEngine::evaluate(in).value, 7000);
}

TEST(ChallengeEvaluation, DaysAddUpInDayOrderWhateverTheOrderOfTheRows)
{
    // Rows out of order, and a live day between two stored ones: the base
    // (9,900 m) is reached on the 15th, when the running total in day order
    // passes it, not on the day the rows' own order would pass it.
    ChallengeInputs in = inputsFor("2027-01", "2027-01-20T12:00:00Z", "2027-01-10",
        {
            dayTotal("2027-01-15", metres(3000)),
            dayTotal("2027-01-11", metres(4000)),
            dayTotal("2027-01-13", metres(500)), // replaced by the live total
            dayTotal("2027-01-11", metres(2000)),
        });
    // In day order the total runs 6000 on the 11th, 8000 on the 13th and 11000 on the 15th. Adding
    // in row order would pass 9900 at the second row of the 11th and record the wrong day.
    in.today = dayTotal("2027-01-13", metres(2000));
    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.value, 11000);
    EXPECT_EQ(p.baseReachedDay, dayKey("2027-01-15"));

    // The same rows with a live day of its own after them all: the 13th
    // keeps its stored 500 m, and the base is passed on the live day.
    in.today = dayTotal("2027-01-16", metres(1000));
    const ChallengeProgress later = ChallengeEngine::evaluate(in);
    // Now 6000 + 500 + 3000 = 9500 stays below the base until the live 1000 m bring it to 10500 on
    // the 16th.
    EXPECT_EQ(later.value, 10500);
    EXPECT_EQ(later.baseReachedDay, dayKey("2027-01-16"));
}

TEST(ChallengeEvaluation, AStoredRowKeepsItsTargetsAndTheLevelNeverDrops)
{
    ChallengeInputs in = inputsFor("2027-01", "2027-01-20T12:00:00Z", "2027-01-10", { dayTotal("2027-01-11", metres(100)) });
    ChallengeResult row;
    row.month = monthKey("2027-01");
    row.challengeID = QStringLiteral("2027-01");
    row.level = ChallengeLevel::stretch;
    row.baseReachedDay = dayKey("2027-01-05");
    // These differ on purpose from the 9900 and 23000 that scaling would give, so the check shows
    // where the targets came from.
    row.targetBase = 20000;
    row.targetStretch = 40000;
    row.partial = false;
    in.previous = row;

    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.targets, (ChallengeTargets { 20000, 40000 }));
    EXPECT_FALSE(p.isPartial);
    // 100 m alone would earn no level; the recorded level acts as a lower bound for the new one.
    EXPECT_EQ(p.level, ChallengeLevel::stretch);
    EXPECT_EQ(p.baseReachedDay, dayKey("2027-01-05"));
    // The row has no stretch day: the reference day (today) stands in.
    EXPECT_EQ(p.stretchReachedDay, dayKey("2027-01-20"));
    EXPECT_EQ(p.value, 100);

    // The row written from it keeps the level and days, so it cannot go back.
    const ChallengeResult written = ChallengeEngine::result(p, in.month, false);
    EXPECT_EQ(written.level, ChallengeLevel::stretch);
    EXPECT_EQ(written.baseReachedDay, dayKey("2027-01-05"));
    in.previous = written;
    // With no days left to count, the level can come only from the row that was just written.
    in.storedDays.clear();
    EXPECT_EQ(ChallengeEngine::evaluate(in).level, ChallengeLevel::stretch);
    EXPECT_EQ(ChallengeEngine::evaluate(in).stretchReachedDay, dayKey("2027-01-20"));
}

TEST(ChallengeEvaluation, ARowOfAnotherChallengeIsIgnored)
{
    // April 2027 counts keys; without key counting its keyboard-free
    // alternate applies and the keys row does not.
    ChallengeInputs in = inputsFor("2027-04", "2027-04-20T12:00:00Z", "2026-01-01");
    ChallengeResult row;
    row.month = monthKey("2027-04");
    // The row has to match the resolved challenge by id as well as by month. With keys off the id
    // is 2027-04-alt, so neither the level nor the targets 5 and 6 are taken over.
    row.challengeID = QStringLiteral("2027-04");
    row.metric = M::keys;
    row.level = ChallengeLevel::stretch;
    row.targetBase = 5;
    row.targetStretch = 6;
    in.previous = row;
    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.challenge.id, QStringLiteral("2027-04-alt"));
    EXPECT_EQ(p.level, ChallengeLevel::none);
    EXPECT_EQ(p.targets, (ChallengeTargets { 14, 21 }));

    in.keyboardOn = true;
    // Turning keys on resolves the month to 2027-04 again, and the same row applies although no
    // key was counted.
    EXPECT_EQ(ChallengeEngine::evaluate(in).level, ChallengeLevel::stretch);
    // A row of another month never applies.
    in.previous->month = monthKey("2027-03");
    // The challenge id still matches here, so the month alone rules the row out.
    EXPECT_EQ(ChallengeEngine::evaluate(in).level, ChallengeLevel::none);
}

TEST(ChallengeEvaluation, AZeroBaseIsReachedOnTheFirstCountedDayOnly)
{
    ChallengeInputs in = inputsFor("2027-01", "2027-01-20T12:00:00Z", "2026-01-01");
    ChallengeResult row;
    row.month = monthKey("2027-01");
    row.challengeID = QStringLiteral("2027-01");
    in.previous = row; // targets 0 and 0

    // The value 0 already equals the target 0, but without a counted day there is no day on which
    // it could be reached.
    EXPECT_EQ(ChallengeEngine::evaluate(in).level, ChallengeLevel::none);
    in.storedDays = { dayTotal("2027-01-05", metres(10)), dayTotal("2027-01-03", metres(0)) };
    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.level, ChallengeLevel::stretch);
    // The 3rd is the earliest counted day, although it was listed second and holds 0 m. Having a
    // row for the day is enough.
    EXPECT_EQ(p.baseReachedDay, dayKey("2027-01-03"));
    // A zero base yields fraction 0 in place of a division by zero, even though 10 m were counted.
    EXPECT_EQ(p.fractionOfBase, 0);
}

struct ActiveDayCase {
    const char* name;
    double metres;
    double expected;
};

class ActiveDay : public testing::TestWithParam<ActiveDayCase> { };

// The value is a number of days, not metres: 42000 m on one day still counts as 1. A NaN distance
// does not reach the minimum and counts as 0.
TEST_P(ActiveDay, CountsADayOfAtLeastTheMinimumDistance)
{
    // July 2027: active days with the 500 m minimum.
    const ChallengeInputs in = inputsFor("2027-07", "2027-07-20T12:00:00Z", "2026-01-01",
        { dayTotal("2027-07-02", metres(GetParam().metres)) });
    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.challenge.definition.metric, M::activeDays);
    EXPECT_EQ(p.value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ActiveDay,
    testing::Values(ActiveDayCase { "exactly500", 500, 1 }, ActiveDayCase { "just499_9", 499.9, 0 },
        ActiveDayCase { "notANumber", std::numeric_limits<double>::quiet_NaN(), 0 }, ActiveDayCase { "long", 42000, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChallengeEvaluation, AMixedChallengeFollowsItsWeakestPart)
{
    // October 2027: 12 km pointer, 2.4 km scroll and 18000 clicks together.
    ChallengeInputs in = inputsFor("2027-10", "2027-10-20T12:00:00Z", "2026-01-01",
        { dayTotal("2027-10-01", Totals(12000, ClickTotals { 18000, 0, 0 }, 1200, 3)) });
    ChallengeProgress p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.partTargets.at(M::pointer), (ChallengeTargets { 12000, 24000 }));
    EXPECT_EQ(p.partTargets.at(M::scroll), (ChallengeTargets { 2400, 4800 }));
    EXPECT_EQ(p.partTargets.at(M::clicks), (ChallengeTargets { 18000, 36000 }));
    // The smallest share decides: pointer 12000 / 12000 = 1, clicks 18000 / 18000 = 1, scroll 1200
    // / 2400 = 0.5. Against the stretch targets scroll gives 1200 / 4800 = 0.25. Surplus in one
    // part cannot make up for another.
    EXPECT_EQ(p.fractionOfBase, 0.5);
    EXPECT_EQ(p.fractionOfStretch, 0.25);
    // A mixed value is expressed in the challenge's own target, whose base is 1, so here it equals
    // the fraction.
    EXPECT_EQ(p.value, 0.5);
    EXPECT_EQ(p.level, ChallengeLevel::none); // scroll has yet to reach its base

    in.storedDays.push_back(dayTotal("2027-10-05", scrolled(1200)));
    p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.fractionOfBase, 1);
    EXPECT_EQ(p.level, ChallengeLevel::base);
    // The parts reach their bases on different days; the one recorded is the day the last of them
    // arrives.
    EXPECT_EQ(p.baseReachedDay, dayKey("2027-10-05"));

    const ChallengeResult row = ChallengeEngine::result(p, in.month, true);
    // A mixed row has no single quantity to store, so the final value is 0. The fraction holds the
    // outcome and the detail holds the raw amount of each part.
    EXPECT_EQ(row.finalValue, 0);
    EXPECT_EQ(row.finalFraction, 1);
    EXPECT_EQ(row.detail, (std::map<ChallengeMetric, double> { { M::pointer, 12000 }, { M::scroll, 2400 }, { M::clicks, 18000 } }));
    EXPECT_TRUE(row.finalised);
    EXPECT_EQ(row.metric, M::mixed);
}

TEST(ChallengeEvaluation, MixedPartTargetsScaleWithAFirstMonth)
{
    // Counting from 2027-10-10 leaves 22 of 31 days: every part is scaled and
    // rounded to two significant digits.
    const ChallengeInputs in = inputsFor("2027-10", "2027-10-20T12:00:00Z", "2027-10-10");
    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    // The challenge's own targets scale too: 22 / 31 = 0.7097 becomes 0.71. A part is scaled from
    // its own full target and not from this rounded figure: pointer 12000 × 22 / 31 = 8516 becomes
    // 8500.
    EXPECT_EQ(p.targets, (ChallengeTargets { 0.71, 1.4 }));
    EXPECT_EQ(p.partTargets.at(M::pointer), (ChallengeTargets { 8500, 17000 }));
    EXPECT_EQ(p.partTargets.at(M::scroll), (ChallengeTargets { 1700, 3400 }));
    EXPECT_EQ(p.partTargets.at(M::clicks), (ChallengeTargets { 13000, 25000 }));
}

struct CalendarCase {
    const char* name;
    const char* month;
    const char* now;
    const char* zone;
    int64_t daysLeft;
    // Whole days before today plus the elapsed share of the local day, times base / days in the
    // month. It stays at 0 before the month and at the full base after it.
    double evenSplit;
};

class MonthClock : public testing::TestWithParam<CalendarCase> { };

// The zone decides which day it is: 23:00 UTC on 30 June is already 1 July in Tokyo, so no days
// are left there. On days with a clock change the elapsed share is taken from that day's real
// length.
TEST_P(MonthClock, DaysLeftAndEvenSplitFollowTheLocalDay)
{
    const CalendarCase& c = GetParam();
    const ChallengeInputs in = inputsFor(c.month, c.now, "2026-01-01", {}, calendarIn(c.zone));
    const ChallengeProgress p = ChallengeEngine::evaluate(in);
    EXPECT_EQ(p.daysLeft, c.daysLeft);
    EXPECT_DOUBLE_EQ(p.evenSplitValue, c.evenSplit);
    // No totals are stored, so the value is 0 and the progress trails by the whole even split.
    EXPECT_DOUBLE_EQ(p.aheadByValue, -c.evenSplit);
}

// June 2027: scroll, base 2918 m over 30 days. March 2027: clicks, base 20000
// over 31 days; in Berlin 2027-03-28 lasts 23 hours, so its noon is 11/23 of
// it, and 2027-10-31 lasts 25 (mixed, base 1), so 13:00 is 14/25 of it.
INSTANTIATE_TEST_SUITE_P(Rows, MonthClock,
    testing::Values(CalendarCase { "noonOfTheFirst", "2027-06", "2027-06-01T12:00:00Z", "UTC", 30, 0.5 * 2918 / 30 },
        CalendarCase { "lastDay", "2027-06", "2027-06-30T06:00:00Z", "UTC", 1, (0.25 + 29) * 2918 / 30 },
        CalendarCase { "afterTheMonth", "2027-06", "2027-07-01T00:00:00Z", "UTC", 0, 2918 },
        CalendarCase { "beforeTheMonth", "2027-06", "2027-05-31T23:59:59Z", "UTC", 30, 0 },
        CalendarCase { "localDayNotUtcDay", "2027-06", "2027-06-30T23:00:00Z", "Asia/Tokyo", 0, 2918 },
        CalendarCase { "shortDay", "2027-03", "2027-03-28T10:00:00Z", "Europe/Berlin", 4, (39600.0 / 82800.0 + 27) * 20000 / 31 },
        CalendarCase { "longDay", "2027-10", "2027-10-31T12:00:00Z", "Europe/Berlin", 1, (50400.0 / 90000.0 + 30) * 1 / 31 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChallengeEvaluation, PersonalGoalFollowsTheMonthsMetric)
{
    ChallengeInputs in = inputsFor("2027-03", "2027-03-20T12:00:00Z", "2026-01-01", { dayTotal("2027-03-02", clicks(400, 200)) });
    in.personalGoal = PersonalGoal { { { M::clicks, 500 }, { M::keys, 90000 }, { M::activeDays, 3 } } };
    // Of the three goals, the one for March's metric is used. Its amount adds up the buttons, 400
    // + 200 = 600, and is not capped at the goal of 500.
    EXPECT_EQ(ChallengeEngine::evaluate(in).personalGoal, GoalProgress(M::clicks, 500, 600));

    in.month = monthKey("2027-04");
    in.now = at("2027-04-20T12:00:00Z");
    // The goal follows the resolved challenge: with keys off April counts active days, and with
    // keys on it switches to the keys goal. The stored row belongs to March, so both amounts are
    // 0.
    EXPECT_EQ(ChallengeEngine::evaluate(in).personalGoal, GoalProgress(M::activeDays, 3, 0));
    in.keyboardOn = true;
    EXPECT_EQ(ChallengeEngine::evaluate(in).personalGoal, GoalProgress(M::keys, 90000, 0));

    in.month = monthKey("2027-10"); // mixed: never a personal goal
    // Even an explicit target for the mixed metric yields no goal.
    in.personalGoal->targets[M::mixed] = 1;
    EXPECT_EQ(ChallengeEngine::evaluate(in).personalGoal, std::nullopt);
}

// The tracker prepares a month once and evaluates each snapshot over the
// progress it holds: whatever month, challenge, row or goal that progress
// came from, the result is the one a fresh evaluation gives.
TEST(ChallengeEvaluation, OverAHeldProgressEqualsAFreshEvaluation)
{
    // The order matters, since a step should meet leftovers of the one before: part targets after
    // a mixed month, a goal before a month without one, and a waiting start before the final step.
    // The inputs are copied on push, so later edits to mixed do not alter the first entry.
    std::vector<ChallengeInputs> sequence;
    // Mixed, with today's live total and a stored row that reached stretch.
    ChallengeInputs mixed = inputsFor("2027-10", "2027-10-20T12:00:00Z", "2026-01-01",
        { dayTotal("2027-10-01", Totals(12000, ClickTotals { 18000, 0, 0 }, 1200, 3)) });
    mixed.today = dayTotal("2027-10-20", scrolled(1300));
    sequence.push_back(mixed);
    // Clicks with a personal goal; then without one.
    ChallengeInputs withGoal = inputsFor("2027-03", "2027-03-20T12:00:00Z", "2026-01-01",
        { dayTotal("2027-03-02", clicks(400, 200)) });
    withGoal.personalGoal = PersonalGoal { { { M::clicks, 500 } } };
    sequence.push_back(withGoal);
    ChallengeInputs activeDays = inputsFor("2027-04", "2027-04-20T12:00:00Z", "2026-01-01",
        { dayTotal("2027-04-02", Totals(800, ClickTotals::zero(), 0, 0, std::nullopt)) });
    sequence.push_back(activeDays);
    // The row is taken from a real evaluation and then raised to stretch, with an earlier day than
    // the totals would give.
    mixed.previous = ChallengeEngine::result(ChallengeEngine::evaluate(mixed), mixed.month, false);
    mixed.previous->level = ChallengeLevel::stretch;
    mixed.previous->stretchReachedDay = dayKey("2027-10-02");
    sequence.push_back(mixed);
    // A first month too short to count, its live total on the day it starts.
    ChallengeInputs tooShort = inputsFor("2027-03", "2027-03-28T12:00:00Z", "2027-03-28");
    tooShort.today = dayTotal("2027-03-28", clicks(90000));
    sequence.push_back(tooShort);
    sequence.push_back(withGoal);

    // Must stay outside the loop. A new object per step would carry nothing over, and the
    // comparison would prove nothing about reuse.
    ChallengeProgress held;
    for (size_t i = 0; i < sequence.size(); ++i) {
        const ChallengeInputs& in = sequence[i];
        // The live total, the time and the local day are handed in next to the prepared month, so
        // they can change between snapshots. The day is derived with the same calendar as the
        // inputs.
        ChallengeEngine::evaluate(ChallengeEngine::prepare(in), in.today, in.now, DayKey(in.now, in.calendar), held);
        EXPECT_EQ(held, ChallengeEngine::evaluate(in)) << "step " << i;
    }
}

TEST(ChallengeResultRow, CleansValuesAndCarriesTheProgress)
{
    // A single day of 24000 m passes both scaled targets, 9900 and 23000, so base and stretch
    // share the same day.
    ChallengeInputs in = inputsFor("2027-01", "2027-01-20T12:00:00Z", "2027-01-10", { dayTotal("2027-01-12", metres(24000)) });
    ChallengeProgress p = ChallengeEngine::evaluate(in);
    ChallengeResult row = ChallengeEngine::result(p, in.month, false);
    EXPECT_EQ(row.month, in.month);
    EXPECT_EQ(row.challengeID, QStringLiteral("2027-01"));
    EXPECT_EQ(row.metric, M::pointer);
    EXPECT_EQ(row.level, ChallengeLevel::stretch);
    EXPECT_EQ(row.baseReachedDay, dayKey("2027-01-12"));
    EXPECT_EQ(row.stretchReachedDay, dayKey("2027-01-12"));
    EXPECT_EQ(row.targetBase, 9900);
    EXPECT_EQ(row.targetStretch, 23000);
    EXPECT_EQ(row.finalValue, 24000);
    EXPECT_DOUBLE_EQ(row.finalFraction, 24000.0 / 9900); // not capped at 1
    // The per-part detail is left unset for a challenge with a single metric.
    EXPECT_FALSE(row.detail);
    EXPECT_TRUE(row.partial);
    EXPECT_FALSE(row.finalised);

    // Values that no evaluation above produces, set by hand: the row stores 0 for a negative value
    // and for a NaN fraction.
    p.value = -3;
    p.fractionOfBase = std::numeric_limits<double>::quiet_NaN();
    row = ChallengeEngine::result(p, in.month, true);
    EXPECT_EQ(row.finalValue, 0);
    EXPECT_EQ(row.finalFraction, 0);
}
