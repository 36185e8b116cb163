// History rows read once per load and merged with each live snapshot: today's
// stored figures give way to the snapshot's without double counting, other
// days and other pages stay as stored, and the loads read one after another.
#include "StridelogFeatures/History/HistoryRows.h"

#include "HistoryStoreFixture.h"
#include "StridelogFeatures/History/RecordsCache.h"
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

// Rows as a load would leave them, with metric, keyboard state and first tracking day fixed. The
// parameter readOn is the day taken as today when the rows were read, which may be older than the
// snapshot merged later.
HistoryRows rows(HistoryPeriod period, const char* anchor, std::vector<DayTotal> days = {},
    std::vector<HourBucket> buckets = {}, Records records = Records::empty(), const DayKey& readOn = today)
{
    return HistoryRows(period, HistoryMetric::distance, dayKey(anchor), readOn, KeyboardAvailability::off,
        dayKey("2026-01-01"), std::move(buckets), {}, std::move(days), std::move(records));
}

// A snapshot of `day` whose day totals come to `metres`, with hour rows.
LiveSnapshot snapshot(const char* day, double metres, std::vector<HourBucket> buckets = {},
    std::optional<double> longestSession = std::nullopt)
{
    LiveSnapshot live;
    // The totals are passed without a date. The day they belong to is given by the breakdown on
    // the next line, so a snapshot that lacks one cannot be matched to a page.
    live.today = Totals(metres, { 2, 0, 0 }, 0, 0);
    live.todayHours = DayBreakdown(dayKey(day), buckets, {}, longestSession);
    return live;
}

// Bar values in order, to compare a whole week at once.
std::vector<double> values(const HistoryModel& model)
{
    std::vector<double> result;
    for (const HistoryBar& bar : model.bars())
        result.push_back(bar.value);
    return result;
}

TEST(HistoryRowsMerge, TodaysDayPageTakesTheLiveHoursAsAWhole)
{
    const HistoryRows stored
        = rows(HistoryPeriod::day, "2026-10-15", {}, { bucket(filedHour("2026-10-15", 9), 100) });
    // The live hours replace the stored ones instead of adding to them: hour 9 is 120, not 220,
    // and the total is 120 + 60 = 180.
    const HistoryModel merged = stored.history(snapshot("2026-10-15", 180,
                                                   { bucket(filedHour("2026-10-15", 9), 120),
                                                       bucket(filedHour("2026-10-15", 10), 60) }),
        calendarUTC);
    EXPECT_EQ(merged.bars()[9].value, 120) << "09:00 is not doubled";
    EXPECT_EQ(merged.bars()[10].value, 60);
    EXPECT_EQ(merged.total(), 180.0);

    // Yesterday's day page ignores the snapshot.
    const HistoryRows yesterday
        = rows(HistoryPeriod::day, "2026-10-14", {}, { bucket(filedHour("2026-10-14", 9), 100) });
    // Compares whole models, so a change in any compared part of the page would show, not just one
    // in the total.
    EXPECT_EQ(yesterday.history(snapshot("2026-10-15", 180, { bucket(filedHour("2026-10-15", 9), 120) }), calendarUTC),
        yesterday.history(std::nullopt, calendarUTC));
}

TEST(HistoryRowsMerge, TodaysRowsInAPeriodGiveWayToTheLiveTotals)
{
    // Today is stored in two rows, 100 and 5. Both must go before the live 130 joins, which makes
    // the total 40 + 130 = 170.
    const HistoryRows month = rows(HistoryPeriod::month, "2026-10-15",
        { dayTotal("2026-10-02", 40), dayTotal("2026-10-15", 100), dayTotal("2026-10-15", 5) });
    const HistoryModel merged = month.history(snapshot("2026-10-15", 130), calendarUTC);
    EXPECT_EQ(merged.bars()[14].value, 130) << "130, not 230";
    EXPECT_EQ(merged.total(), 170.0);

    // No stored row of today: the live row joins in day order.
    const HistoryRows week = rows(HistoryPeriod::week, "2026-10-15", { dayTotal("2026-10-10", 7) });
    // Index 1 is October 10 with its stored 7, and index 6 is today with the live 30.
    EXPECT_EQ(values(week.history(snapshot("2026-10-15", 30), calendarUTC)), (std::vector<double> { 0, 7, 0, 0, 0, 0, 30 }));

    // On a year page the replacement happens in the row of today, before rows are summed into
    // months, so October holds 130 rather than 230.
    const HistoryRows year = rows(HistoryPeriod::year, "2026-03-01", { dayTotal("2026-10-15", 100) });
    EXPECT_EQ(year.history(snapshot("2026-10-15", 130), calendarUTC).bars()[9].value, 130);
}

TEST(HistoryRowsMerge, SnapshotsThatDoNotMatchChangeNothing)
{
    // The page ends on September 30 and does not hold the snapshot's day, so it must equal the
    // page built without a snapshot.
    const HistoryRows lastMonth = rows(HistoryPeriod::month, "2026-09-10", { dayTotal("2026-09-30", 50) });
    EXPECT_EQ(lastMonth.history(snapshot("2026-10-15", 130), calendarUTC), lastMonth.history(std::nullopt, calendarUTC));

    // Rows read at 23:59 of the 15th; the snapshot is of the 16th.
    const HistoryRows beforeMidnight = rows(HistoryPeriod::week, "2026-10-15", { dayTotal("2026-10-15", 100) });
    // The week ends on the 15th, the day the rows were read. The live 3 belongs to the 16th and
    // must neither replace the stored 100 nor be added to it.
    EXPECT_EQ(beforeMidnight.history(snapshot("2026-10-16", 3), calendarUTC).total(), 100.0);

    // A snapshot without a day breakdown.
    LiveSnapshot bare = snapshot("2026-10-15", 999);
    // Without the breakdown the totals have no day. The 999 is more than both the stored 100 and
    // the record of 500, so a merge made by mistake would be noticed in either.
    bare.todayHours.reset();
    Records stored;
    stored.longestDay = dayTotal("2026-10-01", 500);
    const HistoryRows month = rows(HistoryPeriod::month, "2026-10-15", { dayTotal("2026-10-15", 100) }, {}, stored);
    EXPECT_EQ(month.history(bare, calendarUTC).total(), 100.0);
    EXPECT_EQ(month.records(bare), stored);
    EXPECT_EQ(month.records(std::nullopt), stored);
}

TEST(HistoryRowsMerge, LiveTodayTakesTheRecordsItBeats)
{
    // Both records are set below the live figures, 500 against 800 and 2.0 against 3.5, so the
    // snapshot has to take both.
    Records stored;
    stored.longestDay = dayTotal("2026-10-01", 500);
    stored.longestScrollSession = Records::ScrollSessionRecord { dayKey("2026-10-02"), 2.0 };
    const HistoryRows month = rows(HistoryPeriod::month, "2026-10-15", {}, {}, stored);
    const Records merged = month.records(snapshot("2026-10-15", 800, {}, 3.5));
    // The new record holds the complete live totals, clicks included, and not just the distance
    // that won.
    EXPECT_EQ(merged.longestDay, (DayTotal { today, Totals(800, { 2, 0, 0 }, 0, 0) }));
    EXPECT_EQ(merged.longestScrollSession, (Records::ScrollSessionRecord { today, 3.5 }));

    // The screen model has to use the merged figures in both places: the record cell shows today's
    // date, and the month total is the live 800, as no day rows are stored.
    const HistoryScreenModel screen = month.screenModel(snapshot("2026-10-15", 800, {}, 3.5), 10, Units::metric,
        calendarUTC, enUS);
    EXPECT_EQ(screen.recordCells[0].value.date(), QStringLiteral("Thursday, October 15"));
    EXPECT_EQ(screen.total, (DistanceFormat::Parts { QStringLiteral("800"), QStringLiteral("m") }));
    EXPECT_EQ(screen.today, today);
}

class HistoryRowsLoad : public HistoryStoreFixture {
protected:
    // Turns plain names into the list type that memory->reads() returns, to keep the expectations
    // short. It is protected so that the test bodies, which derive from this class, can call it.
    QStringList reads(std::initializer_list<const char*> names)
    {
        QStringList list;
        for (const char* name : names)
            list << QString::fromLatin1(name);
        return list;
    }
};

TEST_F(HistoryRowsLoad, ReadsRecordsTrackingSinceThenThePagesRows)
{
    // With a null cache the records are read from the store, and they come first. A day page then
    // reads its hour rows and leaves the day totals empty.
    const HistoryRows day = await(HistoryRows::load(store, nullptr, HistoryPeriod::day, HistoryMetric::keys, today,
        today, KeyboardAvailability::on, calendarUTC));
    EXPECT_EQ(memory->reads(), reads({ "records", "trackingSince", "hours", "keyHours" }));
    EXPECT_EQ(day.trackingSince(), dayKey("2026-01-01"));
    EXPECT_EQ(day.buckets().size(), 1u);
    EXPECT_EQ(day.keys().size(), 1u);
    EXPECT_TRUE(day.days().empty());
    // Dereferenced without a check, so the fixture's store must hold a longest day.
    EXPECT_EQ(day.records().longestDay->day, dayKey("2026-10-13"));

    memory->resetReads();
    // A week needs day totals only, so no hour rows are read and buckets stay empty.
    const HistoryRows week = await(HistoryRows::load(store, nullptr, HistoryPeriod::week, HistoryMetric::distance,
        today, today, KeyboardAvailability::on, calendarUTC));
    EXPECT_EQ(memory->reads(), reads({ "records", "trackingSince", "days" }));
    EXPECT_TRUE(week.buckets().empty());
    EXPECT_EQ(week.days().size(), 2u);
}

TEST_F(HistoryRowsLoad, RecordsComeFromTheCacheWhenGiven)
{
    // The cache is filled before the list is cleared. The load can then take the records from it,
    // and "records" must not appear among its reads.
    RecordsCache cache(memory);
    (void)await(cache.records());
    memory->resetReads();
    (void)await(HistoryRows::load(store, &cache, HistoryPeriod::month, HistoryMetric::distance, today, today,
        KeyboardAvailability::on, calendarUTC));
    EXPECT_EQ(memory->reads(), reads({ "trackingSince", "days" }));
}

TEST_F(HistoryRowsLoad, TheOneCallLoadIsTheUnmergedScreenModel)
{
    const HistoryScreenModel loaded = await(HistoryScreenModel::load(store, nullptr, 11, HistoryPeriod::week,
        HistoryMetric::clicks, today, today, KeyboardAvailability::on, Units::metric, calendarUTC, enUS));
    // The same load in two steps: read the rows, then build the screen model without a snapshot.
    // All arguments, 11 included, must match the call above for the results to be equal.
    const HistoryRows read = await(HistoryRows::load(store, nullptr, HistoryPeriod::week, HistoryMetric::clicks,
        today, today, KeyboardAvailability::on, calendarUTC));
    EXPECT_EQ(loaded, read.screenModel(std::nullopt, 11, Units::metric, calendarUTC, enUS));
    EXPECT_EQ(loaded.total, (DistanceFormat::Parts { QStringLiteral("14"), QString() }));
}

TEST_F(HistoryRowsLoad, AFailingReadEndsBothLoads)
{
    // The records are read before trackingSince, so they are the one entry left when that second
    // read fails.
    store.failNextReads(1, RecordingStore::Read::trackingSince);
    EXPECT_THROW(await(HistoryRows::load(store, nullptr, HistoryPeriod::day, HistoryMetric::distance, today, today,
                     KeyboardAvailability::on, calendarUTC)),
        RecordingStore::ReadFailed);
    EXPECT_EQ(memory->reads(), reads({ "records" })) << "hours, key hours and days are not read";

    memory->resetReads();
    // The failure is set for one read and the first load used it up, so it is set again for the
    // screen model's own load.
    store.failNextReads(1, RecordingStore::Read::trackingSince);
    EXPECT_THROW(await(HistoryScreenModel::load(store, nullptr, std::nullopt, HistoryPeriod::month,
                     HistoryMetric::distance, today, today, KeyboardAvailability::on, Units::metric, calendarUTC, enUS)),
        RecordingStore::ReadFailed);
    EXPECT_EQ(memory->reads(), reads({ "records" }));

    memory->resetReads();
    // Records are the first read of all; when they fail, nothing has been listed yet and
    // trackingSince is not tried.
    store.failNextReads(1, RecordingStore::Read::records);
    EXPECT_THROW(await(HistoryRows::load(store, nullptr, HistoryPeriod::year, HistoryMetric::distance, today, today,
                     KeyboardAvailability::on, calendarUTC)),
        RecordingStore::ReadFailed);
    EXPECT_EQ(memory->reads(), QStringList());
}

} // namespace
