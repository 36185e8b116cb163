// The settable sources behave as the engine's fault-path tests rely on.
#include "OdometerSampling/InMemory/FakeSources.h"
#include "TestSupport/TimeFixtures.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {
using stridelog::test::secs;
} // namespace

// An armed failure lasts for one start() and is spent by the throw. The failed start leaves no
// trace in starts() or isStarted(), so the next call counts as the first start.
TEST(FakeSources, FailNextStartThrowsOnceThenStarts)
{
    FakeKeySource keys;
    keys.failNextStart();
    EXPECT_THROW(keys.start(std::make_shared<InputMailbox>(), nullptr), SourceStartError);
    EXPECT_EQ(keys.starts(), 0);
    EXPECT_FALSE(keys.isStarted());
    keys.start(std::make_shared<InputMailbox>(), nullptr);
    EXPECT_EQ(keys.starts(), 1);

    FakeScrollSource scroll;
    scroll.failNextStart();
    EXPECT_THROW(scroll.start(std::make_shared<InputMailbox>()), SourceStartError);
    EXPECT_FALSE(scroll.isStarted());
    scroll.start(std::make_shared<InputMailbox>());
    EXPECT_EQ(scroll.starts(), 1);
}

TEST(FakeSources, RestartsAndStopsCountAsSpecified)
{
    FakeKeySource keys;
    const auto first = std::make_shared<InputMailbox>();
    const auto second = std::make_shared<InputMailbox>();
    keys.start(first, nullptr);
    // A second start on the key source is a real restart: it counts again and moves later key
    // presses to the new mailbox.
    keys.start(second, nullptr);
    EXPECT_EQ(keys.starts(), 2);
    keys.keyDown(false);
    EXPECT_EQ(second->drain().keyPresses, 1) << "the second mailbox replaced the first";

    FakeScrollSource scroll;
    scroll.start(first);
    // The scroll source treats a second start as a no-op, unlike the key source: starts() stays at
    // 1 and samples keep going to the first mailbox.
    scroll.start(second);
    EXPECT_EQ(scroll.starts(), 1);
    scroll.emit(0, 1, secs(1), false, {});
    EXPECT_EQ(first->drain().scroll.size(), 1u) << "the first mailbox stays";

    FakeKeySource neverStartedKeys;
    neverStartedKeys.stop();
    // Key and scroll sources do not count a stop without a start, while the activity source and
    // the tick scheduler below count every stop or cancel they get.
    EXPECT_EQ(neverStartedKeys.stops(), 0);
    FakeScrollSource neverStartedScroll;
    neverStartedScroll.stop();
    EXPECT_EQ(neverStartedScroll.stops(), 0);
    FakeActivitySource activity;
    activity.stop();
    EXPECT_EQ(activity.stops(), 1);
    FakeTickScheduler timer;
    timer.cancel();
    EXPECT_EQ(timer.cancels(), 1);
}

TEST(FakeSources, DisabledOrAutorepeatKeyDownsCountNothing)
{
    FakeKeySource keys;
    const auto mailbox = std::make_shared<InputMailbox>();
    keys.start(mailbox, nullptr);
    EXPECT_FALSE(keys.keyDown(true));
    keys.setEnabled(false);
    EXPECT_FALSE(keys.keyDown(false));
    EXPECT_EQ(mailbox->drain().keyPresses, 0);
    // Just the explicit setEnabled(false) is logged; start() adds no entry of its own.
    EXPECT_EQ(keys.enableCalls(), std::vector<bool> { false });
}

TEST(FakeSources, TimeoutsReEnableThenGiveUpWithinAMinute)
{
    FakeKeySource keys;
    std::vector<TapDisableReason> reported;
    keys.start(std::make_shared<InputMailbox>(), [&](TapDisableReason r) { reported.push_back(r); });
    keys.simulateTimeout(secs(100));
    EXPECT_EQ(keys.reEnables(), 1);
    EXPECT_EQ(keys.lastTimeoutAt(), secs(100));
    // This timeout comes 30 seconds after the one at 100, within the minute, so the source gives
    // up: it stops counting and reports once. The first timeout was re-enabled without a report.
    keys.simulateTimeout(secs(130));
    EXPECT_FALSE(keys.isCounting());
    EXPECT_EQ(reported, std::vector<TapDisableReason> { TapDisableReason::timeout });
    // 200 is 70 seconds after the last timeout, so the source re-enables even though it had given
    // up. The total is 2 because the timeout at 130 added nothing.
    keys.simulateTimeout(secs(200));
    EXPECT_EQ(keys.reEnables(), 2);
    EXPECT_EQ(keys.lastTimeoutAt(), secs(200));
}

TEST(FakeSources, PermissionPointerCountersAndScrollIntoFullMailbox)
{
    FakePermission permission(false, false, true);
    EXPECT_FALSE(permission.request());
    EXPECT_TRUE(permission.preflight());
    EXPECT_EQ(permission.requests(), 1);
    EXPECT_EQ(permission.preflights(), 1);

    FakePointer pointer;
    pointer.move(3, 4);
    EXPECT_EQ(pointer.currentLocation(), QPointF(3, 4));

    FakeClickCounters clicks;
    clicks.counts();
    clicks.counts();
    clicks.counts();
    // Checked before the counts() call further down, since that read would raise the number to 4.
    EXPECT_EQ(clicks.readCount(), 3);
    clicks.set({ INT64_MAX - 1, 0, 0 });
    // INT64_MAX - 1 + 5 would pass the limit by 4, and signed overflow is undefined in C++, so the
    // sum has to stop at INT64_MAX.
    clicks.add(5, 1, 0);
    EXPECT_EQ(clicks.counts().left, INT64_MAX) << "saturates instead of overflowing";

    FakeScrollSource scroll;
    // Before start() there is no mailbox to take the sample, and emit() says so by returning
    // false.
    EXPECT_FALSE(scroll.emit(0, 1, secs(1), false, {}));
    const auto mailbox = std::make_shared<InputMailbox>(2);
    scroll.start(mailbox);
    EXPECT_TRUE(scroll.emit(0, 1, secs(1), false, {}));
    EXPECT_TRUE(scroll.emit(0, 1, secs(2), false, {}));
    // The mailbox holds 2 samples, so this third one is dropped. emit() still returns true: it
    // tells that the source was started, not that the sample was kept.
    EXPECT_TRUE(scroll.emit(0, 1, secs(3), false, {}));
    const auto pending = mailbox->drain();
    EXPECT_EQ(pending.scroll.size(), 2u);
    EXPECT_EQ(pending.droppedScroll, 1);
}

TEST(FakeSources, TickSchedulerFiresOnTheQueueThreadOnlyWhileScheduled)
{
    QThread thread;
    QObject queue;
    queue.moveToThread(&thread);
    thread.start();

    FakeTickScheduler timer;
    QThread* ranOn = nullptr;
    timer.schedule(secs(0.05), secs(0.01), &queue, [&] { ranOn = QThread::currentThread(); });
    // A new schedule replaces the current one, while history() keeps both.
    timer.schedule(secs(0.5), secs(0.25), &queue, [&] { ranOn = QThread::currentThread(); });
    EXPECT_EQ(timer.current(), (FakeTickScheduler::Schedule { secs(0.5), secs(0.25) }));
    EXPECT_EQ(timer.history().size(), 2u);
    EXPECT_TRUE(timer.fire());
    EXPECT_EQ(ranOn, &thread);
    timer.cancel();
    // Cleared so that a callback run after the cancel would show up as a non-null pointer.
    ranOn = nullptr;
    EXPECT_FALSE(timer.fire());
    EXPECT_EQ(ranOn, nullptr);
    timer.schedule(secs(0.5), secs(0.25), &queue, [&] { ranOn = QThread::currentThread(); });
    EXPECT_TRUE(timer.fire());

    // A QThread must not be destroyed while it runs, and queue belongs to that thread, so the
    // event loop has to end before both go out of scope.
    thread.quit();
    thread.wait();
}
