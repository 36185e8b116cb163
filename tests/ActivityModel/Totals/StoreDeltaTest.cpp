/*
 * Checks how one store delta is folded into another, and how live snapshots are compared and
 * copied. In a merge, bucket rows and key-press hours add up under their key and day statistics
 * keep the larger value, while heat grids and display sightings from the incoming delta replace
 * the receiver's. The emptiness test separates zero counts, which are nothing to store, from
 * entries that matter just by being present. The snapshot tests change one field at a time to show
 * that equality notices it, then copy into targets with different old contents to show that none
 * of those remain.
 */
#include "ActivityModel/Totals/StoreDelta.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ModelFixtures.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::fixtures;

namespace {

const LocalHour kTen = utcHour("2024-03-14T10:00:00Z");
const LocalHour kEleven = utcHour("2024-03-14T11:00:00Z");
const DisplayKey kA(QStringLiteral("uuid:A"));
const DisplayKey kB(QStringLiteral("uuid:B"));

// Starts from a new grid, so two results are equal only when both the cell index and the count
// agree.
HeatGrid gridWith(int index, uint16_t count)
{
    HeatGrid grid;
    grid.add(index, count);
    return grid;
}

// Everything but the key and the day is fixed, so two sightings of one display differ by their day
// alone.
DisplaySighting sighting(const DisplayKey& key, const char* onDay)
{
    return DisplaySighting { key, QStringLiteral("Display"), { 1440, 900 }, { 2880, 1800 }, { 0, 0 },
        ScaleSource::fallback, day(onDay) };
}

} // namespace

TEST(StoreDelta, MergingIntoEmptyCombinesRowsOfOneKey)
{
    StoreDelta other;
    // The first and third rows share a key. The receiver is empty, yet the merge must still
    // combine them instead of copying the list: distance 1 + 3 = 4 and clicks { 1, 0, 0 } + { 0,
    // 1, 0 } = { 1, 1, 0 }. The combined row stays at the place where its key first appeared.
    other.buckets = { bucket(kTen, "uuid:A", 1, { 1, 0, 0 }), bucket(kEleven, "uuid:A", 2),
        bucket(kTen, "uuid:A", 3, { 0, 1, 0 }, 0.5, 1) };
    other.keyHours = { { kTen, 5 }, { kTen, 2 } };
    StoreDelta merged = StoreDelta::empty();
    merged.merge(other);
    EXPECT_EQ(merged.buckets,
        (std::vector<HourBucket> {
            bucket(kTen, "uuid:A", 4, { 1, 1, 0 }, 0.5, 1), bucket(kEleven, "uuid:A", 2) }));
    EXPECT_EQ(merged.keyHours, (std::vector<KeyHour> { { kTen, 7 } }));
}

TEST(StoreDelta, SameHourStartWithOtherLabelsIsOneRowKeepingTheFirstLabels)
{
    StoreDelta delta;
    delta.buckets = { bucket(kTen, "uuid:A", 1) };
    // Only the labels change: the same start is now called hour 11 at an offset of 3600 seconds.
    // Rows are matched by the start, so its distance joins the existing row, 1 + 2 = 3, while the
    // other display gets a row of its own.
    LocalHour relabelled = kTen;
    relabelled.utcOffset = 3600;
    relabelled.hour = 11;
    StoreDelta other;
    other.buckets = { bucket(relabelled, "uuid:A", 2), bucket(kTen, "uuid:B", 4) };
    delta.merge(other);
    // Must stop the test on a mismatch, because the lines below index both rows.
    ASSERT_EQ(delta.buckets.size(), 2u);
    // Compares the labels too, so it would fail if the incoming ones had overwritten the first.
    EXPECT_EQ(delta.buckets[0].hour, kTen);
    EXPECT_EQ(delta.buckets[0].distanceM, 3);
    EXPECT_EQ(delta.buckets[1].display, kB);
}

TEST(StoreDelta, KeyHoursAdd)
{
    StoreDelta a;
    a.keyHours = { { kTen, 5 } };
    StoreDelta b;
    b.keyHours = { { kTen, 7 }, { kEleven, 1 } };
    a.merge(b);
    // The shared hour adds up, 5 + 7 = 12, and the hour new to the receiver is appended after it.
    EXPECT_EQ(a.keyHours, (std::vector<KeyHour> { { kTen, 12 }, { kEleven, 1 } }));
}

TEST(StoreDelta, HeatGridsAreReplacedNotAdded)
{
    StoreDelta a;
    a.heat[day("2024-03-14")][kA][HeatLayer::movement] = gridWith(0, 5);
    a.heat[day("2024-03-14")][kA][HeatLayer::clicks] = gridWith(1, 2);
    StoreDelta b;
    b.heat[day("2024-03-14")][kA][HeatLayer::movement] = gridWith(0, 9);
    b.heat[day("2024-03-15")][kB][HeatLayer::clicks] = gridWith(3, 1);
    a.merge(b);
    // The result is 9 and not 5 + 9 = 14. Replacement works per day, display and layer, so the
    // clicks layer that the other delta does not mention survives.
    EXPECT_EQ(a.heat[day("2024-03-14")][kA][HeatLayer::movement], gridWith(0, 9));
    EXPECT_EQ(a.heat[day("2024-03-14")][kA][HeatLayer::clicks], gridWith(1, 2));
    EXPECT_EQ(a.heat[day("2024-03-15")][kB][HeatLayer::clicks], gridWith(3, 1));
}

TEST(StoreDelta, DayStatisticsKeepTheLongerSessionInEitherOrder)
{
    // Runs the same pair both ways round, so neither keeping the receiver's value nor taking the
    // incoming one would pass; only the maximum, 12.5, does.
    for (const auto& [first, second] : { std::pair { 12.5, 8.0 }, std::pair { 8.0, 12.5 } }) {
        StoreDelta a;
        a.dayStats = { { day("2024-03-14"), first } };
        StoreDelta b;
        b.dayStats = { { day("2024-03-14"), second }, { day("2024-03-15"), 1.0 } };
        a.merge(b);
        EXPECT_EQ(
            a.dayStats, (std::vector<DayStat> { { day("2024-03-14"), 12.5 }, { day("2024-03-15"), 1.0 } }));
    }
}

TEST(StoreDelta, TheOthersSightingReplacesWhateverItsDay)
{
    StoreDelta a;
    a.displays = { sighting(kA, "2024-03-14"), sighting(kB, "2024-03-14") };
    StoreDelta b;
    // This sighting is a day older than the receiver's and wins all the same, because the days are
    // not compared. It takes over the old entry's position in the list.
    b.displays = { sighting(kA, "2024-03-13") };
    a.merge(b);
    EXPECT_EQ(a.displays,
        (std::vector<DisplaySighting> { sighting(kA, "2024-03-13"), sighting(kB, "2024-03-14") }));
}

TEST(StoreDelta, MergingLeavesTheReceiverUnchanged)
{
    StoreDelta a;
    a.buckets = { bucket(kTen, "uuid:A", 1) };
    const StoreDelta before = a;
    StoreDelta b;
    b.buckets = { bucket(kTen, "uuid:A", 2) };
    const StoreDelta merged = a.merging(b);
    EXPECT_EQ(a, before);
    EXPECT_EQ(merged.buckets[0].distanceM, 3);
}

TEST(StoreDelta, Emptiness)
{
    EXPECT_TRUE(StoreDelta::empty().isEmpty());
    StoreDelta zeroRow;
    zeroRow.buckets = { bucket(kTen, "uuid:A", 0) };
    zeroRow.keyHours = { { kTen, 0 } };
    // Subscripting alone inserts the entry. The heat map therefore has keys here but no grid, and
    // must still count as empty.
    zeroRow.heat[day("2024-03-14")]; // a day without displays
    zeroRow.heat[day("2024-03-15")][kA]; // a display without layers
    EXPECT_TRUE(zeroRow.isEmpty());

    StoreDelta withStat = zeroRow;
    // A statistic counts as content by being present, even with the value 0, unlike a bucket row
    // whose counts are all zero.
    withStat.dayStats = { { day("2024-03-14"), 0 } };
    EXPECT_FALSE(withStat.isEmpty());
    StoreDelta withSighting = zeroRow;
    withSighting.displays = { sighting(kA, "2024-03-14") };
    EXPECT_FALSE(withSighting.isEmpty());
    StoreDelta withGrid = zeroRow;
    // The same goes for a grid with nothing counted in it: once the layer exists, the delta is not
    // empty.
    withGrid.heat[day("2024-03-14")][kA][HeatLayer::clicks] = HeatGrid();
    EXPECT_FALSE(withGrid.isEmpty());
    StoreDelta withNaN = zeroRow;
    // NaN is unequal to zero, so the row no longer passes as all zero.
    withNaN.buckets[0].distanceM = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(withNaN.isEmpty());
    StoreDelta withKeys = zeroRow;
    withKeys.keyHours[0].keyPresses = 1;
    EXPECT_FALSE(withKeys.isEmpty());
}

TEST(LiveSnapshot, EqualityComparesEveryField)
{
    LiveSnapshot a;
    a.capturedAt = at("2024-03-14T10:00:00Z");
    a.todayHours = DayBreakdown::empty(day("2024-03-14"));
    LiveSnapshot b = a;
    EXPECT_EQ(a, b);
    b.capturedAt = a.capturedAt + 0.25;
    EXPECT_NE(a, b);
    // Going back to a copy of the original before each change means that one field alone can cause
    // the next difference.
    b = a;
    // An absent breakdown is not the same as one that is present but empty.
    b.todayHours.reset();
    EXPECT_NE(a, b);
    b = a;
    b.keyboard = KeyboardPermissionState::on(true);
    EXPECT_NE(a, b);
    b = a;
    b.heat[kA][HeatLayer::movement] = HeatGrid();
    EXPECT_NE(a, b);
}

namespace {

// Grids for the displays and layers given, each with one cell counted.
DisplayHeat heatOf(
    std::initializer_list<std::pair<const char*, std::vector<HeatLayer>>> displays, uint16_t count)
{
    DisplayHeat heat;
    // A display listed without layers gets no entry at all, since the map is touched only in the
    // inner loop.
    for (const auto& [display, layers] : displays)
        for (const HeatLayer layer : layers)
            heat[DisplayKey(QString::fromLatin1(display))][layer] = gridWith(7, count);
    return heat;
}

// The target as it stands before the call, and the source it should equal afterwards.
struct AssignHeatRow {
    const char* name;
    DisplayHeat into;
    DisplayHeat from;
};

class AssignHeat : public ::testing::TestWithParam<AssignHeatRow> { };

} // namespace

// In place when the displays and layers are the same, anew otherwise:
// either way the grids end as the source's.
TEST_P(AssignHeat, EndsWithTheSourcesGrids)
{
    // Copied because the parameter is const and the call writes into the target.
    AssignHeatRow row = GetParam();
    assignHeat(row.into, row.from);
    EXPECT_EQ(row.into, row.from);
}

// Only the first row has the same displays and layers on both sides. The others make the target
// gain, lose or swap entries; in "ADisplayFewer" the old grid of uuid:B must disappear. The counts
// 1 and 9 tell old contents from new, so a grid left untouched would show up.
INSTANTIATE_TEST_SUITE_P(Rows, AssignHeat,
    ::testing::Values(AssignHeatRow { "SameDisplaysAndLayers",
                          heatOf({ { "uuid:A", { HeatLayer::movement, HeatLayer::clicks } },
                                     { "uuid:B", { HeatLayer::movement } } },
                              1),
                          heatOf({ { "uuid:A", { HeatLayer::movement, HeatLayer::clicks } },
                                     { "uuid:B", { HeatLayer::movement } } },
                              9) },
        AssignHeatRow { "AnotherDisplay", heatOf({ { "uuid:A", { HeatLayer::movement } } }, 1),
            heatOf({ { "uuid:B", { HeatLayer::movement } } }, 9) },
        AssignHeatRow { "ALayerMore", heatOf({ { "uuid:A", { HeatLayer::movement } } }, 1),
            heatOf({ { "uuid:A", { HeatLayer::movement, HeatLayer::clicks } } }, 9) },
        AssignHeatRow { "ADisplayFewer",
            heatOf({ { "uuid:A", { HeatLayer::movement } }, { "uuid:B", { HeatLayer::movement } } }, 1),
            heatOf({ { "uuid:A", { HeatLayer::movement } } }, 9) },
        AssignHeatRow { "IntoNothing", {}, heatOf({ { "uuid:A", { HeatLayer::movement } } }, 9) },
        AssignHeatRow { "FromNothing", heatOf({ { "uuid:A", { HeatLayer::movement } } }, 1), {} }),
    [](const ::testing::TestParamInfo<AssignHeatRow>& info) { return std::string(info.param.name); });

TEST(LiveSnapshotAssign, EveryFieldIsCopied)
{
    // The fields set below differ from their defaults, so leaving one of them out of the copy
    // would make the final comparison fail.
    LiveSnapshot from;
    from.capturedAt = Instant(1000);
    from.today = Totals(12.5, ClickTotals { 1, 2, 3 }, 0.25, 4);
    from.todayHours = DayBreakdown(day("2024-03-14"), { bucket(kTen, "uuid:A", 2.5) }, { { kTen, 3 } }, 1.25);
    from.lifetime = Totals(99.0, ClickTotals { 4, 5, 6 }, 1.5, 7);
    from.week = { DayTotal { day("2024-03-14"), from.today } };
    from.heat = heatOf({ { "uuid:A", { HeatLayer::movement } } }, 3);
    from.isMoving = true;
    from.isPaused = true;
    from.storeHealth.inMemory = true;
    from.storeHealth.failingSince = Instant(900);
    LiveSnapshot into;
    // The heat has the source's shape with another count, and the week has two days against the
    // source's one. The copy thus has to overwrite grids of equal layout and also shorten a list.
    into.heat = heatOf({ { "uuid:A", { HeatLayer::movement } } }, 1);
    into.week = { DayTotal { day("2024-03-13"), Totals {} }, DayTotal { day("2024-03-14"), Totals {} } };
    assignSnapshot(into, from);
    EXPECT_EQ(into, from);
    // A default target has no grids yet, so this copy has to create them.
    LiveSnapshot fresh;
    assignSnapshot(fresh, from);
    EXPECT_EQ(fresh, from);
}
