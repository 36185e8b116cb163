/*
 * Fixes the exact bytes the JSON writer produces and the limits and errors of the reader. Values
 * are built as json::Value trees or converted from nlohmann trees with fromTree(), and encode()
 * turns them into text under options for key order, layout and slashes. In the other direction,
 * parse() applies the size and nesting limits and then returns a nlohmann tree. Problems on either
 * side arrive as the module's own exceptions. Most of the checks are tables, and a round trip
 * joins writer and reader.
 */
#include "Platform/Json.h"
#include "Platform/JsonRead.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace json = stridelog::json;
using stridelog::Instant;

// Doubles print as the shortest text that reads back exactly, without ".0",
// switching to exponent form below 1e-4 and above 2^53.
struct NumberRow {
    const char* name;
    double value;
    const char* text;
};

class JsonNumberText : public ::testing::TestWithParam<NumberRow> {};

TEST_P(JsonNumberText, MatchesTheReferenceForm)
{
    const NumberRow& row = GetParam();
    // This comparison also guards the sign of negative zero: the check below cannot, since -0.0 ==
    // 0.0 holds for doubles.
    EXPECT_EQ(json::numberText(row.value), row.text);
    EXPECT_EQ(std::strtod(row.text, nullptr), row.value) << "must read back exactly";
}

// The edges sit side by side: 1e-4 stays "0.0001" but 1e-5 becomes "1e-05", with at least two
// exponent digits. 2^53 = 9007199254740992 is written in full, and the next double, two higher,
// switches to the exponent form.
INSTANTIATE_TEST_SUITE_P(Table, JsonNumberText,
    ::testing::Values(NumberRow{"zero", 0.0, "0"}, NumberRow{"negativeZero", -0.0, "-0"},
        NumberRow{"wholeTen", 10.0, "10"}, NumberRow{"quarter", 0.25, "0.25"}, NumberRow{"aspect", 1.547, "1.547"},
        NumberRow{"distance", 1243.62, "1243.62"}, NumberRow{"tenth", 0.1, "0.1"},
        NumberRow{"negative", -3.75, "-3.75"}, NumberRow{"lifetime", 412816.0, "412816"},
        NumberRow{"tenThousandth", 1e-4, "0.0001"}, NumberRow{"belowTenThousandth", 1e-5, "1e-05"},
        NumberRow{"smallMantissa", 1.5e-7, "1.5e-07"}, NumberRow{"twoTo53", 9007199254740992.0, "9007199254740992"},
        NumberRow{"aboveTwoTo53", 9007199254740994.0, "9.007199254740994e+15"}, NumberRow{"tenTo16", 1e16, "1e+16"},
        NumberRow{"tenTo15", 1e15, "1000000000000000"}, NumberRow{"hundredDigitsExponent", 1e100, "1e+100"},
        NumberRow{"fraction", 123456789012.5, "123456789012.5"}, NumberRow{"thirds", 1.0 / 3.0, "0.3333333333333333"},
        NumberRow{"largest", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        NumberRow{"smallestSubnormal", std::numeric_limits<double>::denorm_min(), "5e-324"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EncodeRow {
    const char* name;
    json::Value value;
    json::EncodeOptions options;
    const char* bytes;
};

class JsonEncode : public ::testing::TestWithParam<EncodeRow> {};

TEST_P(JsonEncode, WritesExactBytes)
{
    const EncodeRow& row = GetParam();
    EXPECT_EQ(json::encode(row.value, row.options), QByteArray(row.bytes));
}

// One member of each kind: array, integer, string, boolean, fraction and null. The keys are
// deliberately out of order, so kept order and sorted order give different bytes.
json::Value unsortedObject()
{
    return json::Object()
        .add("week", json::Array{})
        .add("version", 1)
        .add("capturedAt", "2026-10-18T14:03:22Z")
        .add("isPaused", false)
        .add("todayRateMPerMin", 1.8)
        .add("keyboard", "off")
        .add("language", nullptr);
}

// Shared by the pretty-printing row and the round-trip test, which looks up badges by index;
// changing their order or values breaks both. The threshold 10.0 is written as 10.
json::Value badgeExport()
{
    return json::Object().add("badges",
        json::Array{json::Object()
                        .add("id", "dist-10m")
                        .add("category", "distance")
                        .add("threshold", 10.0)
                        .add("keyboardOnly", false),
            json::Object().add("id", "explore-cover-25").add("threshold", 0.25)});
}

// With default options, keys keep the order they were added in, no spaces are written and "/"
// becomes "\/".
const json::EncodeOptions kCompact{};
const json::EncodeOptions kSorted{.sortedKeys = true};
const json::EncodeOptions kPrettySorted{.sortedKeys = true, .prettyPrinted = true};
const json::EncodeOptions kNoSlashEscape{.escapeSlashes = false};

// Digit runs in keys compare by value, so a2 comes before a10; B and b tie without case and the
// exact comparison puts B first. The control-character string passes its length, 12, because it
// ends in a zero byte that would otherwise be lost. An empty container in pretty form holds a
// blank line between its brackets. The 64-bit extremes must not pass through a double, which would
// round 18446744073709551615.
INSTANTIATE_TEST_SUITE_P(Table, JsonEncode,
    ::testing::Values(
        EncodeRow{"listedOrderIsKept", unsortedObject(), kCompact,
            R"({"week":[],"version":1,"capturedAt":"2026-10-18T14:03:22Z","isPaused":false,"todayRateMPerMin":1.8,"keyboard":"off","language":null})"},
        EncodeRow{"sortedKeys", unsortedObject(), kSorted,
            R"({"capturedAt":"2026-10-18T14:03:22Z","isPaused":false,"keyboard":"off","language":null,"todayRateMPerMin":1.8,"version":1,"week":[]})"},
        EncodeRow{"sortNumericThenCaseInsensitiveThenExact",
            json::Object().add("a10", 1).add("B", 2).add("a2", 3).add("b", 4).add("keyboardOnly", 5).add("keyboard", 6),
            kSorted, R"({"a2":3,"a10":1,"B":2,"b":4,"keyboard":6,"keyboardOnly":5})"},
        EncodeRow{"prettySortedNested", badgeExport(), kPrettySorted,
            "{\n  \"badges\" : [\n    {\n      \"category\" : \"distance\",\n      \"id\" : \"dist-10m\",\n"
            "      \"keyboardOnly\" : false,\n      \"threshold\" : 10\n    },\n    {\n"
            "      \"id\" : \"explore-cover-25\",\n      \"threshold\" : 0.25\n    }\n  ]\n}"},
        EncodeRow{"prettyEmptyContainers", json::Object().add("a", json::Array{}).add("o", json::Object()),
            kPrettySorted, "{\n  \"a\" : [\n\n  ],\n  \"o\" : {\n\n  }\n}"},
        EncodeRow{"slashesEscaped", json::Value("https://example.org/a"), kCompact, R"("https:\/\/example.org\/a")"},
        EncodeRow{"slashesKept", json::Value("a/b"), kNoSlashEscape, R"("a/b")"},
        EncodeRow{"controlAndQuotes", json::Value(std::string("q\"b\\\b\f\n\r\t\x01\x1f\0", 12)), kCompact,
            R"("q\"b\\\b\f\n\r\t\u0001\u001f\u0000")"},
        EncodeRow{"unicodeStaysUtf8", json::Value(QStringLiteral("Café ☕")), kCompact, "\"Caf\xC3\xA9 \xE2\x98\x95\""},
        EncodeRow{"integersOfEveryWidth",
            json::Array{json::Value(std::int64_t{-9223372036854775807LL - 1}), json::Value(std::uint64_t{18446744073709551615ULL}),
                json::Value(std::uint16_t{65535}), json::Value(true)},
            kCompact, "[-9223372036854775808,18446744073709551615,65535,true]"},
        EncodeRow{"topLevelFragment", json::Value(2.5), kPrettySorted, "2.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonEncodeErrors, NonFiniteNumbersAreRefusedWithTheirPath)
{
    // The bad number sits two levels down, so the error has to collect the keys on its way,
    // outermost first: today, then distanceM.
    const json::Value value = json::Object().add("today", json::Object().add("distanceM", std::nan("")));
    try {
        json::encode(value);
        FAIL() << "NaN must not encode";
    } catch (const json::JsonEncodeError& error) {
        EXPECT_EQ(error.codingPath(), (QStringList{QStringLiteral("today"), QStringLiteral("distanceM")}));
        EXPECT_EQ(error.description(), QStringLiteral("Unable to encode Double.nan directly in JSON."));
    }
    // Infinity is refused as well, and inside an array, where the path has no key to name.
    EXPECT_THROW(json::encode(json::Array{std::numeric_limits<double>::infinity()}), json::JsonEncodeError);
}

TEST(JsonEncodeErrors, ExcessiveNestingIsRefused)
{
    json::Value deep = json::Array{};
    // Starts with one array and wraps it 520 times, giving 521 levels. The writer must answer with
    // an exception before its recursion gets that deep.
    for (int i = 0; i < 520; ++i)
        deep = json::Array{std::move(deep)};
    EXPECT_THROW(json::encode(deep), json::JsonEncodeError);
}

TEST(JsonIntegers, SpanHelperWritesEachValue)
{
    // Includes both ends of the 16-bit range; 65535 would come out as -1 if the cells were treated
    // as signed.
    const std::uint16_t cells[] = {0, 1, 65535};
    EXPECT_EQ(json::encode(json::Value::integers(std::span<const std::uint16_t>(cells))), QByteArray("[0,1,65535]"));
}

struct DateRow {
    const char* name;
    double unix;
    // Chooses between cutting the fraction and writing three digits, which are left out when the
    // second is whole.
    json::DateFraction fraction;
    const char* text;
};

class JsonDate : public ::testing::TestWithParam<DateRow> {};

TEST_P(JsonDate, Iso8601InUtc)
{
    const DateRow& row = GetParam();
    EXPECT_EQ(json::iso8601(Instant::fromUnix(row.unix), row.fraction), QString::fromLatin1(row.text));
}

// The nearest double to 1792332202.123 lies slightly below it, so plain cutting would print .122;
// milliseconds need rounding. Rounding has a limit, though: 253402300799.9996 would round up into
// the year 10000, so it stays at .999. Values far out of range are clamped to the first or last
// second and get no fraction.
INSTANTIATE_TEST_SUITE_P(Table, JsonDate,
    ::testing::Values(DateRow{"whole", 1792332202.0, json::DateFraction::millisecondsWhenNotWhole, "2026-10-18T14:03:22Z"},
        DateRow{"quarter", 1792332202.25, json::DateFraction::millisecondsWhenNotWhole, "2026-10-18T14:03:22.250Z"},
        DateRow{"wholeMilliseconds", 1792332202.123, json::DateFraction::millisecondsWhenNotWhole,
            "2026-10-18T14:03:22.123Z"},
        DateRow{"beforeEpoch", -0.5, json::DateFraction::millisecondsWhenNotWhole, "1969-12-31T23:59:59.500Z"},
        DateRow{"fractionDropped", 1792332202.75, json::DateFraction::none, "2026-10-18T14:03:22Z"},
        DateRow{"distantPast", -62135596800.0, json::DateFraction::millisecondsWhenNotWhole, "0001-01-01T00:00:00Z"},
        DateRow{"lastMillisecondNeverRoundsIntoYear10000", 253402300799.9996,
            json::DateFraction::millisecondsWhenNotWhole, "9999-12-31T23:59:59.999Z"},
        DateRow{"farPastWithFraction", -1e300, json::DateFraction::millisecondsWhenNotWhole, "0001-01-01T00:00:00Z"},
        DateRow{"farFutureWithFraction", 1e300, json::DateFraction::millisecondsWhenNotWhole, "9999-12-31T23:59:59Z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonRead, ParsesAndReportsMalformedText)
{
    const nlohmann::json tree = json::parse(QByteArrayView("{\"a\":[1,2.5,\"x\"]}"));
    // Stops here if the root is not an object, because indexing it by key below would throw.
    ASSERT_TRUE(tree.is_object());
    EXPECT_EQ(tree["a"][1].get<double>(), 2.5);
    EXPECT_EQ(json::typeName(tree["a"][2]), QStringLiteral("string"));

    // The cases are no text at all, an unclosed object, a missing value, a trailing comma, a byte
    // that is not valid UTF-8 and a literal cut short.
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "\"\xff\"", "nul"}) {
        try {
            json::parse(QByteArrayView(bad));
            // Recorded without leaving the loop, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const json::JsonDecodeError& error) {
            // Each malformed text must give the same kind and description. A parse exception of
            // nlohmann itself would not match this handler and would fail the test.
            EXPECT_EQ(error.kind(), json::JsonDecodeError::Kind::dataCorrupted);
            EXPECT_EQ(error.description(), QStringLiteral("The given data was not valid JSON."));
        }
    }
}

struct LimitRow {
    const char* name;
    QByteArray document;
    bool accepted;
};

class JsonLimits : public ::testing::TestWithParam<LimitRow> {};

// One nesting and size limit, checked by a scan before any tree is built.
TEST_P(JsonLimits, AreCheckedBeforeParsing)
{
    const LimitRow& row = GetParam();
    // Tests the scan on its own first, then parse(), so the two cannot drift apart. Accepted rows
    // must also be valid JSON, since parse() reads them to the end.
    EXPECT_EQ(json::withinLimits(row.document), row.accepted);
    if (row.accepted) {
        EXPECT_NO_THROW(json::parse(row.document));
    } else {
        EXPECT_THROW(json::parse(row.document), json::JsonDecodeError);
    }
}

// 128 open levels pass and 129 do not. Brackets inside a string do not count, and the scan must
// skip an escaped quote: ending the string at \" would count the 500 braces after it as nesting.
// The last row is spaces followed by 1, valid JSON in itself, so only its size can get it refused.
INSTANTIATE_TEST_SUITE_P(Table, JsonLimits,
    ::testing::Values(LimitRow{"atTheNestingLimit", QByteArray(128, '[') + QByteArray(128, ']'), true},
        LimitRow{"oneLevelTooDeep", QByteArray(129, '[') + QByteArray(129, ']'), false},
        LimitRow{"deepObjects", QByteArray(20000, '{').replace("{", "{\"a\":"), false},
        LimitRow{"eightMegabytesOfOpenBrackets", QByteArray(8 * 1024 * 1024, '['), false},
        LimitRow{"bracketsInsideAString", "\"" + QByteArray(1000, '[') + "\"", true},
        LimitRow{"escapedQuoteKeepsTheStringOpen", "[\"\\\"" + QByteArray(500, '{') + "\"]", true},
        LimitRow{"largerThanAnyDocument", QByteArray(json::kMaxDocumentBytes + 1, ' ') + "1", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonRoundTrip, EncodedOutputParsesBackToTheSameValues)
{
    // Uses the sorted, indented form, so the reader must cope with the extra spaces and line
    // breaks. Sorting moves keys only; array elements keep their places, and index 1 is still the
    // second badge.
    const QByteArray bytes = json::encode(badgeExport(), kPrettySorted);
    const nlohmann::json tree = json::parse(bytes);
    EXPECT_EQ(tree["badges"][1]["threshold"].get<double>(), 0.25);
    EXPECT_EQ(tree["badges"][0]["id"].get<std::string>(), "dist-10m");
}

} // namespace

namespace {

TEST(JsonFromTree, WritesTreesInTheReferenceByteForm)
{
    // In nlohmann's brace notation a list of string-and-value pairs becomes an object. The extra
    // pair of braces around the inner one makes "badges" an array holding a single object.
    const nlohmann::json tree = {{"badges", {{{"threshold", 10}, {"id", "dist-10m"}, {"aspect", 0.25}, {"x", nullptr}}}}};
    EXPECT_EQ(json::encode(json::fromTree(tree), {.sortedKeys = true, .prettyPrinted = true}),
        QByteArray("{\n  \"badges\" : [\n    {\n      \"aspect\" : 0.25,\n      \"id\" : \"dist-10m\",\n"
                   "      \"threshold\" : 10,\n      \"x\" : null\n    }\n  ]\n}"));
    // An ordered_json keeps insertion order, and fromTree() must carry it over: z, a, m. A plain
    // nlohmann::json would already have sorted the keys to a, m, z.
    nlohmann::ordered_json ordered;
    ordered["z"] = "a/b";
    // The largest unsigned 64-bit value shows that the conversion keeps unsigned integers apart
    // from signed ones and from doubles.
    ordered["a"] = std::uint64_t{18446744073709551615ULL};
    ordered["m"] = -1.5;
    EXPECT_EQ(json::encode(json::fromTree(ordered)), QByteArray(R"({"z":"a\/b","a":18446744073709551615,"m":-1.5})"));
}

} // namespace

TEST(JsonKeyOrder, SortsCaseInsensitivelyWithNumbersByValue)
{
    std::vector<std::string> keys { "b", "A", "a10", "a9", "Z", "a", "B" };
    // std::sort needs a strict ordering, so keyLess() must return false for two equal keys.
    std::sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return json::keyLess(x, y); });
    // A and a differ only in case, so the exact comparison decides and puts the capital first.
    // Plain "a" precedes "a9" as its prefix, and a9 precedes a10 because 9 < 10; comparing
    // character by character would swap those two.
    EXPECT_EQ(keys, (std::vector<std::string> { "A", "a", "a9", "a10", "B", "b", "Z" }));
}
