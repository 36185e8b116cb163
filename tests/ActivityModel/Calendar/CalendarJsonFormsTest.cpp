/*
 * Pins the JSON text of day keys, month keys and local hours, and the errors raised by malformed
 * text. Good values are compared byte for byte and decoded back to an equal value, so a change in
 * member order, number format or date form fails here. The caller picks the date form of a local
 * hour on each call, and both directions must be given the same one. Refusals are checked by error
 * kind and, for local hours, by where in the document they arose.
 */
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Coding/JsonError.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "Platform/Calendar.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace stridelog;
using Kind = JsonDecodingError::Kind;

namespace {

Calendar berlin()
{
    return Calendar(TimeZone::fromIdentifier(QStringLiteral("Europe/Berlin")).value());
}

// 2024-03-31T01:00:00Z, the first hour of summer time in Berlin (03:00 local).
const Instant kBerlinSummerStart(733539600.0);

} // namespace

TEST(PublicCalendarJson, KeysAreBareStrings)
{
    const DayKey day = DayKey::fromString(u"2024-03-07").value();
    EXPECT_EQ(day.toJson(), QByteArrayLiteral("\"2024-03-07\""));
    EXPECT_EQ(DayKey::fromJson(day.toJson()), day);
    const MonthKey month = MonthKey::fromString(u"0000-01").value();
    EXPECT_EQ(month.toJson(), QByteArrayLiteral("\"0000-01\""));
    EXPECT_EQ(MonthKey::fromJson(month.toJson()), month);
}

TEST(PublicCalendarJson, MalformedDayKey)
{
    // EXPECT_THROW would check the type alone; catching the error here lets its kind and text be
    // compared. FAIL() returns from the test if nothing was thrown.
    try {
        DayKey::fromJson(QByteArrayLiteral("\"2024-13-01\""));
        FAIL();
    } catch (const JsonDecodingError& error) {
        EXPECT_EQ(error.kind(), Kind::dataCorrupted);
        EXPECT_EQ(error.description(), QStringLiteral("Not a day key: 2024-13-01"));
    }
    EXPECT_THROW(DayKey::fromJson(QByteArrayLiteral("2024-03-07")), JsonDecodingError) << "not JSON";
}

TEST(PublicCalendarJson, MalformedMonthKey)
{
    try {
        MonthKey::fromJson(QByteArrayLiteral("\"2024-13\""));
        FAIL();
    } catch (const JsonDecodingError& error) {
        EXPECT_EQ(error.kind(), Kind::dataCorrupted);
        EXPECT_EQ(error.description(), QStringLiteral("Not a month key: 2024-13"));
    }
    // Without quotes this is still well-formed JSON, a number, so it is refused for its type and
    // not by the parser.
    EXPECT_THROW(MonthKey::fromJson(QByteArrayLiteral("202413")), JsonDecodingError);
}

TEST(LocalHourDateForms, MembersInOrderInBothDateForms)
{
    // Half an hour past the start is 01:30Z, or 03:30 local at +7200. The hour is cut back to its
    // start, 733539600, and numbered 3.
    const LocalHour hour = LocalHour::containing(kBerlinSummerStart + 1800, berlin());
    EXPECT_EQ(hour.toJson(), QByteArrayLiteral(R"({"hourStart":733539600,"utcOffset":7200,"day":"2024-03-31","hour":3})"));
    EXPECT_EQ(hour.toJson(JsonDateForm::iso8601),
        QByteArrayLiteral(R"({"hourStart":"2024-03-31T01:00:00Z","utcOffset":7200,"day":"2024-03-31","hour":3})"));
    EXPECT_EQ(LocalHour::fromJson(hour.toJson()), hour);
    EXPECT_EQ(LocalHour::fromJson(hour.toJson(JsonDateForm::iso8601), JsonDateForm::iso8601), hour);
}

TEST(LocalHourDateForms, FractionsAndUncheckedRanges)
{
    // Neither the constructor nor the decoder checks ranges: hour 99 and the half second must
    // survive the round trip unchanged.
    const LocalHour odd(Instant(0.5), -43200, DayKey::fromString(u"2001-01-01").value(), 99);
    EXPECT_EQ(odd.toJson(), QByteArrayLiteral(R"({"hourStart":0.5,"utcOffset":-43200,"day":"2001-01-01","hour":99})"));
    EXPECT_EQ(LocalHour::fromJson(odd.toJson()), odd);
    // JSON has no number for NaN, so encoding has to throw.
    EXPECT_THROW(LocalHour(Instant(std::numeric_limits<double>::quiet_NaN()), 0, DayKey(), 0).toJson(), JsonEncodingError);
}

struct HourErrorRow {
    const char* name;
    const char* json;
    JsonDateForm form;
    Kind kind;
    const char* path; // last element of the coding path, "" for the root
};

class LocalHourDateFormErrors : public ::testing::TestWithParam<HourErrorRow> { };

TEST_P(LocalHourDateFormErrors, Refused)
{
    const HourErrorRow& row = GetParam();
    try {
        LocalHour::fromJson(QByteArray(row.json), row.form);
        FAIL() << "decoded " << row.json;
    } catch (const JsonDecodingError& error) {
        EXPECT_EQ(error.kind(), row.kind) << error.description().toStdString();
        // Calling last() on an empty list is not allowed, hence the test first. A null QString
        // equals an empty one, so the root row's "" matches.
        EXPECT_EQ(error.codingPath().isEmpty() ? QString() : error.codingPath().last(), QString::fromLatin1(row.path));
    }
}

// The kinds separate a wrong JSON type from a bad value of the right type: a number where ISO text
// is due is a typeMismatch, while text lacking its zone is dataCorrupted. The same goes for 30
// February, which has the right shape but is no date.
INSTANTIATE_TEST_SUITE_P(Documents, LocalHourDateFormErrors,
    ::testing::Values(
        HourErrorRow { "MissingHour", R"({"hourStart":0,"utcOffset":0,"day":"2001-01-01"})", JsonDateForm::secondsSinceReference, Kind::keyNotFound, "hour" },
        HourErrorRow { "BadDay", R"({"hourStart":0,"utcOffset":0,"day":"2001-02-30","hour":0})", JsonDateForm::secondsSinceReference, Kind::dataCorrupted, "day" },
        HourErrorRow { "IsoExpectedText", R"({"hourStart":0,"utcOffset":0,"day":"2001-01-01","hour":0})", JsonDateForm::iso8601, Kind::typeMismatch, "hourStart" },
        HourErrorRow { "IsoWithoutZone", R"({"hourStart":"2024-03-31T01:00:00","utcOffset":0,"day":"2001-01-01","hour":0})", JsonDateForm::iso8601, Kind::dataCorrupted, "hourStart" },
        HourErrorRow { "NumberExpected", R"({"hourStart":"2024-03-31T01:00:00Z","utcOffset":0,"day":"2001-01-01","hour":0})", JsonDateForm::secondsSinceReference, Kind::typeMismatch, "hourStart" },
        HourErrorRow { "NotAnObject", R"(["2024-03-31"])", JsonDateForm::secondsSinceReference, Kind::typeMismatch, "" }),
    [](const auto& info) { return std::string(info.param.name); });
