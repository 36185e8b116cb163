/*
 * Checks that a JSON value keeps its case (null, boolean, number, string, array or object) through
 * decoding and encoding, and that equality, hashing and the typed accessors agree with that case.
 * Nearly all values come from short JSON texts through one parsing helper; the accented strings
 * are built directly. Decoding runs as a table of cases, the rest as single tests that share no
 * state.
 */
#include "ORVCoreKit/Json/ORVJSONValue.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include <QSet>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;

namespace {

ORVJSONValue parse(const char* text)
{
    // The parse result is dereferenced unchecked, so the text must be valid JSON.
    return ORVJSONValue::fromJSON(*ORVJSON::parse(QByteArray(text)));
}

struct DecodeCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only characters GoogleTest accepts there.
    const char* name;
    const char* json;
    ORVJSONValue::Kind kind;
};

class ORVJSONValueDecode : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(ORVJSONValueDecode, KeepsTheCaseOfTheText)
{
    const ORVJSONValue value = parse(GetParam().json);
    EXPECT_EQ(value.kind(), GetParam().kind);
    // What is written reads back as an equal value.
    EXPECT_EQ(ORVJSONValue::fromJSON(*ORVJSON::parse(ORVJSON::encode(value.toJSON()))), value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ORVJSONValueDecode,
    ::testing::Values(DecodeCase { "true", "true", ORVJSONValue::Kind::boolean }, DecodeCase { "one", "1", ORVJSONValue::Kind::number },
        DecodeCase { "quotedOne", "\"1\"", ORVJSONValue::Kind::string }, DecodeCase { "emptyArray", "[]", ORVJSONValue::Kind::array },
        DecodeCase { "emptyObject", "{}", ORVJSONValue::Kind::object }, DecodeCase { "null", "null", ORVJSONValue::Kind::null },
        DecodeCase { "nested", "{\"a\":[1,null,{\"b\":false}],\"c\":null}", ORVJSONValue::Kind::object },
        DecodeCase { "fraction", "2.5", ORVJSONValue::Kind::number }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVJSONValue, EqualityFollowsTheCaseAndTheValue)
{
    EXPECT_EQ(parse("1"), parse("1.0"));
    EXPECT_EQ(parse("0"), parse("-0.0"));
    EXPECT_NE(parse("1"), parse("true"));
    EXPECT_NE(parse("1"), parse("\"1\""));
    // Order counts in an array but not among an object's members, as the next check shows.
    EXPECT_NE(parse("[1,2]"), parse("[2,1]"));
    EXPECT_EQ(parse("{\"a\":1,\"b\":[null]}"), parse("{\"b\":[null],\"a\":1}"));
    // Canonically equivalent text: a precomposed é and e with a combining accent.
    EXPECT_EQ(ORVJSONValue::string(QStringLiteral("caf\u00E9")), ORVJSONValue::string(QStringLiteral("cafe\u0301")));
}

TEST(ORVJSONValue, EqualValuesHashAlike)
{
    EXPECT_EQ(qHash(parse("{\"a\":1,\"b\":\"x\",\"c\":[true]}")), qHash(parse("{\"c\":[true],\"b\":\"x\",\"a\":1.0}")));
    // The two zeros compare equal but differ in their sign bit, so a hash of the raw bits would
    // break the rule that equal values hash alike.
    EXPECT_EQ(qHash(parse("0")), qHash(parse("-0.0")));
    EXPECT_EQ(qHash(ORVJSONValue::string(QStringLiteral("caf\u00E9"))), qHash(ORVJSONValue::string(QStringLiteral("cafe\u0301"))));
    QSet<ORVJSONValue> set { parse("1"), parse("1.0"), parse("true"), parse("\"1\"") };
    // Four values go in and three stay: 1 and 1.0 are one element, while true and "1" differ from
    // it by case.
    EXPECT_EQ(set.size(), 3);
}

TEST(ORVJSONValue, NullsInsideContainersAreKept)
{
    const ORVJSONValue value = parse("{\"list\":[null],\"gone\":null}");
    // A null pointer would mean no such member; a member holding null is still found. The
    // assertion also guards the dereference that follows.
    ASSERT_NE(value.member(QStringLiteral("gone")), nullptr);
    EXPECT_TRUE(value.member(QStringLiteral("gone"))->isNull());
    EXPECT_EQ(value.member(QStringLiteral("list"))->arrayValue()->size(), 1u);
}

TEST(ORVJSONValue, IntValueOnlyForWholeNumbersInRange)
{
    // The value decides, not the spelling: 2.0 is whole and gives 2, while 2.5 gives nothing.
    EXPECT_EQ(parse("2.0").intValue(), 2);
    EXPECT_EQ(parse("-7").intValue(), -7);
    EXPECT_EQ(parse("2.5").intValue(), std::nullopt);
    EXPECT_EQ(parse("\"2\"").intValue(), std::nullopt);
    EXPECT_EQ(parse("true").intValue(), std::nullopt);
    // Whole, but far beyond qint64; converting such a double without a range check is undefined in
    // C++.
    EXPECT_EQ(parse("1e300").intValue(), std::nullopt);
    // The lower bound is -2^63, which a double holds exactly, so it is accepted.
    EXPECT_EQ(parse("-9223372036854775808").intValue(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(parse("9223372036854775807").intValue(), std::nullopt); // rounds to 2^63 as a double
}

TEST(ORVJSONValue, AccessorsAnswerOnlyTheirCase)
{
    const ORVJSONValue s = parse("\"x\"");
    EXPECT_EQ(s.stringValue(), QStringLiteral("x"));
    EXPECT_FALSE(s.boolValue());
    EXPECT_FALSE(s.doubleValue());
    EXPECT_FALSE(s.arrayValue());
    EXPECT_FALSE(s.objectValue());
    EXPECT_EQ(parse("false").boolValue(), false);
}

} // namespace
