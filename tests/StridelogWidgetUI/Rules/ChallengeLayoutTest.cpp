// The challenge widget's road, tick, year cells and figure texts.
#include "StridelogWidgetUI/Layout/ChallengeWidgetLayout.h"

#include "Platform/Locale.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <limits>

namespace stridelog {
namespace {

using namespace ChallengeWidgetLayout;
using Seg = Segment;
using stridelog::test::kNaN;
using stridelog::test::kInf;

// Checks how a monthly challenge becomes widget geometry and text. The layout tests build a
// WidgetChallenge through this helper, adjust the few fields a rule depends on, and compare the
// segments, day indexes, tick fractions or year cells that come back. The format tests instead
// pass plain numbers, months or a challenge together with an explicit Locale, so their expected
// strings do not depend on the machine's settings. The helper dereferences the parsed month
// unchecked, so it needs a valid "yyyy-MM" text, and its target of 100 lets day amounts read as
// percentages.
WidgetChallenge layoutChallenge(QString month, std::vector<double> days, int64_t daysLeft, ChallengeLevel level = ChallengeLevel::none)
{
    WidgetChallenge c;
    c.month = *MonthKey::fromString(month);
    c.days = std::move(days);
    c.daysLeft = daysLeft;
    c.level = level;
    c.targetBase = 100;
    return c;
}

// One road case: the day amounts, the goal and the width that go in, and the segments that must
// come out. A segment keeps the index of its day, so a skipped day leaves a hole in the numbering.
struct RoadRow {
    const char* name;
    std::vector<double> days;
    double goal;
    double width;
    std::vector<Seg> segments;
};

class RoadTest : public testing::TestWithParam<RoadRow> { };

TEST_P(RoadTest, Segments)
{
    // The gap is fixed at 0.6, so expected widths are a day's share less 0.6: 30 of a goal of 100
    // on a road 100 wide gives 30 - 0.6 = 29.4.
    const std::vector<Seg> got = segments(GetParam().days, GetParam().goal, GetParam().width, 0.6);
    // A fatal check, because the loop indexes both lists with the same i and would read past the
    // shorter one.
    ASSERT_EQ(got.size(), GetParam().segments.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].index, GetParam().segments[i].index);
        EXPECT_NEAR(got[i].x, GetParam().segments[i].x, 1e-9);
        EXPECT_NEAR(got[i].width, GetParam().segments[i].width, 1e-9);
    }
}

// Where the goal is NaN or infinite, the days share the road by their own sum: 50 of 50 + 50 is
// half, or 49.4 after the gap. In the tiny case 1.1 less the gap leaves only 0.5 and no segment is
// drawn, yet the next one still starts at 1.1, so later days keep their true position. Negative
// and NaN amounts take no room at all, which is why the third day starts at 0.
INSTANTIATE_TEST_SUITE_P(Rules, RoadTest,
    testing::Values(RoadRow { "noDays", {}, 100, 100, {} }, RoadRow { "zeroWidth", { 30 }, 100, 0, {} },
        RoadRow { "nothingAtAll", { 0, 0 }, 0, 100, {} },
        RoadRow { "underTheGoal", { 30, 30 }, 100, 100, { { 0, 0, 29.4 }, { 1, 30, 29.4 } } },
        RoadRow { "goalNotANumber", { 50, 50 }, kNaN, 100, { { 0, 0, 49.4 }, { 1, 50, 49.4 } } },
        RoadRow { "goalInfinite", { 50, 50 }, kInf, 100, { { 0, 0, 49.4 }, { 1, 50, 49.4 } } },
        RoadRow { "tinyDayLeavesItsShare", { 1.1, 50 }, 100, 100, { { 1, 1.1, 49.4 } } },
        RoadRow { "badAmountsCountZero", { -5, kNaN, 50 }, 100, 100, { { 2, 0, 49.4 } } }),
    [](const auto& info) { return std::string(info.param.name); });

// The zero-based index of today is the day count - 1 - daysLeft, held within the month: 31 - 1 -
// 10 = 20, while 40 days left would give -10 and becomes 0. Without days there is no index to
// clamp to, so the result is empty.
TEST(ChallengeLayoutTest, TodayIndexIsClampedAndNeverWraps)
{
    EXPECT_EQ(todayIndex(layoutChallenge("2027-03", std::vector<double>(31), 40)), 0);
    EXPECT_EQ(todayIndex(layoutChallenge("2027-03", std::vector<double>(31), -3)), 30);
    EXPECT_EQ(todayIndex(layoutChallenge("2027-03", {}, 0)), std::nullopt);
    // Subtracting the smallest int64 directly would overflow; the result must still be the last
    // day.
    EXPECT_EQ(todayIndex(layoutChallenge("2027-03", std::vector<double>(31), std::numeric_limits<int64_t>::min())), 30);
    EXPECT_EQ(todayIndex(layoutChallenge("2027-03", std::vector<double>(31), 10)), 20);
}

TEST(ChallengeLayoutTest, ReachedDay)
{
    // The result is a one-based day: the running total is 40 after the first day and 110 after the
    // second, which passes the target of 100.
    EXPECT_EQ(reachedDay(layoutChallenge("2027-03", { 40, 70, 10, 0 }, 0)), 2);
    // With a target of zero no crossing can be found in the totals. One day left of four puts
    // today at index 2, and day 3 is expected rather than day 1, where the total already exceeds
    // zero.
    WidgetChallenge zeroTarget = layoutChallenge("2027-03", { 40, 70, 10, 0 }, 1);
    zeroTarget.targetBase = 0;
    EXPECT_EQ(reachedDay(zeroTarget), 3);
    EXPECT_EQ(reachedDay(layoutChallenge("2027-03", {}, 0)), std::nullopt);
}

TEST(ChallengeLayoutTest, TickRules)
{
    const WidgetChallenge c = layoutChallenge("2027-03", std::vector<double>(31), 0);
    // The tick is (today's index + time of day) / number of days, a fraction of the month. With no
    // days left the index is 30, so the start of the day lies at 30/31.
    EXPECT_DOUBLE_EQ(*tick(c, 0), 30.0 / 31);
    // A time of day above 1 is held at 1, giving 31/31, and NaN counts as the start of the day.
    // The tick therefore stays on the road.
    EXPECT_DOUBLE_EQ(*tick(c, 1.7), 1.0);
    EXPECT_DOUBLE_EQ(*tick(c, kNaN), 30.0 / 31);
    // No tick is expected once the base level is reached, nor for a partial month below.
    EXPECT_EQ(tick(layoutChallenge("2027-03", std::vector<double>(31), 0, ChallengeLevel::base), 0.5), std::nullopt);
    WidgetChallenge partial = c;
    partial.isPartial = true;
    EXPECT_EQ(tick(partial, 0.5), std::nullopt);
}

// An empty tick means that none may be drawn, which the test tells apart from a tick at 0.
struct TickDayRow {
    const char* name;
    const char* shownDay;
    double timeOfDay;
    std::optional<double> tick;
};

class TickAfterMidnightTest : public testing::TestWithParam<TickDayRow> { };

// The snapshot was written on the 10th (21 days left of 31); entries shown
// after midnight must not put the tick back into the 10th.
TEST_P(TickAfterMidnightTest, ShownDayDecides)
{
    const WidgetChallenge c = layoutChallenge("2027-03", std::vector<double>(31), 21);
    const std::optional<double> got = tick(c, *DayKey::fromString(QString::fromLatin1(GetParam().shownDay)), GetParam().timeOfDay);
    ASSERT_EQ(got.has_value(), GetParam().tick.has_value());
    if (got) {
        EXPECT_DOUBLE_EQ(*got, *GetParam().tick);
    }
}

// 21 days left of 31 gives index 9, so noon on the 10th is 9.5/31. A later day in the month moves
// the index on to 10, a day in another month has no place on this road, and an earlier day falls
// back to the snapshot's own today.
INSTANTIATE_TEST_SUITE_P(Rules, TickAfterMidnightTest,
    testing::Values(TickDayRow { "sameDay", "2027-03-10", 0.5, 9.5 / 31 },
        TickDayRow { "justAfterMidnight", "2027-03-11", 0.01, 10.01 / 31 },
        TickDayRow { "nextMonth", "2027-04-01", 0.01, std::nullopt },
        TickDayRow { "earlierDayKeepsOwnToday", "2027-03-09", 0.5, 9.5 / 31 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChallengeLayoutTest, YearCells)
{
    WidgetChallenge c = layoutChallenge("2027-07", std::vector<double>(31), 3);
    // The history covers January to March only: an empty entry is not counted, a level is earned,
    // and none is missed.
    c.year = { std::nullopt, ChallengeLevel::base, ChallengeLevel::none };
    c.fractionOfBase = 0.4;
    const std::vector<Cell> cs = cells(c);
    ASSERT_EQ(cs.size(), 12u);
    EXPECT_EQ(cs[0], Cell::of(Cell::Kind::notCounted));
    EXPECT_EQ(cs[1], Cell::of(Cell::Kind::earned));
    EXPECT_EQ(cs[2], Cell::of(Cell::Kind::missed));
    // April to June have passed but have no entry, so they are not counted instead of missed.
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(cs[size_t(i)], Cell::of(Cell::Kind::notCounted)) << i;
    EXPECT_EQ(cs[6], Cell::current(0.4));
    for (int i = 7; i < 12; ++i)
        EXPECT_EQ(cs[size_t(i)], Cell::of(Cell::Kind::upcoming)) << i;
    // Only February counts as done while July is still running below its base level. Once July
    // reaches a level it turns from current to earned and the count rises to 2.
    EXPECT_EQ(doneCount(c), 1);
    c.level = ChallengeLevel::stretch;
    EXPECT_EQ(cells(c)[6], Cell::of(Cell::Kind::earnedStretch));
    EXPECT_EQ(doneCount(c), 2);

    // A default MonthKey names no month of the year, so no cell may be marked as the current one.
    WidgetChallenge odd = layoutChallenge("2027-03", {}, 0);
    odd.month = MonthKey();
    for (const Cell& cell : cells(odd))
        EXPECT_NE(cell.kind, Cell::Kind::current);
}

// Rules are plain function pointers of one shape, so counts, percentages and distances can share a
// single table.
struct FormatRow {
    const char* name;
    QString (*rule)(double, const Locale&);
    double value;
    const char* locale;
    QString text;
};

// These two fix the unit system, since distance takes three arguments and would not fit the
// table's pointer type.
QString distanceMetric(double m, const Locale& l) { return ChallengeWidgetFormat::distance(m, Units::metric, l); }
QString distanceImperial(double m, const Locale& l) { return ChallengeWidgetFormat::distance(m, Units::imperial, l); }

class ChallengeFormatTest : public testing::TestWithParam<FormatRow> { };

TEST_P(ChallengeFormatTest, Texts)
{
    EXPECT_EQ(GetParam().rule(GetParam().value, Locale(QString::fromLatin1(GetParam().locale))), GetParam().text);
}

// Values are cut, not rounded, so a figure is not shown before it is reached: 0.999 is 99%, and
// 1609.3 m is about 5,279.9 ft but reads 5,279. The unit changes at exactly 10,000 m and at
// 1,609.344 m, one mile. Negative and NaN counts read 0, and a count beyond int64 stops at its
// largest value.
INSTANTIATE_TEST_SUITE_P(Rules, ChallengeFormatTest,
    testing::Values(FormatRow { "countDown", ChallengeWidgetFormat::count, 12345.9, "en_US", QStringLiteral("12,345") },
        FormatRow { "countNegative", ChallengeWidgetFormat::count, -5, "en_US", QStringLiteral("0") },
        FormatRow { "countNaN", ChallengeWidgetFormat::count, kNaN, "en_US", QStringLiteral("0") },
        FormatRow { "countHuge", ChallengeWidgetFormat::count, 1e300, "en_US", QStringLiteral("9,223,372,036,854,775,807") },
        FormatRow { "percentDown", ChallengeWidgetFormat::percent, 0.999, "en_US", QStringLiteral("99%") },
        FormatRow { "percentOver", ChallengeWidgetFormat::percent, 1.5, "en_US", QStringLiteral("150%") },
        FormatRow { "percentNegative", ChallengeWidgetFormat::percent, -0.2, "en_US", QStringLiteral("0%") },
        FormatRow { "metres", distanceMetric, 9999.9, "en_US", QStringLiteral("9,999 m") },
        FormatRow { "kilometres", distanceMetric, 12345, "en_US", QStringLiteral("12.3 km") },
        FormatRow { "tenKilometres", distanceMetric, 10000, "en_US", QStringLiteral("10 km") },
        FormatRow { "feet", distanceImperial, 1609.3, "en_US", QStringLiteral("5,279 ft") },
        FormatRow { "mile", distanceImperial, 1609.344, "en_US", QStringLiteral("1 mi") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChallengeFormatTest, MonthsYearsAndDays)
{
    const Locale en(QStringLiteral("en_US"));
    EXPECT_EQ(ChallengeWidgetFormat::monthName(*MonthKey::fromString(u"2027-03"), en), QStringLiteral("March"));
    EXPECT_EQ(ChallengeWidgetFormat::year(*MonthKey::fromString(u"2027-03")), QStringLiteral("2027"));
    EXPECT_EQ(ChallengeWidgetFormat::monthLetters(en).size(), 12);
    EXPECT_EQ(ChallengeWidgetFormat::monthLetters(en).first(), QStringLiteral("J"));
    EXPECT_EQ(ChallengeWidgetFormat::shortDay(14, *MonthKey::fromString(u"2027-03"), en), QStringLiteral("Mar 14"));
    // Day 0 is raised to the first of the month.
    EXPECT_EQ(ChallengeWidgetFormat::shortDay(0, *MonthKey::fromString(u"2027-03"), en), QStringLiteral("Mar 1"));
}

// The widget's title joins the month to "Défi" as French writes it.
TEST(ChallengeFormatTest, AMonthJoinedToItsNoun)
{
    const Locale fr(QStringLiteral("fr_FR"));
    EXPECT_EQ(ChallengeWidgetFormat::monthOf(*MonthKey::fromString(u"2027-11"), fr), QStringLiteral("de novembre"));
    EXPECT_EQ(ChallengeWidgetFormat::monthOf(*MonthKey::fromString(u"2027-10"), fr), QString::fromUtf8("d’octobre"));
    EXPECT_EQ(ChallengeWidgetFormat::monthOf(*MonthKey::fromString(u"2027-08"), fr), QString::fromUtf8("d’août"));
    const Locale en(QStringLiteral("en_US"));
    EXPECT_EQ(ChallengeWidgetFormat::monthOf(*MonthKey::fromString(u"2027-10"), en), QStringLiteral("October"));
}

TEST(ChallengeFormatTest, HeroAndGoalByMetric)
{
    const Locale en(QStringLiteral("en_US"));
    WidgetChallenge c = layoutChallenge("2027-03", {}, 0);
    c.metric = ChallengeMetric::mixed;
    c.fractionOfBase = 0.456;
    // A mixed challenge has no single unit, so its headline is the fraction as a percentage
    // without a unit part, 0.456 cut to 45%. There is no written goal either, while the spoken one
    // is 100%.
    EXPECT_EQ(ChallengeWidgetFormat::hero(c, Units::metric, en), (DistanceFormat::Parts { QStringLiteral("45%"), QString() }));
    EXPECT_EQ(ChallengeWidgetFormat::goal(c, Units::metric, en), std::nullopt);
    EXPECT_EQ(ChallengeWidgetFormat::spokenGoal(c, Units::metric, en), QStringLiteral("100%"));
    // A metric that is counted shows its own value and takes the goal from targetBase.
    c.metric = ChallengeMetric::clicks;
    c.value = 1234.7;
    c.targetBase = 5000;
    EXPECT_EQ(ChallengeWidgetFormat::hero(c, Units::metric, en).number, QStringLiteral("1,234"));
    EXPECT_EQ(ChallengeWidgetFormat::goal(c, Units::metric, en), QStringLiteral("5,000"));
}

} // namespace
} // namespace stridelog
