#include "Platform/Instant.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using stridelog::Instant;

TEST(Instant, ReferenceDateIsUnix978307200)
{
    EXPECT_DOUBLE_EQ(Instant::referenceDate().toUnix(), 978307200.0);
    EXPECT_EQ(Instant::fromUnix(0).secondsSinceReference, -978307200.0);
    EXPECT_EQ(Instant::referenceDate().iso8601(), QStringLiteral("2001-01-01T00:00:00Z"));
}

TEST(Instant, Iso8601CutsFractionTowardThePast)
{
    EXPECT_EQ(Instant(0.999).iso8601(), QStringLiteral("2001-01-01T00:00:00Z"));
    EXPECT_EQ(Instant(-0.5).iso8601(), QStringLiteral("2000-12-31T23:59:59Z"));
}

TEST(Instant, Iso8601RoundTripsAndHonoursOffsets)
{
    const auto utc = Instant::fromIso8601(u"2026-03-29T01:30:00Z");
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(utc->iso8601(), QStringLiteral("2026-03-29T01:30:00Z"));
    const auto offset = Instant::fromIso8601(u"2026-03-29T03:30:00+02:00");
    ASSERT_TRUE(offset.has_value());
    EXPECT_EQ(*offset, *utc);
    EXPECT_FALSE(Instant::fromIso8601(u"not a date").has_value());
    EXPECT_FALSE(Instant::fromIso8601(u"2026-03-29T01:30:00").has_value()) << "no zone: ambiguous";
}

TEST(Instant, MonotonicUptimeNeverGoesBack)
{
    const double a = stridelog::monotonicUptime();
    const double b = stridelog::monotonicUptime();
    EXPECT_GT(a, 0.0);
    EXPECT_GE(b, a);
}
