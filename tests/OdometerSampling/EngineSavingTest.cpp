// The save path: one write in flight, reasons combined by strength, failed
// writes merged back, failing-since, settling and the bounded quit flush.
#include "EngineHarness.h"

namespace stridelog::test {
namespace {

// Starts each test with a running engine whose pointer has been seen once at (100, 100) on display
// A. That tick gives later moves a place to start from, so getting there adds no metres to the
// figures the tests compare.
class EngineSavingTest : public EngineTest {
protected:
    void SetUp() override
    {
        start();
        pointer->set(QPointF(100, 100));
        fire();
    }

    // Moves on display A; returns the metres counted.
    double travel(double points)
    {
        // Also moves the clock on by 50 ms and ticks. 100 points at 0.25 mm make 0.025 m, provided
        // the pointer stays left of x = 1000, where display B begins.
        moveBy(points);
        return metresOnA(points);
    }
};

TEST_F(EngineSavingTest, PeriodicWriteEveryThirtySecondsOnlyWithSomethingUnsaved)
{
    const double first = travel(100);
    // With the 50 ms of the move this makes 29.05 s, just short of the interval; the next step
    // reaches 30.05 s.
    step(Duration::seconds(29));
    EXPECT_EQ(0u, store->attempts().size());
    step(Duration::seconds(1));
    // The tick only starts the write, so the store may be read only after the engine has settled.
    settle();
    ASSERT_EQ(1u, store->attempts().size());
    EXPECT_EQ(ApplyReason::periodic, store->attempts()[0].reason);
    expectMetres(first, stored().distanceM);
    // Nothing new: no write at the next interval.
    step(Duration::seconds(31));
    settle();
    EXPECT_EQ(1u, store->attempts().size());
}

TEST_F(EngineSavingTest, RequestsDuringAWriteBecomeOneWriteWithTheStrongestReason)
{
    store->holdWrites();
    double metres = travel(100);
    step(Duration::seconds(30)); // periodic, held in the store
    ASSERT_TRUE(eventually([this]() { return engine->isWriteInFlight(); }));
    // These metres come after the first write took its counts, so they can reach the store only
    // with the second.
    metres += travel(50);
    // Midnight passes (rollover), then the screen locks (flush).
    clock->setNow(at("2026-03-16T00:00:01Z"));
    // The tick is what makes the engine notice the new day and ask for a rollover write, which has
    // to wait for the held one.
    fire();
    EXPECT_EQ(ApplyReason::rollover, onEngine([this]() { return engine->requestedReason(); }));
    engine->handleActivity(ActivitySignal::screenLocked);
    // The lock asks for a weaker reason, which must not replace the rollover already waiting.
    EXPECT_EQ(ApplyReason::rollover, onEngine([this]() { return engine->requestedReason(); }));
    store->releaseWrites();
    settle();
    const auto attempts = store->attempts();
    // One held write and one for both requests together.
    ASSERT_EQ(2u, attempts.size());
    EXPECT_EQ(ApplyReason::periodic, attempts[0].reason);
    EXPECT_EQ(ApplyReason::rollover, attempts[1].reason);
    expectMetres(metres, stored().distanceM);
}

TEST_F(EngineSavingTest, FailedWriteIsMergedBackAndSentOnceWithTheNext)
{
    store->failNextWrites(2);
    double metres = travel(100);
    clicks->add(3, 0, 0);
    step(Duration::seconds(30));
    settle();
    // Dereferenced at once, so the failed write must have been dealt with before; settle() sees to
    // that.
    const Instant firstFailure = *onEngine([this]() { return engine->failingSince(); });
    metres += travel(40);
    step(Duration::seconds(30));
    settle();
    // The time marks the start of the trouble, so a second failure leaves it as it was.
    EXPECT_EQ(firstFailure, onEngine([this]() { return engine->failingSince(); }));
    EXPECT_EQ(0, stored().clicks.total());
    metres += travel(10);
    step(Duration::seconds(30));
    settle();
    const auto attempts = store->attempts();
    ASSERT_EQ(3u, attempts.size());
    EXPECT_FALSE(attempts[0].succeeded);
    EXPECT_FALSE(attempts[1].succeeded);
    EXPECT_TRUE(attempts[2].succeeded);
    EXPECT_FALSE(onEngine([this]() { return engine->failingSince(); }).has_value());
    // 100 + 40 + 10 points make 0.0375 m. Counts merged back twice, or lost with a failed write,
    // would be off by at least 0.0025 m, more than expectMetres allows.
    expectMetres(metres, stored().distanceM);
    EXPECT_EQ(3, stored().clicks.left);
    // The live figures must not change hands wrongly either: counts that failed and then went out
    // appear once in today's total.
    expectMetres(metres, today().distanceM);
    EXPECT_EQ(3, today().clicks.left);
}

TEST_F(EngineSavingTest, RetryOfAFailedWriteCarriesOnlyTheNewestGrid)
{
    settle(); // the start's seed loaded both displays
    store->failNextWrites(1);
    travel(100);
    step(Duration::seconds(30));
    settle();
    travel(100);
    step(Duration::seconds(30));
    settle();
    const auto attempts = store->attempts();
    ASSERT_EQ(2u, attempts.size());
    const DayKey today = day("2026-03-15");
    const HeatGrid retried = attempts[1].delta.heat.at(today).at(DisplayKey(kDisplayA)).at(HeatLayer::movement);
    // One for each of the two moves. A grid is sent as a whole, not as an increment, so the newer
    // one already holds the first move; adding the failed grid to it would give 3.
    EXPECT_EQ(2, retried.total());
    const std::optional<HeatGrid> inStore
        = await(memory->heat(today, DisplayKey(kDisplayA), HeatLayer::movement));
    ASSERT_TRUE(inStore.has_value());
    EXPECT_EQ(retried, *inStore);
}

TEST_F(EngineSavingTest, RequestWithNothingToWriteLeavesTheSchedule)
{
    settle();
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    ASSERT_EQ(1u, store->attempts().size()); // the start's sightings
    engine->handleActivity(ActivitySignal::screenUnlocked);
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    EXPECT_EQ(1u, store->attempts().size());
    // A request left standing here would let a later save go out under a reason that no longer
    // applies.
    EXPECT_FALSE(onEngine([this]() { return engine->requestedReason(); }).has_value());
}

TEST_F(EngineSavingTest, QuitFlushWritesEverythingIncludingTheOpenScrollSession)
{
    // Gets the display sightings of the start out of the way, so that the flush under test
    // accounts for exactly one more attempt.
    EXPECT_TRUE(engine->flushForQuit(Duration::seconds(2))); // only sightings so far
    const size_t before = store->attempts().size();
    const double metres = travel(100);
    engine->mailbox()->post(ScrollSample { clock->uptime(), 0, 100, false, QPointF(100, 100) });
    // The posted sample waits in the mailbox until a tick drains it. 50 ms is too short a pause to
    // end the scroll session, so it is still open when the flush comes.
    step(Duration::milliseconds(50));
    EXPECT_TRUE(engine->flushForQuit(Duration::seconds(2)));
    const auto attempts = store->attempts();
    ASSERT_EQ(before + 1, attempts.size());
    EXPECT_EQ(ApplyReason::quit, attempts.back().reason);
    expectMetres(metres, stored().distanceM);
    // The session is counted only once it is closed, so the flush has to close it before it takes
    // the counts.
    EXPECT_EQ(1, stored().scrollSessions);
    // Nothing left: true at once, no write.
    EXPECT_TRUE(engine->flushForQuit(Duration::seconds(2)));
    EXPECT_EQ(before + 1, store->attempts().size());
}

TEST_F(EngineSavingTest, QuitFlushGivesUpAfterItsTimeoutAndTheWriteLandsLater)
{
    travel(100);
    store->holdWrites();
    // The held write cannot finish within 20 ms. False means "not known to be saved", and the
    // write itself goes on: it lands once released.
    EXPECT_FALSE(engine->flushForQuit(Duration::milliseconds(20)));
    store->releaseWrites();
    await(store->waitForAttempts(1));
    EXPECT_EQ(ApplyReason::quit, store->attempts().back().reason);
    expectMetres(metresOnA(100), stored().distanceM);
}

TEST_F(EngineSavingTest, QuitFlushThatFailsReportsFalseAndLeavesFailingSinceAlone)
{
    travel(100);
    store->failNextWrites(1);
    EXPECT_FALSE(engine->flushForQuit(Duration::seconds(2)));
    // A failed periodic write does set this time; a failed quit write is reported through the
    // return value alone.
    EXPECT_FALSE(onEngine([this]() { return engine->failingSince(); }).has_value());
}

// Built on the plain fixture because the helper does its own start, with display A only, before it
// plugs in B.
TEST_F(EngineTest, SettleWaitsForARunningSeedRead)
{
    startWithSeedReadHeld();
    bool settled = false;
    QCoro::Task<void> settling = async::call(*engine, [this, &settled]() -> QCoro::Task<void> {
        co_await engine->settle();
        settled = true;
    });
    // An empty call that blocks until the engine's thread has run it, and with it the work queued
    // before. Without it the check below could pass merely because settling had not begun.
    onEngine([]() {});
    EXPECT_FALSE(onEngine([&settled]() { return settled; }));
    store->releaseReads();
    await(std::move(settling));
    EXPECT_TRUE(settled);
}

} // namespace
} // namespace stridelog::test
