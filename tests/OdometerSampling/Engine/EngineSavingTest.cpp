// The save path: one write in flight, reasons combined by strength, failed
// writes merged back, failing-since, settling and the bounded quit flush.
#include "EngineHarness.h"

namespace stridelog::test {
namespace {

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
        moveBy(points);
        return metresOnA(points);
    }
};

TEST_F(EngineSavingTest, PeriodicWriteEveryThirtySecondsOnlyWithSomethingUnsaved)
{
    const double first = travel(100);
    step(Duration::seconds(29));
    EXPECT_EQ(0u, store->attempts().size());
    step(Duration::seconds(1));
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
    metres += travel(50);
    // Midnight passes (rollover), then the screen locks (flush).
    clock->setNow(at("2026-03-16T00:00:01Z"));
    fire();
    EXPECT_EQ(ApplyReason::rollover, onEngine([this]() { return engine->requestedReason(); }));
    engine->handleActivity(ActivitySignal::screenLocked);
    EXPECT_EQ(ApplyReason::rollover, onEngine([this]() { return engine->requestedReason(); }));
    store->releaseWrites();
    settle();
    const auto attempts = store->attempts();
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
    const Instant firstFailure = *onEngine([this]() { return engine->failingSince(); });
    metres += travel(40);
    step(Duration::seconds(30));
    settle();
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
    expectMetres(metres, stored().distanceM);
    EXPECT_EQ(3, stored().clicks.left);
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
    EXPECT_FALSE(onEngine([this]() { return engine->requestedReason(); }).has_value());
}

TEST_F(EngineSavingTest, QuitFlushWritesEverythingIncludingTheOpenScrollSession)
{
    EXPECT_TRUE(engine->flushForQuit(Duration::seconds(2))); // only sightings so far
    const size_t before = store->attempts().size();
    const double metres = travel(100);
    engine->mailbox()->post(ScrollSample { clock->uptime(), 0, 100, false, QPointF(100, 100) });
    step(Duration::milliseconds(50));
    EXPECT_TRUE(engine->flushForQuit(Duration::seconds(2)));
    const auto attempts = store->attempts();
    ASSERT_EQ(before + 1, attempts.size());
    EXPECT_EQ(ApplyReason::quit, attempts.back().reason);
    expectMetres(metres, stored().distanceM);
    EXPECT_EQ(1, stored().scrollSessions);
    // Nothing left: true at once, no write.
    EXPECT_TRUE(engine->flushForQuit(Duration::seconds(2)));
    EXPECT_EQ(before + 1, store->attempts().size());
}

// Input the sources hold when the quit comes, which no tick has read yet
// (the click that chose Quit, a last scroll, keys): the quit flush stores it.
TEST_F(EngineSavingTest, QuitFlushStoresTheInputMadeSinceTheLastTick)
{
    onEngine([this]() { return engine->handleKeyboardEvent(KeyboardEvent::userTurnsOn(true)); });
    const double metres = travel(100);
    const Totals before = stored();
    clicks->add(1, 0, 0);
    engine->mailbox()->post(ScrollSample { clock->uptime(), 0, 100, false, QPointF(200, 100) });
    engine->mailbox()->addKeyPress();
    EXPECT_TRUE(engine->flushForQuit(Duration::seconds(2)));
    const Totals after = stored();
    EXPECT_EQ(before.clicks.left + 1, after.clicks.left) << "the last click";
    EXPECT_GT(after.scrollM, before.scrollM) << "the last scroll";
    EXPECT_EQ(1, after.keyPresses.value_or(0)) << "the last key";
    expectMetres(metres, after.distanceM);
}

TEST_F(EngineSavingTest, QuitFlushGivesUpAfterItsTimeoutAndTheWriteLandsLater)
{
    travel(100);
    store->holdWrites();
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
    EXPECT_FALSE(onEngine([this]() { return engine->failingSince(); }).has_value());
}

// What the failed quit write held is what the next start tells the user
// was lost.
TEST_F(EngineSavingTest, QuitFlushThatFailsSaysWhatItCouldNotStore)
{
    travel(100);
    store->failNextWrites(1);
    Totals lost;
    EXPECT_FALSE(engine->flushForQuit(Duration::seconds(2), &lost));
    expectMetres(metresOnA(100), lost.distanceM);
}

TEST_F(EngineTest, SettleWaitsForARunningSeedRead)
{
    startWithSeedReadHeld();
    bool settled = false;
    QCoro::Task<void> settling = async::call(*engine, [this, &settled]() -> QCoro::Task<void> {
        co_await engine->settle();
        settled = true;
    });
    onEngine([]() {});
    EXPECT_FALSE(onEngine([&settled]() { return settled; }));
    store->releaseReads();
    await(std::move(settling));
    EXPECT_TRUE(settled);
}

} // namespace
} // namespace stridelog::test

namespace stridelog::test {
namespace {

// A working session that meets every hazard in turn: failed writes, a
// reseed while writes are due, screen lock, a pause, midnight, the clock set
// back across midnight and forward again, a time-zone change and quit. What
// reaches the store is exactly what was counted.
class EngineExactlyOnceTest : public EngineTest {
protected:
    double metres = 0;
    int64_t clickCount = 0;
    int64_t keyCount = 0;
    double x = 100;
    double direction = 5;
    int tickNumber = 0;

    // Ticks at 20 Hz with the pointer moving 5 points on display A, a click
    // every tenth tick and a key press every seventh.
    void work(int ticks)
    {
        for (int i = 0; i < ticks; ++i, ++tickNumber) {
            if (x + direction > 900 || x + direction < 100)
                direction = -direction;
            x += direction;
            pointer->set(QPointF(x, 400));
            metres += metresOnA(5);
            if (tickNumber % 10 == 0) {
                clicks->add(1, 0, 0);
                ++clickCount;
            }
            if (tickNumber % 7 == 0) {
                keys->keyDown(false);
                ++keyCount;
            }
            ASSERT_TRUE(step(Duration::milliseconds(50)));
        }
    }
    // The pointer moves while sampling is off (never counted), then `reopen`
    // opens the gate and one quiet tick follows.
    template <class Reopen>
    void idleAndResume(Reopen reopen)
    {
        x = 500;
        pointer->set(QPointF(x, 400));
        reopen();
        onEngine([]() {}); // the gate change has run
        step(Duration::milliseconds(50));
    }
};

TEST_F(EngineExactlyOnceTest, NothingIsLostOrCountedTwice)
{
    clock->setNow(at("2026-03-15T23:58:00Z"));
    start(true);
    pointer->set(QPointF(x, 400));
    fire();
    work(200);
    store->failNextWrites(2);
    work(700); // the periodic write fails
    engine->handleActivity(ActivitySignal::screenLocked); // flush fails too
    settle();
    keys->keyDown(false); // the key tap is disabled while locked
    clicks->add(3, 0, 0); // clicks while locked are never counted
    idleAndResume([this] { engine->handleActivity(ActivitySignal::screenUnlocked); });
    work(300);
    call([this]() { return engine->reseed(OdometerEngine::UnsavedCounts::keep); });
    work(700);
    engine->setPause(PauseState::untilResumed());
    onEngine([]() {});
    clicks->add(9, 0, 0);
    idleAndResume([this] { engine->setPause(PauseState::none()); });
    work(900); // past midnight
    ASSERT_EQ(day("2026-03-16"), onEngine([this]() { return engine->ledger().day; }));
    clock->setNow(at("2026-03-15T23:59:50Z")); // set back across midnight
    work(100);
    ASSERT_EQ(day("2026-03-15"), onEngine([this]() { return engine->ledger().day; }));
    clock->setNow(at("2026-03-16T00:10:00Z"));
    work(100);
    onEngine([this]() { engine->recheckDay(calendarIn("Asia/Kolkata")); });
    work(700);
    settle();
    EXPECT_TRUE(engine->flushForQuit(Duration::seconds(2)));

    const Totals stored = this->stored();
    EXPECT_NEAR(metres, stored.distanceM, 1e-6);
    EXPECT_EQ(clickCount, stored.clicks.total());
    EXPECT_EQ(keyCount, stored.keyPresses.value_or(0));
    EXPECT_NEAR(metres, lifetime().distanceM, 1e-6);
    EXPECT_EQ(clickCount, lifetime().clicks.total());
    bool someFailed = false;
    for (const auto& attempt : store->attempts())
        someFailed = someFailed || !attempt.succeeded;
    EXPECT_TRUE(someFailed);
}

} // namespace
} // namespace stridelog::test
