/*
 * Checks the two readings a TimeSource offers, wall-clock time and uptime. SystemTime is held to
 * loose limits because real time passes during the test, while FakeTime is held to exact values.
 * The last test runs writers against a reader to show that both fake readings change as one.
 */
#include "ActivityModel/Calendar/TimeSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace stridelog;

TEST(SystemTime, UptimeStartsNearZeroAndNeverDecreases)
{
    // The only test in this program that reads the system uptime, so this is
    // the process's first reading.
    const SystemTime clock;
    const Duration first = clock.uptime();
    EXPECT_GE(first, Duration::zero());
    EXPECT_LT(first, Duration::seconds(int64_t(1)));
    Duration previous = first;
    for (int i = 0; i < 1000; ++i) {
        // A new object is made for each reading, so this also shows that uptime does not restart
        // with each SystemTime.
        const Duration reading = SystemTime().uptime();
        ASSERT_GE(reading, previous);
        previous = reading;
    }
}

// The direct reading comes first, so the source can't be earlier unless the wall clock is set back
// in between. Five seconds leaves room for a slow machine.
TEST(SystemTime, NowIsTheWallClock)
{
    const Instant before = Instant::now();
    const Instant now = SystemTime().now();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 5.0);
}

TEST(FakeTime, AdvanceMovesBothClocksTogether)
{
    const auto fake = std::make_shared<FakeTime>(Instant(1000.0), Duration::seconds(int64_t(50)));
    const std::shared_ptr<TimeSource> source = fake;
    fake->advance(Duration::seconds(1.5));
    EXPECT_EQ(source->now(), Instant(1001.5));
    EXPECT_EQ(source->uptime(), Duration::seconds(51.5));
    // A negative step is allowed and takes uptime back too, from 51.5 to 49.5, which the real
    // clock's uptime must not do.
    fake->advance(-Duration::seconds(int64_t(2)));
    EXPECT_EQ(source->now(), Instant(999.5));
    EXPECT_EQ(source->uptime(), Duration::seconds(49.5));
}

TEST(FakeTime, SettersReplaceOneReading)
{
    FakeTime fake(Instant(10.0), Duration::seconds(int64_t(5)));
    fake.setNow(Instant(500.0));
    EXPECT_EQ(fake.now(), Instant(500.0));
    EXPECT_EQ(fake.uptime(), Duration::seconds(int64_t(5))) << "setting now leaves the uptime alone";
    fake.setUptime(Duration::seconds(int64_t(9)));
    EXPECT_EQ(fake.now(), Instant(500.0));
    EXPECT_EQ(fake.uptime(), Duration::seconds(int64_t(9)));
}

// Both readings start at zero and move by the same whole seconds, so they are equal in every
// complete state. The reader takes them through state() in one call, because separate calls to
// now() and uptime() could fall on either side of an advance.
TEST(FakeTime, ReadersNeverSeeHalfAnAdvance)
{
    auto fake = std::make_shared<FakeTime>(Instant(0.0), Duration::zero());
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::thread reader([&] {
        while (!done.load()) {
            const FakeTime::State state = fake->state();
            if (state.now.secondsSinceReference != state.uptime.toSeconds())
                ++torn;
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w) {
        writers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
                fake->advance(Duration::seconds(int64_t(1)));
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    // Set only after the writers have joined, so the reader keeps checking while they run.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    // Three writers with 20000 steps each make 60000; a lost update would leave less.
    EXPECT_EQ(fake->uptime(), Duration::seconds(int64_t(60000)));
    EXPECT_EQ(fake->now(), Instant(60000.0));
}
