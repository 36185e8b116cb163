// The tick timer: conversion of durations, re-arming in place, moving to
// another thread, and cancels that hold at once.
#include "OdometerPlatform/MainThread.h"
#include "OdometerPlatform/SamplerTimer.h"
#include "Platform/Async.h"

#include "TestSupport/Eventually.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include <unistd.h>

using namespace stridelog;

namespace {

// An object living on a thread of its own, standing for the engine's queue.
struct QueueThread {
    QThread thread;
    QObject* queue = new QObject;
    QueueThread()
    {
        queue->moveToThread(&thread);
        thread.start();
    }
    ~QueueThread()
    {
        QMetaObject::invokeMethod(queue, [q = queue] { delete q; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    // Runs `work` on the queue's thread and waits for it.
    void run(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(queue, work, Qt::BlockingQueuedConnection);
    }
};

} // namespace

TEST(SamplerTimer, RearmingOnTheSameThreadKeepsOneTimerWithTheNewHandler)
{
    QueueThread engine;
    SamplerTimer timer;
    std::atomic<int> first { 0 }, second { 0 };
    std::atomic<bool> onQueueThread { true };
    engine.run([&] {
        timer.schedule(Duration::milliseconds(50), Duration::milliseconds(10), engine.queue, [&] { ++first; });
        timer.schedule(Duration::milliseconds(5), Duration::milliseconds(1), engine.queue, [&] {
            onQueueThread = onQueueThread && QThread::currentThread() == &engine.thread;
            ++second;
        });
    });
    ASSERT_TRUE(test::eventually([&] { return second.load() >= 3; }));
    EXPECT_EQ(first.load(), 0);
    EXPECT_TRUE(onQueueThread.load());
    EXPECT_EQ(timer.timersMade(), 1);
    EXPECT_TRUE(timer.isArmed());
    engine.run([&] { timer.cancel(); });
}

TEST(SamplerTimer, CancelHoldsAtOnceEvenFromAnotherThread)
{
    QueueThread engine;
    SamplerTimer timer;
    std::atomic<int> fires { 0 };
    engine.run([&] { timer.schedule(Duration::milliseconds(1), Duration::zero(), engine.queue, [&] { ++fires; }); });
    ASSERT_TRUE(test::eventually([&] { return fires.load() >= 2; }));
    timer.cancel(); // from this thread
    const int atCancel = fires.load();
    engine.run([] {}); // let any queued fire run
    engine.run([] {});
    EXPECT_LE(fires.load(), atCancel + 1); // one fire may have been running already
    const int settled = fires.load();
    engine.run([] {});
    EXPECT_EQ(fires.load(), settled);
    EXPECT_FALSE(timer.isArmed());
    timer.cancel(); // a second cancel does nothing
    EXPECT_FALSE(timer.isArmed());
}

TEST(SamplerTimer, MovingToAnotherThreadStopsTheOldTimer)
{
    QueueThread q, r;
    SamplerTimer timer;
    std::atomic<int> onQ { 0 }, onR { 0 };
    q.run([&] { timer.schedule(Duration::milliseconds(1), Duration::zero(), q.queue, [&] { ++onQ; }); });
    ASSERT_TRUE(test::eventually([&] { return onQ.load() >= 1; }));
    timer.schedule(Duration::milliseconds(1), Duration::zero(), r.queue, [&] { ++onR; });
    const int qAtSwitch = onQ.load();
    ASSERT_TRUE(test::eventually([&] { return onR.load() >= 3; }));
    q.run([] {});
    EXPECT_LE(onQ.load(), qAtSwitch + 1);
    EXPECT_EQ(timer.timersMade(), 2);
    timer.cancel();
}

TEST(MainThread, RunsAtOnceOnTheMainThreadAndQueuesFromOthers)
{
    bool ran = false;
    async::onMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);

    std::atomic<bool> returnedFirst { false };
    std::atomic<bool> ranOnMain { false };
    std::atomic<bool> workRan { false };
    std::thread other([&] {
        async::onMainThread([&] {
            ranOnMain = async::isMainThread();
            workRan = true;
        });
        returnedFirst = !workRan.load();
    });
    other.join();
    EXPECT_TRUE(returnedFirst.load());
    ASSERT_TRUE(test::eventually([&] { return workRan.load(); }));
    EXPECT_TRUE(ranOnMain.load());
}

TEST(BoundedWait, AnswersWhetherTheOperationEndedInTime)
{
    EXPECT_TRUE(BoundedWait::run(Duration::seconds(2), []() -> QCoro::Task<void> { co_return; }));
    EXPECT_TRUE(BoundedWait::run(Duration::seconds(2), []() -> QCoro::Task<void> {
        throw std::runtime_error("failed flush");
        co_return;
    }));

    // An operation that never ends: the wait gives up after the timeout.
    // Returning at all while the operation is still held shows that; the
    // upper bound only tells a wait that gave up from one that hung, with
    // room for a heavily loaded machine.
    auto never = std::make_shared<QSemaphore>(0);
    QElapsedTimer clock;
    clock.start();
    const bool finished = BoundedWait::run(Duration::milliseconds(100), [never]() -> QCoro::Task<void> {
        never->acquire(); // held until the test lets it go
        co_return;
    });
    EXPECT_FALSE(finished);
    EXPECT_GE(clock.elapsed(), 95);
    EXPECT_LT(clock.elapsed(), 60'000);
    never->release();
}

// At rest, input on the wake descriptor fires at once, not an interval
// later; a descriptor left readable wakes once per interval, not in a loop;
// at the fast cadence it wakes nothing.
TEST(SamplerTimer, InputAtRestFiresAtOnceAndOncePerInterval)
{
    int pipeFds[2] = { -1, -1 };
    ASSERT_EQ(::pipe(pipeFds), 0);
    QueueThread engine;
    SamplerTimer timer;
    timer.setWake([fd = pipeFds[0]] { return fd; });
    std::atomic<int> fires { 0 };
    QElapsedTimer clock;
    engine.run([&] {
        timer.schedule(Duration::seconds(60), Duration::seconds(1), engine.queue, [&] { ++fires; });
    });
    clock.start();
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    ASSERT_TRUE(test::eventually([&] { return fires.load() == 1; }));
    EXPECT_LT(clock.elapsed(), 30000);

    // Never read: each interval gives back one wake.
    engine.run([&] {
        timer.schedule(Duration::milliseconds(300), Duration::milliseconds(100), engine.queue, [&] { ++fires; });
    });
    clock.restart();
    const int before = fires.load();
    ASSERT_TRUE(test::eventually([&] { return fires.load() >= before + 8; }));
    const double intervals = double(clock.elapsed()) / 300;
    EXPECT_LE(fires.load() - before, 2 * intervals + 2) << "after " << clock.elapsed() << " ms";

    // Fast: the timer alone.
    engine.run([&] {
        timer.schedule(Duration::milliseconds(50), Duration::milliseconds(10), engine.queue, [&] { ++fires; });
    });
    clock.restart();
    const int fast = fires.load();
    ASSERT_TRUE(test::eventually([&] { return fires.load() >= fast + 10; }));
    EXPECT_LE(fires.load() - fast, double(clock.elapsed()) / 50 + 2) << "after " << clock.elapsed() << " ms";
    timer.cancel();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}
