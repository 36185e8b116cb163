/*
 * Pins down how activity totals add up, compare and pass through JSON, both on their own and tied
 * to a day. One idea runs through the cases: a key press count may be absent, and absent differs
 * from zero in sums, in comparisons and in text. Decoding forgives bad members inside a totals
 * object, while a wrong outer shape or an unusable day throws a JsonDecodingError. The forgiving
 * rules are rows of a table, fed one by one to a single parameterised test.
 */
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Coding/JsonError.h"
#include "ActivityModel/Coding/ModelJson.h"
#include "TestSupport/QtPrinters.h"
#include "ModelFixtures.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace stridelog;

namespace {

using stridelog::test::day;

// The name becomes part of the GoogleTest test name, so it must be unique within the table and
// hold only letters, digits and underscores. The json pointer is not owned, so it must point at
// text that outlives the test run, as string literals do.
struct TotalsDecodeCase {
    std::string name;
    const char* json;
    Totals expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as the struct. Without it a failing row would be shown as raw bytes.
void PrintTo(const TotalsDecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TotalsForgivingDecode : public testing::TestWithParam<TotalsDecodeCase> { };

using fixtures::decodeFailure;

} // namespace

TEST(Totals, ZeroKeepsKeyPressesAbsent)
{
    EXPECT_FALSE(Totals::zero().keyPresses.has_value());
    EXPECT_NE(Totals::zero(), Totals(0, {}, 0, 0, 0));
    EXPECT_FALSE((Totals::zero() + Totals::zero()).keyPresses.has_value());
}

TEST(Totals, SumsFieldByFieldAndKeyPressesOnlyWhenCounted)
{
    // An absent count acts as the neutral element: absent plus 5 is 5, not absent, and the sum is
    // absent just when both sides are.
    const struct {
        std::optional<int64_t> a, b, sum;
    } rows[] = {
        { std::nullopt, std::nullopt, std::nullopt },
        { std::nullopt, 5, 5 },
        { 5, std::nullopt, 5 },
        { 3, 4, 7 },
    };
    for (const auto& row : rows) {
        // The fractions are sums of powers of two (1.5 + 2.0 = 3.5, 0.25 + 0.5 = 0.75), so they
        // add without rounding and exact equality can be used.
        Totals a(1.5, { 1, 2, 3 }, 0.25, 1, row.a);
        const Totals b(2.0, { 10, 20, 30 }, 0.5, 2, row.b);
        // Computed before a changes below, so that the result of += can be held against that of +.
        const Totals sum = a + b;
        EXPECT_EQ(sum, Totals(3.5, { 11, 22, 33 }, 0.75, 3, row.sum));
        a += b;
        EXPECT_EQ(a, sum);
    }
}

TEST(Totals, SumsNeverWrapAround)
{
    const int64_t max = std::numeric_limits<int64_t>::max();
    // Counts saturate: max + 1 stays at max, where plain signed addition would be undefined
    // behaviour. The sum of the three click counts inside total() has the same ceiling.
    const Totals big(0, { max, 0, 0 }, 0, max, max);
    const Totals sum = big + Totals(0, { 1, 0, 0 }, 0, 1, 1);
    EXPECT_EQ(sum.clicks.left, max);
    EXPECT_EQ(sum.scrollSessions, max);
    EXPECT_EQ(sum.keyPresses, max);
    EXPECT_EQ((ClickTotals { max, max, max }).total(), max);
}

TEST(Totals, NaNDistanceIsUnequalToItself)
{
    // Comparison follows the floating-point rule that NaN equals nothing, itself included. An
    // equality check on totals holding NaN therefore fails even against a copy.
    const Totals nan(std::numeric_limits<double>::quiet_NaN(), {}, 0, 0);
    EXPECT_NE(nan, nan);
}

TEST(ClickTotals, TotalAndZero)
{
    const ClickTotals clicks { 2, 1, 0 };
    EXPECT_EQ(clicks.total(), 3);
    EXPECT_FALSE(clicks.isZero());
    EXPECT_TRUE(ClickTotals::zero().isZero());
    EXPECT_EQ(clicks + clicks, (ClickTotals { 4, 2, 0 }));
    EXPECT_EQ(ClickCounts::zero(), (ClickCounts { 0, 0, 0 }));
}

TEST(LifetimeTotals, EmptySince)
{
    const LifetimeTotals lifetime = LifetimeTotals::empty(day("2024-03-07"));
    EXPECT_EQ(lifetime.totals, Totals::zero());
    EXPECT_FALSE(lifetime.totals.keyPresses.has_value());
    EXPECT_EQ(lifetime.trackingSince, day("2024-03-07"));
    EXPECT_EQ(lifetime.daysTracked, 0);
}

TEST(Records, EmptinessAndEquality)
{
    EXPECT_TRUE(Records::empty().isEmpty());
    Records week;
    // One record of whichever kind is enough to make the set non-empty.
    week.bestWeek = Records::WeekRecord { day("2024-03-04"), 12.5 };
    EXPECT_FALSE(week.isEmpty());

    Records a;
    a.longestScrollSession = Records::ScrollSessionRecord { day("2024-03-07"), 3.5 };
    Records b = a;
    EXPECT_EQ(a, b);
    b.longestScrollSession->metres = 3.25;
    EXPECT_NE(a, b);
    // Undoes the change to the scroll record, so the last inequality can come from mostKeys alone.
    // A day with zero totals still counts as a record there and differs from having none.
    b = a;
    b.mostKeys = DayTotal { day("2024-03-07"), Totals::zero() };
    EXPECT_NE(a, b);
}

TEST(TotalsJson, EncodesEveryMemberInOrderWithNullKeyPresses)
{
    // With four arguments the key press count is left absent, and the text then spells it as null
    // instead of dropping the member.
    const Totals totals(12.5, { 4, 2, 1 }, 0.75, 3);
    EXPECT_EQ(totals.toJson(),
        QByteArray(R"({"distanceM":12.5,"clicks":{"left":4,"right":2,"other":1},"scrollM":0.75,)"
                   R"("scrollSessions":3,"keyPresses":null})"));
    EXPECT_EQ(Totals::fromJson(totals.toJson()), totals);
    // A counted zero has to come back as zero. If it were written as null, this comparison would
    // fail, because absent and zero are unequal.
    const Totals counted(1, {}, 0, 0, 0);
    EXPECT_EQ(Totals::fromJson(counted.toJson()), counted);
    EXPECT_THROW(Totals(std::numeric_limits<double>::infinity(), {}, 0, 0).toJson(), JsonEncodingError);
}

TEST_P(TotalsForgivingDecode, BadMembersBecomeZeroOrAbsent)
{
    const TotalsDecodeCase& c = GetParam();
    EXPECT_EQ(Totals::fromJson(QByteArrayView(c.json)), c.expected);
}

// A bad count of scroll sessions falls back to 0, a bad key press count to absent. Whether a
// number is an integer depends on its value and not its spelling: 2.0 is read as 2, while 2.5 is
// rejected instead of cut to 2. The value 18446744073709551615 is 2^64 - 1, beyond int64_t, and is
// dropped, not clamped. Clicks are judged member by member, so a good left count survives a bad
// right one.
INSTANTIATE_TEST_SUITE_P(Cases, TotalsForgivingDecode,
    testing::Values(
        TotalsDecodeCase { "NegativesStringsAndMissing",
            R"({"distanceM":-3.5,"scrollM":"2","scrollSessions":-2,"keyPresses":-1})", Totals::zero() },
        TotalsDecodeCase { "EmptyObject", "{}", Totals::zero() },
        TotalsDecodeCase {
            "NullKeyPressesAbsent", R"({"distanceM":1,"keyPresses":null})", Totals(1, {}, 0, 0) },
        TotalsDecodeCase { "ZeroKeyPressesKept", R"({"keyPresses":0})", Totals(0, {}, 0, 0, 0) },
        TotalsDecodeCase {
            "FractionalCountsAreNotIntegers", R"({"scrollSessions":2.5,"keyPresses":7.5})", Totals::zero() },
        TotalsDecodeCase {
            "WholeDoublesAreIntegers", R"({"scrollSessions":2.0,"keyPresses":7.0})", Totals(0, {}, 0, 2, 7) },
        TotalsDecodeCase { "CountBeyondRange", R"({"scrollSessions":1e30,"keyPresses":18446744073709551615})",
            Totals::zero() },
        TotalsDecodeCase { "NegativeZeroBecomesZero", R"({"distanceM":-0.0})", Totals::zero() },
        TotalsDecodeCase { "ClicksNotAnObject", R"({"distanceM":2,"clicks":[1,2,3]})", Totals(2, {}, 0, 0) },
        TotalsDecodeCase { "ClicksMemberByMember", R"({"clicks":{"left":4,"right":-1,"other":"x"}})",
            Totals(0, { 4, 0, 0 }, 0, 0) },
        TotalsDecodeCase { "GoodValuesKept",
            R"({"distanceM":5.25,"clicks":{"left":1,"right":2,"other":3},"scrollM":1,"scrollSessions":4,"keyPresses":9})",
            Totals(5.25, { 1, 2, 3 }, 1, 4, 9) }),
    [](const testing::TestParamInfo<TotalsDecodeCase>& info) { return info.param.name; });

TEST(TotalsJson, NonFiniteNumbersInATreeBecomeZero)
{
    // JSON text cannot spell them (the parser refuses 1e999), but a tree can hold them.
    using jsoncoding::Json;
    Json tree = Json::object();
    tree["distanceM"] = std::numeric_limits<double>::infinity();
    tree["scrollM"] = std::numeric_limits<double>::quiet_NaN();
    tree["keyPresses"] = 4;
    // The good key press count of 4 survives beside two unusable numbers.
    EXPECT_EQ(jsoncoding::decodeTotals(tree, {}), Totals(0, {}, 0, 0, 4));
    EXPECT_EQ(decodeFailure([] { Totals::fromJson(R"({"distanceM":1e999})"); }),
        JsonDecodingError::Kind::dataCorrupted);
}

TEST(TotalsJson, OnlyANonObjectFails)
{
    // The kinds tell the cases apart: null is reported as a missing value, other non-objects as a
    // wrong type.
    EXPECT_EQ(decodeFailure([] { Totals::fromJson("[]"); }), JsonDecodingError::Kind::typeMismatch);
    EXPECT_EQ(decodeFailure([] { Totals::fromJson("null"); }), JsonDecodingError::Kind::valueNotFound);
    EXPECT_EQ(decodeFailure([] { ClickTotals::fromJson("3"); }), JsonDecodingError::Kind::typeMismatch);
    EXPECT_EQ(ClickTotals::fromJson(R"({"left":4,"right":-1})"), (ClickTotals { 4, 0, 0 }));
}

TEST(DayTotalJson, RequiresAValidDayAndTotals)
{
    const DayTotal total { day("2024-03-07"), Totals(1.5, { 1, 0, 0 }, 0, 0, 3) };
    EXPECT_EQ(total.toJson(),
        QByteArray(R"({"day":"2024-03-07","totals":{"distanceM":1.5,"clicks":{"left":1,"right":0,"other":0},)"
                   R"("scrollM":0,"scrollSessions":0,"keyPresses":3}})"));
    EXPECT_EQ(DayTotal::fromJson(total.toJson()), total);

    // Written out by hand because the message is checked as well as the kind. ADD_FAILURE is
    // needed, since a decode that throws nothing would otherwise pass unnoticed. The date
    // 2024-02-30 has the right shape but is not in the calendar.
    try {
        DayTotal::fromJson(R"({"day":"2024-02-30","totals":{}})");
        ADD_FAILURE() << "an invalid day decoded";
    } catch (const JsonDecodingError& error) {
        EXPECT_EQ(error.kind(), JsonDecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.description(), QStringLiteral("Not a day key: 2024-02-30"));
    }
    // Both members are required, so leaving out either one is an error and not a fallback to zero.
    EXPECT_EQ(
        decodeFailure([] { DayTotal::fromJson(R"({"totals":{}})"); }), JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(decodeFailure([] { DayTotal::fromJson(R"({"day":"2024-03-07"})"); }),
        JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(decodeFailure([] { DayTotal::fromJson(R"({"day":"2024-03-07","totals":5})"); }),
        JsonDecodingError::Kind::typeMismatch);
    // The totals inside stay forgiving.
    EXPECT_EQ(DayTotal::fromJson(R"({"day":"2024-03-07","totals":{"distanceM":-1}})").totals, Totals::zero());
}
