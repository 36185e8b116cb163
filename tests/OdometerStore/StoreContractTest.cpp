// One set of cases run against the SQLite store (a real file in a temporary
// folder) and the in-memory store, so that the two cannot drift apart where
// they share their rules: the same writes must read back the same way, with
// the same merge, grouping, ordering and record rules. The database's own
// write rules are checked against the database alone.
#include "StoreTestSupport.h"

#include "OdometerSampling/InMemory/InMemoryStore.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::kNaN;

// 2026-03-01T09:00:00Z: the day both stores start tracking on.
constexpr double kCreatedUnix = 1772355600.0;

// Unlike kA, this display gets no writes from the shared fixture code here. Its key sorts before
// kA's as text ("1" before "2"), which the hour ordering case relies on.
const QString kDisplayB = QStringLiteral("geo:1920x1080");

// A store behind the four protocols, with whatever keeps it alive.
struct Harness {
    // Needed because a test owns its harness through std::unique_ptr<Harness>. Without a virtual
    // destructor, deleting the derived object, with its store and folder, through this base would
    // be undefined behaviour.
    virtual ~Harness() = default;
    virtual StoreReading& reading() = 0;
    virtual StoreWriting& writing() = 0;
    virtual BadgeResultStoring& badges() = 0;
    virtual ChallengeResultStoring& challenges() = 0;
};

// One object answers for all four protocols, so what a case writes through writing() is what it
// reads back through reading(). The SQLite harness keeps the same arrangement.
struct MemoryHarness final : Harness {
    // The start day is handed over directly here. It must stay the UTC day of kCreatedUnix, from
    // which the SQLite store gets its own, or the cases that expect 2026-03-01 from both stores
    // would disagree.
    InMemoryStore store { dayKey("2026-03-01"), utcCalendar() };
    StoreReading& reading() override { return store; }
    StoreWriting& writing() override { return store; }
    BadgeResultStoring& badges() override { return store; }
    ChallengeResultStoring& challenges() override { return store; }
};

struct SQLiteHarness final : Harness {
    // Declared before the store on purpose: members are destroyed in reverse order, so the store
    // goes first and its folder is still there while it shuts down.
    TempDir dir;
    std::unique_ptr<OdometerStore> store;
    SQLiteHarness()
    {
        OdometerStore::Configuration configuration;
        configuration.directory = dir.path();
        // The fake clock stands at 09:00 UTC on 1 March 2026, so the start day does not depend on
        // when the tests run. With the UTC calendar below, the machine's time zone has no say in
        // it either.
        configuration.time = std::make_shared<FakeTime>(Instant::fromUnix(kCreatedUnix), Duration());
        configuration.calendar = utcCalendar();
        configuration.appVersion = QStringLiteral("1.0.0 (1)");
        store = OdometerStore::create(std::move(configuration));
    }
    StoreReading& reading() override { return *store; }
    StoreWriting& writing() override { return *store; }
    BadgeResultStoring& badges() override { return *store; }
    ChallengeResultStoring& challenges() override { return *store; }
};

// Holds a factory rather than a store, because googletest keeps the parameter for the whole suite
// while each test needs an empty store of its own.
struct StoreKind {
    // Becomes the last part of the test's name, so it must be unique within its suite and use just
    // ASCII letters, digits and underscores.
    const char* name;
    std::function<std::unique_ptr<Harness>()> make;
};

// googletest builds a new fixture object for each test, so each case begins with a fresh harness
// and nothing carries over from the one before. Cases read through store and write through the
// apply helpers or the harness.
class StoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    // Must stay above store: members are initialised in the order they are declared, and the
    // reference below is taken from this object.
    std::unique_ptr<Harness> harness = GetParam().make();
    StoreReading& store = harness->reading();

    // Waits for the write to finish, so a read placed after it in a test sees its result.
    void apply(const StoreDelta& delta) { await(harness->writing().apply(delta, ApplyReason::flush)); }
    // Shorthand for cases that need just hour counts. All the buckets go in one delta, so
    // duplicates in the list test merging within a write, and a second call tests merging across
    // writes.
    void apply(std::vector<HourBucket> buckets)
    {
        StoreDelta delta;
        delta.buckets = std::move(buckets);
        apply(delta);
    }
};

// The database's own write rules (refused values read back as 0, sizes
// rounded, displays made for counts, sightings merged first), which the
// in-memory store does not share: it adds and stores values as they come.
class DatabaseStoreRules : public StoreContract { };

// Unix seconds of an hour on a day of March 2026 (UTC).
double march(int day, int hour)
{
    // The constant is midnight at the start of 1 March, so days count from 1: march(15, 10) adds
    // 14 days and 10 hours and gives 1773568800. Nothing checks the range, so day 0 would be 28
    // February.
    return 1772323200.0 + (day - 1) * 86400.0 + hour * 3600.0;
}

// Both ends belong to the range, so days("2026-03-14", "2026-03-14") is a single day.
DayRange days(const char* lower, const char* upper)
{
    return DayRange { dayKey(lower), dayKey(upper) };
}

KeyHour keys(double unixSeconds, int64_t presses)
{
    return KeyHour { hourAt(unixSeconds), presses };
}

TEST_P(StoreContract, EmptyStoreAnswersNothingAndTheStartDay)
{
    const DayKey day = dayKey("2026-03-01");
    EXPECT_TRUE(await(store.hours(day)).empty());
    EXPECT_TRUE(await(store.keyHours(day)).empty());
    EXPECT_TRUE(await(store.days(allDays())).empty());
    EXPECT_TRUE(await(store.dayStats(allDays())).empty());
    EXPECT_TRUE(await(store.displayDays(allDays())).empty());
    // The lower bound lies far before the start day, so an empty answer means no display is known,
    // not that one was filtered out by date.
    EXPECT_TRUE(await(store.displays(dayKey("2000-01-01"))).empty());
    // A missing grid is told apart from a grid of zeros: with nothing stored, both the one-day and
    // the range form give nullopt.
    EXPECT_EQ(await(store.heat(day, DisplayKey(kA), HeatLayer::movement)), std::nullopt);
    EXPECT_EQ(await(store.heat(allDays(), DisplayKey(kA), HeatLayer::clicks)), std::nullopt);
    EXPECT_EQ(await(store.lifetime()), LifetimeTotals::empty(day));
    EXPECT_EQ(await(store.records()), Records::empty());
    EXPECT_EQ(await(store.trackingSince()), day);
    EXPECT_EQ(await(store.trackingSince()), day) << "a repeated read gives the same day";
}

// The rows go in out of order and across two writes. For kA at 10:00, 0.25 and 0.25 make 0.5 m and
// 0 and 2 make 2 left clicks, while the other display at the same hour keeps its own row. The sums
// are exact in binary, so comparing doubles with equality holds.
TEST_P(StoreContract, HoursSumPerHourAndDisplayInHourThenKeyOrder)
{
    apply({ storedBucket(hourAt(march(15, 11)), kA, 1.5, 1), storedBucket(hourAt(march(15, 10)), kDisplayB, 2, 0, 1),
        storedBucket(hourAt(march(15, 10)), kA, 0.25, 0, 0, 3, 0.5, 1), storedBucket(hourAt(march(16, 10)), kA, 9) });
    apply({ storedBucket(hourAt(march(15, 10)), kA, 0.25, 2) });

    const std::vector<HourBucket> expected { storedBucket(hourAt(march(15, 10)), kDisplayB, 2, 0, 1),
        storedBucket(hourAt(march(15, 10)), kA, 0.5, 2, 0, 3, 0.5, 1), storedBucket(hourAt(march(15, 11)), kA, 1.5, 1) };
    // "geo:1920x1080" sorts before "geo:2880x1800".
    EXPECT_EQ(await(store.hours(dayKey("2026-03-15"))), expected);
}

// A refused value costs its own field, not the whole row. Distance is 5 + 0 + 0, left clicks are 3
// + 0 + 0, and the 4 right clicks that came with the distance of -2 still count.
TEST_P(DatabaseStoreRules, ValuesTheDatabaseRefusesReadBackAsZero)
{
    apply({ storedBucket(hourAt(march(15, 10)), kA, 5, 3), storedBucket(hourAt(march(15, 10)), kA, -2, 0, 4),
        storedBucket(hourAt(march(15, 10)), kA, kNaN, -1) });
    const std::vector<HourBucket> hours = await(store.hours(dayKey("2026-03-15")));
    ASSERT_EQ(hours.size(), 1u);
    EXPECT_EQ(hours[0].distanceM, 5);
    EXPECT_EQ(hours[0].clicks, (ClickTotals { 3, 4, 0 }));
}

TEST_P(StoreContract, KeyHoursAddUpPerHourAndSkipEmptyOnes)
{
    // The two entries for 12:00 make 4 + 6 = 10. The entry of 0 at 13:00 must leave no row, and
    // the one on the 16th belongs to another day.
    StoreDelta delta;
    delta.keyHours = { keys(march(15, 12), 4), keys(march(15, 9), 10), keys(march(15, 12), 6), keys(march(15, 13), 0),
        keys(march(16, 9), 1) };
    apply(delta);
    const std::vector<KeyHour> expected { keys(march(15, 9), 10), keys(march(15, 12), 10) };
    EXPECT_EQ(await(store.keyHours(dayKey("2026-03-15"))), expected);
}

// Counts and key presses are stored apart and joined by day when read, so a day may have either
// one without the other. The buckets on the 14th and 18th lie just outside the range first asked
// for and show up again in the lifetime sums.
TEST_P(StoreContract, DayTotalsKeepKeyPressesApartFromCounts)
{
    StoreDelta delta;
    delta.buckets = { storedBucket(hourAt(march(14, 8)), kA, 1), storedBucket(hourAt(march(15, 8)), kA, 2, 1),
        storedBucket(hourAt(march(15, 9)), kDisplayB, 3, 0, 2, 0, 1.5, 2), storedBucket(hourAt(march(18, 8)), kA, 4) };
    delta.keyHours = { keys(march(15, 8), 7), keys(march(16, 8), 5) };
    apply(delta);

    const std::vector<DayTotal> expected {
        { dayKey("2026-03-15"), Totals(5, ClickTotals { 1, 2, 0 }, 1.5, 2, 7) },
        { dayKey("2026-03-16"), Totals(0, ClickTotals {}, 0, 0, 5) }, // key presses only
    };
    // The 17th has neither counts nor key presses, so it is left out rather than listed with
    // zeros.
    EXPECT_EQ(await(store.days(days("2026-03-15", "2026-03-17"))), expected);
    const std::vector<DayTotal> edge = await(store.days(days("2026-03-14", "2026-03-14")));
    ASSERT_EQ(edge.size(), 1u) << "both ends of a range belong to it";
    EXPECT_EQ(edge[0].totals.keyPresses, std::nullopt) << "no key hour: key presses absent, not 0";

    const LifetimeTotals lifetime = await(store.lifetime());
    // The lifetime has no range: distance is 1 + 2 + 3 + 4 = 10 and key presses are 7 + 5 = 12,
    // which includes those of the 16th.
    EXPECT_EQ(lifetime.totals, Totals(10, ClickTotals { 1, 2, 0 }, 1.5, 2, 12));
    // The three days are the 14th, 15th and 18th, each with a bucket.
    EXPECT_EQ(lifetime.daysTracked, 3) << "a day with key presses only is not a tracked day";
    // This is the day the store was started, not the 14th, the first day with data.
    EXPECT_EQ(lifetime.trackingSince, dayKey("2026-03-01"));
}

// Each record is given two days with the same top value. The session statistics list the 12th
// before the 10th, so a store that kept whichever came first in the write would fail.
TEST_P(StoreContract, RecordsNeedAValueAboveZeroAndTiesKeepTheEarliestDay)
{
    StoreDelta delta;
    delta.buckets = { storedBucket(hourAt(march(10, 8)), kA, 7, 0, 0, 0, 2), storedBucket(hourAt(march(12, 8)), kA, 7, 0, 0, 0, 2),
        storedBucket(hourAt(march(11, 8)), kA, 3) };
    delta.keyHours = { keys(march(11, 9), 40), keys(march(13, 9), 40) };
    delta.dayStats = { DayStat { dayKey("2026-03-12"), 4 }, DayStat { dayKey("2026-03-10"), 4 },
        DayStat { dayKey("2026-03-11"), 1 } };
    apply(delta);

    const Records records = await(store.records());
    // Asserted rather than expected, because the lines below dereference the optional.
    ASSERT_TRUE(records.longestDay);
    EXPECT_EQ(records.longestDay->day, dayKey("2026-03-10"));
    EXPECT_EQ(records.longestDay->totals.distanceM, 7);
    EXPECT_EQ(records.mostClicks, std::nullopt) << "no day has a click";
    ASSERT_TRUE(records.mostScroll);
    EXPECT_EQ(records.mostScroll->day, dayKey("2026-03-10"));
    ASSERT_TRUE(records.mostKeys);
    EXPECT_EQ(records.mostKeys->day, dayKey("2026-03-11"));
    // A day record carries everything from its day: the 3 m come from the bucket on the 11th,
    // although the record was won by key presses.
    EXPECT_EQ(records.mostKeys->totals, Totals(3, ClickTotals {}, 0, 0, 40)) << "the whole day's totals";
    EXPECT_EQ(records.longestScrollSession, (Records::ScrollSessionRecord { dayKey("2026-03-10"), 4 }));
    // Weeks start on Sunday: 8-14 March holds 17 m, 15-21 March nothing.
    EXPECT_EQ(records.bestWeek, (Records::WeekRecord { dayKey("2026-03-08"), 17 }));
}

// 2 m on the 3rd and 4 m on the 5th make 6 m for the week of 1 March, equal to the 6 m of the 20th
// in the week of 15 March. The later week is written first, so write order cannot decide the tie.
// The longest day still goes to the 20th, as no single day of the earlier week reaches 6 m.
TEST_P(StoreContract, BestWeekTiesGoToTheEarlierWeekAndZeroSessionsAreNoRecord)
{
    StoreDelta delta;
    delta.buckets = { storedBucket(hourAt(march(20, 8)), kA, 6), storedBucket(hourAt(march(3, 8)), kA, 2),
        storedBucket(hourAt(march(5, 8)), kA, 4) };
    delta.keyHours = { keys(march(25, 8), 3) }; // a week of key presses only
    delta.dayStats = { DayStat { dayKey("2026-03-03"), 0 } };
    apply(delta);

    const Records records = await(store.records());
    EXPECT_EQ(records.bestWeek, (Records::WeekRecord { dayKey("2026-03-01"), 6 }));
    EXPECT_EQ(records.longestScrollSession, std::nullopt);
    ASSERT_TRUE(records.longestDay);
    EXPECT_EQ(records.longestDay->day, dayKey("2026-03-20"));
    EXPECT_EQ(await(store.dayStats(allDays())), (std::vector<DayStat> { { dayKey("2026-03-03"), 0 } }))
        << "a stored 0 is still listed";
}

// Each value goes in a write of its own, so every one after the first meets a stored figure. The
// smaller 12.5, the NaN and the -3 must all leave 20 in place.
TEST_P(StoreContract, DayStatisticsKeepTheLargestSession)
{
    for (double metres : { 20.0, 12.5, kNaN, -3.0 }) {
        StoreDelta delta;
        delta.dayStats = { DayStat { dayKey("2026-03-15"), metres } };
        apply(delta);
    }
    StoreDelta other;
    // With nothing stored before it, -1 becomes a row holding 0 and is still listed. The 16th
    // checks that the range cuts off later days.
    other.dayStats = { DayStat { dayKey("2026-03-14"), -1 }, DayStat { dayKey("2026-03-16"), 3 } };
    apply(other);
    const std::vector<DayStat> expected { { dayKey("2026-03-14"), 0 }, { dayKey("2026-03-15"), 20 } };
    EXPECT_EQ(await(store.dayStats(days("2026-03-14", "2026-03-15"))), expected);
}

// Cells not named stay 0. The count is 16 bits wide, so one pair can hold at most 65535, and
// larger sums have to come from merging grids.
HeatGrid gridWith(std::initializer_list<std::pair<int, uint16_t>> cells)
{
    HeatGrid grid;
    for (const auto& [cell, count] : cells)
        grid.add(cell, count);
    return grid;
}

// Two rules meet here: a write replaces the grid of its own day, display and layer, and a read
// over several days adds the grids up cell by cell.
TEST_P(StoreContract, HeatGridsReplacePerLayerAndMergeOverARangeSaturating)
{
    StoreDelta first;
    first.heat[dayKey("2026-03-14")][DisplayKey(kA)][HeatLayer::movement] = gridWith({ { 0, 60000 }, { 1, 1 } });
    first.heat[dayKey("2026-03-15")][DisplayKey(kA)][HeatLayer::movement] = gridWith({ { 0, 9 } });
    first.heat[dayKey("2026-03-15")][DisplayKey(kA)][HeatLayer::clicks] = gridWith({ { 7, 2 } });
    first.heat[dayKey("2026-03-16")][DisplayKey(kDisplayB)][HeatLayer::movement] = gridWith({ { 3, 3 } });
    apply(first);
    StoreDelta later; // the whole day so far: replaces, never adds
    later.heat[dayKey("2026-03-15")][DisplayKey(kA)][HeatLayer::movement] = gridWith({ { 0, 10000 } });
    apply(later);

    // This read proves the replacement, since adding would give 10009. The range read below could
    // not tell, because its cell is full either way.
    EXPECT_EQ(await(store.heat(dayKey("2026-03-15"), DisplayKey(kA), HeatLayer::movement)), gridWith({ { 0, 10000 } }));
    // Writing the movement layer again must leave the same day's click layer alone.
    EXPECT_EQ(await(store.heat(dayKey("2026-03-15"), DisplayKey(kA), HeatLayer::clicks)), gridWith({ { 7, 2 } }));
    EXPECT_EQ(await(store.heat(dayKey("2026-03-15"), DisplayKey(kDisplayB), HeatLayer::movement)), std::nullopt);
    // Cell 0 would be 60000 + 10000 = 70000 and stops at 65535 instead of wrapping round to 4464.
    // Cell 1 comes from the 14th alone, and the other display's grid on the 16th is not mixed in.
    EXPECT_EQ(await(store.heat(days("2026-03-14", "2026-03-16"), DisplayKey(kA), HeatLayer::movement)),
        gridWith({ { 0, 65535 }, { 1, 1 } }));
    EXPECT_EQ(await(store.heat(days("2026-03-17", "2026-03-20"), DisplayKey(kA), HeatLayer::movement)), std::nullopt);
}

// The day passed to displays() is a lower bound on when a display was last seen: from 1 March, the
// one last seen on 1 February drops out, and from 15 March none is left. Zed and Alpha share a
// day, so their names decide, against the order they were written in.
TEST_P(DatabaseStoreRules, DisplaysComeLatestFirstThenByName)
{
    DisplaySighting zed = sighting(kA, dayKey("2026-03-12"));
    zed.name = QStringLiteral("Zed");
    DisplaySighting alpha = sighting(kDisplayB, dayKey("2026-03-12"));
    alpha.name = QStringLiteral("Alpha");
    DisplaySighting old = sighting(QStringLiteral("geo:800x600"), dayKey("2026-02-01"));
    StoreDelta delta;
    delta.displays = { zed, alpha, old };
    // Counts for a display never sighted give it a record of its own.
    delta.buckets = { storedBucket(hourAt(march(14, 8)), QStringLiteral("geo:640x480"), 1) };
    apply(delta);

    const std::vector<DisplayRecord> displays = await(store.displays(dayKey("2026-03-01")));
    ASSERT_EQ(displays.size(), 3u);
    // First in the list because its count on the 14th serves as its last day seen, two days after
    // the sightings of the others.
    EXPECT_EQ(displays[0].key, DisplayKey(QStringLiteral("geo:640x480")));
    EXPECT_EQ(displays[0].name, QString());
    EXPECT_EQ(displays[0].scaleSource, ScaleSource::fallback);
    EXPECT_EQ(displays[0].firstSeen, dayKey("2026-03-14"));
    EXPECT_EQ(displays[1].name, QStringLiteral("Alpha"));
    EXPECT_EQ(displays[2].name, QStringLiteral("Zed"));
    EXPECT_EQ(displays[2].pointSize, QSizeF(1440, 900));
    EXPECT_EQ(displays[2].reportedSizeMM, QSizeF(331, 207));
    EXPECT_EQ(displays[2].scaleSource, ScaleSource::reported);
    EXPECT_TRUE(await(store.displays(dayKey("2026-03-15"))).empty());
}

// The second sighting is dated before the first, which separates "first written" from "earliest
// day": first seen stays on the 10th while last seen moves back to the 8th.
TEST_P(DatabaseStoreRules, SightingsKeepFirstSeenAndRoundSizesAsStored)
{
    StoreDelta first;
    first.displays = { sighting(kA, dayKey("2026-03-10")) };
    apply(first);
    DisplaySighting again = sighting(kA, dayKey("2026-03-08"), QSizeF(1439.5, -3));
    again.detectedSource = ScaleSource::manual; // worked out again from the sizes
    StoreDelta later;
    later.displays = { again };
    apply(later);

    const std::vector<DisplayRecord> displays = await(store.displays(dayKey("2026-03-01")));
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].firstSeen, dayKey("2026-03-10"));
    EXPECT_EQ(displays[0].lastSeen, dayKey("2026-03-08")) << "the latest sighting wins, even an earlier day";
    // 1439.5 rounds up to 1440, and the negative height is stored as 0.
    EXPECT_EQ(displays[0].pointSize, QSizeF(1440, 0));
    EXPECT_NE(displays[0].scaleSource, ScaleSource::manual);
    EXPECT_EQ(displays[0].manualDiagonalMM, std::nullopt);
}

// A display is active on a day when some stored figure is above zero. On the 14th a single click
// of the third kind is enough without any distance, and on the 15th two active hours of kA still
// make one entry. The 17th is outside the range.
TEST_P(DatabaseStoreRules, DisplayDaysListEachActiveDisplayOncePerDay)
{
    apply({ storedBucket(hourAt(march(15, 8)), kA, 1), storedBucket(hourAt(march(15, 9)), kA, 2), storedBucket(hourAt(march(15, 9)), kDisplayB, 0, 0, 0, 0, 0, 0),
        storedBucket(hourAt(march(14, 9)), kDisplayB, 0, 0, 0, 1), storedBucket(hourAt(march(16, 9)), kDisplayB, kNaN),
        storedBucket(hourAt(march(17, 9)), kDisplayB, 1) });
    const std::vector<DisplayDay> expected { { dayKey("2026-03-14"), DisplayKey(kDisplayB) },
        { dayKey("2026-03-15"), DisplayKey(kA) } };
    EXPECT_EQ(await(store.displayDays(days("2026-03-14", "2026-03-16"))), expected)
        << "an all-zero row and a NaN distance (stored as 0) make no active day";
}

// Seen defaults to false, as for a newly earned badge. The field before it is false for all badges
// built here.
BadgeResult badge(const char* id, BadgeCategory category, const char* day, double value, bool seen = false)
{
    return BadgeResult { QString::fromLatin1(id), category, dayKey(day), value, false, seen };
}

// The first save of an id wins, both within one list (12 stays, not 99) and across saves. The seen
// mark is the one thing that may change afterwards, and markBadgesSeen changes it.
TEST_P(StoreContract, AnEarnedBadgeNeverChanges)
{
    BadgeResultStoring& badges = harness->badges();
    await(badges.saveBadgeResults({ badge("scroll-1k", BadgeCategory::scroll, "2026-03-10", kNaN),
        badge("dist-10m", BadgeCategory::distance, "2026-03-11", 12),
        badge("dist-10m", BadgeCategory::distance, "2026-03-12", 99, true) }));
    // An id that was never earned is passed over and does not stop the other from being marked.
    await(badges.markBadgesSeen({ QStringLiteral("scroll-1k"), QStringLiteral("nope") }));
    // This save carries seen = false and a new day and value. None of them may reach the stored
    // badge, or a badge already shown would count as new again.
    await(badges.saveBadgeResults({ badge("scroll-1k", BadgeCategory::scroll, "2026-03-14", 5) }));
    // Empty lists must be accepted and change nothing.
    await(badges.saveBadgeResults({}));
    await(badges.markBadgesSeen({}));

    // dist-10m comes first although it was earned a day later and saved second, so the list
    // follows neither the day nor the order of saving. The NaN value reads back as 0.
    const std::vector<BadgeResult> expected { badge("dist-10m", BadgeCategory::distance, "2026-03-11", 12),
        badge("scroll-1k", BadgeCategory::scroll, "2026-03-10", 0, true) };
    EXPECT_EQ(await(badges.badgeResults()), expected);
}

// Builds a result with fixed targets, and leaves the fields not set here at their defaults. The
// month text is dereferenced without a check, so it must be a valid month such as "2026-03".
ChallengeResult challenge(const char* month, ChallengeLevel level)
{
    ChallengeResult result;
    result.month = *MonthKey::fromString(QString::fromLatin1(month));
    result.challengeID = QString::fromLatin1(month);
    result.metric = ChallengeMetric::mixed;
    result.level = level;
    result.targetBase = 1000;
    result.targetStretch = 2000;
    return result;
}

// The second save differs from the first in nearly every field, so comparing the whole result
// shows which fields are fixed by the first save, which may only rise and which are replaced.
TEST_P(StoreContract, AChallengeLevelOnlyRisesAndReachedDaysStay)
{
    ChallengeResultStoring& challenges = harness->challenges();
    ChallengeResult first = challenge("2026-03", ChallengeLevel::stretch);
    first.baseReachedDay = dayKey("2026-03-09");
    first.stretchReachedDay = dayKey("2026-03-20");
    first.partial = true;
    first.finalValue = 10;
    first.detail = std::map<ChallengeMetric, double> { { ChallengeMetric::pointer, 5 } };
    await(challenges.saveChallengeResult(first));

    ChallengeResult later = challenge("2026-03", ChallengeLevel::base);
    // The month alone identifies a result: another id for the same month updates the stored row
    // instead of adding one, hence the two results expected below.
    later.challengeID = QStringLiteral("other");
    later.metric = ChallengeMetric::keys;
    later.targetBase = -4;
    later.baseReachedDay = dayKey("2026-03-30");
    later.finalValue = std::numeric_limits<double>::infinity();
    later.finalFraction = 0.75;
    // Detail is replaced as a whole, not merged or added: pointer becomes 1.25 rather than 5 or
    // 6.25, and the NaN is kept as an entry of 0.
    later.detail = std::map<ChallengeMetric, double> { { ChallengeMetric::scroll, 2 }, { ChallengeMetric::clicks, kNaN },
        { ChallengeMetric::pointer, 1.25 } };
    await(challenges.saveChallengeResult(later));
    ChallengeResult april = challenge("2026-04", ChallengeLevel::none);
    april.targetBase = kNaN;
    await(challenges.saveChallengeResult(april));

    const std::vector<ChallengeResult> stored = await(challenges.challengeResults());
    ASSERT_EQ(stored.size(), 2u);
    ChallengeResult expected = first; // month, id, metric, targets and partial stay those of the first save
    expected.finalValue = 0; // infinite: stored as 0
    expected.finalFraction = 0.75;
    expected.finalised = false;
    expected.detail = std::map<ChallengeMetric, double> { { ChallengeMetric::scroll, 2 },
        { ChallengeMetric::clicks, 0 }, { ChallengeMetric::pointer, 1.25 } };
    EXPECT_EQ(stored[0], expected);
    EXPECT_EQ(stored[1].month.string(), QStringLiteral("2026-04"));
    // A target is cleaned on the first save too, so NaN is stored as 0. The -4 sent for March
    // never gets that far, as that month already has its target.
    EXPECT_EQ(stored[1].targetBase, 0);

    // Saves the lowest level with no detail, so one write checks both that the detail is cleared
    // and that the level does not fall from stretch.
    ChallengeResult noDetail = challenge("2026-03", ChallengeLevel::none);
    await(challenges.saveChallengeResult(noDetail));
    const std::vector<ChallengeResult> cleared = await(challenges.challengeResults());
    EXPECT_EQ(cleared[0].detail, std::nullopt) << "a later save without detail clears it";
    EXPECT_EQ(cleared[0].level, ChallengeLevel::stretch);
}

// Finalised is not a lock: the mark, the figures and the detail follow the latest save in both
// directions, while the level keeps the highest value reached.
TEST_P(StoreContract, ALaterSaveReplacesTheFinalFigures)
{
    ChallengeResultStoring& challenges = harness->challenges();
    ChallengeResult final = challenge("2026-03", ChallengeLevel::base);
    final.finalised = true;
    final.finalValue = 12;
    final.finalFraction = 1.2;
    final.detail = std::map<ChallengeMetric, double> { { ChallengeMetric::pointer, 5 } };
    await(challenges.saveChallengeResult(final));

    // Evaluated again as a running month (the clock set back into it): the
    // mark and the figures are the new save's, the level stays.
    ChallengeResult running = challenge("2026-03", ChallengeLevel::none);
    running.finalValue = 3;
    running.finalFraction = 0.1;
    await(challenges.saveChallengeResult(running));
    // Starts from the first save because the level must still be base, although the running save
    // said none. The detail is reset because that save brought none.
    ChallengeResult expected = final;
    expected.finalised = false;
    expected.finalValue = 3;
    expected.finalFraction = 0.1;
    expected.detail.reset();
    EXPECT_EQ(await(challenges.challengeResults()).front(), expected);

    // Finalised again, with totals re-read.
    ChallengeResult reread = final;
    reread.finalValue = 13;
    reread.finalFraction = 1.3;
    await(challenges.saveChallengeResult(reread));
    // Can be compared with the saved result itself, since its level equals the stored one and its
    // detail fills the gap left by the running save.
    EXPECT_EQ(await(challenges.challengeResults()).front(), reread);
}

// Marking returns the day in force, which may not be the day passed in. Badges are offered a later
// second day and challenges an earlier one, so keeping the smaller or the larger day would fail
// one of them.
TEST_P(StoreContract, SinceMarksAreWrittenOnce)
{
    EXPECT_EQ(await(harness->badges().badgesSince()), std::nullopt);
    EXPECT_EQ(await(harness->badges().markBadgesSince(dayKey("2026-03-02"))), dayKey("2026-03-02"));
    EXPECT_EQ(await(harness->badges().markBadgesSince(dayKey("2026-03-05"))), dayKey("2026-03-02"));
    EXPECT_EQ(await(harness->badges().badgesSince()), dayKey("2026-03-02"));
    // Still empty after the badge mark was written: the two marks are kept apart.
    EXPECT_EQ(await(harness->challenges().challengesSince()), std::nullopt);
    EXPECT_EQ(await(harness->challenges().markChallengesSince(dayKey("2026-03-04"))), dayKey("2026-03-04"));
    EXPECT_EQ(await(harness->challenges().markChallengesSince(dayKey("2026-03-01"))), dayKey("2026-03-04"));
    EXPECT_EQ(await(harness->challenges().challengesSince()), dayKey("2026-03-04"));
}

// A derived fixture is a suite of its own to googletest and does not take over the base suite's
// parameters. Listing SQLite alone here keeps the database rules from being run against the
// in-memory store.
INSTANTIATE_TEST_SUITE_P(Database, DatabaseStoreRules,
    ::testing::Values(StoreKind { "SQLite", [] { return std::unique_ptr<Harness>(new SQLiteHarness); } }),
    [](const auto& info) { return std::string(info.param.name); });

// Each shared case runs once per entry, so a further store needs a harness and one more StoreKind
// here. The lambdas name the base pointer type outright so that they fit the signature of make.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract,
    ::testing::Values(StoreKind { "InMemory", [] { return std::unique_ptr<Harness>(new MemoryHarness); } },
        StoreKind { "SQLite", [] { return std::unique_ptr<Harness>(new SQLiteHarness); } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
