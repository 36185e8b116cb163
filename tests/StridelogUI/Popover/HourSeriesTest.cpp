// Today by hour: normalising the values, the bar rule, the busiest hour, bar
// positions, and the three series of a snapshot's day.
#include "StridelogUI/Popover/HourSeries.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace stridelog {
namespace {

using Bar = HourSeries::Bar;
using stridelog::test::kNaN;
using stridelog::test::kInf;

// hour is the current hour as passed in, possibly out of range or absent; currentHour is what the
// series must keep.
struct NormaliseRow {
    std::string name;
    std::vector<double> values;
    std::optional<int> hour;
    std::vector<double> first; // the first values after normalising
    double last;
    std::optional<int> currentHour;
};

class HourSeriesNormalise : public testing::TestWithParam<NormaliseRow> { };

TEST_P(HourSeriesNormalise, KeepsTwentyFourCleanValues)
{
    const NormaliseRow& row = GetParam();
    const HourSeries series(row.values, row.hour);
    // Only the leading values are listed in a row, at most 24 of them, since they index the series
    // directly.
    for (size_t i = 0; i < row.first.size(); ++i)
        EXPECT_EQ(series.values[i], row.first[i]) << "hour " << i;
    // The last slot shows that a short list was filled up to 24 values and that a long one still
    // reaches the end.
    EXPECT_EQ(series.values[23], row.last);
    EXPECT_EQ(series.currentHour, row.currentHour);
}

// Negative, NaN and infinite values each become 0 in their own slot, so the 2 after them stays at
// hour 4. An hour of 30 becomes 23 and -2 becomes 0, but an absent hour stays absent.
INSTANTIATE_TEST_SUITE_P(Table, HourSeriesNormalise,
    testing::Values(NormaliseRow { "emptyIsZeros", {}, 5, { 0, 0 }, 0, 5 },
        NormaliseRow { "shortIsPadded", { 3, 4 }, 5, { 3, 4, 0 }, 0, 5 },
        NormaliseRow { "longIsCut", std::vector<double>(30, 7), 5, { 7 }, 7, 5 },
        NormaliseRow { "badValuesCountAsZero", { -1, kNaN, kInf, -kInf, 2 }, std::nullopt, { 0, 0, 0, 0, 2 }, 0, std::nullopt },
        NormaliseRow { "hourAboveClamped", { 1 }, 30, { 1 }, 0, 23 },
        NormaliseRow { "hourBelowClamped", { 1 }, -2, { 1 }, 0, 0 }),
    [](const auto& info) { return info.param.name; });

// The largest value, 100, gets the full height of 18, so 50 gets 9. For 0.5 the share would be
// 0.09, which is raised to 2. Hour 6 is the current one and empty, so it is a stub; the future
// starts at 7 and hides the 80 at hour 10.
TEST(HourSeries, BarsGrowFromTheLargestAndStopAtTheCurrentHour)
{
    std::vector<double> values(24, 0);
    values[2] = 100;
    values[3] = 0.5; // tiny, still visible
    values[5] = 50;
    values[10] = 80; // after the current hour
    const std::array<Bar, 24> bars = HourSeries(values, 6).bars();
    EXPECT_EQ(bars[0], (Bar { Bar::Kind::stub, 0 }));
    EXPECT_EQ(bars[2], (Bar { Bar::Kind::value, 18 }));
    EXPECT_EQ(bars[3], (Bar { Bar::Kind::value, 2 }));
    EXPECT_EQ(bars[5], (Bar { Bar::Kind::value, 9 }));
    EXPECT_EQ(bars[6], (Bar { Bar::Kind::stub, 0 }));
    EXPECT_EQ(bars[7].kind, Bar::Kind::future);
    EXPECT_EQ(bars[10].kind, Bar::Kind::future);
}

// With no largest value above zero there is nothing to scale by, so the bars must come out as
// stubs. With equal values each one is the largest and gets the full 18.
TEST(HourSeries, AllZerosAreStubsAndWithoutACurrentHourNothingIsFuture)
{
    for (const Bar& bar : HourSeries({}, std::nullopt).bars())
        EXPECT_EQ(bar.kind, Bar::Kind::stub);
    std::vector<double> values(24, 1);
    for (const Bar& bar : HourSeries(values, std::nullopt).bars())
        EXPECT_EQ(bar, (Bar { Bar::Kind::value, 18 }));
}

// Hours 1 and 2 tie at 5 and the earlier one wins. A day of zeros has no busiest hour, rather than
// hour 0.
TEST(HourSeries, BusiestHourIsTheFirstLargest)
{
    EXPECT_EQ(HourSeries({ 0, 5, 5, 2 }, 3).busiestHour(), 1);
    EXPECT_EQ(HourSeries({}, 3).busiestHour(), std::nullopt);
}

// The numbers fit a gap of 1.6 between bars: 276.8 less 23 gaps is 240, or 10 for each of 24 bars,
// and a step of 11.6. At a width of 20 the gaps alone take more than that, so the bar is held at
// 0.5 and the second starts at 0.5 + 1.6.
TEST(HourSeries, BarsShareTheWidthButNeverGetThinnerThanHalfAPoint)
{
    EXPECT_DOUBLE_EQ(HourSeries::barWidth(276.8), 10);
    EXPECT_DOUBLE_EQ(HourSeries::barX(23, 276.8), 23 * 11.6);
    EXPECT_DOUBLE_EQ(HourSeries::barX(23, 276.8) + HourSeries::barWidth(276.8), 276.8);
    EXPECT_DOUBLE_EQ(HourSeries::barWidth(20), 0.5);
    EXPECT_DOUBLE_EQ(HourSeries::barX(1, 20), 2.1);
}

// Two hours of the fixtures' day (14:30 in their zone): clicks of every
// button, scroll and key presses land on their hours.
DayBreakdown fixtureHours(const UIFixtures& fixtures)
{
    // Takes a moment ten minutes into the hour and lets LocalHour find the hour around it in the
    // fixtures' calendar, so the buckets do not depend on the machine's time zone.
    const auto at = [&](int hour) {
        return LocalHour::containing(FixtureCalendar::date(2026, 10, 15, hour, 10, fixtures.calendar), fixtures.calendar);
    };
    HourBucket nine;
    nine.hour = at(9);
    nine.distanceM = 120;
    nine.clicks = { 10, 2, 1 };
    nine.scrollM = 3.5;
    HourBucket two;
    two.hour = at(14);
    two.distanceM = 40;
    two.clicks = { 4, 0, 0 };
    // Key presses are passed as a list of their own, apart from the buckets that hold clicks and
    // scroll, so today() has to join two sources.
    return DayBreakdown(fixtures.today(), { nine, two }, { KeyHour { at(9), 250 } }, std::nullopt);
}

// The three clicks counts of hour 9 add up to 13. Hour 14 has no scroll or keys set and must stay
// 0 in those series.
TEST(HourSeries, TodayTakesTheSnapshotsHours)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const HourSeries::Day day = HourSeries::today(fixtureHours(fixtures), fixtures.now, fixtures.calendar);
    std::vector<double> clicks(24, 0), scroll(24, 0), keys(24, 0);
    clicks[9] = 13;
    clicks[14] = 4;
    scroll[9] = 3.5;
    keys[9] = 250;
    // Comparing whole series also checks the current hour, 14, and that the remaining hours are
    // zero.
    EXPECT_EQ(day.clicks, HourSeries(clicks, 14));
    EXPECT_EQ(day.scroll, HourSeries(scroll, 14));
    EXPECT_EQ(day.keys, HourSeries(keys, 14));
}

TEST(HourSeries, NoHoursGiveZerosWithTheCurrentHour)
{
    const UIFixtures fixtures = UIFixtures::standard();
    EXPECT_EQ(HourSeries::today(std::nullopt, fixtures.now, fixtures.calendar).clicks, HourSeries({}, 14));
}

// At five past midnight the breakdown still belongs to the 15th. Its hours must be dropped, not
// shown under the same hours of the new day, and the current hour becomes 0.
TEST(HourSeries, HoursOfYesterdayGiveZerosWithTheNewHour)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const Instant justAfterMidnight = FixtureCalendar::date(2026, 10, 16, 0, 5, fixtures.calendar);
    const HourSeries::Day day = HourSeries::today(fixtureHours(fixtures), justAfterMidnight, fixtures.calendar);
    EXPECT_EQ(day.clicks, HourSeries({}, 0));
    EXPECT_EQ(day.scroll, HourSeries({}, 0));
    EXPECT_EQ(day.keys, HourSeries({}, 0));
}

} // namespace
} // namespace stridelog
