/*
 * Tests how a day's breakdown gathers rows, key presses and scroll sessions, and what its totals
 * make of them. Input is folded in piece by piece: rows for the same hour and identifier merge,
 * and input for another day or with nothing to count leaves no trace. Building a breakdown in one
 * go must give the same result as folding. The longest session is kept apart from the totals.
 */
#include "ActivityModel/Calendar/DayBreakdown.h"
#include "ModelFixtures.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using namespace stridelog::fixtures;

namespace {

const LocalHour kTen = utcHour("2024-03-07T10:00:00Z");
const LocalHour kEleven = utcHour("2024-03-07T11:00:00Z");
const LocalHour kDayBefore = utcHour("2024-03-06T23:00:00Z");

class DayBreakdownTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from an empty breakdown.
    DayBreakdown breakdown = DayBreakdown::empty(day("2024-03-07"));
};

} // namespace

TEST_F(DayBreakdownTest, EmptyHasNothingAndZeroTotals)
{
    EXPECT_TRUE(breakdown.buckets().empty());
    EXPECT_TRUE(breakdown.keyHours().empty());
    EXPECT_FALSE(breakdown.longestScrollSessionM().has_value());
    EXPECT_EQ(breakdown.totals(), Totals::zero());
    // With no presses recorded the total is absent, not 0.
    EXPECT_FALSE(breakdown.totals().keyPresses.has_value());
}

TEST_F(DayBreakdownTest, SameRowTwiceIsOneRowWithDoubledCounts)
{
    const HourBucket row = bucket(kTen, "uuid:A", 1.5, { 1, 2, 3 }, 0.5, 1);
    breakdown.add(row);
    breakdown.add(row);
    ASSERT_EQ(breakdown.buckets().size(), 1u);
    EXPECT_EQ(breakdown.buckets()[0], bucket(kTen, "uuid:A", 3.0, { 2, 4, 6 }, 1.0, 2));
}

TEST_F(DayBreakdownTest, RowsOfOtherDaysAndEmptyRowsChangeNothing)
{
    breakdown.add(bucket(kDayBefore, "uuid:A", 5));
    // A row with nothing in it must not create an entry, or the comparison with an empty breakdown
    // below would fail.
    breakdown.add(bucket(kTen, "uuid:A", 0));
    EXPECT_EQ(breakdown, DayBreakdown::empty(day("2024-03-07")));
}

TEST_F(DayBreakdownTest, KeyPressesMergeByHourStartAndNeedAtLeastOne)
{
    breakdown.addKeyPresses(0, kTen);
    breakdown.addKeyPresses(-4, kTen);
    breakdown.addKeyPresses(9, kDayBefore);
    EXPECT_TRUE(breakdown.keyHours().empty());
    EXPECT_FALSE(breakdown.totals().keyPresses.has_value());

    breakdown.addKeyPresses(5, kTen);
    breakdown.addKeyPresses(7, kTen);
    ASSERT_EQ(breakdown.keyHours().size(), 1u);
    // One entry for the hour, holding 5 + 7.
    EXPECT_EQ(breakdown.keyHours()[0], (KeyHour { kTen, 12 }));
    EXPECT_EQ(breakdown.totals().keyPresses, 12);
}

TEST_F(DayBreakdownTest, LongestSessionTakesOnlyFinitePositiveMaxima)
{
    // The valid maximum comes first so that each later value has a chance to replace it wrongly.
    // Infinity would win a plain maximum, so it has to be filtered out.
    for (const double metres : { 12.5, 3.0, std::numeric_limits<double>::quiet_NaN(),
             std::numeric_limits<double>::infinity(), -1.0, 0.0, -0.0 })
        breakdown.recordScrollSession(metres);
    EXPECT_EQ(breakdown.longestScrollSessionM(), 12.5);
    // The longest session plays no part in the totals.
    EXPECT_EQ(breakdown.totals(), Totals::zero());
}

TEST_F(DayBreakdownTest, TotalsSumRowsAndKeyHours)
{
    breakdown.add(bucket(kTen, "uuid:A", 1.5, { 1, 0, 0 }, 0.25, 1));
    breakdown.add(bucket(kTen, "uuid:B", 2.0, { 0, 1, 0 }, 0.5, 0));
    breakdown.add(bucket(kEleven, "uuid:A", 0.5, { 0, 0, 1 }, 0, 2));
    breakdown.addKeyPresses(3, kTen);
    breakdown.addKeyPresses(4, kEleven);
    // 1.5 + 2.0 + 0.5 gives 4.0 and 0.25 + 0.5 gives 0.75. These fractions are exact in binary, so
    // comparing for equality is sound.
    EXPECT_EQ(breakdown.totals(), Totals(4.0, { 1, 1, 1 }, 0.75, 3, 7));
}

TEST(DayBreakdown, FullInitialiserDropsInvalidLongest)
{
    // The constructor applies the same rule as recordScrollSession: zero and negative lengths
    // count as no session.
    for (const double longest : { 0.0, -2.0 })
        EXPECT_FALSE(DayBreakdown(day("2024-03-07"), {}, {}, longest).longestScrollSessionM().has_value());
}

TEST(DayBreakdown, OrderOfRowsMattersForEqualityButNotForTotals)
{
    const HourBucket a = bucket(kTen, "uuid:A", 1);
    const HourBucket b = bucket(kEleven, "uuid:A", 2);
    const DayBreakdown ab(day("2024-03-07"), { a, b }, {}, std::nullopt);
    const DayBreakdown abAgain(day("2024-03-07"), { a, b }, {}, std::nullopt);
    const DayBreakdown ba(day("2024-03-07"), { b, a }, {}, std::nullopt);
    EXPECT_EQ(ab, abAgain);
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab.totals(), ba.totals());
}

TEST(DayBreakdown, FullInitialiserEqualsFoldingOneByOne)
{
    // Two rows remain of five: the other day's and the empty one are dropped, and the two for kTen
    // and "uuid:A" merge. Of the keys, only 3 + 2 at kTen counts.
    const std::vector<HourBucket> rows { bucket(kTen, "uuid:A", 1, { 1, 0, 0 }),
        bucket(kDayBefore, "uuid:A", 9), bucket(kTen, "uuid:B", 0), bucket(kEleven, "uuid:A", 2),
        bucket(kTen, "uuid:A", 0.5, {}, 0.1, 1) };
    const std::vector<KeyHour> keys { { kTen, 3 }, { kEleven, 0 }, { kDayBefore, 5 }, { kTen, 2 } };
    const DayBreakdown built(day("2024-03-07"), rows, keys, 4.5);

    // Folded in the same order as the list, since the order of rows counts for equality.
    DayBreakdown folded = DayBreakdown::empty(day("2024-03-07"));
    for (const HourBucket& row : rows)
        folded.add(row);
    for (const KeyHour& key : keys)
        folded.addKeyPresses(key.keyPresses, key.hour);
    folded.recordScrollSession(4.5);

    EXPECT_EQ(built, folded);
    EXPECT_EQ(built.buckets().size(), 2u);
    EXPECT_EQ(built.keyHours(), (std::vector<KeyHour> { { kTen, 5 } }));
}

TEST(DayBreakdown, RepeatedClockHourKeepsTwoRowsAndTwoKeyHours)
{
    const Calendar newYork = calendarIn("America/New_York");
    // Clocks go back this night: 05:30Z and 06:30Z are both 01:30 in New York, on the same day.
    // Their starts, 05:00Z and 06:00Z, differ, so merging by clock hour would wrongly join them.
    const LocalHour first = LocalHour::containing(at("2024-11-03T05:30:00Z"), newYork);
    const LocalHour second = LocalHour::containing(at("2024-11-03T06:30:00Z"), newYork);
    DayBreakdown breakdown = DayBreakdown::empty(first.day);
    breakdown.add(bucket(first, "uuid:A", 1));
    breakdown.add(bucket(second, "uuid:A", 1));
    breakdown.addKeyPresses(1, first);
    breakdown.addKeyPresses(1, second);
    EXPECT_EQ(breakdown.buckets().size(), 2u);
    EXPECT_EQ(breakdown.keyHours().size(), 2u);
}
