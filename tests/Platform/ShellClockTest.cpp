// The boot-time clock's timers: a wait ends once, never before its deadline
// on the clock that counts a suspend; a stopped or restarted wait does not
// fire for the wait it had.
#include "Platform/Instant.h"
#include "Platform/ShellClock.h"
#include "TestSupport/Eventually.h"

#include <gtest/gtest.h>

using namespace stridelog;

TEST(BootTimeClock, ReadsTheClockThatCountsASuspend)
{
    const auto clock = ShellClock::bootTime();
    const double before = monotonicUptime();
    const double now = clock->now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, monotonicUptime());
}

TEST(BootTimeClock, AWaitEndsOnceAndNotBeforeItsDeadline)
{
    const auto clock = ShellClock::bootTime();
    const std::unique_ptr<ShellTimer> timer = clock->makeTimer();
    int fired = 0;
    double firedAt = 0;
    timer->fired = [&] {
        ++fired;
        firedAt = clock->now();
    };
    const double startedAt = clock->now();
    timer->start(0.05);
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(test::eventually([&] { return fired > 0; }));
    EXPECT_GE(firedAt - startedAt, 0.05);
    EXPECT_FALSE(timer->isActive());

    // A wait of nothing still ends (a zero setting would disarm the timer).
    timer->start(0);
    ASSERT_TRUE(test::eventually([&] { return fired == 2; }));
}

TEST(BootTimeClock, AStoppedOrRestartedWaitDoesNotFireForTheWaitItHad)
{
    const auto clock = ShellClock::bootTime();
    const std::unique_ptr<ShellTimer> stopped = clock->makeTimer();
    const std::unique_ptr<ShellTimer> restarted = clock->makeTimer();
    const std::unique_ptr<ShellTimer> witness = clock->makeTimer();
    int stoppedFired = 0;
    int restartedFired = 0;
    bool witnessFired = false;
    stopped->fired = [&] { ++stoppedFired; };
    restarted->fired = [&] { ++restartedFired; };
    witness->fired = [&] { witnessFired = true; };

    stopped->start(0.001);
    stopped->stop();
    EXPECT_FALSE(stopped->isActive());
    // Restarted at once to a wait far off: the short one it had is gone.
    restarted->start(0.001);
    restarted->start(3600);
    // The witness ends well after both short waits would have.
    witness->start(0.1);
    ASSERT_TRUE(test::eventually([&] { return witnessFired; }));
    EXPECT_EQ(stoppedFired, 0);
    EXPECT_EQ(restartedFired, 0);
    EXPECT_TRUE(restarted->isActive());
}
