/*
 * Checks how LocalHour places an instant in a local hour, across zones with clock shifts and
 * fractional offsets. Rows pair an instant and a zone with expected UTC text, and parameterised
 * tests run LocalHour::containing() and LocalHour::nextBoundary() on them. The staleness test
 * joins the two: containing() gives the start of the hour, nextBoundary() its end, and isStale()
 * is asked about moments around both. The remaining tests pin equality, ordering, hashing, an
 * instant that is not a number, and the rounding of Unix seconds.
 */
#include "ActivityModel/Calendar/LocalHour.h"
#include "Platform/Calendar.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using test::at;
using test::calendarIn;

} // namespace

// The instant and hourStart are UTC, while day and hour are what a local clock shows, so the two
// sides of a row can name different dates.
struct ContainingRow {
    const char* name;
    const char* zone;
    Instant instant;
    const char* hourStart;
    // Seconds to add to UTC to get local time: New York in March before its shift is -18000,
    // Kolkata 19800.
    int64_t utcOffset;
    const char* day;
    int64_t hour;
};

class LocalHourContaining : public ::testing::TestWithParam<ContainingRow> { };

TEST_P(LocalHourContaining, Fields)
{
    const ContainingRow& row = GetParam();
    const LocalHour hour = LocalHour::containing(row.instant, calendarIn(row.zone));
    EXPECT_EQ(hour.hourStart.iso8601(), QString::fromLatin1(row.hourStart));
    EXPECT_EQ(hour.utcOffset, row.utcOffset);
    EXPECT_EQ(hour.day.string(), QString::fromLatin1(row.day));
    EXPECT_EQ(hour.hour, row.hour);
}

// Kolkata shows why the start cannot be found by cutting UTC to the hour: 10:15Z plus 5:30 is
// 15:45 local, that hour began at 15:00 local, and 15:00 minus 5:30 is 09:30Z. The two Berlin rows
// sit either side of the spring gap, where local 01 is followed directly by local 03.
INSTANTIATE_TEST_SUITE_P(Zones, LocalHourContaining,
    ::testing::Values(
        ContainingRow { "UtcFraction", "UTC", at("2024-03-07T10:59:59Z") + 0.5, "2024-03-07T10:00:00Z", 0, "2024-03-07", 10 },
        ContainingRow { "BerlinAfterGap", "Europe/Berlin", at("2024-03-31T01:30:00Z"), "2024-03-31T01:00:00Z", 7200, "2024-03-31", 3 },
        ContainingRow { "BerlinBeforeGap", "Europe/Berlin", at("2024-03-31T00:59:59Z"), "2024-03-31T00:00:00Z", 3600, "2024-03-31", 1 },
        ContainingRow { "NewYorkEveningIsPreviousDay", "America/New_York", at("2024-03-08T04:30:00Z"), "2024-03-08T04:00:00Z", -18000, "2024-03-07", 23 },
        ContainingRow { "KolkataHalfHour", "Asia/Kolkata", at("2024-03-07T10:15:00Z"), "2024-03-07T09:30:00Z", 19800, "2024-03-07", 15 },
        ContainingRow { "AucklandNewYear", "Pacific/Auckland", at("2024-12-31T11:20:00Z"), "2024-12-31T11:00:00Z", 46800, "2025-01-01", 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// When New York's clocks go back, 01:30 happens twice: 05:30Z at -14400 and 06:30Z at -18000. Day
// and hour number agree, so only the start and the offset can tell the two hours apart.
TEST(LocalHour, RepeatedHourGivesTwoDistinctHours)
{
    const Calendar newYork = calendarIn("America/New_York");
    const LocalHour first = LocalHour::containing(at("2024-11-03T05:30:00Z"), newYork);
    const LocalHour second = LocalHour::containing(at("2024-11-03T06:30:00Z"), newYork);
    EXPECT_EQ(first.day, second.day);
    EXPECT_EQ(first.hour, 1);
    EXPECT_EQ(second.hour, 1);
    EXPECT_NE(first.hourStart, second.hourStart);
    EXPECT_EQ(first.utcOffset - second.utcOffset, 3600);
    EXPECT_NE(first, second);
    EXPECT_LT(first, second);
    // The repeated first must collapse, while second must stay, so the hash and equality have to
    // agree on what makes an hour distinct.
    EXPECT_EQ((QSet<LocalHour> { first, second, first }).size(), 2);
}

// The two hours differ in offset alone, so neither is less than the other and yet they are
// unequal. Code that sorts hours or keeps them in an ordered container must not take "neither is
// less" to mean "equal".
TEST(LocalHour, OrderingUsesStartAloneEqualityAllFields)
{
    const LocalHour a(at("2024-03-07T10:00:00Z"), 0, DayKey::fromString(u"2024-03-07").value(), 10);
    LocalHour b = a;
    b.utcOffset = 3600;
    EXPECT_NE(a, b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_LE(a, b);
    EXPECT_GE(a, b);
}

struct BoundaryRow {
    const char* name;
    const char* zone;
    // The boundary lies strictly later than this instant: 11:00:00 exactly gives 12:00:00, not
    // itself.
    Instant after;
    const char* expected;
};

class LocalHourBoundary : public ::testing::TestWithParam<BoundaryRow> { };

TEST_P(LocalHourBoundary, NextBoundary)
{
    const BoundaryRow& row = GetParam();
    EXPECT_EQ(LocalHour::nextBoundary(row.after, calendarIn(row.zone)).iso8601(), QString::fromLatin1(row.expected));
}

// Boundaries follow the local clock. Kolkata at 18:10Z reads 23:40, so its next hour starts at
// 18:30Z. Lord Howe at 14:45Z reads 01:45 with offset +11:00, and at 15:00Z its clock falls back
// by half an hour to 01:30, so the boundary is the moment of the shift.
INSTANTIATE_TEST_SUITE_P(Boundaries, LocalHourBoundary,
    ::testing::Values(
        BoundaryRow { "HalfSecondBefore", "UTC", at("2024-03-07T10:59:59Z") + 0.5, "2024-03-07T11:00:00Z" },
        BoundaryRow { "ExactlyOnTheHour", "UTC", at("2024-03-07T11:00:00Z"), "2024-03-07T12:00:00Z" },
        BoundaryRow { "LastHourOfDay", "UTC", at("2024-03-07T23:30:00Z"), "2024-03-08T00:00:00Z" },
        BoundaryRow { "BerlinIntoGap", "Europe/Berlin", at("2024-03-31T00:30:00Z"), "2024-03-31T01:00:00Z" },
        BoundaryRow { "NewYorkFirstRunEnds", "America/New_York", at("2024-11-03T05:30:00Z"), "2024-11-03T06:00:00Z" },
        BoundaryRow { "KolkataHalfHour", "Asia/Kolkata", at("2024-03-07T18:10:00Z"), "2024-03-07T18:30:00Z" },
        BoundaryRow { "LordHoweHalfHourShift", "Australia/Lord_Howe", at("2024-04-06T14:45:00Z"), "2024-04-06T15:00:00Z" }),
    [](const auto& info) { return std::string(info.param.name); });

// Adding a second to NaN still gives NaN, and NaN equals nothing, so the result can only be tested
// with isnan. The hour itself falls back to an all-zero day and hour 0 instead of failing.
TEST(LocalHour, NextBoundaryOfAnInstantTheCalendarCannotPlaceIsOneSecondLater)
{
    const Instant nan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(LocalHour::nextBoundary(nan, Calendar(TimeZone::utc())).secondsSinceReference));
    const LocalHour hour = LocalHour::containing(nan, Calendar(TimeZone::utc()));
    EXPECT_EQ(hour.day.string(), QStringLiteral("0000-00-00"));
    EXPECT_EQ(hour.hour, 0);
}

struct StaleRow {
    const char* name;
    double nowOffset; // seconds from hourStart
    bool stale;
};

class LocalHourStaleness : public ::testing::TestWithParam<StaleRow> { };

// An hour is current from hourStart, inclusive, to the boundary, exclusive. Offsets count from
// 10:00, so 3600 lands exactly on the 11:00 boundary and is already stale.
TEST_P(LocalHourStaleness, IsStale)
{
    const Calendar utc(TimeZone::utc());
    const LocalHour hour = LocalHour::containing(at("2024-03-07T10:15:00Z"), utc);
    const Instant boundary = LocalHour::nextBoundary(at("2024-03-07T10:15:00Z"), utc);
    ASSERT_EQ(boundary, at("2024-03-07T11:00:00Z"));
    EXPECT_EQ(hour.isStale(hour.hourStart + GetParam().nowOffset, boundary), GetParam().stale);
}

// The row at -1 covers a clock moved back to before the hour began: a test against the boundary
// alone would still call that hour current.
INSTANTIATE_TEST_SUITE_P(Moments, LocalHourStaleness,
    ::testing::Values(
        StaleRow { "AtHourStart", 0, false },
        StaleRow { "InsideTheHour", 1800, false },
        StaleRow { "JustBeforeBoundary", 3599.999, false },
        StaleRow { "AtBoundary", 3600, true },
        StaleRow { "PastBoundary", 7200, true },
        StaleRow { "ClockSetBack", -1, true }),
    [](const auto& info) { return std::string(info.param.name); });

// Fractions are floored, not cut towards zero: 3600.75 gives 3600, but -0.25 gives -1, where a
// plain integer cast would give 0. The constructor keeps the start it is given, which lets the
// last two checks use starts that are not on an hour.
TEST(LocalHour, UnixSeconds)
{
    const Calendar utc(TimeZone::utc());
    EXPECT_EQ(LocalHour::containing(at("1970-01-01T01:30:00Z"), utc).hourStartUnixSeconds(), 3600);
    EXPECT_EQ(LocalHour::containing(at("1969-12-31T23:30:00Z"), utc).hourStartUnixSeconds(), -3600);
    EXPECT_EQ(LocalHour(Instant::fromUnix(3600.75), 0, DayKey(), 1).hourStartUnixSeconds(), 3600);
    EXPECT_EQ(LocalHour(Instant::fromUnix(-0.25), 0, DayKey(), 0).hourStartUnixSeconds(), -1) << "rounded down";
}
