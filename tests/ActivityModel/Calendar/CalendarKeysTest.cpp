/*
 * Tests day and month keys as text values and their conversions through a calendar: instant to
 * day, day to its first instant, and steps by days or months. Most groups are tables of rows run
 * by one parameterized test. Keys can be made by two routes, and the tests keep them apart:
 * fromString checks the text, while building a key from an instant or from another key does not,
 * so unusual years yield keys that validation would refuse. Expected instants are written in UTC,
 * so the zone rules of each calendar are what is being tested.
 */
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Platform/Calendar.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/DayKeys.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <vector>

using namespace stridelog;

namespace {

using test::at;
using test::calendarIn;

using stridelog::test::day;

using stridelog::test::month;

} // namespace

// --- Validation ---------------------------------------------------------------

struct ValidityRow {
    const char* name;
    const char* text; // UTF-8
    bool valid;
};

class DayKeyValidity : public ::testing::TestWithParam<ValidityRow> { };

// isValid and fromString must agree on each row, and an accepted key keeps its text exactly, with
// no normalizing.
TEST_P(DayKeyValidity, GregorianShapeAndDate)
{
    const ValidityRow& row = GetParam();
    const QString text = QString::fromUtf8(row.text);
    EXPECT_EQ(DayKey::isValid(text), row.valid);
    const std::optional<DayKey> key = DayKey::fromString(text);
    EXPECT_EQ(key.has_value(), row.valid);
    if (key) {
        EXPECT_EQ(key->string(), text);
    }
}

// Leap years follow the Gregorian rule: 2000 and 0000 divide by 400 and have a 29 February, 1900
// divides by 100 only and has none. The signed rows keep the right length, so a length check plus
// a lenient number parser would let them through. The fullwidth and Arabic-Indic rows hold Unicode
// digits that are not ASCII. In the combining mark row the literal is split because a hex escape
// would otherwise take in the following 1.
INSTANTIATE_TEST_SUITE_P(Texts, DayKeyValidity,
    ::testing::Values(
        ValidityRow { "LeapDay2024", "2024-02-29", true },
        ValidityRow { "LeapDay2000", "2000-02-29", true },
        ValidityRow { "LeapDayYearZero", "0000-02-29", true },
        ValidityRow { "YearEnd", "2024-12-31", true },
        ValidityRow { "ThirtyDayMonthEnd", "2024-04-30", true },
        ValidityRow { "NoLeapDay2023", "2023-02-29", false },
        ValidityRow { "NoLeapDay1900", "1900-02-29", false },
        ValidityRow { "April31", "2024-04-31", false },
        ValidityRow { "Month13", "2024-13-01", false },
        ValidityRow { "Month0", "2024-00-10", false },
        ValidityRow { "Day0", "2024-01-00", false },
        ValidityRow { "Day32", "2024-01-32", false },
        ValidityRow { "ShortMonth", "2024-1-01", false },
        ValidityRow { "FourPieces", "2024-01-01-01", false },
        ValidityRow { "Slashes", "2024/01/01", false },
        ValidityRow { "EmptyPiece", "2024--01", false },
        ValidityRow { "SignedYear", "+024-01-01", false },
        ValidityRow { "SignedDay", "2024-01-+1", false },
        ValidityRow { "FullwidthDigits", "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x94-01-01", false },
        ValidityRow { "ArabicIndicDigits", "2024-\xd9\xa0\xd9\xa1-01", false },
        ValidityRow { "CombiningMark", "2024-01-0\xcc\x81" "1", false },
        ValidityRow { "LeadingSpace", " 2024-01-01", false },
        ValidityRow { "TrailingSpace", "2024-01-01 ", false },
        ValidityRow { "FiveDigitYear", "12024-01-01", false },
        ValidityRow { "Empty", "", false },
        ValidityRow { "Letter", "2024-01-0a", false }),
    [](const auto& info) { return std::string(info.param.name); });

// --- Day of an instant ----------------------------------------------------------

struct InstantDayRow {
    const char* name;
    const char* zone;
    const char* instant;
    const char* expected;
};

class DayKeyOfInstant : public ::testing::TestWithParam<InstantDayRow> { };

TEST_P(DayKeyOfInstant, LocalDayInTheCalendarsZone)
{
    const InstantDayRow& row = GetParam();
    EXPECT_EQ(DayKey(at(row.instant), calendarIn(row.zone)).string(), QString::fromLatin1(row.expected));
}

// The Kolkata rows are one second apart around local midnight: at +5:30, 18:29:59Z is 23:59:59 and
// 18:30:00Z is 00:00 on the next day. An offset cut to whole hours would put both on the 6th.
INSTANTIATE_TEST_SUITE_P(Zones, DayKeyOfInstant,
    ::testing::Values(
        // 23:30 local while UTC is on the next day, 00:30 local while UTC is on the day before.
        InstantDayRow { "LateEveningWestOfUtc", "America/New_York", "2024-03-08T04:30:00Z", "2024-03-07" },
        InstantDayRow { "EarlyMorningEastOfUtc", "Europe/Berlin", "2024-03-06T23:30:00Z", "2024-03-07" },
        InstantDayRow { "SameInstantInUtc", "UTC", "2024-03-06T23:30:00Z", "2024-03-06" },
        InstantDayRow { "NewYearInAuckland", "Pacific/Auckland", "2024-12-31T11:00:00Z", "2025-01-01" },
        InstantDayRow { "OldYearInNewYork", "America/New_York", "2025-01-01T04:59:59Z", "2024-12-31" },
        InstantDayRow { "KolkataHalfHour", "Asia/Kolkata", "2024-03-06T18:29:59Z", "2024-03-06" },
        InstantDayRow { "KolkataNextDay", "Asia/Kolkata", "2024-03-06T18:30:00Z", "2024-03-07" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DayKey, YearBeyond9999KeepsFiveDigitsAndIsNotValid)
{
    const Calendar utc(TimeZone::utc());
    DateComponents far;
    far.year = 12345;
    far.month = 6;
    far.day = 7;
    far.hour = 12;
    // Built from an instant, so no validation runs and the five-digit year is kept.
    const DayKey key(utc.date(far).value(), utc);
    EXPECT_EQ(key.string(), QStringLiteral("12345-06-07"));
    EXPECT_FALSE(DayKey::isValid(key.string()));
    // Fixed positions: the first four characters, characters 6-7, the last two.
    EXPECT_EQ(key.year(), 1234);
    EXPECT_EQ(key.month(), 0) << "\"-0\" reads as 0";
    EXPECT_EQ(key.day(), 7);
    // A month made from a day takes the first seven characters as they are, here cutting the month
    // number in half.
    EXPECT_EQ(MonthKey(key).string(), QStringLiteral("12345-0"));
}

// The result is a key that fromString would refuse, since month 0 and day 0 are not valid.
TEST(DayKey, InstantThatIsNotFiniteGivesZeroFields)
{
    EXPECT_EQ(DayKey(Instant(std::numeric_limits<double>::quiet_NaN()), Calendar(TimeZone::utc())).string(),
        QStringLiteral("0000-00-00"));
}

TEST(DayKey, PartsAndDescription)
{
    const DayKey key = day("2024-03-07");
    EXPECT_EQ(key.year(), 2024);
    EXPECT_EQ(key.month(), 3);
    EXPECT_EQ(key.day(), 7);
    EXPECT_EQ(key.description(), QStringLiteral("2024-03-07"));
    // A default key reads as zero in its parts and does not fail.
    EXPECT_EQ(DayKey().year(), 0);
    EXPECT_EQ(DayKey().month(), 0);
    EXPECT_EQ(DayKey().day(), 0);
}

TEST(DayKey, OrdersHashesAndComparesAsText)
{
    // Comparing text gives date order because the fields run from year to day and are padded to a
    // fixed width. That holds for four-digit years; "12345-06-07" would sort before "2024-03-10".
    std::vector<DayKey> keys { day("2024-03-10"), day("2023-12-31"), day("2024-03-09"), day("0000-01-01") };
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys.front().string(), QStringLiteral("0000-01-01"));
    EXPECT_EQ(keys.back().string(), QStringLiteral("2024-03-10"));
    EXPECT_LT(day("2024-03-09"), day("2024-03-10"));
    EXPECT_EQ(day("2024-03-09"), day("2024-03-09"));
    // Equal keys must collapse in both containers, which hash through different functions: qHash
    // for QSet and std::hash for the standard set.
    const QSet<DayKey> qset { day("2024-03-09"), day("2024-03-09"), day("2024-03-10") };
    EXPECT_EQ(qset.size(), 2);
    const std::unordered_set<DayKey> stdset { day("2024-03-09"), day("2024-03-09") };
    EXPECT_EQ(stdset.size(), 1u);
    // The year decides first, although 12 is greater than 1.
    EXPECT_LT(month("2023-12"), month("2024-01"));
}

// --- Start of a day and stepping -------------------------------------------------------

struct StartRow {
    const char* name;
    const char* zone;
    const char* day;
    const char* start;
    double hours; // until the next day's start
};

class DayKeyStart : public ::testing::TestWithParam<StartRow> { };

TEST_P(DayKeyStart, FirstInstantAndLength)
{
    const StartRow& row = GetParam();
    const Calendar cal = calendarIn(row.zone);
    const DayKey key = day(row.day);
    const std::optional<Instant> start = key.startDate(cal);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->iso8601(), QString::fromLatin1(row.start));
    // The start must itself belong to the day. This would fail if the start were computed in
    // another zone or fell before a skipped midnight.
    EXPECT_EQ(DayKey(*start, cal), key);
    // The length is measured up to the next day's own start, so it shows clock changes that a
    // fixed 24 hours would hide.
    const std::optional<Instant> next = key.adding(1, cal)->startDate(cal);
    ASSERT_TRUE(next.has_value());
    EXPECT_DOUBLE_EQ(*next - *start, row.hours * 3600.0);
}

// Berlin's short day runs from 23:00Z on the 30th to 22:00Z on the 31st, 23 hours. In Santiago the
// clock jumps from 00:00 to 01:00, so the day has no midnight and its first instant is 01:00
// local, 04:00Z. Adelaide moves from +10:30 to +9:30, which gives 25 hours.
INSTANTIATE_TEST_SUITE_P(Days, DayKeyStart,
    ::testing::Values(
        StartRow { "BerlinShortDay", "Europe/Berlin", "2024-03-31", "2024-03-30T23:00:00Z", 23 },
        StartRow { "BerlinLongDay", "Europe/Berlin", "2024-10-27", "2024-10-26T22:00:00Z", 25 },
        StartRow { "NewYorkShortDay", "America/New_York", "2024-03-10", "2024-03-10T05:00:00Z", 23 },
        StartRow { "NewYorkLongDay", "America/New_York", "2024-11-03", "2024-11-03T04:00:00Z", 25 },
        StartRow { "SantiagoSkippedMidnight", "America/Santiago", "2024-09-08", "2024-09-08T04:00:00Z", 23 },
        StartRow { "AdelaideLongDay", "Australia/Adelaide", "2024-04-07", "2024-04-06T13:30:00Z", 25 },
        StartRow { "UtcOrdinary", "UTC", "2024-03-07", "2024-03-07T00:00:00Z", 24 }),
    [](const auto& info) { return std::string(info.param.name); });

// Answers are kept per thread for the days asked most; one calendar's answer
// never stands in for another's, however the questions alternate.
TEST(DayKey, KeptAnswersBelongToTheirCalendar)
{
    // Four rows ask for the same day in different zones, so an answer kept by day alone would be
    // wrong for three of them. New York is also asked for two days, so the zone alone is not
    // enough either.
    const std::vector<StartRow> rows = {
        { "BerlinShortDay", "Europe/Berlin", "2024-03-31", "2024-03-30T23:00:00Z", 23 },
        { "SameDayInNewYork", "America/New_York", "2024-03-31", "2024-03-31T04:00:00Z", 24 },
        { "SameDayInAuckland", "Pacific/Auckland", "2024-03-31", "2024-03-30T11:00:00Z", 24 },
        { "SameDayInUtc", "UTC", "2024-03-31", "2024-03-31T00:00:00Z", 24 },
        { "NewYorkShortDay", "America/New_York", "2024-03-10", "2024-03-10T05:00:00Z", 23 },
    };
    const Instant lateInUtc = at("2024-03-07T23:30:00Z");
    // Later rounds repeat the questions once answers may have been kept, so a mix-up that the
    // first round cannot show appears here.
    for (int round = 0; round < 3; ++round) {
        for (const StartRow& row : rows) {
            const Calendar cal = calendarIn(row.zone);
            const std::optional<Instant> start = day(row.day).startDate(cal);
            ASSERT_TRUE(start.has_value()) << row.name;
            EXPECT_EQ(start->iso8601(), QString::fromLatin1(row.start)) << row.name << " round " << round;
            const std::optional<DayKey> next = day(row.day).adding(1, cal);
            ASSERT_TRUE(next.has_value()) << row.name;
            EXPECT_DOUBLE_EQ(next->startDate(cal).value() - *start, row.hours * 3600.0) << row.name;
        }
        // One instant, two days: 23:30Z is already 12:30 on the 8th in Auckland and 08:30 in
        // Tokyo, but 15:30 on the 7th in Los Angeles.
        EXPECT_EQ(DayKey(lateInUtc, calendarIn("UTC")).string(), QStringLiteral("2024-03-07"));
        EXPECT_EQ(DayKey(lateInUtc, calendarIn("Pacific/Auckland")).string(), QStringLiteral("2024-03-08"));
        EXPECT_EQ(DayKey(lateInUtc, calendarIn("America/Los_Angeles")).string(), QStringLiteral("2024-03-07"));
        EXPECT_EQ(DayKey(lateInUtc, calendarIn("Asia/Tokyo")).string(), QStringLiteral("2024-03-08"));
    }
}

struct AddDaysRow {
    const char* name;
    const char* day;
    int64_t days;
    const char* expected;
};

class DayKeyAdding : public ::testing::TestWithParam<AddDaysRow> { };

TEST_P(DayKeyAdding, CalendarDays)
{
    const AddDaysRow& row = GetParam();
    // The result must not depend on the zone, since the step counts calendar days and not spans of
    // 24 hours.
    for (const char* zone : { "UTC", "Europe/Berlin", "America/New_York", "Pacific/Auckland" }) {
        const std::optional<DayKey> result = day(row.day).adding(row.days, calendarIn(zone));
        ASSERT_TRUE(result.has_value()) << zone;
        EXPECT_EQ(result->string(), QString::fromLatin1(row.expected)) << zone;
    }
}

// The long day is the telling case. In Berlin 48 hours after midnight on 26 October is 23:00 on
// the 27th, because that day lasts 25 hours, so adding seconds would stop a day early. A year of
// 365 days lands on the same date because it starts after 29 February 2024.
INSTANTIATE_TEST_SUITE_P(Steps, DayKeyAdding,
    ::testing::Values(
        AddDaysRow { "IntoLeapDay", "2024-02-28", 1, "2024-02-29" },
        AddDaysRow { "BackIntoLeapDay", "2024-03-01", -1, "2024-02-29" },
        AddDaysRow { "AcrossYearEnd", "2024-12-31", 1, "2025-01-01" },
        AddDaysRow { "BackAcrossYearEnd", "2025-01-01", -1, "2024-12-31" },
        AddDaysRow { "Zero", "2024-06-15", 0, "2024-06-15" },
        AddDaysRow { "OverShortDay", "2024-03-30", 2, "2024-04-01" },
        AddDaysRow { "OverLongDay", "2024-10-26", 2, "2024-10-28" },
        AddDaysRow { "AYear", "2024-03-07", 365, "2025-03-07" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DayKey, CalendarThatCannotFormTheDayAnswersNothing)
{
    // Only unchecked keys can hold such numbers; the calendar refuses them.
    const Calendar utc(TimeZone::utc());
    DateComponents far;
    far.year = 12345;
    far.month = 6;
    far.day = 7;
    far.hour = 12;
    const DayKey odd(utc.date(far).value(), utc);
    // The key's parts read as year 1234, month 0 and day 7. Only the presence of an answer is
    // checked, not which instant it is.
    EXPECT_TRUE(odd.startDate(utc).has_value()) << "numbers that read as 0 are passed on leniently";
    // About 1.1 trillion days, or three billion years. The cast matters: shifting a 32-bit int by
    // 40 is undefined.
    EXPECT_FALSE(day("2024-03-07").adding(int64_t(1) << 40, utc).has_value());
}

// --- Month keys -------------------------------------------------------------------------

class MonthKeyValidity : public ::testing::TestWithParam<ValidityRow> { };

TEST_P(MonthKeyValidity, Shape)
{
    const ValidityRow& row = GetParam();
    const std::optional<MonthKey> key = MonthKey::fromString(QString::fromUtf8(row.text));
    EXPECT_EQ(key.has_value(), row.valid);
    if (key) {
        EXPECT_EQ(key->string(), QString::fromUtf8(row.text));
    }
}

// The text of a day is refused here, although a MonthKey can be built from a DayKey.
INSTANTIATE_TEST_SUITE_P(Texts, MonthKeyValidity,
    ::testing::Values(
        ValidityRow { "Ordinary", "2024-03", true },
        ValidityRow { "YearZero", "0000-01", true },
        ValidityRow { "December", "2024-12", true },
        ValidityRow { "Month13", "2024-13", false },
        ValidityRow { "Month0", "2024-00", false },
        ValidityRow { "ShortMonth", "2024-1", false },
        ValidityRow { "DayKey", "2024-01-01", false },
        ValidityRow { "Signed", "+024-01", false },
        ValidityRow { "EmptyPiece", "2024-", false },
        ValidityRow { "FullwidthDigit", "2024-0\xef\xbc\x91", false },
        ValidityRow { "Empty", "", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MonthKey, FromDayPartsAndContainment)
{
    const MonthKey march(day("2024-03-31"));
    EXPECT_EQ(march.string(), QStringLiteral("2024-03"));
    EXPECT_EQ(march.year(), 2024);
    EXPECT_EQ(march.month(), 3);
    EXPECT_TRUE(march.contains(day("2024-03-31")));
    EXPECT_TRUE(march.contains(day("2024-03-01")));
    EXPECT_FALSE(march.contains(day("2024-04-01")));
    // Same month number in another year, so the year has to be compared too.
    EXPECT_FALSE(march.contains(day("2023-03-15")));
    EXPECT_EQ(month("2024-02").firstDay(), day("2024-02-01"));
    EXPECT_EQ(month("0000-01").firstDay(), day("0000-01-01"));
}

TEST(MonthKey, MalformedMonthFallsBackToTheUnixEpochDay)
{
    // The shared test main pins the machine's zone to UTC.
    const Calendar utc(TimeZone::utc());
    DateComponents far;
    far.year = 12345;
    far.month = 6;
    far.day = 7;
    far.hour = 12;
    // This holds "12345-0", which names no month, so firstDay has no real day to give. The Unix
    // epoch falls on 1969-12-31 in zones west of UTC, which is why the expected text needs the
    // pinned zone.
    const MonthKey odd { DayKey(utc.date(far).value(), utc) };
    EXPECT_EQ(odd.firstDay().string(), QStringLiteral("1970-01-01"));
}

struct MonthStepRow {
    const char* name;
    const char* month;
    const char* next;
    const char* previous;
};

class MonthKeySteps : public ::testing::TestWithParam<MonthStepRow> { };

TEST_P(MonthKeySteps, NextAndPrevious)
{
    const MonthStepRow& row = GetParam();
    // Auckland catches mixing local and UTC dates: midnight on 1 February 2024 there is 11:00Z on
    // 31 January, still the month before.
    for (const char* zone : { "UTC", "America/New_York", "Pacific/Auckland" }) {
        const Calendar cal = calendarIn(zone);
        EXPECT_EQ(month(row.month).next(cal)->string(), QString::fromLatin1(row.next)) << zone;
        EXPECT_EQ(month(row.month).previous(cal)->string(), QString::fromLatin1(row.previous)) << zone;
    }
}

INSTANTIATE_TEST_SUITE_P(Months, MonthKeySteps,
    ::testing::Values(
        MonthStepRow { "December", "2024-12", "2025-01", "2024-11" },
        MonthStepRow { "January", "2024-01", "2024-02", "2023-12" },
        MonthStepRow { "DaylightSavingMonth", "2024-03", "2024-04", "2024-02" },
        MonthStepRow { "LateYear9999", "9999-11", "9999-12", "9999-10" },
        // The day key of 10000-01-01 has a five-digit year; its first seven
        // characters are passed on unchecked.
        MonthStepRow { "IntoYear10000", "9999-12", "10000-0", "9999-11" }),
    [](const auto& info) { return std::string(info.param.name); });
