/*
 * Pins down a time span held as whole seconds plus attoseconds, exact where a double would round.
 * Spans can be built from doubles, integers or the two components, and equal spans must compare
 * equal whichever way they were built. The last test covers the conversion to nanoseconds for
 * waits, where out-of-range spans are clamped.
 */
#include "Platform/Duration.h"

#include <gtest/gtest.h>

#include <limits>

using stridelog::Duration;

TEST(Duration, ComponentsCarryTheSignOfTheWhole)
{
    const Duration d = Duration::seconds(-1.5);
    // -1.5 s splits into -1 s and -0.5 s, both negative; rounding the seconds down to -2 would
    // break this.
    EXPECT_EQ(d.wholeSeconds(), -1);
    EXPECT_EQ(d.attoseconds(), -500'000'000'000'000'000);
    EXPECT_EQ(d.toSeconds(), -1.5);
    EXPECT_EQ(Duration::components(-1, -500'000'000'000'000'000), d);
    // -2 s + 0.5 s is brought to the same stored form as -1 s - 0.5 s, which equality relies on.
    EXPECT_EQ(Duration::components(-2, 500'000'000'000'000'000), d) << "same span, other spelling";
}

TEST(Duration, ExactArithmeticBeyondDoublePrecision)
{
    // 10^9 s plus one attosecond: a double could not hold the difference.
    const Duration big = Duration::seconds(int64_t(1'000'000'000)) + Duration::components(0, 1);
    // Near 10^9 a double moves in steps of about 10^-7 s, so one attosecond survives only in
    // integer arithmetic.
    EXPECT_EQ((big - Duration::seconds(int64_t(1'000'000'000))).attoseconds(), 1);
    EXPECT_GT(big, Duration::seconds(int64_t(1'000'000'000)));
    EXPECT_EQ(Duration::milliseconds(1500), Duration::seconds(1.5));
    EXPECT_EQ(Duration::nanoseconds(-1).attoseconds(), -1'000'000'000);
    EXPECT_EQ(-Duration::seconds(int64_t(2)), Duration::seconds(int64_t(-2)));
    EXPECT_EQ(Duration::seconds(int64_t(3)) * 2, Duration::seconds(int64_t(6)));
}

TEST(Duration, FromDoubleHandlesNonFiniteAndHugeValues)
{
    EXPECT_EQ(Duration::seconds(std::numeric_limits<double>::quiet_NaN()), Duration::zero());
    // Infinity becomes zero, whereas the finite but huge values below stop at the 64-bit limits.
    EXPECT_EQ(Duration::seconds(std::numeric_limits<double>::infinity()), Duration::zero());
    EXPECT_EQ(Duration::seconds(1e300).wholeSeconds(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Duration::seconds(-1e300).wholeSeconds(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Duration::seconds(0.25).toSeconds(), 0.25);
}

// The one conversion every timer and bounded wait uses. A span too long for
// 64-bit nanoseconds must not wrap to a negative (an immediate time-out).
TEST(Duration, WaitNanosecondsAreWholeClampedAndNeverNegative)
{
    // The second row is negative only in its attoseconds, so testing whole seconds alone would
    // miss it. 10^12 s is 10^21 ns, above the 64-bit maximum of about 9.2 * 10^18, hence the
    // clamp.
    const std::pair<Duration, int64_t> cases[] = {
        { Duration::seconds(-1), 0 },
        { Duration::components(0, -500'000'000'000'000'000), 0 },
        { Duration::components(0, 1'500'000'000), 1 }, // 1.5 ns
        { Duration::milliseconds(50), 50'000'000 },
        { Duration::seconds(int64_t(1'000'000'000'000)), std::numeric_limits<int64_t>::max() },
        { Duration::zero(), 0 },
    };
    for (const auto& [duration, expected] : cases)
        EXPECT_EQ(duration.waitNanoseconds(), expected) << duration.toSeconds();
}
