// The lean event loop on a real thread: posted work, timers (never early,
// repeating, stopped and started from their own handlers), socket
// notifiers, quitting, and an actor built on it doing what actors do.
#include "Platform/Async.h"
#include "Platform/Duration.h"
#include "Platform/PollEventDispatcher.h"
#include "TestSupport/Eventually.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace stridelog;

namespace {

// A thread running the lean loop, and a way to run code on it and wait.
class LeanThread {
public:
    LeanThread()
    {
        // The dispatcher has to be set before start(): a QThread that has none by then creates
        // Qt's default one, and the tests would run on that loop instead.
        m_thread.setEventDispatcher(new PollEventDispatcher);
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
    }
    // Waits for the thread to end before the members go: m_anchor is destroyed ahead of m_thread,
    // and by then no queued call can be running on it.
    ~LeanThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    // Posts the work to the anchor, which lives on the loop's thread, and blocks until the future
    // holds the result or the exception thrown. Called from the loop itself it would deadlock: the
    // queued call could not start until get() returned.
    template <class F>
    auto run(F work) -> decltype(work())
    {
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        QMetaObject::invokeMethod(&m_anchor, [&task]() { task(); }, Qt::QueuedConnection);
        return result.get();
    }
    QThread& thread() { return m_thread; }

private:
    QThread m_thread;
    QObject m_anchor;
};

} // namespace

TEST(PollEventDispatcher, PostedWorkFromOtherThreadsRunsInOrderOnTheLoop)
{
    LeanThread lean;
    std::vector<int> seen;
    // The vector has no lock: only the loop's thread appends to it, and the test reads it once
    // this count reaches 100. Each increment follows its push_back, so all the entries are visible
    // by then.
    std::atomic<int> done { 0 };
    QObject target;
    target.moveToThread(&lean.thread());
    for (int i = 0; i < 100; ++i)
        QMetaObject::invokeMethod(&target, [&seen, &done, i, &lean]() {
            EXPECT_EQ(QThread::currentThread(), &lean.thread());
            seen.push_back(i);
            ++done;
        });
    ASSERT_TRUE(test::eventually([&] { return done.load() == 100; }));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
    // An object can be moved away only by the thread it lives in, so the loop hands the target
    // back. It is then destroyed on the test's own thread, where it belongs again.
    lean.run([&target]() { target.moveToThread(QCoreApplication::instance()->thread()); return 0; });
}

// Several threads post and each waits for its work to run before posting
// again: a wake-up lost between two posts would leave the loop asleep with
// work waiting, and a waiter waiting for ever.
TEST(PollEventDispatcher, WorkPostedFromManyThreadsAtOnceIsNeverLeftAsleep)
{
    LeanThread lean;
    QObject target;
    target.moveToThread(&lean.thread());
    constexpr int threads = 4;
    constexpr int rounds = 3000;
    std::atomic<int> ran { 0 };
    std::atomic<bool> stuck { false };
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&]() {
            for (int i = 0; i < rounds && !stuck; ++i) {
                std::promise<void> done;
                std::future<void> wait = done.get_future();
                QMetaObject::invokeMethod(&target, [&done, &ran]() {
                    ++ran;
                    done.set_value();
                });
                // A bounded wait, so that a lost wake-up fails the test instead of hanging it. The
                // flag also ends the other posters' loops at their next check.
                if (wait.wait_for(test::kEventuallyTimeout) != std::future_status::ready)
                    stuck = true;
            }
        });
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_FALSE(stuck.load());
    EXPECT_EQ(ran.load(), threads * rounds);
    lean.run([&target]() { target.moveToThread(QCoreApplication::instance()->thread()); return 0; });
}

struct TimerCase {
    int intervalMs;
    int fires; // how many to wait for
};

class PollEventDispatcherTimers : public testing::TestWithParam<TimerCase> { };

TEST_P(PollEventDispatcherTimers, RepeatNeverEarlier)
{
    const TimerCase c = GetParam();
    LeanThread lean;
    std::atomic<int> fired { 0 };
    std::atomic<qint64> elapsedAtLast { 0 };
    // Set after elapsedAtLast: the count alone can be seen before the time.
    std::atomic<bool> timed { false };
    auto* timer = lean.run([&]() {
        auto* t = new QTimer;
        // Qt lets a coarse timer stray by about five per cent, early as well as late, which would
        // break the lower bound checked below.
        t->setTimerType(Qt::PreciseTimer);
        auto* clock = new QElapsedTimer;
        clock->start();
        QObject::connect(t, &QTimer::timeout, t, [&, clock, t]() {
            // Equality, not "at least": a tick after the last one counted would raise the count
            // past c.fires and so not touch the clock deleted here.
            if (++fired == c.fires) {
                elapsedAtLast = clock->elapsed();
                timed = true;
                t->stop();
                delete clock;
            }
        });
        t->start(c.intervalMs);
        return t;
    });
    ASSERT_TRUE(test::eventually([&] { return fired.load() >= c.fires && timed.load(); }));
    // Five ticks of 20 ms may not end before 100 ms. With an interval of 0 the bound is 0, so that
    // case tests only the repeating and the stopping.
    EXPECT_GE(elapsedAtLast.load(), qint64(c.intervalMs) * c.fires);
    // Stopped from its own handler: it stays stopped.
    const int after = fired.load();
    // Sleeps on the loop's own thread, 65 ms for a 20 ms interval, so a timer still running would
    // be overdue when the loop resumes. The empty call after it waits until the loop is taking
    // work again.
    lean.run([&]() { return QThread::msleep(uint64_t(c.intervalMs) * 3 + 5), 0; });
    lean.run([]() { return 0; });
    EXPECT_EQ(fired.load(), after);
    lean.run([timer]() { delete timer; return 0; });
}

INSTANTIATE_TEST_SUITE_P(Intervals, PollEventDispatcherTimers,
    testing::Values(TimerCase { 0, 50 }, TimerCase { 1, 20 }, TimerCase { 20, 5 }, TimerCase { 55, 3 }));

TEST(PollEventDispatcher, AHandlerMayStartAndStopOtherTimers)
{
    LeanThread lean;
    std::atomic<int> second { 0 };
    std::atomic<int> first { 0 };
    lean.run([&]() {
        auto* a = new QTimer;
        auto* b = new QTimer;
        // Stops on the third tick, so the count stays at 3. Deletion is left to the loop because
        // the timer is still emitting the signal that runs this handler.
        QObject::connect(b, &QTimer::timeout, b, [&second, b]() {
            if (++second == 3) {
                b->stop();
                b->deleteLater();
            }
        });
        a->setSingleShot(true);
        QObject::connect(a, &QTimer::timeout, a, [&first, a, b]() {
            ++first;
            b->start(2);
            a->deleteLater();
        });
        a->start(5);
        return 0;
    });
    ASSERT_TRUE(test::eventually([&] { return second.load() == 3; }));
    EXPECT_EQ(first.load(), 1);
}

TEST(PollEventDispatcher, RemainingTimeAndRegisteredTimersAnswerForLiveTimers)
{
    LeanThread lean;
    // The whole check runs as one call on the loop's thread: timers belong to the thread of their
    // object, and the loop cannot fire this one while the call is running. The second between the
    // two bounds leaves room for a slow machine.
    lean.run([]() {
        QObject owner;
        const int id = owner.startTimer(10'000);
        auto* dispatcher = QThread::currentThread()->eventDispatcher();
        const int left = dispatcher->remainingTime(id);
        EXPECT_GT(left, 9'000);
        EXPECT_LE(left, 10'000);
        const auto timers = dispatcher->registeredTimers(&owner);
        EXPECT_EQ(timers.size(), 1);
        owner.killTimer(id);
        EXPECT_EQ(dispatcher->remainingTime(id), -1);
        EXPECT_TRUE(dispatcher->registeredTimers(&owner).isEmpty());
        return 0;
    });
}

TEST(PollEventDispatcher, ASocketNotifierFiresWhenItsDescriptorIsReadable)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    LeanThread lean;
    std::atomic<int> reads { 0 };
    auto* notifier = lean.run([&]() {
        auto* n = new QSocketNotifier(fds[0], QSocketNotifier::Read);
        QObject::connect(n, &QSocketNotifier::activated, n, [&reads, fd = fds[0]]() {
            char byte = 0;
            // Taking the byte out makes the descriptor unreadable again; left in the pipe, it
            // would keep the notifier firing.
            if (::read(fd, &byte, 1) == 1)
                ++reads;
        });
        return n;
    });
    for (int i = 0; i < 3; ++i) {
        // One byte at a time, each awaited before the next is written, so the loop has to notice
        // the descriptor anew three times.
        ASSERT_EQ(::write(fds[1], "x", 1), 1);
        ASSERT_TRUE(test::eventually([&] { return reads.load() == i + 1; }));
    }
    // The notifier goes first, on its own thread, so that the loop no longer watches a descriptor
    // when it is closed.
    lean.run([notifier]() { delete notifier; return 0; });
    ::close(fds[0]);
    ::close(fds[1]);
}

namespace {

class LeanCounter : public async::Actor {
public:
    LeanCounter()
        : Actor(QStringLiteral("lean-counter"), Loop::lean)
    {
    }
    // Stops here because the base destructor runs only after total_ is gone. The test below has
    // already stopped the counter by then, so stop() must bear a second call.
    ~LeanCounter() override { stop(); }
    QCoro::Task<int> add(int n)
    {
        assertCurrent(__func__);
        total_ += n;
        const int total = total_;
        co_return total;
    }

private:
    int total_ = 0;
};

// The second call is made only once the first has been answered, so the total goes from 0 to 2 to
// 5 and the last answer is the one returned.
QCoro::Task<int> addTwice(LeanCounter* counter)
{
    co_await async::call(counter, &LeanCounter::add, 2);
    const int total = co_await async::call(counter, &LeanCounter::add, 3);
    co_return total;
}

} // namespace

TEST(PollEventDispatcher, AnActorOnTheLeanLoopAnswersCallsRunsDelayedWorkAndStops)
{
    LeanCounter counter;
    EXPECT_EQ(QCoro::waitFor(addTwice(&counter)), 5);

    std::atomic<bool> ran { false };
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> ranAt { 0 };
    // The clock starts before the work is posted, so the whole delay falls within the measured
    // time. The handler stores the time before the flag, so whoever sees the flag sees the time
    // too.
    ASSERT_TRUE(counter.postAfter(Duration::milliseconds(30), [&]() {
        ranAt = clock.elapsed();
        ran = true;
    }));
    ASSERT_TRUE(test::eventually([&] { return ran.load(); }));
    EXPECT_GE(ranAt.load(), 30);
    counter.stop();
    EXPECT_FALSE(counter.isRunning());
    // A stopped actor refuses work and says so through the result, rather than taking work that
    // would not run.
    EXPECT_FALSE(counter.post([]() {}));
}
