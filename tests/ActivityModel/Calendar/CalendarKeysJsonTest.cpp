/*
 * Checks the tree-level coding functions for calendar keys and local hours, below the toJson and
 * fromJson members. Key rows run through one helper, which parses the text, decodes and re-encodes
 * it, then compares either the resulting bytes or the error with the row. Local hours are checked
 * directly, with one exact document and a list of broken ones.
 */
#include "ActivityModel/Coding/JsonError.h"
#include "ActivityModel/Coding/ModelJson.h"
#include "ModelFixtures.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>

using namespace stridelog;
using namespace stridelog::fixtures;
using namespace stridelog::jsoncoding;

namespace {

struct KeyDecodeCase {
    std::string name;
    const char* json;
    // Empty means the text must decode and encode back to itself.
    std::optional<JsonDecodingError::Kind> failure;
    // Null leaves the error text unchecked; the kind is still compared.
    const char* description;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages.
void PrintTo(const KeyDecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Other exception types are not caught here and reach GoogleTest as a test failure.
std::optional<JsonDecodingError> decodeError(auto decode)
{
    try {
        decode();
    } catch (const JsonDecodingError& error) {
        return error;
    }
    return std::nullopt;
}

// A valid key encodes back to the same text; a bad one fails as the row says.
void expectOutcome(const KeyDecodeCase& c, auto roundTrip)
{
    // The comparison sits inside the callable, so it is reached only if parsing and decoding did
    // not throw; a bad row skips it and yields the error instead.
    const auto error = decodeError([&] { EXPECT_EQ(roundTrip(parse(c.json)), QByteArray(c.json)); });
    // Must be an ASSERT: it returns on a mismatch, so c.failure is known to hold a value when it
    // is dereferenced below.
    ASSERT_EQ(error.has_value(), c.failure.has_value());
    if (!error)
        return;
    EXPECT_EQ(error->kind(), *c.failure);
    if (c.description) {
        EXPECT_EQ(error->description(), QString::fromUtf8(c.description));
    }
}

class DayKeyJson : public testing::TestWithParam<KeyDecodeCase> { };
class MonthKeyJson : public testing::TestWithParam<KeyDecodeCase> { };

} // namespace

TEST_P(DayKeyJson, Decodes)
{
    expectOutcome(GetParam(), [](const Json& json) { return dump(encodeTree(decodeDayKey(json, {}))); });
}

// Null is reported as valueNotFound, apart from the typeMismatch given for a number. The empty
// string has the right type, so it fails as a bad key.
INSTANTIATE_TEST_SUITE_P(Cases, DayKeyJson,
    testing::Values(KeyDecodeCase { "Valid", R"("2024-02-29")", std::nullopt, nullptr },
        KeyDecodeCase { "NotALeapYear", R"("2023-02-29")", JsonDecodingError::Kind::dataCorrupted,
            "Not a day key: 2023-02-29" },
        KeyDecodeCase { "ShortMonth", R"("2024-3-07")", JsonDecodingError::Kind::dataCorrupted,
            "Not a day key: 2024-3-07" },
        KeyDecodeCase { "Empty", R"("")", JsonDecodingError::Kind::dataCorrupted, "Not a day key: " },
        KeyDecodeCase { "Number", "20240307", JsonDecodingError::Kind::typeMismatch, nullptr },
        KeyDecodeCase { "Null", "null", JsonDecodingError::Kind::valueNotFound, nullptr }),
    [](const testing::TestParamInfo<KeyDecodeCase>& info) { return info.param.name; });

TEST_P(MonthKeyJson, Decodes)
{
    expectOutcome(GetParam(), [](const Json& json) { return dump(encodeTree(decodeMonthKey(json, {}))); });
}

// A full day is refused, not shortened to its month.
INSTANTIATE_TEST_SUITE_P(Cases, MonthKeyJson,
    testing::Values(KeyDecodeCase { "Valid", R"("0000-01")", std::nullopt, nullptr },
        KeyDecodeCase { "MonthThirteen", R"("2024-13")", JsonDecodingError::Kind::dataCorrupted,
            "Not a month key: 2024-13" },
        KeyDecodeCase { "ADay", R"("2024-01-01")", JsonDecodingError::Kind::dataCorrupted,
            "Not a month key: 2024-01-01" },
        KeyDecodeCase { "Array", "[]", JsonDecodingError::Kind::typeMismatch, nullptr }),
    [](const testing::TestParamInfo<KeyDecodeCase>& info) { return info.param.name; });

TEST(LocalHourJson, MembersInOrderWithTheStartInReferenceSeconds)
{
    // 10:15Z is 11:15 in Berlin at +3600, so the hour starts at 10:00Z and is numbered 11.
    const LocalHour hour = LocalHour::containing(at("2024-03-07T10:15:00Z"), calendarIn("Europe/Berlin"));
    const QByteArray json = dump(encodeTree(hour, {}));
    EXPECT_EQ(json, QByteArray(R"({"hourStart":731498400,"utcOffset":3600,"day":"2024-03-07","hour":11})"));
    EXPECT_EQ(decodeLocalHour(parse(json), {}), hour);
}

TEST(LocalHourJson, RequiresEveryMemberAndAValidDay)
{
    // The first four each lack one member, the fifth gives the start as text, and the last names
    // 30 February.
    const char* const broken[] = {
        R"({"utcOffset":0,"day":"2024-03-07","hour":1})",
        R"({"hourStart":0,"day":"2024-03-07","hour":1})",
        R"({"hourStart":0,"utcOffset":0,"hour":1})",
        R"({"hourStart":0,"utcOffset":0,"day":"2024-03-07"})",
        R"({"hourStart":"0","utcOffset":0,"day":"2024-03-07","hour":1})",
        R"({"hourStart":0,"utcOffset":0,"day":"2024-02-30","hour":1})",
    };
    for (const char* json : broken)
        EXPECT_TRUE(decodeError([&] { decodeLocalHour(parse(json), {}); }).has_value()) << json;
    // Hour and offset are taken as they are.
    EXPECT_EQ(
        decodeLocalHour(parse(R"({"hourStart":0.5,"utcOffset":-99999,"day":"2024-03-07","hour":42})"), {}),
        LocalHour(Instant(0.5), -99999, day("2024-03-07"), 42));
}
