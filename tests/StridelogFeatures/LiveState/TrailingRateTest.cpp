// The trailing rate of travel.
#include "StridelogFeatures/LiveState/TrailingRate.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;

namespace {

Duration s(double seconds)
{
    return Duration::seconds(seconds);
}

TEST(TrailingRate, SpanIsAtLeastAMinute)
{
    TrailingRate rate;
    rate.record(0, s(0));
    rate.record(10, s(30));
    EXPECT_DOUBLE_EQ(rate.metresPerMinute(s(30), false), 10.0); // not 20: the span is raised to 60 s
    EXPECT_DOUBLE_EQ(rate.metresPerMinute(s(120), false), 5.0);
    EXPECT_EQ(rate.metresPerMinute(s(30), true), 0.0);
    // No growth for 120 s: still, whatever the samples show.
    EXPECT_EQ(rate.metresPerMinute(s(150), false), 0.0);
    EXPECT_EQ(TrailingRate().metresPerMinute(s(0), false), 0.0);
}

TEST(TrailingRate, FastReadingsReplaceTheLastSample)
{
    TrailingRate rate;
    for (int i = 0; i <= 6; ++i)
        rate.record(i, s(i));
    // 0, 1 appended; 2..4 each replace the last (within 5 s of sample 0);
    // 5 lands 5 s after sample 0 and is appended; 6 is within 5 s of 4, the
    // second-to-last, and replaces 5.
    ASSERT_EQ(rate.samples().size(), 3u);
    EXPECT_EQ(rate.samples()[0], (TrailingRate::Sample { s(0), 0 }));
    EXPECT_EQ(rate.samples()[1], (TrailingRate::Sample { s(4), 4 }));
    EXPECT_EQ(rate.samples()[2], (TrailingRate::Sample { s(6), 6 }));
    EXPECT_EQ(rate.lastGrowth(), s(6));
}

TEST(TrailingRate, WindowKeepsOneSampleAtItsStart)
{
    TrailingRate rate;
    for (int i = 0; i <= 200; ++i)
        rate.record(i * 3.0, s(i * 5));
    // Up to 1000 s: samples from 400 s (the newest at or before the cutoff) on.
    EXPECT_EQ(rate.samples().front().uptime, s(400));
    EXPECT_EQ(rate.samples().size(), 121u);
    EXPECT_DOUBLE_EQ(rate.metresPerMinute(s(1000), false), 36.0); // 3 m per 5 s
}

TEST(TrailingRate, FallingOrBadDistancesStartAfresh)
{
    TrailingRate rate;
    rate.record(100, s(0));
    rate.record(150, s(30));
    rate.record(20, s(35)); // the day rolled over
    EXPECT_EQ(rate.samples().size(), 1u);
    EXPECT_EQ(rate.lastGrowth(), std::nullopt);
    EXPECT_EQ(rate.metresPerMinute(s(40), false), 0.0);
    rate.record(std::nan(""), s(40)); // counts as 0: falls again
    EXPECT_EQ(rate.samples(), (std::vector<TrailingRate::Sample> { { s(40), 0 } }));
    rate.record(-5, s(41));
    rate.record(std::numeric_limits<double>::infinity(), s(42));
    EXPECT_EQ(rate.lastGrowth(), std::nullopt);
    rate.record(60, s(10)); // uptime went back
    EXPECT_EQ(rate.samples(), (std::vector<TrailingRate::Sample> { { s(10), 60 } }));
}

} // namespace
