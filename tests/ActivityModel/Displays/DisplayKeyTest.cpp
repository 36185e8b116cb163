/*
 * Checks how a display gets a stable text key and how that key is read back. Identification tries
 * a cleaned-up UUID first, then the vendor, model and serial numbers, and finally the pixel size,
 * and the prefix of the resulting text records which form was used. Kind, equality, order, hash
 * and JSON all work on that text alone. A key read from JSON is therefore accepted whatever it
 * says, and an unfamiliar form simply has the kind unknown.
 */
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Coding/ModelJson.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <QHash>

#include <limits>
#include <string>

using namespace stridelog;

namespace {

using stridelog::test::kNaN;

// Inputs for one identification and the full key text expected. An absent UUID and an empty one
// are separate cases, although both must move on to the next form.
struct IdentifyCase {
    std::string name;
    std::optional<QString> uuid;
    std::uint32_t vendor, model, serial;
    QSizeF pixels;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Failures then show the case name in place of a dump of the members.
void PrintTo(const IdentifyCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplayKeyIdentify : public testing::TestWithParam<IdentifyCase> { };

} // namespace

// Arguments go in the order in which the forms are preferred: UUID, then the three numbers, then
// the pixel size.
TEST_P(DisplayKeyIdentify, PicksTheFirstUsableForm)
{
    const IdentifyCase& c = GetParam();
    EXPECT_EQ(DisplayKey::identify(c.uuid, c.vendor, c.model, c.serial, c.pixels).string, c.expected);
}

// A UUID is trimmed of Unicode blanks and line breaks and upper-cased with full mapping, so ß
// becomes SS. It is refused when it is empty or still holds a comma, a quote or a line break, even
// if a combining mark follows the comma or quote. One non-zero number is enough for the vms form
// (0-0-7); with three zeros the pixel size is used.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayKeyIdentify,
    testing::Values(IdentifyCase { "TrimmedAndUpperCasedUuidWins", QStringLiteral("  3c9b-a0e4  "), 1552,
                        41011, 9, { 2560, 1600 }, QStringLiteral("uuid:3C9B-A0E4") },
        IdentifyCase { "UnicodeBlanksAndBreaksTrimmed", QString::fromUtf8("\u3000\t\u2028ab\u00A0\u0085\r\n"),
            0, 0, 0, { 1, 1 }, QStringLiteral("uuid:AB") },
        IdentifyCase { "FullCaseMappingIndependentOfLanguage", QString::fromUtf8("stra\u00dfe-i"), 0, 0, 0,
            { 1, 1 }, QStringLiteral("uuid:STRASSE-I") },
        IdentifyCase { "NoUuidUsesVms", std::nullopt, 1552, 41011, 0, { 2560, 1600 },
            QStringLiteral("vms:1552-41011-0") },
        IdentifyCase { "EmptyUuid", QString(), 0, 0, 7, { 2560, 1600 }, QStringLiteral("vms:0-0-7") },
        IdentifyCase {
            "BlankUuid", QStringLiteral("   "), 0, 0, 7, { 2560, 1600 }, QStringLiteral("vms:0-0-7") },
        IdentifyCase {
            "UuidWithComma", QStringLiteral("ab,cd"), 0, 0, 7, { 2560, 1600 }, QStringLiteral("vms:0-0-7") },
        IdentifyCase {
            "UuidWithQuote", QStringLiteral("ab\"cd"), 0, 0, 7, { 2560, 1600 }, QStringLiteral("vms:0-0-7") },
        IdentifyCase { "UuidWithInnerLineBreak", QStringLiteral("ab\ncd"), 0, 0, 7, { 2560, 1600 },
            QStringLiteral("vms:0-0-7") },
        IdentifyCase { "UuidWithInnerCrLf", QStringLiteral("ab\r\ncd"), 0, 0, 7, { 2560, 1600 },
            QStringLiteral("vms:0-0-7") },
        IdentifyCase { "UuidWithCombiningMarkAfterComma", QString::fromUtf8("ab,\u0301cd"), 0, 0, 7,
            { 2560, 1600 }, QStringLiteral("vms:0-0-7") },
        IdentifyCase { "UuidWithCombiningMarkAfterQuote", QString::fromUtf8("ab\"\u20DDcd"), 0, 0, 7,
            { 2560, 1600 }, QStringLiteral("vms:0-0-7") },
        IdentifyCase { "UuidWithCombiningMarksElsewhereIsKept", QString::fromUtf8("e\u0301-1"), 0, 0, 7,
            { 2560, 1600 }, QString::fromUtf8("uuid:E\u0301-1") },
        IdentifyCase { "UuidWithInnerParagraphSeparator", QString::fromUtf8("ab\u2029cd"), 0, 0, 0,
            { 2560, 1600 }, QStringLiteral("geo:2560x1600") },
        IdentifyCase {
            "MaximalVms", std::nullopt, 4294967295u, 0, 1, { 0, 0 }, QStringLiteral("vms:4294967295-0-1") },
        IdentifyCase { "NothingUsableGivesGeo", QStringLiteral(","), 0, 0, 0, { 2560, 1600 },
            QStringLiteral("geo:2560x1600") }),
    [](const testing::TestParamInfo<IdentifyCase>& info) { return info.param.name; });

// 2559.5 rounds up to 2560 and 1599.4 down to 1599. NaN, infinity and negative sizes become 0, and
// -0.4 must not appear as "-0".
TEST(DisplayKey, GeoRoundsHalfAwayFromZeroAndClampsBadValues)
{
    EXPECT_EQ(DisplayKey::geo({ 2559.5, 1599.4 }).string, QStringLiteral("geo:2560x1599"));
    EXPECT_EQ(DisplayKey::geo({ kNaN, -3 }).string, QStringLiteral("geo:0x0"));
    EXPECT_EQ(
        DisplayKey::geo({ std::numeric_limits<double>::infinity(), -0.4 }).string, QStringLiteral("geo:0x0"));
}

// This factory only upper-cases and adds the prefix; the blank and the comma survive. Trimming and
// refusing unusable text happen in identify, so callers with raw input should go through that.
TEST(DisplayKey, UuidNeitherTrimsNorChecks)
{
    EXPECT_EQ(DisplayKey::uuid(QStringLiteral(" a,b")).string, QStringLiteral("uuid: A,B"));
}

// The colon belongs to the prefix: "vms" alone is unknown, and so is an upper-case "UUID:". What
// follows the prefix plays no part in the kind.
TEST(DisplayKey, KindByCaseSensitivePrefix)
{
    const std::pair<QString, DisplayKey::Kind> rows[] = {
        { QStringLiteral("uuid:ABC"), DisplayKey::Kind::uuid },
        { QStringLiteral("vms:1-2-3"), DisplayKey::Kind::vms },
        { QStringLiteral("geo:1x1"), DisplayKey::Kind::geo },
        { QStringLiteral("UUID:ABC"), DisplayKey::Kind::unknown },
        { QStringLiteral("vms"), DisplayKey::Kind::unknown },
        { QString(), DisplayKey::Kind::unknown },
    };
    for (const auto& [text, kind] : rows)
        EXPECT_EQ(DisplayKey(text).kind(), kind) << text.toStdString();
    // Each kind must survive the trip through its raw text, so a newly added kind is covered
    // without touching the test.
    for (const DisplayKey::Kind kind : allCases<DisplayKey::Kind>())
        EXPECT_EQ(fromRawValue<DisplayKey::Kind>(rawValue(kind)), kind);
    EXPECT_FALSE(fromRawValue<DisplayKey::Kind>(u"UUID").has_value());
}

// Equal keys must hash alike for both qHash and std::hash, or lookups in Qt and standard hash
// containers would miss them. The order is that of the text, so "geo" sorts before "uuid".
TEST(DisplayKey, EqualityOrderAndHashAreByText)
{
    const DisplayKey a(QStringLiteral("geo:1x1"));
    const DisplayKey b(QStringLiteral("uuid:A"));
    EXPECT_EQ(a, DisplayKey(QStringLiteral("geo:1x1")));
    EXPECT_LT(a, b);
    EXPECT_EQ(qHash(a), qHash(DisplayKey(QStringLiteral("geo:1x1"))));
    EXPECT_EQ(std::hash<DisplayKey>()(b), std::hash<DisplayKey>()(DisplayKey(QStringLiteral("uuid:A"))));
    EXPECT_EQ(a.description(), QStringLiteral("geo:1x1"));
}

// A key is written as a bare JSON string, not as an object. Decoding checks only that the value is
// a string; its content, even an empty one, is kept as it is.
TEST(DisplayKeyJson, AnyStringIsAKeyAndOtherTypesFail)
{
    using namespace stridelog::jsoncoding;
    EXPECT_EQ(dump(encodeTree(DisplayKey(QStringLiteral("uuid:A,B")))), QByteArray(R"("uuid:A,B")"));
    EXPECT_EQ(decodeDisplayKey(parse("\"not a key form\""), {}).string, QStringLiteral("not a key form"));
    EXPECT_EQ(decodeDisplayKey(parse("\"\""), {}).kind(), DisplayKey::Kind::unknown);
    // Written as try and catch because the kind of the error is checked too. The ADD_FAILURE line
    // reports a decode that did not throw.
    try {
        decodeDisplayKey(parse("42"), {});
        ADD_FAILURE() << "a number decoded as a display key";
    } catch (const JsonDecodingError& error) {
        EXPECT_EQ(error.kind(), JsonDecodingError::Kind::typeMismatch);
    }
}
