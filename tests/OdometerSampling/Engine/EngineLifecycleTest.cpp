// Start and stop, the activity gate and tick modes, displays and sightings,
// and the keyboard side of the engine.
#include "EngineHarness.h"

#include <QByteArrayView>
#include <QDebug>
#include <QStringList>

#include <mutex>

namespace stridelog::test {
namespace {

using Mode = OdometerEngine::TickMode;
using Reason = WidgetReloadPolicy::Reason;

FakeTickScheduler::Schedule resting()
{
    const EngineConfiguration c = EngineConfiguration::standard();
    return { c.restingInterval, c.restingLeeway };
}
FakeTickScheduler::Schedule moving()
{
    const EngineConfiguration c = EngineConfiguration::standard();
    return { c.movingInterval, c.movingLeeway };
}

bool hasReason(const std::vector<WidgetReloadPolicy::Decision>& decisions, Reason reason)
{
    for (const auto& decision : decisions) {
        if (decision.reason == reason)
            return true;
    }
    return false;
}

TEST_F(EngineTest, StartWithOpenGateSamplesAtRestAndPublishes)
{
    start();
    EXPECT_TRUE(onEngine([this]() { return engine->isSampling(); }));
    EXPECT_EQ(Mode::resting, onEngine([this]() { return engine->tickMode(); }));
    EXPECT_EQ(resting(), scheduler->current());
    EXPECT_TRUE(scroll->isStarted());
    EXPECT_EQ(1u, snapshotCount());
    const LiveSnapshot snapshot = lastSnapshot();
    EXPECT_EQ(2u, snapshot.displays.size());
    EXPECT_EQ(day("2026-03-15"), snapshot.todayHours->day());
}

TEST_F(EngineTest, StartWithLockedScreenRunsWithoutSamplingAndTimerOff)
{
    make();
    engine->handleActivity(ActivitySignal::screenLocked);
    start();
    EXPECT_TRUE(onEngine([this]() { return engine->isEngineRunning(); }));
    EXPECT_FALSE(onEngine([this]() { return engine->isSampling(); }));
    EXPECT_EQ(Mode::off, onEngine([this]() { return engine->tickMode(); }));
    EXPECT_FALSE(scheduler->isScheduled());
    EXPECT_EQ(1u, snapshotCount());
}

TEST_F(EngineTest, SecondStartChangesNothing)
{
    start();
    const int64_t enumerations = displays->calls();
    const size_t published = snapshotCount();
    start();
    EXPECT_EQ(enumerations, displays->calls());
    EXPECT_EQ(published, snapshotCount());
}

TEST_F(EngineTest, TimedPauseIsWatchedAndSamplingResumesWhenItEnds)
{
    make();
    engine->setPause(PauseState::until(clock->now() + 60, PauseIntent::oneHour));
    start();
    EXPECT_EQ(Mode::pauseWatch, onEngine([this]() { return engine->tickMode(); }));
    EXPECT_EQ(resting(), scheduler->current());
    EXPECT_TRUE(lastSnapshot().isPaused);

    step(Duration::seconds(30));
    EXPECT_FALSE(onEngine([this]() { return engine->isSampling(); }));
    clearRecords();
    step(Duration::seconds(30)); // the pause ends at this instant
    EXPECT_TRUE(onEngine([this]() { return engine->isSampling(); }));
    EXPECT_FALSE(lastSnapshot().isPaused);
    EXPECT_TRUE(hasReason(decisions(), Reason::pauseChanged));
}

TEST_F(EngineTest, PauseEndingInThePastCountsAsNoPause)
{
    make();
    engine->setPause(PauseState::until(clock->now() - 1, PauseIntent::oneHour));
    start();
    EXPECT_TRUE(onEngine([this]() { return engine->isSampling(); }));
    EXPECT_FALSE(lastSnapshot().isPaused);
}

TEST_F(EngineTest, UnchangedPauseWhileLockedPublishesNothing)
{
    make();
    engine->handleActivity(ActivitySignal::screenLocked);
    start();
    clearRecords();
    engine->setPause(PauseState::none());
    onEngine([]() {});
    EXPECT_EQ(0u, snapshotCount());
    EXPECT_TRUE(decisions().empty());
    engine->setPause(PauseState::untilResumed());
    onEngine([]() {});
    EXPECT_EQ(1u, snapshotCount());
    EXPECT_TRUE(hasReason(decisions(), Reason::pauseChanged));
}

TEST_F(EngineTest, SleepFlushesAndWakeForgetsClicksAndScrollMadeAsleep)
{
    start();
    pointer->set(QPointF(100, 100));
    fire();
    clicks->add(2, 0, 0);
    step(Duration::milliseconds(50));
    engine->handleActivity(ActivitySignal::systemWillSleep);
    settle();
    ASSERT_EQ(1u, store->attempts().size());
    EXPECT_EQ(ApplyReason::flush, store->attempts().front().reason);
    EXPECT_EQ(Mode::off, onEngine([this]() { return engine->tickMode(); }));
    EXPECT_FALSE(scroll->isStarted());

    // Made while asleep: never counted.
    clicks->add(40, 3, 1);
    engine->mailbox()->post(ScrollSample { clock->uptime(), 0, 500, false, QPointF(100, 100) });
    clock->advance(Duration::seconds(3600));
    engine->handleActivity(ActivitySignal::systemDidWake);
    step(Duration::milliseconds(50));
    step(Duration::milliseconds(50));
    EXPECT_EQ(2, today().clicks.total());
    EXPECT_EQ(0, today().scrollM);
    EXPECT_TRUE(scroll->isStarted());
}

TEST_F(EngineTest, ScrollSourceThatFailsIsRetriedAfterTheInterval)
{
    scroll->failNextStart();
    start();
    EXPECT_FALSE(scroll->isStarted());
    pointer->set(QPointF(100, 100));
    fire();
    clicks->add(1, 0, 0);
    step(Duration::milliseconds(50));
    EXPECT_EQ(1, today().clicks.left);
    step(Duration::seconds(59));
    EXPECT_FALSE(scroll->isStarted());
    step(Duration::seconds(1));
    EXPECT_TRUE(scroll->isStarted());
}

namespace {

// The platform category's lines while it lives.
class PlatformLines {
public:
    PlatformLines()
    {
        current() = this;
        m_previous = qInstallMessageHandler(&PlatformLines::handle);
    }
    ~PlatformLines()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QStringList lines() const
    {
        std::lock_guard guard(m_mutex);
        return m_lines;
    }

private:
    static PlatformLines*& current()
    {
        static PlatformLines* lines = nullptr;
        return lines;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        PlatformLines* self = current();
        if (!self || type != QtCriticalMsg || !context.category
            || QByteArrayView(context.category) != "com.orvoworks.stridelog.platform")
            return;
        std::lock_guard guard(self->m_mutex);
        self->m_lines.append(message);
    }
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

} // namespace

// Every failed try says so, with the time to the next one; a start that
// succeeds says nothing.
TEST_F(EngineTest, EveryFailedScrollStartIsLoggedWithTheTimeToTheNextTry)
{
    const PlatformLines log;
    const QString line = QStringLiteral("scroll: the global scroll monitor could not be installed; retrying in 60 s");
    scroll->failNextStart();
    start();
    EXPECT_EQ(log.lines(), QStringList { line });
    scroll->failNextStart();
    pointer->set(QPointF(100, 100));
    fire();
    step(Duration::seconds(60));
    EXPECT_FALSE(scroll->isStarted());
    EXPECT_EQ(log.lines(), (QStringList { line, line }));
    step(Duration::seconds(60));
    EXPECT_TRUE(scroll->isStarted());
    EXPECT_EQ(log.lines(), (QStringList { line, line }));
}

TEST_F(EngineTest, DisplaysChangedBeforeStartIsIgnored)
{
    make();
    engine->handleActivity(ActivitySignal::displaysChanged);
    onEngine([]() {});
    EXPECT_EQ(0, displays->calls());
}

TEST_F(EngineTest, StopFlushesAndStopsSources)
{
    start(true);
    EXPECT_TRUE(keys->isStarted());
    pointer->set(QPointF(10, 10));
    fire();
    moveBy(100);
    call([this]() { return engine->stopEngine(); });
    EXPECT_FALSE(keys->isStarted());
    EXPECT_FALSE(scroll->isStarted());
    EXPECT_FALSE(scheduler->isScheduled());
    ASSERT_EQ(1u, store->successfulAttempts().size());
    EXPECT_EQ(ApplyReason::flush, store->successfulAttempts().front().reason);
    expectMetres(metresOnA(100), stored().distanceM);
}

// --- tick modes

TEST_F(EngineTest, InputSpeedsTheTimerUpAndQuietSlowsItDown)
{
    start(true);
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(10);
    EXPECT_EQ(moving(), scheduler->current());
    // Key presses alone do not keep the fast timer.
    for (int i = 0; i < 40; ++i) {
        keys->keyDown(false);
        step(Duration::milliseconds(50));
    }
    EXPECT_EQ(resting(), scheduler->current());
    EXPECT_EQ(40, *today().keyPresses);
    // A zero scroll sample is not input.
    engine->mailbox()->post(ScrollSample { clock->uptime(), 0, 0, false, QPointF(100, 100) });
    step(Duration::milliseconds(500));
    EXPECT_EQ(resting(), scheduler->current());
    engine->mailbox()->post(ScrollSample { clock->uptime(), 0, 4, false, QPointF(100, 100) });
    step(Duration::milliseconds(500));
    EXPECT_EQ(moving(), scheduler->current());
}

// A quick start from rest on a plain resting timer: every resting tick finds
// the pointer further than the jump limit (a third of display A's 1000
// points) from the last one, rejects the step as a jump and so never turns
// to the fast cadence. A one-second sweep of 1000 points (0.25 m) at 1000
// points a second is lost whole. With the early fire the sampler timer makes
// when input arrives at rest, the sweep is counted in full.
TEST_F(EngineTest, AQuickStartFromRestIsLostToAPlainRestingTimerAndCountedWhenInputWakesIt)
{
    const QPointF from(50, 50);
    const QPointF to(850, 650); // 1000 points away
    pointer->set(from);
    start();
    fire();
    ASSERT_EQ(resting(), scheduler->current());

    // Sweeps from `a` to `b` in one second, then holds still; the timer fires
    // at its own cadence, and once at 10 ms when `wakes`.
    const auto sweep = [this](QPointF a, QPointF b, bool wakes) {
        const double before = today().distanceM;
        int64_t elapsedMs = 0;
        const auto moveTo = [&](int64_t ms) {
            const double share = std::min(1.0, double(ms) / 1000.0);
            pointer->set(a + (b - a) * share);
            step(Duration::milliseconds(ms - elapsedMs));
            elapsedMs = ms;
        };
        if (wakes)
            moveTo(10);
        while (elapsedMs < 1500)
            moveTo(elapsedMs + scheduler->current()->interval.waitNanoseconds() / 1'000'000);
        return today().distanceM - before;
    };

    expectMetres(0, sweep(from, to, false));
    EXPECT_EQ(resting(), scheduler->current()) << "every step was a jump";
    expectMetres(metresOnA(1000), sweep(to, from, true));
}

// Snapshots of steady input are spaced by the configured 0.25 s, whether or
// not anything shows them (the widget's rate takes its samples from them);
// the flip to still goes out at once.
TEST_F(EngineTest, SnapshotsOfSteadyInputAreSpacedByAQuarterSecond)
{
    start();
    pointer->set(QPointF(100, 100));
    fire();
    const auto publishesOver = [this](int ticks) {
        const size_t before = snapshotCount();
        for (int i = 0; i < ticks; ++i)
            moveBy(3);
        return snapshotCount() - before;
    };
    moveBy(3); // the moving flip
    EXPECT_EQ(4u, publishesOver(20)) << "250 ms over one second";
    EXPECT_EQ(8u, publishesOver(44)) << "250 ms over 2.2 s, not one a second";

    // Quiet until the pointer counts as still: that flip goes out at once.
    const size_t before = snapshotCount();
    step(Duration::milliseconds(400));
    EXPECT_EQ(before + 1, snapshotCount());
    EXPECT_FALSE(lastSnapshot().isMoving);
}

// --- displays and sightings

TEST_F(EngineTest, ManualDiagonalScalesTheMapButSightingsKeepTheDetectedSource)
{
    memory->setManualDiagonal(500.0, DisplayKey(kDisplayA), ScaleSource::reported);
    start();
    const DisplayMap map = onEngine([this]() { return engine->displayMap(); });
    ASSERT_NE(nullptr, map.display(DisplayKey(kDisplayA)));
    EXPECT_EQ(ScaleSource::manual, map.display(DisplayKey(kDisplayA))->scale.source);
    EXPECT_EQ(ScaleSource::reported, map.display(DisplayKey(kDisplayB))->scale.source);
    const auto pending = onEngine([this]() { return engine->pendingSightings(); });
    ASSERT_EQ(2u, pending.size());
    EXPECT_EQ(ScaleSource::reported, pending[0].detectedSource);

    // Counted at the manual scale.
    pointer->set(QPointF(100, 100));
    fire();
    moveBy(100);
    const double manualMetresPerPoint = map.display(DisplayKey(kDisplayA))->metresPerPoint();
    EXPECT_NE(displayA().metresPerPoint(), manualMetresPerPoint);
    expectMetres(100 * manualMetresPerPoint, today().distanceM);
}

TEST_F(EngineTest, SightingsAreQueuedOnlyWhenSomethingChanged)
{
    start();
    settle();
    onEngine([this]() { engine->handleActivity(ActivitySignal::displaysChanged); });
    onEngine([]() {});
    EXPECT_EQ(2u, onEngine([this]() { return engine->pendingSightings(); }).size());
    // Written, then an unchanged refresh queues nothing.
    engine->handleActivity(ActivitySignal::screenLocked);
    settle();
    engine->handleActivity(ActivitySignal::screenUnlocked);
    onEngine([]() {});
    EXPECT_TRUE(onEngine([this]() { return engine->pendingSightings(); }).empty());
    // A renamed display: one new sighting for it.
    OdometerDisplay renamed = displayB();
    renamed.name = QStringLiteral("Studio (2)");
    displays->set({ displayA(), renamed });
    engine->handleActivity(ActivitySignal::displaysChanged);
    const auto pending = onEngine([this]() { return engine->pendingSightings(); });
    ASSERT_EQ(1u, pending.size());
    EXPECT_EQ(QStringLiteral("Studio (2)"), pending[0].name);
}

TEST_F(EngineTest, DisplayPluggedInWhileRunningLoadsItsGridsOnce)
{
    displays->set({ displayA() });
    start();
    settle();
    store->holdReads();
    displays->set({ displayA(), displayB() });
    engine->handleActivity(ActivitySignal::displaysChanged);
    await(store->waitForHeldReads(1));
    engine->handleActivity(ActivitySignal::displaysChanged); // while it loads
    onEngine([]() {});
    EXPECT_EQ(1, store->heldReadCount());
    EXPECT_TRUE(onEngine([this]() { return engine->ledger().loading.contains(DisplayKey(kDisplayB)); }));
    store->releaseReads();
    settle();
    EXPECT_TRUE(onEngine([this]() { return engine->ledger().loaded.contains(DisplayKey(kDisplayB)); }));
}

// What a quit during the launch waits for before it stops the engine: a
// start still reading the store holds it, the start's end lets it go.
TEST_F(EngineTest, WaitForStartHoldsUntilTheStartHasReadTheStore)
{
    make();
    EXPECT_TRUE(engine->waitForStart(Duration()));
    store->holdReads();
    QCoro::Task<void> starting = async::call(*engine, [this]() { return engine->start(false); });
    await(store->waitForHeldReads(1));
    EXPECT_FALSE(engine->waitForStart(Duration::milliseconds(20)));
    store->releaseReads();
    EXPECT_TRUE(engine->waitForStart(Duration::seconds(60)));
    await(std::move(starting));
    EXPECT_TRUE(onEngine([this]() { return engine->isEngineRunning(); }));
}

// --- keyboard

TEST_F(EngineTest, WithoutKeySourceKeyboardEventsDoNothing)
{
    withKeySource = false;
    start(true);
    EXPECT_TRUE(onEngine([this]() { return engine->handleKeyboardEvent(KeyboardEvent::userTurnsOn(true)); }).empty());
    EXPECT_EQ(KeyboardPermissionState::unavailable(), onEngine([this]() { return engine->keyboardState(); }));
}

TEST_F(EngineTest, KeySourceIsNotStartedWhileCountingIsOff)
{
    start(false);
    EXPECT_EQ(KeyboardPermissionState::off(), onEngine([this]() { return engine->keyboardState(); }));
    EXPECT_EQ(0, keys->starts());
}

TEST_F(EngineTest, TurningKeysOnStartsTheTapOnceAndEnablesItWhileSampling)
{
    start(false);
    const auto effects
        = onEngine([this]() { return engine->handleKeyboardEvent(KeyboardEvent::userTurnsOn(true)); });
    EXPECT_TRUE(onEngine([this]() { return engine->isTapStarted(); }));
    EXPECT_EQ(1, keys->starts());
    EXPECT_TRUE(keys->isCounting());
    // A second start effect does not start it twice.
    onEngine([this]() { return engine->handleKeyboardEvent(KeyboardEvent::appActivated(true)); });
    EXPECT_EQ(1, keys->starts());
    EXPECT_FALSE(effects.empty());
}

TEST_F(EngineTest, KeySourceThatCannotStartIsReportedToTheStateMachine)
{
    start(false);
    keys->failNextStart();
    const auto effects
        = onEngine([this]() { return engine->handleKeyboardEvent(KeyboardEvent::userTurnsOn(true)); });
    EXPECT_FALSE(onEngine([this]() { return engine->isTapStarted(); }));
    // The start effect, then what the reducer made of tapDisabledByUser.
    ASSERT_GE(effects.size(), 2u);
    EXPECT_NE(effects.end(), std::find(effects.begin(), effects.end(), KeyboardEffect::startTap));
    EXPECT_FALSE(onEngine([this]() { return engine->keyboardState(); }).isCounting());
}

TEST_F(EngineTest, TapTimeoutPublishesAndAsksTheWidgets)
{
    start(true);
    ASSERT_TRUE(keys->isStarted());
    clearRecords();
    keys->simulateTimeout(clock->uptime());
    keys->simulateTimeout(clock->uptime() + Duration::seconds(1));
    eventually([this]() { return !engine->keyboardState().isCounting(); });
    EXPECT_GE(snapshotCount(), 1u);
    EXPECT_TRUE(hasReason(decisions(), Reason::keyboardToggled));
}

TEST_F(EngineTest, SecureInputChangePublishesWithoutAWidgetDecision)
{
    start(true);
    clearRecords();
    onEngine([this]() { engine->handleKeyboardEvent(KeyboardEvent::secureInput(true)); });
    // Reported once it has lasted past the delay, by the timer step.
    step(Duration::seconds(11));
    EXPECT_TRUE(onEngine([this]() { return engine->keyboardState(); }).secureInput());
    EXPECT_GE(snapshotCount(), 1u);
    EXPECT_FALSE(hasReason(decisions(), Reason::keyboardToggled));
}

} // namespace
} // namespace stridelog::test
