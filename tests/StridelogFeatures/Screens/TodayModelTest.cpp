// The Today page's model of one day.
#include "StridelogFeatures/Screens/TodayModel.h"

#include "ScreenRows.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/Locales.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::calendarUTC;
using stridelog::test::shared::enUS;
using stridelog::test::shared::today;

// The two dates bound the days on which a display was seen, both included. Against 15 October the
// first record ends on the very day, the second runs past it and has no name, and the third ended
// the day before.
const std::vector<DisplayRecord> records {
    displayRecord("uuid:A", "Studio Display", "2026-01-01", "2026-10-15"),
    displayRecord("uuid:B", "", "2026-01-01", "2026-10-20"),
    displayRecord("uuid:C", "Old Monitor", "2025-01-01", "2026-10-14"), // not seen that day
};

// The day, the display records and the keyboard state are fixed. Without `totals` the headline is
// summed from the rows of that day.
TodayModel build(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys = {},
    std::optional<Totals> totals = std::nullopt, Units units = Units::metric)
{
    return TodayModel(today, buckets, keys, records, KeyboardViewState::counting(false), units, calendarUTC, enUS, totals);
}

TEST(TodayModel, EmptyDayListsTheDisplaysSeen)
{
    // The 500 m belong to another day and must not reach the totals, the hours or the peak.
    const TodayModel model = build({ bucket(filedHour("2026-10-14", 9), 500) }); // yesterday's row only
    ASSERT_EQ(model.hourly.size(), 24u);
    EXPECT_EQ(model.totals, Totals::zero());
    EXPECT_TRUE(model.isEmpty);
    EXPECT_EQ(model.mostActive, std::nullopt);
    EXPECT_EQ(model.mostActiveHour, std::nullopt);
    EXPECT_EQ(model.busiestKeyHour, std::nullopt);
    EXPECT_EQ(model.busiestKeyHourText, std::nullopt);
    EXPECT_EQ(model.keyPresses, 0);
    EXPECT_EQ(model.typedPages, 0);
    EXPECT_EQ(model.comparisonParts, std::nullopt);
    EXPECT_EQ(model.dayTitle, QStringLiteral("Thursday, October 15"));
    // On a day without travel the list falls back to the displays whose records cover it, each
    // with a share of 0. The third record ended too early to be in it.
    ASSERT_EQ(model.displays.size(), 2u);
    EXPECT_EQ(model.displays[0].key.string, QStringLiteral("uuid:A"));
    EXPECT_EQ(model.displays[0].name, QStringLiteral("Studio Display"));
    EXPECT_EQ(model.displays[0].distance, QStringLiteral("0 m"));
    EXPECT_EQ(model.displays[0].fraction, 0);
    // An empty name becomes no name, so the view can tell that it needs a text of its own.
    EXPECT_EQ(model.displays[1].name, std::nullopt);
}

TEST(TodayModel, EarliestHourWinsTiesAndSharesSplitByDisplay)
{
    // Two displays tie at 300 m, in hours 9 and 14. The other two rows have no travel, one with a
    // click and one with nothing; the click still counts, giving 3 + 1 = 4.
    const std::vector<HourBucket> buckets {
        bucket(filedHour("2026-10-15", 9), 300, { 2, 1, 0 }, 0, 0, "uuid:B"),
        bucket(filedHour("2026-10-15", 14), 300, {}, 0, 0, "uuid:A"),
        bucket(filedHour("2026-10-15", 15), 0, { 1, 0, 0 }, 0, 0, "uuid:C"),
        bucket(filedHour("2026-10-15", 16), 0, {}, 0, 0, "uuid:N"),
    };
    const std::vector<KeyHour> keys {
        keyHour(filedHour("2026-10-15", 10), 900),
        keyHour(filedHour("2026-10-15", 11), 900),
    };
    const TodayModel model = build(buckets, keys);
    EXPECT_EQ(model.mostActive, (HourPeak { 9, 300 }));
    EXPECT_EQ(model.mostActiveHour, NumberText::time(at("2026-10-15T09:00:00Z"), calendarUTC, enUS));
    EXPECT_EQ(model.mostActiveDistance, QStringLiteral("300 m"));
    EXPECT_EQ(model.mostActiveSpoken, QStringLiteral("300 meters"));
    // Key hours follow the same rule as distance: 10 and 11 both hold 900 presses, and the earlier
    // wins.
    EXPECT_EQ(model.busiestKeyHour, 10);
    EXPECT_EQ(model.keyPresses, 1800);
    EXPECT_EQ(model.keyPressesText, QStringLiteral("1,800"));
    EXPECT_EQ(model.typedPages, 1);
    EXPECT_EQ(model.clicksTotal, QStringLiteral("4"));
    EXPECT_FALSE(model.isEmpty);
    EXPECT_EQ(model.distance, (DistanceFormat::Parts { QStringLiteral("600.00"), QStringLiteral("m") }));
    // Equal distances: ordered by key text; displays without travel are left out.
    ASSERT_EQ(model.displays.size(), 2u);
    // The row of uuid:B comes first in the input, so this order is the result of sorting. Each
    // share is 300 / 600 = 0.5.
    EXPECT_EQ(model.displays[0].key.string, QStringLiteral("uuid:A"));
    EXPECT_EQ(model.displays[0].fraction, 0.5);
    EXPECT_EQ(model.displays[1].key.string, QStringLiteral("uuid:B"));
    EXPECT_EQ(model.displays[1].name, std::nullopt); // its record's name is empty
    EXPECT_EQ(model.displays[1].distance, QStringLiteral("300 m"));
}

// The headline figures, from distance to pages, come from the passed totals of 12000 m, while the
// bars and the peak still show the 400 m of the rows. The two may differ, and neither is adjusted
// to the other.
TEST(TodayModel, PassedTotalsHeadTheModelWhileRowsDrawTheBars)
{
    const std::vector<HourBucket> buckets { bucket(filedHour("2026-10-15", 9), 400, {}, 0, 0, "uuid:A") };
    const Totals live(12000, { 5, 0, 0 }, 0.297, 2, 2700);
    const TodayModel model = build(buckets, {}, live);
    EXPECT_EQ(model.totals, live);
    EXPECT_EQ(model.distance, (DistanceFormat::Parts { QStringLiteral("12.000"), QStringLiteral("km") }));
    EXPECT_EQ(model.keyPresses, 2700);
    EXPECT_EQ(model.typedPages, 2);
    EXPECT_EQ(model.pageCount, 1);
    EXPECT_EQ(model.hourly[9].totals.distanceM, 400);
    EXPECT_EQ(model.mostActive, (HourPeak { 9, 400 }));
    // The share's text takes the unit of the headline distance.
    ASSERT_EQ(model.displays.size(), 1u);
    // 400 m alone would read "400 m"; it becomes 0.40 km because the headline is in kilometres.
    EXPECT_EQ(model.displays[0].distance, QStringLiteral("0.40 km"));
    // The share is taken of the travel in the rows, 400 / 400, not of the 12000 m in the headline.
    EXPECT_EQ(model.displays[0].fraction, 1.0);
}

// Scroll sessions without scroll distance leave the day empty, but a single key press does not.
TEST(TodayModel, EmptinessIgnoresScrollSessionsAndZeroKeys)
{
    EXPECT_TRUE(build({}, {}, Totals(0, {}, 0, 3, 0)).isEmpty);
    EXPECT_FALSE(build({}, {}, Totals(0, {}, 0, 0, 1)).isEmpty);
    // Key rows that all hold 0 presses make the count present, not a busiest hour.
    const TodayModel zeroKeys = build({}, { keyHour(filedHour("2026-10-15", 8), 0) });
    EXPECT_EQ(zeroKeys.totals.keyPresses, 0);
    EXPECT_EQ(zeroKeys.busiestKeyHour, std::nullopt);
    EXPECT_TRUE(zeroKeys.isEmpty);
}

TEST(TodayModel, LandmarkComparisonFromHalfAMetre)
{
    // 0.5 m is the inclusive lower limit; below it there is no comparison to show.
    EXPECT_EQ(LandmarkComparison::of(0.49, enUS), std::nullopt);
    ASSERT_TRUE(LandmarkComparison::of(0.5, enUS));
    // 248.85 m is nearest the football pitch (105 m): 2.37 of it.
    const std::optional<LandmarkComparison> pitch = LandmarkComparison::of(105 * 2.37, enUS);
    ASSERT_TRUE(pitch);
    EXPECT_EQ(pitch->multiple, QStringLiteral("2.4"));
    EXPECT_EQ(pitch->landmark, Landmarks::nearest(105, enUS).name);
    // Below 50 m the Olympic pool is nearest: 2.16 m is 0.0432 of it.
    EXPECT_EQ(LandmarkComparison::of(50 * 0.0432, enUS)->multiple, QStringLiteral("0.04"));
}

} // namespace
