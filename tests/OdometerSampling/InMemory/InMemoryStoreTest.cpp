// The in-memory store's writes, journals and maintenance operations. The read
// rules it shares with the SQLite store are checked against both stores by
// the store contract tests.
#include "OdometerSampling/InMemory/InMemoryStore.h"

#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/StoreRows.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::kNaN;
using stridelog::test::kInf;

// A second display key next to kA, used to show that a write for one display leaves the other
// alone.
const QString kB = QStringLiteral("geo:1920x1080");

class InMemoryStoreTest : public ::testing::Test {
protected:
    // Tracking starts on 2026-03-01, the day that trackingSince() returns and that a display
    // record made without a sighting gets as its first and last day. The calendar is what the best
    // week in records() depends on.
    InMemoryStore store { dayKey("2026-03-01"), utcCalendar() };

    // Waits until the store has finished the write, so a test can inspect the rows right after the
    // call. An exception from the store would surface here.
    void apply(const StoreDelta& delta, ApplyReason reason = ApplyReason::periodic)
    {
        await(store.apply(delta, reason));
    }
};

// The journal keeps whole deltas with their reasons, in the order they were applied, even when a
// delta changes no row. Rows and journal are therefore checked separately.
TEST_F(InMemoryStoreTest, WriteJournalListsEveryApplyButEmptyRowsCreateNothing)
{
    StoreDelta zeros;
    zeros.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, 0));
    zeros.keyHours.push_back(KeyHour { hourAt(kBaseUnix), 0 });
    // The negative count sits in the next hour, 3600 seconds later, so that it is judged alone and
    // not summed with the 0 of the hour before.
    zeros.keyHours.push_back(KeyHour { hourAt(kBaseUnix + 3600), -4 });
    apply(zeros, ApplyReason::quit);

    StoreDelta real;
    real.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, 2));
    apply(real, ApplyReason::rollover);

    const std::vector<InMemoryStore::Applied> expected { { zeros, ApplyReason::quit },
        { real, ApplyReason::rollover } };
    EXPECT_EQ(store.applied(), expected);
    // One row for two applied deltas: the bucket of 0 metres made none, the one of 2 metres did.
    EXPECT_EQ(store.allBuckets().size(), 1u);
    EXPECT_TRUE(store.allKeyHours().empty()) << "key hours of 0 or fewer presses create no row";
    EXPECT_EQ(store.readCount(), 0) << "writes leave the read journal alone";
}

// Buckets for the same hour and display are summed into one row without clamping or filtering. The
// first three buckets share an hour and give 5 - 2 - 0.0 = 3 metres, with 3 clicks from the first
// and 4 from the second.
TEST_F(InMemoryStoreTest, ValuesAreAddedAsTheyCome)
{
    StoreDelta delta;
    delta.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, 5, 3));
    delta.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, -2, 0, 4));
    // Negative zero leaves the distance at 3, but the bucket's one scroll session must still reach
    // the row.
    delta.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, -0.0, 0, 0, 0, 0, 1));
    // The values that are not finite get an hour of their own, because adding NaN to the first row
    // would turn its sum of 3 into NaN as well.
    delta.buckets.push_back(storedBucket(hourAt(kBaseUnix + 3600), kA, kNaN, 0, 0, 0, kInf));
    apply(delta);

    const std::vector<HourBucket> rows = store.allBuckets();
    ASSERT_EQ(rows.size(), 2u) << "not a number counts as a value: its bucket makes a row";
    EXPECT_EQ(rows[0].distanceM, 3) << "a negative distance lowers the row";
    EXPECT_EQ(rows[0].clicks, (ClickTotals { 3, 4, 0 }));
    EXPECT_EQ(rows[0].scrollSessions, 1);
    // NaN is unequal even to itself, so an equality check could never pass here.
    EXPECT_TRUE(std::isnan(rows[1].distanceM));
    EXPECT_TRUE(std::isinf(rows[1].scrollM));
}

// Sightings are merged after the counts, as sighted, and counts or heat for
// a display never sighted make no display record.
TEST_F(InMemoryStoreTest, SightingsComeLastAsSightedAndCountsMakeNoDisplay)
{
    StoreDelta delta;
    // The counts are for kB while the sighting below is for kA. If counts made display records,
    // the list would hold two entries instead of one.
    delta.buckets.push_back(storedBucket(hourAt(kBaseUnix), kB, 5));
    DisplaySighting seen = sighting(kA, dayKey("2026-03-10"), QSizeF(1440.5, 900.25), ScaleSource::manual);
    // A width of -1 is no real size. It is there to show that the store keeps sighted sizes
    // unchanged and does not correct or reject them.
    seen.pixelSize = QSizeF(-1, 1800);
    delta.displays.push_back(seen);
    apply(delta);
    const std::vector<DisplayRecord> displays = await(store.displays(dayKey("2026-01-01")));
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].key, DisplayKey(kA));
    EXPECT_EQ(displays[0].pointSize, QSizeF(1440.5, 900.25));
    EXPECT_EQ(displays[0].pixelSize, QSizeF(-1, 1800));
    EXPECT_EQ(displays[0].scaleSource, ScaleSource::manual) << "the detected source as sighted";
    EXPECT_EQ(store.allBuckets().size(), 1u);
}

// The values are written one after the other for the same day; stored is what the day must hold
// after the last one.
struct DayStatCase {
    const char* name;
    std::vector<double> values;
    double stored;
};

class InMemoryDayStats : public ::testing::TestWithParam<DayStatCase> { };

// A day that was written holds a number, even if it is 0, whereas a day never written gives
// nullopt. The next day, 2026-03-16, checks the second half of that rule.
TEST_P(InMemoryDayStats, KeepTheLargerValue)
{
    InMemoryStore store(dayKey("2026-03-01"));
    for (double value : GetParam().values) {
        // Each value travels in its own delta, so the store has to compare it with the row already
        // stored and not just with other entries of the same write.
        StoreDelta delta;
        delta.dayStats.push_back(DayStat { dayKey("2026-03-15"), value });
        await(store.apply(delta, ApplyReason::periodic));
    }
    EXPECT_EQ(store.dayStat(dayKey("2026-03-15")), GetParam().stored);
    EXPECT_EQ(store.dayStat(dayKey("2026-03-16")), std::nullopt);
}

// The comparison starts from 0, so a first value of -1 leaves 0 and not a missing row. NaN never
// wins: as a first value it leaves 0, and after 4 it leaves 4. With 5 then 3 the row stays at 5,
// with 5 then 7 it rises to 7.
INSTANTIATE_TEST_SUITE_P(Values, InMemoryDayStats,
    ::testing::Values(DayStatCase { "smallerLater", { 5, 3 }, 5 }, DayStatCase { "equalLater", { 5, 5 }, 5 },
        DayStatCase { "largerLater", { 5, 7 }, 7 }, DayStatCase { "negativeFirst", { -1 }, 0 },
        DayStatCase { "nanFirst", { kNaN }, 0 }, DayStatCase { "nanAfterValue", { 4, kNaN }, 4 }),
    [](const auto& info) { return std::string(info.param.name); });

// Heat is stored per day, display and layer, and a write replaces the whole grid under that key.
// Distance and click counts are added up instead, so a delta must carry the full grid and not just
// the change.
TEST_F(InMemoryStoreTest, HeatGridsReplaceTheirOwnLayerOnly)
{
    HeatGrid first;
    first.add(0, 9);
    HeatGrid clicks;
    clicks.add(5, 2);
    StoreDelta delta;
    delta.heat[dayKey("2026-03-15")][DisplayKey(kA)][HeatLayer::movement] = first;
    delta.heat[dayKey("2026-03-15")][DisplayKey(kA)][HeatLayer::clicks] = clicks;
    delta.heat[dayKey("2026-03-15")][DisplayKey(kB)][HeatLayer::movement] = first;
    apply(delta);

    HeatGrid second;
    // This grid fills cell 1 and the first one filled cell 0. Had the store merged them, cell 0
    // would still hold 9 and the result would differ from second.
    second.add(1, 1);
    StoreDelta later;
    later.heat[dayKey("2026-03-15")][DisplayKey(kA)][HeatLayer::movement] = second;
    apply(later);

    EXPECT_EQ(await(store.heat(dayKey("2026-03-15"), DisplayKey(kA), HeatLayer::movement)), second);
    // The later delta names neither the clicks layer nor the display kB, and what a delta does not
    // name must stay as it was.
    EXPECT_EQ(await(store.heat(dayKey("2026-03-15"), DisplayKey(kA), HeatLayer::clicks)), clicks);
    EXPECT_EQ(await(store.heat(dayKey("2026-03-15"), DisplayKey(kB), HeatLayer::movement)), first);
}

// A diagonal set by hand outranks what is sighted later. Sightings go on updating the name, the
// sizes and the last day, but touch neither the diagonal nor the manual source until the diagonal
// is cleared.
TEST_F(InMemoryStoreTest, ManualDiagonalSurvivesSightingsAndClearsToTheFallback)
{
    StoreDelta seen;
    seen.displays.push_back(sighting(kA, dayKey("2026-03-10")));
    apply(seen);
    // With a diagonal given, the record's source becomes manual and the source passed as the third
    // argument does not show up in it.
    store.setManualDiagonal(685.8, DisplayKey(kA), ScaleSource::reported);

    DisplaySighting again = sighting(kA, dayKey("2026-03-12"), QSizeF(1920, 1200));
    again.name = QStringLiteral("Renamed");
    StoreDelta later;
    later.displays.push_back(again);
    apply(later);

    std::vector<DisplayRecord> displays = await(store.displays(dayKey("2026-01-01")));
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].manualDiagonalMM, 685.8);
    EXPECT_EQ(displays[0].scaleSource, ScaleSource::manual);
    EXPECT_EQ(displays[0].name, QStringLiteral("Renamed"));
    EXPECT_EQ(displays[0].pointSize, QSizeF(1920, 1200));
    // The first day stays at the earliest sighting while the last day moves on to 2026-03-12.
    EXPECT_EQ(displays[0].firstSeen, dayKey("2026-03-10"));
    EXPECT_EQ(displays[0].lastSeen, dayKey("2026-03-12"));

    // Clearing is the case where the third argument counts: with no diagonal left, the record
    // takes the passed source, here clamped.
    store.setManualDiagonal(std::nullopt, DisplayKey(kA), ScaleSource::clamped);
    // kB was never sighted, so its record is filled with defaults: an empty name, a size of 0 by 0
    // and the tracking start for both days. Its source is manual, not the fallback passed in,
    // because a diagonal is given.
    store.setManualDiagonal(500, DisplayKey(kB), ScaleSource::fallback);
    displays = await(store.displays(dayKey("2026-01-01")));
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0].key, DisplayKey(kA));
    EXPECT_EQ(displays[0].manualDiagonalMM, std::nullopt);
    EXPECT_EQ(displays[0].scaleSource, ScaleSource::clamped);
    EXPECT_EQ(displays[1].key, DisplayKey(kB)) << "a display never sighted gets a record";
    EXPECT_EQ(displays[1].name, QString());
    EXPECT_EQ(displays[1].pointSize, QSizeF(0, 0));
    EXPECT_EQ(displays[1].firstSeen, dayKey("2026-03-01"));
    EXPECT_EQ(displays[1].lastSeen, dayKey("2026-03-01"));
    EXPECT_EQ(displays[1].scaleSource, ScaleSource::manual);
}

// The month must be a string that MonthKey can parse, as the optional is dereferenced without a
// check. It doubles as the challenge ID, so results for different months also differ in ID.
ChallengeResult challenge(const char* month, ChallengeMetric metric, ChallengeLevel level)
{
    ChallengeResult result;
    result.month = *MonthKey::fromString(QString::fromLatin1(month));
    result.challengeID = QString::fromLatin1(month);
    result.metric = metric;
    result.level = level;
    result.targetBase = 1000;
    result.targetStretch = 2000;
    return result;
}

// The day and both flags are the same for every badge made here; tests tell badges apart by ID and
// category.
BadgeResult badge(const char* id, BadgeCategory category, double value = 1)
{
    return BadgeResult { QString::fromLatin1(id), category, dayKey("2026-03-15"), value, false, false };
}

// Every kind of data is written first, so that each check for emptiness after the erase proves a
// removal and not just an unused store.
TEST_F(InMemoryStoreTest, EraseEmptiesDataKeepsDisplaysAndRestartsTracking)
{
    StoreDelta delta;
    delta.displays.push_back(sighting(kA, dayKey("2026-03-10")));
    delta.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, 3));
    delta.keyHours.push_back(KeyHour { hourAt(kBaseUnix), 7 });
    // The grid is empty but its entry exists. After the erase the range read must give nullopt,
    // which is different from an empty grid.
    delta.heat[dayKey("2026-03-15")][DisplayKey(kA)][HeatLayer::movement] = HeatGrid();
    delta.dayStats.push_back(DayStat { dayKey("2026-03-15"), 2 });
    apply(delta);
    store.setManualDiagonal(600, DisplayKey(kA), ScaleSource::reported);
    await(store.saveChallengeResult(challenge("2026-03", ChallengeMetric::pointer, ChallengeLevel::base)));
    await(store.saveBadgeResults({ badge("dist-10m", BadgeCategory::distance) }));
    await(store.markBadgesSince(dayKey("2026-03-02")));
    await(store.markChallengesSince(dayKey("2026-03-02")));

    // The day passed in becomes the new tracking start, and the empty lifetime totals carry it
    // too.
    store.eraseEverything(dayKey("2026-03-20"));

    EXPECT_TRUE(await(store.hours(dayKey("2026-03-15"))).empty());
    EXPECT_TRUE(await(store.keyHours(dayKey("2026-03-15"))).empty());
    EXPECT_TRUE(await(store.days(allDays())).empty());
    EXPECT_TRUE(await(store.dayStats(allDays())).empty());
    EXPECT_TRUE(await(store.displayDays(allDays())).empty());
    EXPECT_EQ(await(store.heat(allDays(), DisplayKey(kA), HeatLayer::movement)), std::nullopt);
    EXPECT_EQ(await(store.lifetime()), LifetimeTotals::empty(dayKey("2026-03-20")));
    EXPECT_TRUE(await(store.challengeResults()).empty());
    EXPECT_TRUE(await(store.badgeResults()).empty());
    // The marks go together with the results. Deleting the keyboard counts, tested below, keeps
    // the badge mark.
    EXPECT_EQ(await(store.badgesSince()), std::nullopt);
    EXPECT_EQ(await(store.challengesSince()), std::nullopt);
    EXPECT_EQ(await(store.trackingSince()), dayKey("2026-03-20"));

    const std::vector<DisplayRecord> displays = await(store.displays(dayKey("2026-03-20")));
    ASSERT_EQ(displays.size(), 1u);
    // The display was sighted on 2026-03-10, before the new tracking start, so both its days move
    // to the day of the erase. The diagonal set by hand is a setting and survives.
    EXPECT_EQ(displays[0].firstSeen, dayKey("2026-03-20"));
    EXPECT_EQ(displays[0].lastSeen, dayKey("2026-03-20"));
    EXPECT_EQ(displays[0].manualDiagonalMM, 600);
    EXPECT_EQ(store.applied().size(), 1u) << "the journals stay";
}

// Results are removed by their kind: challenges with the keys metric and badges of the keys
// category go, others stay. Each list gets one result of either sort, so both removing too much
// and removing too little would show.
TEST_F(InMemoryStoreTest, DeletingKeyboardCountsRemovesOnlyWhatKeysEarned)
{
    StoreDelta delta;
    delta.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, 3));
    delta.keyHours.push_back(KeyHour { hourAt(kBaseUnix), 7 });
    apply(delta);
    await(store.saveChallengeResult(challenge("2026-02", ChallengeMetric::keys, ChallengeLevel::base)));
    await(store.saveChallengeResult(challenge("2026-03", ChallengeMetric::clicks, ChallengeLevel::base)));
    await(store.saveBadgeResults({ badge("keys-400", BadgeCategory::keys), badge("dist-10m", BadgeCategory::distance) }));
    await(store.markBadgesSince(dayKey("2026-03-02")));

    store.deleteKeyboardCounts();

    const std::vector<DayTotal> days = await(store.days(allDays()));
    ASSERT_EQ(days.size(), 1u);
    // Without key hours the day reports no key count at all, not a count of 0, while the distance
    // from the same hour is untouched.
    EXPECT_EQ(days[0].totals.keyPresses, std::nullopt);
    EXPECT_EQ(days[0].totals.distanceM, 3);
    const std::vector<ChallengeResult> challenges = await(store.challengeResults());
    ASSERT_EQ(challenges.size(), 1u);
    EXPECT_EQ(challenges[0].metric, ChallengeMetric::clicks);
    const std::vector<BadgeResult> badges = await(store.badgeResults());
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0].id, QStringLiteral("dist-10m"));
    EXPECT_EQ(await(store.badgesSince()), dayKey("2026-03-02"));
}

// Fifteen different reads are made and hours is read a second time at the end, which gives 16
// entries in call order and 2 for the name hours.
TEST_F(InMemoryStoreTest, ReadJournalNamesEveryProtocolReadOnce)
{
    const DayKey day = dayKey("2026-03-15");
    await(store.hours(day));
    await(store.keyHours(day));
    await(store.days(allDays()));
    await(store.lifetime());
    await(store.records());
    await(store.heat(day, DisplayKey(kA), HeatLayer::movement));
    // The two overloads of heat are journalled under different names: a single day gives "heat", a
    // range gives "heatRange".
    await(store.heat(allDays(), DisplayKey(kA), HeatLayer::movement));
    await(store.displays(day));
    await(store.trackingSince());
    await(store.dayStats(allDays()));
    await(store.displayDays(allDays()));
    await(store.challengeResults());
    await(store.challengesSince());
    await(store.badgeResults());
    await(store.badgesSince());
    await(store.hours(day));
    // Inspection reads and marks leave no entry.
    store.dayTotals();
    store.allBuckets();
    store.allKeyHours();
    store.dayStat(day);
    await(store.markBadgesSince(day));

    const QStringList expected { "hours", "keyHours", "days", "lifetime", "records", "heat", "heatRange", "displays",
        "trackingSince", "dayStats", "displayDays", "challengeResults", "challengesSince", "badgeResults",
        "badgesSince", "hours" };
    EXPECT_EQ(store.reads(), expected);
    EXPECT_EQ(store.readCount(QStringLiteral("hours")), 2);
    EXPECT_EQ(store.readCount(), 16);
    store.resetReads();
    EXPECT_EQ(store.readCount(), 0);
}

// QCoro moves from a non-const lvalue that a coroutine co_returns: reads
// that hand back stored values must hand back copies.
TEST_F(InMemoryStoreTest, RepeatedReadsAndMarksKeepTheStoredDays)
{
    EXPECT_EQ(await(store.trackingSince()), dayKey("2026-03-01"));
    EXPECT_EQ(await(store.trackingSince()), dayKey("2026-03-01"));
    // A mark returns the day that is stored afterwards, which need not be the day passed in.
    EXPECT_EQ(await(store.markBadgesSince(dayKey("2026-03-02"))), dayKey("2026-03-02"));
    // The first mark wins: 2026-03-09 does not replace 2026-03-02.
    EXPECT_EQ(await(store.markBadgesSince(dayKey("2026-03-09"))), dayKey("2026-03-02"));
    EXPECT_EQ(await(store.badgesSince()), dayKey("2026-03-02"));
    EXPECT_EQ(await(store.badgesSince()), dayKey("2026-03-02"));
    EXPECT_EQ(await(store.markChallengesSince(dayKey("2026-03-03"))), dayKey("2026-03-03"));
    // An earlier day does not replace the stored one either, so the rule is the first day written
    // and not the smallest.
    EXPECT_EQ(await(store.markChallengesSince(dayKey("2026-03-01"))), dayKey("2026-03-03"));
    EXPECT_EQ(await(store.challengesSince()), dayKey("2026-03-03"));
    EXPECT_EQ(await(store.challengesSince()), dayKey("2026-03-03"));
}

TEST(InMemoryStoreRecords, WithoutACalendarThereIsNoBestWeek)
{
    // Built without a calendar, unlike the store of the fixture. The best week is then left empty,
    // while the longest day is still found.
    InMemoryStore store(dayKey("2026-03-01"));
    StoreDelta delta;
    delta.buckets.push_back(storedBucket(hourAt(kBaseUnix), kA, 3));
    await(store.apply(delta, ApplyReason::periodic));
    const Records records = await(store.records());
    EXPECT_EQ(records.bestWeek, std::nullopt);
    // An assertion and not an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(records.longestDay);
    EXPECT_EQ(records.longestDay->day, dayKey("2026-03-15"));
}

} // namespace
