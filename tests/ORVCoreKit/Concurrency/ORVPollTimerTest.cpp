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
