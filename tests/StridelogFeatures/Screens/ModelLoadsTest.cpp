// The Today, Scroll and Lifetime models loaded through the store's read
// protocol: the same models as built from the rows, and a failing read ends
// the load with its own error.
#include "StridelogFeatures/Screens/LifetimeModel.h"
#include "StridelogFeatures/History/RecordsCache.h"
#include "StridelogFeatures/Screens/ScrollTabModel.h"
#include "StridelogFeatures/Screens/TodayModel.h"

#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "OdometerSampling/InMemory/RecordingStore.h"
#include "ScreenRows.h"
#include "TestSupport/AwaitTask.h"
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

// Loads the Today, Scroll and Lifetime models from a store filled with a few known rows and checks
// the figures, the reads made and the error when a read fails. The fixture writes straight into an
// in-memory store and hands the models a RecordingStore wrapped around it. Reads pass through the
// wrapper, which can be told to fail, and are logged by the inner store, so a test sets failures
// on one and inspects the log on the other.
DisplaySighting seen(const char* key, const char* on)
{
    DisplaySighting sighting;
    sighting.key = DisplayKey(QString::fromLatin1(key));
    sighting.name = QStringLiteral("Studio Display");
    sighting.pointSize = QSizeF(2560, 1440);
    sighting.pixelSize = QSizeF(5120, 2880);
    sighting.reportedSizeMM = QSizeF(597, 336);
    sighting.day = dayKey(on);
    return sighting;
}

class ModelLoads : public ::testing::Test {
protected:
    std::shared_ptr<InMemoryStore> memory = std::make_shared<InMemoryStore>(dayKey("2026-01-01"), calendarUTC);
    // Declared after memory because it is built from it, and members are initialised in the order
    // they are declared.
    RecordingStore store { memory };

    void SetUp() override
    {
        // Today's two hours sum to 200 m, clicks 6/1/0 and 0.75 m of scroll in 2 sessions, with
        // 950 key presses; 13 October adds a longer day of 500 m. The tests below expect these
        // sums.
        StoreDelta delta;
        delta.buckets = {
            bucket(hourAt("2026-10-15T09:10:00Z", calendarUTC), 120, { 4, 1, 0 }, 0.5, 1, "uuid:A"),
            bucket(hourAt("2026-10-15T11:10:00Z", calendarUTC), 80, { 2, 0, 0 }, 0.25, 1, "uuid:A"),
            bucket(hourAt("2026-10-13T11:10:00Z", calendarUTC), 500, { 9, 0, 0 }, 2.0, 2, "uuid:A"),
        };
        delta.keyHours = { keyHour(hourAt("2026-10-15T10:00:00Z", calendarUTC), 950) };
        delta.dayStats = { DayStat { today, 0.45 } };
        // The second display was last seen in June and has no rows today; both carry the same
        // name, so only the number of displays loaded tells them apart.
        delta.displays = { seen("uuid:A", "2026-10-15"), seen("uuid:OLD", "2026-06-01") };
        memory->applyNow(delta, ApplyReason::periodic);
        // Starts every test with an empty read log, since the tests compare it with the exact
        // reads of one load.
        memory->resetReads();
    }
};

TEST_F(ModelLoads, TodayReadsTheDaysRowsAndRecentDisplays)
{
    const TodayModel loaded = await(TodayModel::load(store, today, KeyboardViewState::counting(false), Units::metric, calendarUTC, enUS));
    // The list is compared in order: hours, key hours, then displays.
    EXPECT_EQ(memory->reads(), (QStringList { QStringLiteral("hours"), QStringLiteral("keyHours"), QStringLiteral("displays") }));
    EXPECT_EQ(loaded.totals, Totals(200, { 6, 1, 0 }, 0.75, 2, 950));
    ASSERT_EQ(loaded.displays.size(), 1u);
    EXPECT_EQ(loaded.displays[0].name, QStringLiteral("Studio Display"));
    EXPECT_EQ(loaded.busiestKeyHour, 10);

    // A failing display read ends the load with its error.
    store.failNextReads(1, RecordingStore::Read::displays);
    // Displays are the last of the three reads, so this shows that a late failure still ends the
    // load instead of giving a model without displays.
    EXPECT_THROW(await(TodayModel::load(store, today, KeyboardViewState::off(), Units::metric, calendarUTC, enUS)),
        RecordingStore::ReadFailed);
}

TEST_F(ModelLoads, ScrollReadsHoursTheWeekAndTheLongestSession)
{
    const ScrollTabModel loaded = await(ScrollTabModel::load(store, today, Units::metric, calendarUTC, enUS));
    EXPECT_EQ(loaded.metres, 0.75);
    EXPECT_EQ(loaded.sessions, 2);
    // This comes from the stored day statistic of 0.45, not from the hour rows, which hold only
    // sums per hour.
    EXPECT_EQ(loaded.longestSessionM, 0.45);
    // The week runs from 9 to 15 October, so index 4 is the 13th.
    EXPECT_EQ(loaded.last7Days[4].day, dayKey("2026-10-13"));
    EXPECT_EQ(loaded.last7Days[4].totals.scrollM, 2.0);

    // Without this the log would still hold the first load's reads, and the check below that day
    // statistics were not read after the failure would mean nothing.
    memory->resetReads();
    store.failNextReads(1, RecordingStore::Read::days);
    EXPECT_THROW(await(ScrollTabModel::load(store, today, Units::metric, calendarUTC, enUS)), RecordingStore::ReadFailed);
    EXPECT_FALSE(memory->reads().contains(QStringLiteral("dayStats")));
}

TEST_F(ModelLoads, LifetimeTakesRecordsFromTheCacheWhenGiven)
{
    // A cache over another store, so its records differ from this store's.
    auto other = std::make_shared<InMemoryStore>(dayKey("2026-01-01"), calendarUTC);
    // 9999 m in one day beats anything in the fixture's store, so the longest day shows which
    // store the records came from.
    StoreDelta longDay;
    longDay.buckets = { bucket(hourAt("2026-02-02T09:10:00Z", calendarUTC), 9999) };
    other->applyNow(longDay, ApplyReason::periodic);
    RecordsCache cache(other);
    const LifetimeModel fromCache = await(
        LifetimeModel::load(store, &cache, today, KeyboardAvailability::off, std::nullopt, Units::metric, calendarUTC, enUS));
    // The cache reads its records from the other store, so this store sees the lifetime read
    // alone.
    EXPECT_EQ(memory->reads(), QStringList { QStringLiteral("lifetime") });
    EXPECT_EQ(fromCache.longestDay, dayTotal("2026-02-02", 9999));
    EXPECT_TRUE(cache.hasCachedValue());
    // Totals still come from the store passed in: 200 + 500 m over two days, with nothing from the
    // other store's 9999.
    EXPECT_EQ(fromCache.totals.distanceM, 700);
    EXPECT_EQ(fromCache.daysTracked, 2);

    const LifetimeModel fromStore
        = await(LifetimeModel::load(store, nullptr, today, KeyboardAvailability::off, std::nullopt, Units::metric, calendarUTC, enUS));
    // With no cache the records come from the store itself, where 13 October's 500 m beats today's
    // 200 m.
    EXPECT_EQ(fromStore.longestDay, (DayTotal { dayKey("2026-10-13"), Totals(500, { 9, 0, 0 }, 2.0, 2) }));

    store.failNextReads(1, RecordingStore::Read::lifetime);
    EXPECT_THROW(await(LifetimeModel::load(store, nullptr, today, KeyboardAvailability::off, std::nullopt, Units::metric,
                     calendarUTC, enUS)),
        RecordingStore::ReadFailed);
}

} // namespace
