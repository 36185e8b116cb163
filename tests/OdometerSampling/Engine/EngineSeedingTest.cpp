// Seeding the baseline from the store, writes held back while it reads,
// the stalled-seed write, day rollover and reseed.
#include "EngineHarness.h"

#include <functional>

namespace stridelog::test {
namespace {

using Unsaved = OdometerEngine::UnsavedCounts;
using Reason = WidgetReloadPolicy::Reason;

// The recording store with hooks that run once when a read of hours or of
// the lifetime returns, on the thread the read returns to (the engine's): it lets a test
// act at an exact point between two reads of one seed.
class HookedStore final : public StoreReading, public StoreWriting {
public:
    explicit HookedStore(std::shared_ptr<RecordingStore> inner)
        : m_inner(std::move(inner))
    {
    }
    std::function<void()> afterHours;
    std::function<void()> afterLifetime;

    QCoro::Task<void> apply(StoreDelta delta, ApplyReason reason) override
    {
        QCoro::Task<void> task = m_inner->apply(std::move(delta), reason);
        co_await std::move(task);
    }
    QCoro::Task<std::vector<HourBucket>> hours(DayKey d) override
    {
        QCoro::Task<std::vector<HourBucket>> task = m_inner->hours(std::move(d));
        std::vector<HourBucket> rows = co_await std::move(task);
        if (afterHours)
            std::exchange(afterHours, nullptr)();
        co_return rows;
    }
    QCoro::Task<std::vector<KeyHour>> keyHours(DayKey d) override { return m_inner->keyHours(std::move(d)); }
    QCoro::Task<std::vector<DayTotal>> days(DayRange r) override { return m_inner->days(std::move(r)); }
    QCoro::Task<LifetimeTotals> lifetime() override
    {
        QCoro::Task<LifetimeTotals> task = m_inner->lifetime();
        LifetimeTotals totals = co_await std::move(task);
        if (afterLifetime)
            std::exchange(afterLifetime, nullptr)();
        co_return totals;
    }
    QCoro::Task<Records> records() override { return m_inner->records(); }
    QCoro::Task<std::optional<HeatGrid>> heat(DayKey d, DisplayKey k, HeatLayer l) override
    {
        return m_inner->heat(std::move(d), std::move(k), l);
    }
    QCoro::Task<std::optional<HeatGrid>> heat(DayRange r, DisplayKey k, HeatLayer l) override
    {
        return m_inner->heat(std::move(r), std::move(k), l);
    }
    QCoro::Task<std::vector<DisplayRecord>> displays(DayKey d) override { return m_inner->displays(std::move(d)); }
    QCoro::Task<DayKey> trackingSince() override { return m_inner->trackingSince(); }
    QCoro::Task<std::vector<DayStat>> dayStats(DayRange r) override { return m_inner->dayStats(std::move(r)); }
    QCoro::Task<std::vector<DisplayDay>> displayDays(DayRange r) override
    {
        return m_inner->displayDays(std::move(r));
    }

private:
    std::shared_ptr<RecordingStore> m_inner;
};

class EngineSeedingTest : public EngineTest {
protected:
    // Today: 10 m and 4 clicks on A at 09:00, 7 key presses, a 3 m session;
    // yesterday 20 m; a stored movement grid for A with 5 in one cell.
    StoreDelta history()
    {
        StoreDelta delta;
        delta.buckets.push_back(
            bucketAt(hourOf("2026-03-15T09:00:00Z"), kDisplayA, 10, ClickTotals { 3, 1, 0 }, 3, 1));
        delta.buckets.push_back(bucketAt(hourOf("2026-03-14T15:00:00Z"), kDisplayB, 20));
        delta.keyHours.push_back(KeyHour { hourOf("2026-03-15T09:00:00Z"), 7 });
        delta.dayStats.push_back(DayStat { day("2026-03-15"), 3 });
        HeatGrid grid;
        grid.add(5, 5);
        delta.heat[day("2026-03-15")][DisplayKey(kDisplayA)][HeatLayer::movement] = grid;
        return delta;
    }

    // B's stored movement grid holds 5; B is plugged in after the start and
    // its grid read fails once, so B stays unloaded while the pointer moves
    // one tick on it.
    void moveOnBWhileItsGridIsUnread()
    {
        StoreDelta stored;
        HeatGrid grid;
        grid.add(5, 5);
        stored.heat[day("2026-03-15")][DisplayKey(kDisplayB)][HeatLayer::movement] = grid;
        preload(stored);
        displays->set({ displayA() });
        start();
        settle();
        store->failNextReads(1, RecordingStore::Read::heat);
        displays->set({ displayA(), displayB() });
        engine->handleActivity(ActivitySignal::displaysChanged);
        settle();
        EXPECT_FALSE(onEngine([this]() { return engine->ledger().loaded.contains(DisplayKey(kDisplayB)); }));
        EXPECT_FALSE(onEngine([this]() { return engine->ledger().loading.contains(DisplayKey(kDisplayB)); }));
        pointer->set(QPointF(1100, 100));
        fire();
        moveBy(100);
    }
    int heatOnB()
    {
        return onEngine([this]() { return engine->makeSnapshot(); })
            .heat.at(DisplayKey(kDisplayB))
            .at(HeatLayer::movement)
            .total();
    }
};

TEST_F(EngineSeedingTest, StartSeedsTodayTheWeekAndTheLifetime)
{
    preload(history());
    start(true);
    const LiveSnapshot snapshot = lastSnapshot();
    EXPECT_EQ(10, snapshot.today.distanceM);
    EXPECT_EQ(4, snapshot.today.clicks.total());
    EXPECT_EQ(7, *snapshot.today.keyPresses);
    EXPECT_EQ(3, *snapshot.todayHours->longestScrollSessionM());
    EXPECT_EQ(30, snapshot.lifetime.distanceM);
    EXPECT_EQ(20, snapshot.week[snapshot.week.size() - 2].totals.distanceM);
    EXPECT_EQ(5, snapshot.heat.at(DisplayKey(kDisplayA)).at(HeatLayer::movement).total());
    // Counting adds to the stored grid, which a write then replaces whole.
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100);
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    EXPECT_EQ(6, await(memory->heat(day("2026-03-15"), DisplayKey(kDisplayA), HeatLayer::movement))->total());
    expectMetres(10 + metresOnA(100), storedDay(day("2026-03-15")).distanceM);
}

TEST_F(EngineSeedingTest, NoStoredKeyPressesStayAbsentWhileKeysAreOff)
{
    start(false);
    EXPECT_FALSE(lastSnapshot().today.keyPresses.has_value());
    EXPECT_FALSE(lastSnapshot().lifetime.keyPresses.has_value());
}

TEST_F(EngineSeedingTest, WritesAskedForWhileTheSeedReadsWaitForItsEnd)
{
    startWithSeedReadHeld();
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100);
    engine->handleActivity(ActivitySignal::screenLocked); // flush, held back
    EXPECT_EQ(ApplyReason::flush, onEngine([this]() { return engine->deferredWriteReason(); }));
    EXPECT_EQ(0u, store->attempts().size());
    store->releaseReads();
    settle();
    ASSERT_EQ(1u, store->attempts().size());
    EXPECT_EQ(ApplyReason::flush, store->attempts().back().reason);
    expectMetres(metresOnA(100), stored().distanceM);
    expectMetres(metresOnA(100), today().distanceM);
}

TEST_F(EngineSeedingTest, StalledSeedLetsTheHeldWriteGoAfterTheLimit)
{
    startWithSeedReadHeld(Duration::seconds(27)); // the seed begins 27 s after the start
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100);
    clock->advance(Duration::seconds(3));
    fire(); // periodic is due, but the save check waits while the seed holds
    EXPECT_FALSE(onEngine([this]() { return engine->requestedReason(); }).has_value());
    step(Duration::seconds(5)); // past the stall limit: the save check asks
    EXPECT_EQ(ApplyReason::periodic, onEngine([this]() { return engine->requestedReason(); }));
    // It waits only for the read in flight, then goes out before the next.
    EXPECT_FALSE(onEngine([this]() { return engine->isWriteInFlight(); }));
    EXPECT_EQ(0u, store->attempts().size());
    store->releaseReads();
    settle();
    EXPECT_EQ(1u, store->attempts().size());
    expectMetres(metresOnA(100), stored().distanceM);
    expectMetres(metresOnA(100), today().distanceM);
}

// After the stall limit a write can commit between two reads of one seed:
// the rows it carried have left `unsent` but the read that came before it
// did not see them. The seed must still count them exactly once.
TEST_F(EngineSeedingTest, WriteCommittedDuringAStalledSeedStaysInTodaysFigures)
{
    auto hooked = std::make_shared<HookedStore>(store);
    preload(history());
    make();
    engine.reset();
    engine = std::make_unique<OdometerEngine>(config, clock, calendar, pointer, clicks, scroll, keys, permission,
        displays, scheduler, EngineStore(hooked), nullptr, nullptr);
    call([this]() { return engine->start(true); });
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100); // counted before the reseed: goes to unsent
    keys->keyDown(false);
    step(Duration::milliseconds(50));

    hooked->afterHours = [this]() {
        // Still inside the seed, right after its hour rows came back: the
        // stall limit has passed, more is counted and a periodic write is due.
        EXPECT_TRUE(engine->isCurrent());
        clock->advance(Duration::seconds(31));
        pointer->move(200, 0);
        keys->keyDown(false);
        engine->handleTimer();
    };
    call([this]() { return engine->reseed(Unsaved::keep); });
    settle();
    ASSERT_FALSE(hooked->afterHours); // the hook ran

    const double counted = metresOnA(300);
    const LiveSnapshot snapshot = onEngine([this]() { return engine->makeSnapshot(); });
    expectMetres(10 + counted, stored().distanceM - 20); // the write committed mid-seed
    expectMetres(10 + counted, snapshot.today.distanceM);
    EXPECT_EQ(9, *snapshot.today.keyPresses);
    expectMetres(30 + counted, snapshot.lifetime.distanceM);
    double hourly = 0;
    for (const HourBucket& bucket : snapshot.todayHours->buckets())
        hourly += bucket.distanceM;
    expectMetres(10 + counted, hourly);
    // And nothing is counted twice once everything is written.
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    expectMetres(30 + counted, stored().distanceM);
    expectMetres(stored().distanceM, onEngine([this]() { return engine->makeSnapshot(); }).lifetime.distanceM);
}

// The same with a write asked for while the seed's last read runs: it must
// not start before the seed applies, or its rows would be nowhere the seed
// counts (neither stored when read, nor unsent, nor counted).
TEST_F(EngineSeedingTest, WriteWaitingForTheLastReadStartsOnlyAfterTheSeedApplied)
{
    auto hooked = std::make_shared<HookedStore>(store);
    preload(history());
    engine = std::make_unique<OdometerEngine>(config, clock, calendar, pointer, clicks, scroll, keys, permission,
        displays, scheduler, EngineStore(hooked), nullptr, nullptr);
    call([this]() { return engine->start(false); });
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100);
    hooked->afterLifetime = [this]() {
        clock->advance(Duration::seconds(31));
        pointer->move(200, 0);
        clicks->add(2, 0, 0);
        engine->handleTimer(); // a periodic write, waiting for the read
    };
    call([this]() { return engine->reseed(Unsaved::keep); });
    settle();
    ASSERT_FALSE(hooked->afterLifetime);
    const double counted = metresOnA(300);
    const LiveSnapshot snapshot = onEngine([this]() { return engine->makeSnapshot(); });
    expectMetres(10 + counted, snapshot.today.distanceM);
    EXPECT_EQ(6, snapshot.today.clicks.total());
    expectMetres(30 + counted, snapshot.lifetime.distanceM);
    expectMetres(30 + counted, stored().distanceM);
}

TEST_F(EngineSeedingTest, UnreadableGridIsRetriedAfterAMinuteAndAddsWhatWasCountedMeanwhile)
{
    moveOnBWhileItsGridIsUnread();
    // Not loaded: its partial grid is never written over the stored one.
    step(Duration::seconds(30));
    settle();
    EXPECT_EQ(5, await(memory->heat(day("2026-03-15"), DisplayKey(kDisplayB), HeatLayer::movement))->total());
    step(Duration::seconds(30));
    settle();
    EXPECT_TRUE(onEngine([this]() { return engine->ledger().loaded.contains(DisplayKey(kDisplayB)); }));
    EXPECT_EQ(6, heatOnB());
}

TEST_F(EngineSeedingTest, UnreadableHoursLeaveTodayUndercountedButTheRestIsRead)
{
    preload(history());
    store->failNextReads(1, RecordingStore::Read::hours);
    start(true);
    const LiveSnapshot snapshot = lastSnapshot();
    EXPECT_EQ(0, snapshot.today.distanceM);
    EXPECT_EQ(0, *snapshot.today.keyPresses);
    EXPECT_EQ(30, snapshot.lifetime.distanceM);
    EXPECT_EQ(3, *snapshot.todayHours->longestScrollSessionM());
}

// --- day rollover

TEST_F(EngineSeedingTest, MidnightWritesTheOldDayAndStartsTheNewOne)
{
    preload(history());
    clock->setNow(at("2026-03-15T23:59:59Z"));
    start(true);
    settle();
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100);
    clearRecords();
    const size_t before = store->attempts().size();
    clock->setNow(at("2026-03-16T00:00:00Z"));
    moveBy(100);
    settle();
    ASSERT_EQ(before + 1, store->attempts().size());
    EXPECT_EQ(ApplyReason::rollover, store->attempts().back().reason);
    expectMetres(10 + metresOnA(100), storedDay(day("2026-03-15")).distanceM);

    const LiveSnapshot snapshot = onEngine([this]() { return engine->makeSnapshot(); });
    EXPECT_EQ(day("2026-03-16"), snapshot.todayHours->day());
    expectMetres(metresOnA(100), snapshot.today.distanceM);
    ASSERT_EQ(7u, snapshot.week.size());
    EXPECT_EQ(day("2026-03-15"), snapshot.week[5].day);
    expectMetres(10 + metresOnA(100), snapshot.week[5].totals.distanceM);
    EXPECT_EQ(7, *snapshot.week[5].totals.keyPresses);
    expectMetres(30 + metresOnA(200), snapshot.lifetime.distanceM);
    bool rolledOver = false;
    for (const auto& decision : decisions())
        rolledOver = rolledOver || decision.reason == Reason::dayRollover;
    EXPECT_TRUE(rolledOver);
}

TEST_F(EngineSeedingTest, FinishedDayWithoutKeyPressesShowsZeroOnlyWhileCounting)
{
    for (const bool counting : { false, true }) {
        SCOPED_TRACE(counting);
        if (engine) {
            settle();
            engine.reset();
        }
        clock->setNow(at("2026-03-15T23:59:59Z"));
        start(counting);
        clock->setNow(at("2026-03-16T00:00:01Z"));
        fire();
        // As the rollover shows it, before the new day's seed reads the store.
        const LiveSnapshot snapshot = lastSnapshot();
        EXPECT_EQ(counting ? std::optional<int64_t>(0) : std::nullopt, snapshot.week[5].totals.keyPresses);
    }
}

TEST_F(EngineSeedingTest, ClockSetBackAcrossMidnightRollsBackToTheEarlierDay)
{
    clock->setNow(at("2026-03-16T00:10:00Z"));
    start();
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100);
    clock->setNow(at("2026-03-15T23:50:00Z"));
    moveBy(40);
    settle();
    EXPECT_EQ(day("2026-03-15"), onEngine([this]() { return engine->ledger().day; }));
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    expectMetres(metresOnA(100), storedDay(day("2026-03-16")).distanceM);
    expectMetres(metresOnA(40), storedDay(day("2026-03-15")).distanceM);
    expectMetres(metresOnA(40), today().distanceM);
    expectMetres(metresOnA(140), lifetime().distanceM);
}

TEST_F(EngineSeedingTest, TimeZoneChangeMovesCountsToTheNewLocalDay)
{
    clock->setNow(at("2026-03-15T23:30:00Z"));
    start();
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100);
    // The machine moves to UTC+5:30: it is now 05:00 on the 16th.
    onEngine([this]() { engine->recheckDay(calendarIn("Asia/Kolkata")); });
    moveBy(50);
    settle();
    EXPECT_EQ(day("2026-03-16"), onEngine([this]() { return engine->ledger().day; }));
    EXPECT_EQ(19800, onEngine([this]() { return engine->currentHour().utcOffset; }));
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    expectMetres(metresOnA(100), storedDay(day("2026-03-15")).distanceM);
    expectMetres(metresOnA(50), storedDay(day("2026-03-16")).distanceM);
    expectMetres(metresOnA(150), lifetime().distanceM);
}

TEST_F(EngineSeedingTest, DayMayHaveChangedBeforeStartOnlyResetsTheBoundary)
{
    make();
    engine->handleActivity(ActivitySignal::dayMayHaveChanged);
    onEngine([]() {});
    EXPECT_EQ(0u, store->attempts().size());
    EXPECT_EQ(0u, snapshotCount());
}

// --- reseed

TEST_F(EngineSeedingTest, ReseedWhileStoppedDoesNothing)
{
    make();
    call([this]() { return engine->reseed(Unsaved::discardAll); });
    EXPECT_EQ(0, memory->readCount(std::nullopt));
}

TEST_F(EngineSeedingTest, ReseedDiscardingAllDropsEveryUnsavedCountAndTheOpenSession)
{
    start();
    settle();
    pointer->set(QPointF(100, 100));
    fire();
    store->failNextWrites(1);
    moveBy(100);
    step(Duration::seconds(30)); // fails: now in unsent
    settle();
    moveBy(50); // in the accumulator
    engine->mailbox()->post(ScrollSample { clock->uptime(), 0, 100, false, QPointF(100, 100) });
    step(Duration::milliseconds(50));
    memory->eraseEverything(day("2026-03-15"));
    call([this]() { return engine->reseed(Unsaved::discardAll); });
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    EXPECT_EQ(Totals(), stored());
    EXPECT_EQ(0, today().distanceM);
    EXPECT_EQ(0, today().scrollSessions);
}

TEST_F(EngineSeedingTest, ReseedDiscardingKeyPressesKeepsEverythingElse)
{
    start(true);
    settle();
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100);
    keys->keyDown(false);
    keys->keyDown(false);
    step(Duration::milliseconds(50));
    memory->deleteKeyboardCounts();
    call([this]() { return engine->reseed(Unsaved::discardKeyPresses); });
    EXPECT_EQ(0, *today().keyPresses);
    expectMetres(metresOnA(100), today().distanceM);
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    expectMetres(metresOnA(100), stored().distanceM);
    EXPECT_FALSE(stored().keyPresses.has_value());
}

// A display whose stored grid could not be read yet holds only this run's
// heat; a reseed keeping unsaved counts must keep it for the new seed to add
// the stored grid to.
TEST_F(EngineSeedingTest, ReseedKeepsHeatCountedOnADisplayWhoseGridIsNotLoaded)
{
    moveOnBWhileItsGridIsUnread();
    call([this]() { return engine->reseed(Unsaved::keep); });
    EXPECT_EQ(6, heatOnB());
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    EXPECT_EQ(6, await(memory->heat(day("2026-03-15"), DisplayKey(kDisplayB), HeatLayer::movement))->total());
}

TEST_F(EngineSeedingTest, ReseedKeepingEverythingKeepsTheBaselineAndUnsavedGrids)
{
    preload(history());
    start();
    settle();
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100);
    const LiveSnapshot before = onEngine([this]() { return engine->makeSnapshot(); });
    call([this]() { return engine->reseed(Unsaved::keep); });
    const LiveSnapshot after = onEngine([this]() { return engine->makeSnapshot(); });
    expectMetres(before.today.distanceM, after.today.distanceM);
    expectMetres(before.lifetime.distanceM, after.lifetime.distanceM);
    EXPECT_EQ(before.heat, after.heat);
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    EXPECT_EQ(6, await(memory->heat(day("2026-03-15"), DisplayKey(kDisplayA), HeatLayer::movement))->total());
}

} // namespace
} // namespace stridelog::test
