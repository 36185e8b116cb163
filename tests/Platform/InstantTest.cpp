#include "Platform/Instant.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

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

namespace {

struct TextFormCase {
    const char* name;
    double unixSeconds;
    const char* text;
};

class InstantTextForm : public ::testing::TestWithParam<TextFormCase> { };

} // namespace

// Every instant gets a text the reader takes back; values without one are
// range-checked before any conversion to whole seconds (no overflow).
TEST_P(InstantTextForm, IsAlwaysAReadableText)
{
    const Instant instant = Instant::fromUnix(GetParam().unixSeconds);
    EXPECT_EQ(instant.iso8601(), QString::fromLatin1(GetParam().text));
    EXPECT_TRUE(Instant::fromIso8601(instant.iso8601()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Range, InstantTextForm,
    ::testing::Values(TextFormCase { "FarPast", -1e300, "0001-01-01T00:00:00Z" },
        TextFormCase { "FarFuture", 1e300, "9999-12-31T23:59:59Z" },
        TextFormCase { "NotANumber", std::numeric_limits<double>::quiet_NaN(), "0001-01-01T00:00:00Z" },
        TextFormCase { "MinusInfinity", -std::numeric_limits<double>::infinity(), "0001-01-01T00:00:00Z" },
        TextFormCase { "PlusInfinity", std::numeric_limits<double>::infinity(), "9999-12-31T23:59:59Z" },
        TextFormCase { "FirstSecond", Instant::kEarliestTextUnix, "0001-01-01T00:00:00Z" },
        TextFormCase { "LastSecond", Instant::kLatestTextUnix + 0.75, "9999-12-31T23:59:59Z" },
        TextFormCase { "JustPastTheEnd", Instant::kLatestTextUnix + 1, "9999-12-31T23:59:59Z" }),
    [](const ::testing::TestParamInfo<TextFormCase>& info) { return std::string(info.param.name); });

TEST(Instant, TextsWhoseOffsetLeavesTheYearsOneTo9999AreRefused)
{
    EXPECT_FALSE(Instant::fromIso8601(u"0001-01-01T00:30:00+01:00").has_value());
    EXPECT_FALSE(Instant::fromIso8601(u"9999-12-31T23:30:00-01:00").has_value());
    EXPECT_TRUE(Instant::fromIso8601(u"0001-01-01T01:30:00+01:00").has_value());
    EXPECT_FALSE(Instant::fromUnix(Instant::kEarliestTextUnix - 0.001).hasTextForm());
    EXPECT_TRUE(Instant::fromUnix(Instant::kLatestTextUnix + 0.999).hasTextForm());
}
