/*
 * Checks the calendar arithmetic of Calendar and TimeZone against instants written out in UTC,
 * with most of the weight on days when clocks change. Most groups pair a row struct, a
 * parameterized test and a table: the row names a zone and an input, the test builds a fresh
 * Calendar for that zone, and the result is compared with the expected fields or instant. Single
 * tests cover what does not fit a table, such as NaN instants, refused values, equality and use
 * from several threads. The tests share no mutable state, so their order does not matter. Local
 * times here come from zone rules for real dates, so expectations depend on the time zone data for
 * those zones.
 */
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "Platform/TimeZone.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace stridelog;

namespace {

using test::at;

TimeZone zone(const char* id)
{
    return test::zoneNamed(id);
}

Calendar calendarIn(const char* id)
{
    return Calendar(zone(id));
}

constexpr double kHour = 3600.0;
constexpr double kDay = 24 * kHour;

} // namespace

// --- Time zones ---------------------------------------------------------------

TEST(TimeZone, KnownAndUnknownIdentifiers)
{
    EXPECT_EQ(zone("Europe/Berlin").identifier(), QStringLiteral("Europe/Berlin"));
    EXPECT_FALSE(TimeZone::fromIdentifier(QStringLiteral("Mars/Olympus_Mons")).has_value());
    // A null name is refused just like an unknown one: the result is an empty optional, not a
    // fallback zone.
    EXPECT_FALSE(TimeZone::fromIdentifier(QString()).has_value());
    EXPECT_EQ(TimeZone::utc().secondsFromGMT(at("2024-07-01T00:00:00Z")), 0);
    EXPECT_EQ(zone("Europe/Berlin"), zone("Europe/Berlin"));
    EXPECT_FALSE(zone("Europe/Berlin") == zone("Europe/Paris"));
}

// A zone made from a plain offset has no daylight rules: 19800 seconds (5 h 30 min) holds in
// January and July alike, and there is no next transition to find. Offsets may be negative, but 19
// hours (68400 seconds) is refused with an empty optional.
TEST(TimeZone, FixedOffsets)
{
    const std::optional<TimeZone> india = TimeZone::fromSecondsFromGMT(19800);
    ASSERT_TRUE(india.has_value());
    EXPECT_EQ(india->secondsFromGMT(at("2024-01-01T00:00:00Z")), 19800);
    EXPECT_EQ(india->secondsFromGMT(at("2024-07-01T00:00:00Z")), 19800);
    EXPECT_EQ(TimeZone::fromSecondsFromGMT(-18000)->secondsFromGMT(at("2024-07-01T00:00:00Z")), -18000);
    EXPECT_FALSE(TimeZone::fromSecondsFromGMT(19 * 3600).has_value());
    EXPECT_FALSE(india->nextTransition(at("2024-01-01T00:00:00Z")).has_value());
}

TEST(TimeZone, CurrentFollowsTheEnvironment)
{
    // The shared test main pins TZ=UTC.
    EXPECT_EQ(TimeZone::current().secondsFromGMT(at("2024-07-01T00:00:00Z")), 0);
}

TEST(TimeZone, NextTransitionAndDaylightShare)
{
    const TimeZone berlin = zone("Europe/Berlin");
    // Berlin changes at 01:00 UTC on the last Sunday of March and of October, which gives the two
    // instants expected here.
    EXPECT_EQ(berlin.nextTransition(at("2024-01-01T00:00:00Z")), at("2024-03-31T01:00:00Z"));
    // Asking from the transition itself must give the following one. A caller that steps from
    // transition to transition would otherwise stay on the same instant forever.
    EXPECT_EQ(berlin.nextTransition(at("2024-03-31T01:00:00Z")), at("2024-10-27T01:00:00Z")) << "strictly after";
    // Only the daylight part of the offset is returned: in July Berlin is 7200 seconds ahead of
    // GMT, of which 3600 are daylight saving.
    EXPECT_EQ(berlin.daylightSavingSeconds(at("2024-07-01T00:00:00Z")), 3600);
    EXPECT_EQ(berlin.daylightSavingSeconds(at("2024-01-01T00:00:00Z")), 0);
}

// --- Components of an instant -------------------------------------------------

struct ComponentsRow {
    // Becomes the last part of the gtest name through the lambda at the end of the table, so it
    // must be unique within its table and hold only letters, digits and underscores. The same goes
    // for the name in the other row structs.
    const char* name;
    const char* zone;
    const char* instant;
    // Weekdays count from Sunday as 1, so Thursday 2024-03-07 is 5. The offset is in seconds,
    // positive east of GMT, with daylight saving included.
    int year, month, day, hour, minute, second, weekday, offset;
};

class CalendarComponents : public ::testing::TestWithParam<ComponentsRow> { };

TEST_P(CalendarComponents, LocalFieldsAndOffset)
{
    const ComponentsRow& row = GetParam();
    const Calendar cal = calendarIn(row.zone);
    const Instant instant = at(row.instant);
    const DateComponents c = cal.components(instant);
    EXPECT_EQ(c.era, 1);
    EXPECT_EQ(c.year, row.year);
    EXPECT_EQ(c.month, row.month);
    EXPECT_EQ(c.day, row.day);
    EXPECT_EQ(c.hour, row.hour);
    EXPECT_EQ(c.minute, row.minute);
    EXPECT_EQ(c.second, row.second);
    EXPECT_EQ(c.weekday, row.weekday);
    EXPECT_EQ(cal.secondsFromGMT(instant), row.offset);
    // The single-unit accessor must agree with the full set of fields for the same instant.
    EXPECT_EQ(cal.component(CalendarUnit::hour, instant), row.hour);
}

// Several rows come in pairs around a change. In Berlin 00:59:59Z plus 3600 seconds reads
// 01:59:59, and one second later 01:00:00Z plus 7200 reads 03:00:00, so no local 02:xx exists that
// day. In New York 05:30Z and 06:30Z both read 01:30; only the offsets, -14400 and -18000, tell
// them apart. The year-end rows show that the local year can lag behind or run ahead of the UTC
// year.
INSTANTIATE_TEST_SUITE_P(Zones, CalendarComponents,
    ::testing::Values(
        ComponentsRow { "BerlinLastSecondOfWinterTime", "Europe/Berlin", "2024-03-31T00:59:59Z", 2024, 3, 31, 1, 59, 59, 1, 3600 },
        ComponentsRow { "BerlinFirstSecondOfSummerTime", "Europe/Berlin", "2024-03-31T01:00:00Z", 2024, 3, 31, 3, 0, 0, 1, 7200 },
        ComponentsRow { "NewYorkFirstRunOfRepeatedHour", "America/New_York", "2024-11-03T05:30:00Z", 2024, 11, 3, 1, 30, 0, 1, -14400 },
        ComponentsRow { "NewYorkSecondRunOfRepeatedHour", "America/New_York", "2024-11-03T06:30:00Z", 2024, 11, 3, 1, 30, 0, 1, -18000 },
        ComponentsRow { "NewYorkStillOldYear", "America/New_York", "2025-01-01T04:59:59Z", 2024, 12, 31, 23, 59, 59, 3, -18000 },
        ComponentsRow { "AucklandAlreadyNewYear", "Pacific/Auckland", "2024-12-31T11:00:00Z", 2025, 1, 1, 0, 0, 0, 4, 46800 },
        ComponentsRow { "KolkataHalfHourZone", "Asia/Kolkata", "2024-12-31T18:30:00Z", 2025, 1, 1, 0, 0, 0, 4, 19800 },
        ComponentsRow { "AdelaideSummerTime", "Australia/Adelaide", "2024-04-06T16:29:59Z", 2024, 4, 7, 2, 59, 59, 1, 37800 },
        ComponentsRow { "AdelaideBackToStandard", "Australia/Adelaide", "2024-04-06T16:30:00Z", 2024, 4, 7, 2, 0, 0, 1, 34200 },
        ComponentsRow { "UtcThursday", "UTC", "2024-03-07T12:00:00Z", 2024, 3, 7, 12, 0, 0, 5, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// NaN and infinity name no date, so the result must equal default-constructed components, with no
// field filled in.
TEST(Calendar, ComponentsOfNonFiniteInstantAreAbsent)
{
    const Calendar cal(TimeZone::utc());
    EXPECT_EQ(cal.components(Instant(std::numeric_limits<double>::quiet_NaN())), DateComponents {});
    EXPECT_EQ(cal.components(Instant(std::numeric_limits<double>::infinity())), DateComponents {});
}

TEST(Calendar, WeekNumbersFollowTheWeekRules)
{
    const Calendar us(TimeZone::utc());
    // The with... calls return changed copies. The us calendar keeps its defaults, weeks from
    // Sunday and one day enough for week 1, so both rule sets can be compared below.
    const Calendar iso = us.withFirstWeekday(2).withMinimumDaysInFirstWeek(4);
    // 2024-12-31 is a Tuesday: in both rules it lies in week 1 of 2025.
    EXPECT_EQ(us.components(at("2024-12-31T12:00:00Z")).weekOfYear, 1);
    // The week year differs from the calendar year here: the Monday week of 30 December to 5
    // January has five days in 2025, more than the four required, so the whole week counts as week
    // 1 of 2025.
    EXPECT_EQ(us.components(at("2024-12-31T12:00:00Z")).yearForWeekOfYear, 2025);
    EXPECT_EQ(iso.components(at("2024-12-31T12:00:00Z")).weekOfYear, 1);
    EXPECT_EQ(iso.components(at("2024-12-31T12:00:00Z")).yearForWeekOfYear, 2025);
    // 2021-01-01 is a Friday: ISO puts it in week 53 of 2020.
    EXPECT_EQ(iso.components(at("2021-01-01T12:00:00Z")).weekOfYear, 53);
    // The Monday week of 28 December to 3 January has only three days in 2021, fewer than the four
    // required, so it stays with 2020. Under the default rules a single day in January is enough,
    // hence week 1 in the next check.
    EXPECT_EQ(iso.components(at("2021-01-01T12:00:00Z")).yearForWeekOfYear, 2020);
    EXPECT_EQ(us.components(at("2021-01-01T12:00:00Z")).weekOfYear, 1);
    EXPECT_EQ(iso.firstWeekday(), 2);
    EXPECT_EQ(iso.minimumDaysInFirstWeek(), 4);
    // Weekdays run from 1 to 7, so 9 leaves the default of 1 in place.
    EXPECT_EQ(us.withFirstWeekday(9).firstWeekday(), 1) << "out-of-range setting ignored";
}

// --- Instant of components ----------------------------------------------------

struct DateRow {
    const char* name;
    const char* zone;
    DateComponents components;
    const char* expected; // nullptr: no instant
};

class CalendarDate : public ::testing::TestWithParam<DateRow> { };

// Turns fields into an instant, the reverse of the components test above. Out-of-range fields
// carry over into their neighbours, while values too large to handle give an empty optional.
TEST_P(CalendarDate, InstantOfFields)
{
    const DateRow& row = GetParam();
    const std::optional<Instant> result = calendarIn(row.zone).date(row.components);
    if (row.expected == nullptr) {
        // The message is only built when the check fails, and that is exactly when the optional
        // holds a value, so reading it here is valid.
        EXPECT_FALSE(result.has_value()) << result->iso8601().toStdString();
        return;
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->iso8601(), QString::fromLatin1(row.expected));
}

// Hour and minute are always set, to 0 if not given, while second, nanosecond, era and the week
// fields keep their defaults. The 64-bit parameters let the tables pass values that do not fit in
// 32 bits.
DateComponents ymdh(int64_t y, int64_t m, int64_t d, int64_t h = 0, int64_t min = 0)
{
    DateComponents c;
    c.year = y;
    c.month = m;
    c.day = d;
    c.hour = h;
    c.minute = min;
    return c;
}

// A skipped wall time is read with the offset before the gap: 02:30 in New York at -5 h is 07:30Z,
// which the clock there shows as 03:30. A repeated wall time means its first run, so 01:30 at -4 h
// is 05:30Z. The last two rows must be refused instead of cut down: 2^33 reduced to 32 bits would
// be 0, and a month of 0 could carry into a believable wrong date.
INSTANTIATE_TEST_SUITE_P(Fields, CalendarDate,
    ::testing::Values(
        DateRow { "BerlinNoon", "Europe/Berlin", ymdh(2024, 3, 31, 12), "2024-03-31T10:00:00Z" },
        DateRow { "SkippedWallTimeMovesForward", "America/New_York", ymdh(2024, 3, 10, 2, 30), "2024-03-10T07:30:00Z" },
        DateRow { "RepeatedWallTimeIsFirstRun", "America/New_York", ymdh(2024, 11, 3, 1, 30), "2024-11-03T05:30:00Z" },
        DateRow { "MonthThirteenCarries", "UTC", ymdh(2024, 13, 1), "2025-01-01T00:00:00Z" },
        DateRow { "DayZeroIsLastOfPreviousMonth", "UTC", ymdh(2024, 3, 0), "2024-02-29T00:00:00Z" },
        DateRow { "Hour24IsNextDay", "UTC", ymdh(2024, 12, 31, 24), "2025-01-01T00:00:00Z" },
        DateRow { "KolkataMidnight", "Asia/Kolkata", ymdh(2025, 1, 1), "2024-12-31T18:30:00Z" },
        DateRow { "YearBeyond32Bits", "UTC", ymdh(int64_t(1) << 40, 1, 1), nullptr },
        DateRow { "MonthBeyond32Bits", "UTC", ymdh(2024, int64_t(1) << 33, 1), nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

// A field that is not set does not make the date fail: the year and the day are both taken as 1,
// giving 1 March of year 1.
TEST(Calendar, DefaultsForAbsentFields)
{
    const Calendar cal(TimeZone::utc());
    DateComponents onlyMonth;
    onlyMonth.month = 3;
    const std::optional<Instant> result = cal.date(onlyMonth);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(cal.components(*result).year, 1);
    EXPECT_EQ(cal.components(*result).month, 3);
    EXPECT_EQ(cal.components(*result).day, 1);
}

// Without an era, year 0 means the year before year 1. Reading the instant back gives era 0 and
// year 1, so the year that comes out is not the one that went in, and callers must look at the era
// too.
TEST(Calendar, YearZeroIsOneBeforeChrist)
{
    const Calendar cal(TimeZone::utc());
    const std::optional<Instant> result = cal.date(ymdh(0, 2, 29, 12));
    ASSERT_TRUE(result.has_value());
    const DateComponents c = cal.components(*result);
    EXPECT_EQ(c.era, 0);
    EXPECT_EQ(c.year, 1);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 29) << "1 BC is a leap year";
}

// Half a second is exact in a double, so the fraction can be compared for equality in both
// directions: 500000000 nanoseconds become 0.5 and come back unchanged.
TEST(Calendar, FiveDigitYearsAndFractionsRoundTrip)
{
    const Calendar cal(TimeZone::utc());
    const std::optional<Instant> far = cal.date(ymdh(12345, 6, 7, 8));
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(cal.components(*far).year, 12345);

    DateComponents withNanos = ymdh(2024, 3, 7, 10, 59);
    withNanos.second = 59;
    withNanos.nanosecond = 500000000;
    const std::optional<Instant> fraction = cal.date(withNanos);
    ASSERT_TRUE(fraction.has_value());
    EXPECT_EQ(*fraction, at("2024-03-07T10:59:59Z") + 0.5);
    EXPECT_EQ(cal.components(*fraction).nanosecond, 500000000);
}

// Year, month and day are left unset, so the week fields alone must decide. Week 53 of 2020 starts
// on Monday 28 December and Friday lies four days later, on 1 January 2021. Weekday numbers still
// count from Sunday as 1, even in a calendar whose week starts on Monday.
TEST(Calendar, WeekFieldsFormADate)
{
    const Calendar iso = Calendar(TimeZone::utc()).withFirstWeekday(2).withMinimumDaysInFirstWeek(4);
    DateComponents week;
    week.yearForWeekOfYear = 2020;
    week.weekOfYear = 53;
    week.weekday = 6; // Friday
    EXPECT_EQ(iso.date(week), at("2021-01-01T00:00:00Z"));
}

// --- Days: start, length, intervals -------------------------------------------

struct DayRow {
    const char* name;
    const char* zone;
    const char* instant;
    const char* dayStart;
    // Real elapsed hours from the start of the local day to the start of the next, so 23 or 25
    // when the clocks change.
    double hours;
};

class CalendarDay : public ::testing::TestWithParam<DayRow> { };

// Days are half-open: the end of one day is the first instant of the next, and a millisecond
// before it still belongs to the old day. Together the checks prove that neighbouring days leave
// no gap and do not overlap.
TEST_P(CalendarDay, StartAndLength)
{
    const DayRow& row = GetParam();
    const Calendar cal = calendarIn(row.zone);
    const Instant instant = at(row.instant);
    EXPECT_EQ(cal.startOfDay(instant).iso8601(), QString::fromLatin1(row.dayStart));
    const std::optional<DateInterval> day = cal.dateInterval(CalendarUnit::day, instant);
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(day->start, at(row.dayStart));
    EXPECT_DOUBLE_EQ(day->duration(), row.hours * kHour);
    // The next day starts where this one ends.
    const std::optional<DateInterval> next = cal.dateInterval(CalendarUnit::day, day->end);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->start, day->end);
    EXPECT_EQ(cal.startOfDay(day->end - 0.001), day->start);
}

// For Berlin in spring, the day runs from 23:00Z on the 30th to 22:00Z on the 31st, so 23 hours.
// Santiago changes its clocks at midnight, which is harder: in September 00:00 does not exist and
// the day starts at 01:00, while in April the hour from 23:00 is repeated, so 6 April lasts 25
// hours and 7 April an ordinary 24.
INSTANTIATE_TEST_SUITE_P(DaylightSaving, CalendarDay,
    ::testing::Values(
        DayRow { "BerlinSpringForward", "Europe/Berlin", "2024-03-31T12:00:00Z", "2024-03-30T23:00:00Z", 23 },
        DayRow { "BerlinFallBack", "Europe/Berlin", "2024-10-27T12:00:00Z", "2024-10-26T22:00:00Z", 25 },
        DayRow { "BerlinOrdinary", "Europe/Berlin", "2024-07-01T00:00:00Z", "2024-06-30T22:00:00Z", 24 },
        DayRow { "NewYorkSpringForward", "America/New_York", "2024-03-10T12:00:00Z", "2024-03-10T05:00:00Z", 23 },
        DayRow { "NewYorkFallBack", "America/New_York", "2024-11-03T12:00:00Z", "2024-11-03T04:00:00Z", 25 },
        DayRow { "NewYorkInSecondRepeatedHour", "America/New_York", "2024-11-03T06:30:00Z", "2024-11-03T04:00:00Z", 25 },
        DayRow { "AdelaideFallBack", "Australia/Adelaide", "2024-04-07T00:00:00Z", "2024-04-06T13:30:00Z", 25 },
        DayRow { "AdelaideSpringForward", "Australia/Adelaide", "2024-10-06T00:00:00Z", "2024-10-05T14:30:00Z", 23 },
        DayRow { "SantiagoMidnightSkipped", "America/Santiago", "2024-09-08T16:00:00Z", "2024-09-08T04:00:00Z", 23 },
        DayRow { "SantiagoRepeatedLateHour", "America/Santiago", "2024-04-07T03:30:00Z", "2024-04-06T03:00:00Z", 25 },
        DayRow { "SantiagoDayAfterRepeat", "America/Santiago", "2024-04-07T16:00:00Z", "2024-04-07T04:00:00Z", 24 },
        DayRow { "NewYorkYearEnd", "America/New_York", "2025-01-01T04:59:59Z", "2024-12-31T05:00:00Z", 24 },
        DayRow { "KolkataYearStart", "Asia/Kolkata", "2024-12-31T18:30:00Z", "2024-12-31T18:30:00Z", 24 }),
    [](const auto& info) { return std::string(info.param.name); });

// When midnight falls into the gap, the day starts at 01:00 local time. The instant a millisecond
// earlier must still be the 7th, which shows that no earlier instant of the 8th was missed.
TEST(Calendar, SkippedMidnightDayStartsAtFirstExistingInstant)
{
    const Calendar santiago = calendarIn("America/Santiago");
    const Instant start = santiago.startOfDay(at("2024-09-08T16:00:00Z"));
    EXPECT_EQ(santiago.components(start).hour, 1);
    EXPECT_EQ(santiago.components(start).day, 8);
    EXPECT_EQ(santiago.components(start - 0.001).day, 7);
}

TEST(Calendar, SameDay)
{
    const Calendar berlin = calendarIn("Europe/Berlin");
    // In Berlin these are 00:00:00 at +1 h and 23:59:59 at +2 h, the first and last whole seconds
    // of 31 March, although their UTC dates differ. The pair below shares a UTC date but lies on
    // either side of local midnight.
    EXPECT_TRUE(berlin.isSameDay(at("2024-03-30T23:00:00Z"), at("2024-03-31T21:59:59Z")));
    EXPECT_FALSE(berlin.isSameDay(at("2024-03-30T22:59:59Z"), at("2024-03-30T23:00:00Z")));
}

// --- Hour intervals -------------------------------------------------------------

struct HourRow {
    const char* name;
    const char* zone;
    // An Instant instead of text, as in the other rows, because one row adds half a second to it.
    Instant instant;
    const char* start;
    const char* end;
};

class CalendarHour : public ::testing::TestWithParam<HourRow> { };

TEST_P(CalendarHour, RealHourContainingTheInstant)
{
    const HourRow& row = GetParam();
    const std::optional<DateInterval> hour = calendarIn(row.zone).dateInterval(CalendarUnit::hour, row.instant);
    ASSERT_TRUE(hour.has_value());
    EXPECT_EQ(hour->start.iso8601(), QString::fromLatin1(row.start));
    EXPECT_EQ(hour->end.iso8601(), QString::fromLatin1(row.end));
}

// Hours follow the local clock, not UTC: 10:15Z is 15:45 in Kolkata, whose hour began at 15:00, or
// 09:30Z. The two runs of New York's repeated hour stay separate intervals of one hour each,
// although both read 01:00 to 02:00 on the clock.
INSTANTIATE_TEST_SUITE_P(Hours, CalendarHour,
    ::testing::Values(
        HourRow { "FractionBeforeTheHour", "UTC", at("2024-03-07T10:59:59Z") + 0.5, "2024-03-07T10:00:00Z", "2024-03-07T11:00:00Z" },
        HourRow { "ExactlyOnTheHour", "UTC", at("2024-03-07T11:00:00Z"), "2024-03-07T11:00:00Z", "2024-03-07T12:00:00Z" },
        HourRow { "NewYorkFirstRun", "America/New_York", at("2024-11-03T05:30:00Z"), "2024-11-03T05:00:00Z", "2024-11-03T06:00:00Z" },
        HourRow { "NewYorkSecondRun", "America/New_York", at("2024-11-03T06:30:00Z"), "2024-11-03T06:00:00Z", "2024-11-03T07:00:00Z" },
        HourRow { "BerlinBeforeGap", "Europe/Berlin", at("2024-03-31T00:30:00Z"), "2024-03-31T00:00:00Z", "2024-03-31T01:00:00Z" },
        HourRow { "BerlinAfterGap", "Europe/Berlin", at("2024-03-31T01:30:00Z"), "2024-03-31T01:00:00Z", "2024-03-31T02:00:00Z" },
        HourRow { "KolkataHalfHourOffset", "Asia/Kolkata", at("2024-03-07T10:15:00Z"), "2024-03-07T09:30:00Z", "2024-03-07T10:30:00Z" },
        // Lord Howe Island moves its clocks by half an hour: 02:00 +11 becomes
        // 01:30 +10:30, so the half hour after the change is an hour of its own.
        HourRow { "LordHoweBeforeHalfHourShift", "Australia/Lord_Howe", at("2024-04-06T14:45:00Z"), "2024-04-06T14:00:00Z", "2024-04-06T15:00:00Z" },
        HourRow { "LordHoweAfterHalfHourShift", "Australia/Lord_Howe", at("2024-04-06T15:10:00Z"), "2024-04-06T15:00:00Z", "2024-04-06T15:30:00Z" }),
    [](const auto& info) { return std::string(info.param.name); });

// --- Weeks, months, years -------------------------------------------------------

TEST(Calendar, WeekIntervalsFollowFirstWeekdayAcrossYearEnd)
{
    const Calendar sunday(TimeZone::utc());
    const Calendar monday = sunday.withFirstWeekday(2);
    const Instant tuesday = at("2024-12-31T12:00:00Z");
    // 31 December is a Tuesday, so a Sunday week starts two days before it and a Monday week one
    // day before. Both run on into January, since a week is not cut at the end of the year.
    EXPECT_EQ(sunday.dateInterval(CalendarUnit::weekOfYear, tuesday), (DateInterval { at("2024-12-29T00:00:00Z"), at("2025-01-05T00:00:00Z") }));
    EXPECT_EQ(monday.dateInterval(CalendarUnit::weekOfYear, tuesday), (DateInterval { at("2024-12-30T00:00:00Z"), at("2025-01-06T00:00:00Z") }));
    // A Sunday is the last day of a Monday week.
    EXPECT_EQ(monday.dateInterval(CalendarUnit::weekOfYear, at("2025-01-05T23:59:59Z"))->start, at("2024-12-30T00:00:00Z"));
}

TEST(Calendar, WeekAcrossDaylightSavingIsShortByAnHour)
{
    // Both ends are local midnights on a Monday, the first at +1 h and the second at +2 h, which
    // leaves 167 real hours instead of 168.
    const Calendar berlin = calendarIn("Europe/Berlin").withFirstWeekday(2);
    const std::optional<DateInterval> week = berlin.dateInterval(CalendarUnit::weekOfYear, at("2024-03-31T12:00:00Z"));
    ASSERT_TRUE(week.has_value());
    EXPECT_EQ(week->start, at("2024-03-24T23:00:00Z"));
    EXPECT_EQ(week->end, at("2024-03-31T22:00:00Z"));
    EXPECT_DOUBLE_EQ(week->duration(), 7 * kDay - kHour);
}

TEST(Calendar, MonthAndYearIntervals)
{
    const Calendar utc(TimeZone::utc());
    const Calendar newYork = calendarIn("America/New_York");
    EXPECT_DOUBLE_EQ(utc.dateInterval(CalendarUnit::month, at("2024-02-15T00:00:00Z"))->duration(), 29 * kDay);
    // March in New York contains the spring change, so its 31 days last 743 hours.
    EXPECT_DOUBLE_EQ(newYork.dateInterval(CalendarUnit::month, at("2024-03-15T12:00:00Z"))->duration(), 31 * kDay - kHour);
    const std::optional<DateInterval> year = newYork.dateInterval(CalendarUnit::year, at("2024-06-01T00:00:00Z"));
    ASSERT_TRUE(year.has_value());
    // Both ends of the year fall in winter time, at -5 h, so the summer offset of the instant
    // asked about must not leak into them.
    EXPECT_EQ(year->start, at("2024-01-01T05:00:00Z"));
    EXPECT_EQ(year->end, at("2025-01-01T05:00:00Z"));
    // Neither an era nor a NaN instant has an interval; both give an empty optional.
    EXPECT_FALSE(utc.dateInterval(CalendarUnit::era, at("2024-06-01T00:00:00Z")).has_value());
    EXPECT_FALSE(utc.dateInterval(CalendarUnit::day, Instant(std::numeric_limits<double>::quiet_NaN())).has_value());
}

// --- Adding -------------------------------------------------------------------------

struct AddRow {
    const char* name;
    const char* zone;
    const char* instant;
    CalendarUnit unit;
    int64_t value;
    const char* expected;
};

class CalendarAdding : public ::testing::TestWithParam<AddRow> { };

// Days, weeks, months and years step on the local calendar and keep the wall time, while hours are
// elapsed time. Negative values step back and zero returns the same instant.
TEST_P(CalendarAdding, NonWrappingSteps)
{
    const AddRow& row = GetParam();
    const std::optional<Instant> result = calendarIn(row.zone).adding(row.unit, row.value, at(row.instant));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->iso8601(), QString::fromLatin1(row.expected));
}

// Noon in Berlin on 30 March is 11:00Z and noon the next day is 10:00Z, so adding one day there
// moves only 23 hours. A step onto the skipped 02:30 in New York lands on 03:30, the same rule as
// when forming a date from fields. A day the target month lacks becomes its last day: 31 January
// plus one month is 29 February in 2024 and 28 February in 2023.
INSTANTIATE_TEST_SUITE_P(Steps, CalendarAdding,
    ::testing::Values(
        AddRow { "DayIntoLeapDay", "UTC", "2024-02-28T12:00:00Z", CalendarUnit::day, 1, "2024-02-29T12:00:00Z" },
        AddRow { "DayBackIntoLeapDay", "UTC", "2024-03-01T12:00:00Z", CalendarUnit::day, -1, "2024-02-29T12:00:00Z" },
        AddRow { "DayAcrossYearEnd", "UTC", "2024-12-31T12:00:00Z", CalendarUnit::day, 1, "2025-01-01T12:00:00Z" },
        AddRow { "ZeroDays", "UTC", "2024-12-31T12:00:00Z", CalendarUnit::day, 0, "2024-12-31T12:00:00Z" },
        AddRow { "DayKeepsWallTimeOverGap", "Europe/Berlin", "2024-03-30T11:00:00Z", CalendarUnit::day, 1, "2024-03-31T10:00:00Z" },
        AddRow { "DayIntoSkippedWallTime", "America/New_York", "2024-03-09T07:30:00Z", CalendarUnit::day, 1, "2024-03-10T07:30:00Z" },
        AddRow { "MonthClampsToLeapFebruary", "UTC", "2024-01-31T12:00:00Z", CalendarUnit::month, 1, "2024-02-29T12:00:00Z" },
        AddRow { "MonthClampsToFebruary", "UTC", "2023-01-31T12:00:00Z", CalendarUnit::month, 1, "2023-02-28T12:00:00Z" },
        AddRow { "MonthBackClamps", "UTC", "2024-03-31T12:00:00Z", CalendarUnit::month, -1, "2024-02-29T12:00:00Z" },
        AddRow { "DecemberToJanuary", "UTC", "2024-12-01T12:00:00Z", CalendarUnit::month, 1, "2025-01-01T12:00:00Z" },
        AddRow { "JanuaryToDecember", "UTC", "2024-01-01T12:00:00Z", CalendarUnit::month, -1, "2023-12-01T12:00:00Z" },
        AddRow { "MonthKeepsWallTimeOverGap", "Europe/Berlin", "2024-03-15T11:00:00Z", CalendarUnit::month, 1, "2024-04-15T10:00:00Z" },
        AddRow { "YearFromLeapDay", "UTC", "2024-02-29T12:00:00Z", CalendarUnit::year, 1, "2025-02-28T12:00:00Z" },
        AddRow { "WeekOverGap", "Europe/Berlin", "2024-03-27T11:00:00Z", CalendarUnit::weekOfYear, 1, "2024-04-03T10:00:00Z" },
        AddRow { "HourIsElapsedTime", "Europe/Berlin", "2024-03-31T00:30:00Z", CalendarUnit::hour, 1, "2024-03-31T01:30:00Z" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Calendar, AddingKeepsFractionsAndRefusesWhatItCannotForm)
{
    const Calendar cal(TimeZone::utc());
    // A quarter of a second is exact in binary, so the sums can be compared without a tolerance.
    const Instant start = at("2024-03-07T12:00:00Z") + 0.25;
    EXPECT_EQ(cal.adding(CalendarUnit::day, 1, start), at("2024-03-08T12:00:00Z") + 0.25);
    EXPECT_EQ(cal.adding(CalendarUnit::month, 1, start), at("2024-04-07T12:00:00Z") + 0.25);
    // A count of 2^40 days is refused, not wrapped round to some nearer date.
    EXPECT_FALSE(cal.adding(CalendarUnit::day, int64_t(1) << 40, start).has_value());
    EXPECT_FALSE(cal.adding(CalendarUnit::era, 1, start).has_value());
    EXPECT_FALSE(cal.adding(CalendarUnit::day, 1, Instant(std::numeric_limits<double>::quiet_NaN())).has_value());
}

TEST(Calendar, DifferenceCountsWholeSteps)
{
    const Calendar utc(TimeZone::utc());
    // Only two hours pass here, so no whole day is counted although the date changes.
    EXPECT_EQ(utc.difference(CalendarUnit::day, at("2024-03-07T23:00:00Z"), at("2024-03-08T01:00:00Z")), 0);
    EXPECT_EQ(utc.difference(CalendarUnit::day, at("2024-03-07T00:00:00Z"), at("2024-03-17T00:00:00Z")), 10);
    EXPECT_EQ(utc.difference(CalendarUnit::day, at("2024-03-17T00:00:00Z"), at("2024-03-07T00:00:00Z")), -10);
    // Agrees with the clamping in adding: one month after 31 January is 29 February, so that month
    // counts as complete.
    EXPECT_EQ(utc.difference(CalendarUnit::month, at("2024-01-31T00:00:00Z"), at("2024-02-29T00:00:00Z")), 1);
    const Calendar berlin = calendarIn("Europe/Berlin");
    EXPECT_EQ(berlin.difference(CalendarUnit::day, at("2024-03-30T11:00:00Z"), at("2024-03-31T10:00:00Z")), 1) << "a 23-hour day is a day";
}

// --- Values across threads ----------------------------------------------------------

TEST(Calendar, OneValueServesManyThreadsAtOnce)
{
    // Both calendars are shared by reference with every thread and used with no lock, so their
    // const methods must allow concurrent calls.
    const Calendar berlin = calendarIn("Europe/Berlin");
    const Calendar newYork = calendarIn("America/New_York");
    // Worker threads only count mismatches, and the main thread makes the one expectation at the
    // end. The counter is atomic because several threads may raise it at once.
    std::atomic<int> mismatches { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The loop variable t is captured by value because it changes while the thread runs. The
        // rest can be captured by reference, as the threads are joined before those locals go out
        // of scope.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // The largest offset is 1999 * 7919 + 3 * 104729 = 16144268 seconds, about 187
                // days, so the instants run from January into early July 2024. They cross the
                // spring changes but stay clear of the repeated autumn hour, where local fields
                // alone would lead back to the first run and the round trip could be off by an
                // hour.
                const Instant instant = at("2024-01-01T00:00:00Z") + (i * 7919 + t * 104729) % 31622400;
                // At the same i, threads with neighbouring numbers use different zones, and each
                // thread switches zone on every pass.
                const Calendar& cal = (i + t) % 2 == 0 ? berlin : newYork;
                const DateComponents c = cal.components(instant);
                const std::optional<Instant> back = cal.date(c);
                const Instant start = cal.startOfDay(instant);
                // The test for an empty result must come first, since the next term reads the
                // value. A millisecond of tolerance covers rounding in the round trip through the
                // fields.
                if (!back || std::abs(*back - instant) > 0.001 || cal.components(start).day != c.day || start > instant)
                    ++mismatches;
            }
        });
    }
    // Joining comes before the counter is read, so the final value includes the work of all the
    // threads.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(Calendar, EqualityBySettings)
{
    EXPECT_EQ(calendarIn("Europe/Berlin"), calendarIn("Europe/Berlin"));
    // The week settings are part of a calendar's identity, as is its zone, so changing either one
    // makes it unequal.
    EXPECT_FALSE(calendarIn("Europe/Berlin") == calendarIn("Europe/Berlin").withFirstWeekday(2));
    EXPECT_FALSE(calendarIn("Europe/Berlin") == calendarIn("UTC"));
    EXPECT_EQ(calendarIn("Europe/Berlin").withTimeZone(TimeZone::utc()).timeZone(), TimeZone::utc());
}

// --- Weekend days -------------------------------------------------------------

namespace {

struct WeekendRow {
    const char* name;
    const char* locale; // empty: a calendar made without a locale
    const char* zone;
    const char* instant;
    bool weekend;
};

class CalendarWeekend : public ::testing::TestWithParam<WeekendRow> { };

} // namespace

TEST_P(CalendarWeekend, FollowsTheRegionsRules)
{
    const WeekendRow& row = GetParam();
    // Starts out with no locale; a row that names one replaces it with a calendar built from zone
    // and locale, so both ways of construction are tested.
    Calendar calendar = calendarIn(row.zone);
    if (*row.locale)
        calendar = Calendar(zone(row.zone), Locale(QString::fromLatin1(row.locale)));
    EXPECT_EQ(calendar.isWeekend(at(row.instant)), row.weekend);
}

// 2024-03-08 is a Friday; Europe/Berlin springs forward on Sunday 2024-03-31.
INSTANTIATE_TEST_SUITE_P(Rows, CalendarWeekend,
    ::testing::Values(WeekendRow { "RootFridayNoon", "", "UTC", "2024-03-08T12:00:00Z", false },
        WeekendRow { "RootSaturdayNoon", "", "UTC", "2024-03-09T12:00:00Z", true },
        WeekendRow { "RootSundayNoon", "", "UTC", "2024-03-10T12:00:00Z", true },
        WeekendRow { "RootMondayNoon", "", "UTC", "2024-03-11T12:00:00Z", false },
        WeekendRow { "GermanySundayOfTheClockChange", "de_DE", "Europe/Berlin", "2024-03-31T10:00:00Z", true },
        WeekendRow { "GermanyMondayAfterTheChange", "de_DE", "Europe/Berlin", "2024-04-01T10:00:00Z", false },
        WeekendRow { "IsraelFridayNoon", "he_IL", "Asia/Jerusalem", "2024-03-08T10:00:00Z", true },
        WeekendRow { "IsraelSaturdayNoon", "he_IL", "Asia/Jerusalem", "2024-03-09T10:00:00Z", true },
        WeekendRow { "IsraelSundayNoon", "he_IL", "Asia/Jerusalem", "2024-03-10T10:00:00Z", false },
        // The zone decides the local day: Saturday 00:30 in Tokyo is still
        // Friday in UTC.
        WeekendRow { "LocalDayOfTheZone", "ja_JP", "Asia/Tokyo", "2024-03-08T15:30:00Z", true }),
    [](const ::testing::TestParamInfo<WeekendRow>& info) { return std::string(info.param.name); });

// The weekend is a setting of its own, taken from a region and carried along by the with...
// copies. Friday noon UTC is still Friday afternoon in Jerusalem, so the change of zone does not
// move the instant to another weekday.
TEST(Calendar, WeekendRulesTravelWithTheCalendar)
{
    const Calendar israel = Calendar(zone("UTC")).withWeekendOf(Locale(QStringLiteral("he_IL")));
    const Instant friday = at("2024-03-08T12:00:00Z");
    EXPECT_TRUE(israel.isWeekend(friday));
    // Changing the zone or the week rules keeps the weekend of the region.
    EXPECT_TRUE(israel.withTimeZone(zone("Asia/Jerusalem")).isWeekend(friday));
    EXPECT_TRUE(israel.withFirstWeekday(2).isWeekend(friday));
    // The copy made above with Monday as first weekday left this calendar as it was.
    EXPECT_EQ(israel.firstWeekday(), 1);
    // Two calendars with other weekends are not the same calendar.
    EXPECT_FALSE(israel == Calendar(zone("UTC")));
    // A NaN instant lies on no day, so the answer is plain false.
    EXPECT_FALSE(Calendar(zone("UTC")).isWeekend(Instant(std::numeric_limits<double>::quiet_NaN())));
}
