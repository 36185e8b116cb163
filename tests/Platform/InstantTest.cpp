/*
 * Tests a point in time stored as seconds from 2001-01-01 UTC, its conversion to and from Unix
 * seconds, and its ISO 8601 text. Writing is lenient, so each tested value gets a text, clamped to
 * the years 1 to 9999 if necessary. Reading is strict and gives nothing for a text outside one
 * exact form. The two sides are tied together by reading written texts back.
 */
#include "Platform/Instant.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using stridelog::Instant;

TEST(Instant, ReferenceDateIsUnix978307200)
{
    EXPECT_DOUBLE_EQ(Instant::referenceDate().toUnix(), 978307200.0);
    // The stored number is relative to 2001, so Unix time 0 lies 978307200 seconds before it and
    // is negative.
    EXPECT_EQ(Instant::fromUnix(0).secondsSinceReference, -978307200.0);
    EXPECT_EQ(Instant::referenceDate().iso8601(), QStringLiteral("2001-01-01T00:00:00Z"));
}

TEST(Instant, Iso8601CutsFractionTowardThePast)
{
    EXPECT_EQ(Instant(0.999).iso8601(), QStringLiteral("2001-01-01T00:00:00Z"));
    // Half a second before the reference date belongs to second 59 of the day before. Cutting
    // toward zero would give 2001-01-01T00:00:00Z, a time later than the instant.
    EXPECT_EQ(Instant(-0.5).iso8601(), QStringLiteral("2000-12-31T23:59:59Z"));
}

TEST(Instant, Iso8601RoundTripsAndHonoursOffsets)
{
    const auto utc = Instant::fromIso8601(u"2026-03-29T01:30:00Z");
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(utc->iso8601(), QStringLiteral("2026-03-29T01:30:00Z"));
    const auto offset = Instant::fromIso8601(u"2026-03-29T03:30:00+02:00");
    ASSERT_TRUE(offset.has_value());
    // 03:30 at +02:00 is 01:30 UTC. The offset is used up in reading and is not kept, so both
    // texts give equal instants.
    EXPECT_EQ(*offset, *utc);
}

struct IsoCase {
    const char* name;
    // UTF-16, so a row can hold characters outside ASCII, such as the full-width digit in one of
    // the refused texts.
    const char16_t* text;
    std::optional<double> unix; // nothing: the text must be refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of IsoCase.
// Failures then show the row's name instead of raw bytes.
void PrintTo(const IsoCase& c, std::ostream* os) { *os << c.name; }

class Iso8601Reading : public ::testing::TestWithParam<IsoCase> { };

TEST_P(Iso8601Reading, AcceptsTheInternetDateTimeFormOnly)
{
    const std::optional<Instant> parsed = Instant::fromIso8601(GetParam().text);
    if (!GetParam().unix) {
        // The streamed part is evaluated only if the comparison fails, which means parsed holds a
        // value, so the dereference is valid there.
        EXPECT_EQ(parsed, std::nullopt) << "read as " << parsed->toUnix();
        // Without this return, the last check would dereference the empty expected value.
        return;
    }
    ASSERT_TRUE(parsed.has_value());
    // Compared exactly, with no tolerance: the reader must produce the same double as the table.
    EXPECT_EQ(parsed->toUnix(), *GetParam().unix);
}

// The offset rows work out as 11:30 - 2:00 = 09:30 and 04:00 + 5:30 = 09:30. Near these dates a
// double moves in steps of about 0.0000002 s, so the tenth fraction digit in .5000000001 leaves no
// trace. The year 2100 is no leap year because it divides by 100 but not by 400.
INSTANTIATE_TEST_SUITE_P(Texts, Iso8601Reading,
    ::testing::Values(
        // What stored files and server answers hold.
        IsoCase { "wholeSeconds", u"2026-03-01T09:30:00Z", 1772357400.0 },
        IsoCase { "milliseconds", u"2026-03-01T09:30:00.250Z", 1772357400.25 },
        IsoCase { "millisecondsNotBinary", u"2025-03-07T10:15:30.123Z", 1741342530123.0 / 1000.0 },
        IsoCase { "nanosecondsAndBeyond", u"2026-03-01T09:30:00.5000000001Z", 1772357400.5 },
        IsoCase { "positiveOffset", u"2026-03-01T11:30:00+02:00", 1772357400.0 },
        IsoCase { "negativeHalfHourOffset", u"2026-03-01T04:00:00-05:30", 1772357400.0 },
        IsoCase { "offsetAcrossMidnight", u"2025-07-01T00:00:00+02:00", 1751320800.0 },
        IsoCase { "leapDay", u"2024-02-29T00:00:00Z", 1709164800.0 },
        IsoCase { "beforeUnixEpoch", u"1969-12-31T23:59:59.500Z", -0.5 },
        // Forms a lenient reader accepts and no writer of ours produces.
        IsoCase { "hour24", u"2025-06-30T24:00:00Z", std::nullopt },
        IsoCase { "spaceForT", u"2026-03-01 09:30:00Z", std::nullopt },
        IsoCase { "lowerCaseZ", u"2026-03-01T09:30:00z", std::nullopt },
        IsoCase { "missingSeconds", u"2026-03-01T09:30Z", std::nullopt },
        IsoCase { "offsetWithoutColon", u"2026-03-01T11:30:00+0200", std::nullopt },
        // Plainly not an instant.
        IsoCase { "noZone", u"2026-03-01T09:30:00", std::nullopt },
        IsoCase { "dateOnly", u"2026-03-01", std::nullopt },
        IsoCase { "dayPastMonthEnd", u"2025-02-30T00:00:00Z", std::nullopt },
        IsoCase { "notALeapYear", u"2100-02-29T00:00:00Z", std::nullopt },
        IsoCase { "leapSecond", u"2025-06-30T23:59:60Z", std::nullopt },
        IsoCase { "month13", u"2025-13-01T00:00:00Z", std::nullopt },
        IsoCase { "offsetMinutesOutOfRange", u"2026-03-01T09:30:00+02:60", std::nullopt },
        IsoCase { "emptyFraction", u"2026-03-01T09:30:00.Z", std::nullopt },
        IsoCase { "trailingText", u"2026-03-01T09:30:00Zjunk", std::nullopt },
        IsoCase { "leadingText", u"x2026-03-01T09:30:00Z", std::nullopt },
        IsoCase { "signedYear", u"+2026-03-01T09:30:00Z", std::nullopt },
        IsoCase { "fullWidthDigits", u"\uFF12026-03-01T09:30:00Z", std::nullopt },
        IsoCase { "empty", u"", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Instant, MonotonicUptimeNeverGoesBack)
{
    const double a = stridelog::monotonicUptime();
    const double b = stridelog::monotonicUptime();
    EXPECT_GT(a, 0.0);
    // Equal readings are allowed, since two calls may fall within one clock step.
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
    // Writing has no failure result: values outside the range give the nearest end of it, and NaN
    // gives the earliest text.
    EXPECT_EQ(instant.iso8601(), QString::fromLatin1(GetParam().text));
    EXPECT_TRUE(Instant::fromIso8601(instant.iso8601()).has_value());
}

// LastSecond adds 0.75 and still prints second 59, because the fraction is cut. A full second more
// would be the year 10000 and is clamped to the same text.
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
    // 00:30 at +01:00 is 23:30 UTC on the day before, which falls in year 0. The next line crosses
    // the other end: 23:30 at -01:00 is 00:30 in the year 10000.
    EXPECT_FALSE(Instant::fromIso8601(u"0001-01-01T00:30:00+01:00").has_value());
    EXPECT_FALSE(Instant::fromIso8601(u"9999-12-31T23:30:00-01:00").has_value());
    // The same date one hour later is 00:30 UTC in year 1, so the check applies to the UTC result
    // and not to the written date.
    EXPECT_TRUE(Instant::fromIso8601(u"0001-01-01T01:30:00+01:00").has_value());
    // The two ends are not symmetric. A millisecond before the first second already belongs to
    // year 0, while 0.999 after the last second is still cut back into it.
    EXPECT_FALSE(Instant::fromUnix(Instant::kEarliestTextUnix - 0.001).hasTextForm());
    EXPECT_TRUE(Instant::fromUnix(Instant::kLatestTextUnix + 0.999).hasTextForm());
}
