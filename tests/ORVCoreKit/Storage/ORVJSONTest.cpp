/*
 * Pins down the JSON layer the kit's documents pass through, from key names to bytes and back. Key
 * conversion is checked in both directions, since the wire uses snake case while callers ask for
 * camel case fields. The encoder tests compare exact bytes, so a change in sorting, spacing or
 * escaping fails here. The parse and reader tests cover the way in: text is first parsed or
 * refused as a whole, then ObjectReader takes typed fields from it and throws ORVDecodingError for
 * a missing or unfit value.
 */
#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace orv;
using nlohmann::json;

namespace {

struct KeyCase {
    const char* name;
    const char* camel;
    const char* snake;
};

class SnakeCase : public ::testing::TestWithParam<KeyCase> { };

TEST_P(SnakeCase, ConvertsFieldNamesToWireKeys)
{
    EXPECT_EQ(ORVJSON::snakeCase(GetParam().camel), GetParam().snake);
}

// A run of capitals is one word, and its last capital starts the next word when a small letter
// follows: crashURLPath splits into crash, URL and Path. With nothing after it the run stays
// whole, as in requestURL. A leading underscore is kept and not doubled.
INSTANTIATE_TEST_SUITE_P(Keys, SnakeCase,
    ::testing::Values(KeyCase { "simple", "supportId", "support_id" }, KeyCase { "twoWords", "occurredAt", "occurred_at" },
        KeyCase { "acronym", "crashURLPath", "crash_url_path" }, KeyCase { "oneWord", "attachments", "attachments" },
        KeyCase { "trailingAcronym", "requestURL", "request_url" }, KeyCase { "leadingUnderscore", "_privateKey", "_private_key" },
        KeyCase { "durationMs", "durationMs", "duration_ms" }, KeyCase { "matchingSamples", "matchingSamples", "matching_samples" }),
    [](const auto& info) { return std::string(info.param.name); });

struct FromSnakeCase {
    const char* name;
    const char* wire;
    const char* field;
};

class CamelCase : public ::testing::TestWithParam<FromSnakeCase> { };

TEST_P(CamelCase, ReadsWireKeysAsFieldNames)
{
    EXPECT_EQ(ORVJSON::camelCase(GetParam().wire), GetParam().field);
}

// Parts are lowercased and joined with capitals only when an underscore separates them: OS_BUILD
// gives osBuild, but resolvedIn has none and keeps its capital. Inner runs of underscores
// collapse, while those at the edges stay.
INSTANTIATE_TEST_SUITE_P(Keys, CamelCase,
    ::testing::Values(FromSnakeCase { "simple", "thread_token", "threadToken" }, FromSnakeCase { "noUnderscore", "resolvedIn", "resolvedIn" },
        FromSnakeCase { "runOfUnderscores", "resolved__in", "resolvedIn" }, FromSnakeCase { "upperParts", "OS_BUILD", "osBuild" },
        FromSnakeCase { "edgesStay", "_support_id_", "_supportId_" }, FromSnakeCase { "onlyUnderscores", "__", "__" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVJSONEncoder, WritesSortedCompactOutputWithSlashesAsIs)
{
    json value = { { "url", "https://example.com/a/b" }, { "attempts", 0 }, { "Zeta", true }, { "alpha", json::array({ 1, 2 }) } };
    // Sorting ignores case: by byte value Zeta would come first, as capitals precede small letters
    // in ASCII.
    EXPECT_EQ(ORVJSON::encode(value), QByteArray(R"({"alpha":[1,2],"attempts":0,"url":"https://example.com/a/b","Zeta":true})"));
}

TEST(ORVJSONEncoder, WritesLargeUnsignedNumbersWithoutSignOrFraction)
{
    // A cast to a signed integer would write this maximum as -1, and a double would round it up to
    // 18446744073709551616.
    json value = { { "o", std::numeric_limits<uint64_t>::max() }, { "i", -1 } };
    EXPECT_EQ(ORVJSON::encode(value), QByteArray(R"({"i":-1,"o":18446744073709551615})"));
}

TEST(ORVJSONEncoder, EscapesControlCharactersAndQuotesButNotUnicode)
{
    json value = { { "m", "a\"b\\c\nd\x01 é" } };
    EXPECT_EQ(ORVJSON::encode(value), QByteArray("{\"m\":\"a\\\"b\\\\c\\nd\\u0001 \xc3\xa9\"}"));
}

TEST(ORVJSONEncoder, PrettyFormIndentsWithSortedKeys)
{
    json value = { { "b", json::array({ 1 }) }, { "a", json::object() } };
    // The pretty form puts a space on both sides of the colon and keeps an empty object on one
    // line.
    EXPECT_EQ(ORVJSON::encode(value, true), QByteArray("{\n  \"a\" : {},\n  \"b\" : [\n    1\n  ]\n}"));
}

TEST(ORVJSONDates, WriteWholeSecondsInUtc)
{
    // The fraction is cut off, not rounded: .987 would otherwise give 09:30:01.
    EXPECT_EQ(ORVJSON::string(Instant::fromUnix(1772357400.987)), QStringLiteral("2026-03-01T09:30:00Z"));
}

TEST(ORVJSONDates, BadDateFailsWithTheSpecifiedMessage)
{
    // A space stands where ISO 8601 has a T; the rest of the date is well formed.
    json doc = { { "changedAt", "2026-03-01 09:30:00Z" } };
    coding::ObjectReader r(doc, ORVKeyStyle::stored);
    try {
        r.date("changedAt");
        FAIL() << "expected a decoding error";
    } catch (const ORVDecodingError& e) {
        // The error must carry both the offending text and the field name. Searching for parts
        // leaves the wording around them free.
        EXPECT_NE(std::string(e.what()).find("Not an ISO 8601 date: 2026-03-01 09:30:00Z"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("changedAt"), std::string::npos) << e.what();
    }
}

TEST(ORVJSONParse, RefusesTextThatIsNotJSONOrNestsAbsurdlyDeep)
{
    EXPECT_TRUE(ORVJSON::parse("{\"a\":[1,2]}").has_value());
    EXPECT_FALSE(ORVJSON::parse("<html>oops</html>").has_value());
    EXPECT_FALSE(ORVJSON::parse(QByteArray(100000, '[')).has_value());
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(ORVJSON::parse("\"" + QByteArray(1000, '[') + "\"").has_value());
}

TEST(ORVJSONReader, WireStyleAcceptsSnakeAndCamelKeysAndTreatsNullAsAbsent)
{
    // Fields are asked for by their camel case names whichever form the document uses. The null is
    // read as a boolean to show that it counts as absent, not as a wrong type.
    json doc = { { "resolved_in", "2.1" }, { "conversation", nullptr }, { "threadToken", "x" } };
    coding::ObjectReader r(doc, ORVKeyStyle::wire);
    EXPECT_EQ(r.string("resolvedIn"), QStringLiteral("2.1"));
    EXPECT_EQ(r.optionalString("threadToken"), QStringLiteral("x"));
    EXPECT_FALSE(r.optionalBoolean("conversation").has_value());
    EXPECT_THROW(r.string("missing"), ORVDecodingError);
}

TEST(ORVJSONReader, IntegersMustBeWholeAndInRange)
{
    // Nothing is converted to fit: 1.5 is not truncated, the string is not parsed, the unsigned
    // maximum does not wrap to -1, and -3 does not wrap to a huge unsigned number.
    json doc = { { "a", 1.5 }, { "b", "12" }, { "c", std::numeric_limits<uint64_t>::max() }, { "d", -3 } };
    coding::ObjectReader r(doc, ORVKeyStyle::stored);
    EXPECT_THROW(r.int64("a"), ORVDecodingError);
    EXPECT_THROW(r.int64("b"), ORVDecodingError);
    EXPECT_THROW(r.int64("c"), ORVDecodingError);
    EXPECT_EQ(r.uint64("c"), std::numeric_limits<uint64_t>::max());
    EXPECT_THROW(r.uint64("d"), ORVDecodingError);
}

} // namespace
