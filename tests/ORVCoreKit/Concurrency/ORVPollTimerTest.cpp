#include "ORVCoreKit/Concurrency/ORVPollTimer.h"

#include "TestSupport/Eventually.h"

#include <QCoreApplication>

#include <atomic>

#include <gtest/gtest.h>

using namespace orv;
using stridelog::test::eventually;

namespace {

TEST(ORVPollTimer, FiresFirstThenRepeatsAndStopsWithItsHandle)
{
    auto runner = ORVTaskRunner::background(QStringLiteral("poll-test"));
    auto fired = std::make_shared<std::atomic<int>>(0);
    auto timer = ORVPollTimer::start(runner, 0.01, 0.02, 0.005, [fired] { fired->fetch_add(1); });
    ASSERT_TRUE(eventually([&] { return fired->load() >= 3; }));
    timer.reset();
    // Whatever was under way has finished once the runner answers again.
    std::atomic<bool> drained = false;
    runner->post([&] { drained = true; });
    ASSERT_TRUE(eventually([&] { return drained.load(); }));
    const int after = fired->load();
    std::atomic<bool> later = false;
    auto probe = runner->schedule(0.1, std::nullopt, [&] { later = true; });
    ASSERT_TRUE(eventually([&] { return later.load(); }));
    EXPECT_EQ(fired->load(), after);
    runner->stop();
}

// The waits follow the clock the timer is given: a jump of that clock, as
// CLOCK_BOOTTIME makes over a suspend, makes a poll due at the next look,
// however little time passed on the runner's own timers; a long sleep gives
// one poll, not one for every interval missed.
TEST(ORVPollTimer, AJumpOfItsClockMakesThePollDueAtOnce)
{
    auto runner = ORVTaskRunner::background(QStringLiteral("poll-clock-test"));
    auto now = std::make_shared<std::atomic<double>>(1000.0);
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto fired = std::make_shared<std::atomic<int>>(0);
    const ORVPollTimer::Clock clock = [now, reads] {
        reads->fetch_add(1);
        return now->load();
    };
    auto timer = ORVPollTimer::start(runner, 300, 300, 0.005, [fired] { fired->fetch_add(1); }, clock);
    const auto looksAgain = [&](int times) {
        const int from = reads->load();
        return eventually([&] { return reads->load() >= from + times; });
    };

    now->store(1299.0); // a second short of due
    ASSERT_TRUE(looksAgain(3));
    EXPECT_EQ(fired->load(), 0);

    now->store(1300.0);
    ASSERT_TRUE(eventually([&] { return fired->load() == 1; }));

    now->store(1300.0 + 8 * 3600.0); // a night asleep
    ASSERT_TRUE(eventually([&] { return fired->load() == 2; }));
    ASSERT_TRUE(looksAgain(3));
    EXPECT_EQ(fired->load(), 2) << "one poll after the sleep, not one per interval missed";

    now->store(1300.0 + 8 * 3600.0 + 300.0); // the next one counts from the wake
    ASSERT_TRUE(eventually([&] { return fired->load() == 3; }));
    timer.reset();
    runner->stop();
}

TEST(ORVRefreshLoop, RunsItsTaskOnItsOwnThread)
{
    std::atomic<int> runs = 0;
    {
        ORVRefreshLoop loop(QStringLiteral("refresh-test"), 0.01, 0.02, 0.005, [&runs]() -> QCoro::Task<> {
            runs.fetch_add(1);
            co_return;
        });
        ASSERT_TRUE(eventually([&] { return runs.load() >= 2; }));
    }
    const int after = runs.load();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.load(), after); // the loop's thread ended with it
}

} // namespace
