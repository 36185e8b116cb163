/*
 * Checks how a month is resolved to a challenge, and how resolved challenges and their results are
 * stored as JSON. ChallengeCatalog::resolve() is run first on the bundled table and then on small
 * tables made with def(), which reach its fallbacks. A month with its own definition uses it;
 * other months borrow one and are marked as an encore. The result tests then write, read back and
 * damage one record at a time to show what decoding accepts.
 */
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ActivityModel/Coding/JsonError.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/DayKeys.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using stridelog::test::month;

using stridelog::test::day;

// Fills in the members that these tests don't vary, with a base target below the stretch target.
// The id is free text and need not agree with year and month, which some tests below rely on.
ChallengeDefinition def(const char* id, int64_t year, int64_t monthNumber, ChallengeMetric metric = ChallengeMetric::pointer,
    std::optional<QString> alternate = std::nullopt)
{
    ChallengeDefinition d;
    d.id = QString::fromLatin1(id);
    d.year = year;
    d.month = monthNumber;
    d.metric = metric;
    d.nameID = QStringLiteral("name");
    d.glyph = QStringLiteral("glyph");
    d.base.value = 1;
    d.stretch.value = 2;
    d.alternateID = std::move(alternate);
    return d;
}

// Returns the error text, so a test can check which member was refused and not just that decoding
// threw. If decoding succeeds, the marker text makes the comparison fail with a readable message.
QString decodeFailure(const QByteArray& json)
{
    try {
        ChallengeResult::fromJson(json);
    } catch (const JsonDecodingError& error) {
        return error.description();
    }
    return QStringLiteral("<decoded>");
}

} // namespace

// For an encore, id and definition differ: definition names the table row that was borrowed, while
// id belongs to the month that was asked for.
struct ResolveCase {
    const char* name;
    const char* month;
    bool keyboardOn;
    const char* id;
    const char* definition;
    bool encore;
    bool alternate;
};

class ResolveBuiltIn : public testing::TestWithParam<ResolveCase> { };

TEST_P(ResolveBuiltIn, WorkedResults)
{
    const auto& c = GetParam();
    const auto resolved = ChallengeCatalog::resolve(month(c.month), c.keyboardOn, ChallengeCatalog::bundled());
    EXPECT_EQ(resolved.id, QString::fromLatin1(c.id));
    EXPECT_EQ(resolved.definition.id, QString::fromLatin1(c.definition));
    EXPECT_EQ(resolved.month, month(c.month)) << "the month passed in, not the definition's";
    EXPECT_EQ(resolved.isEncore, c.encore);
    EXPECT_EQ(resolved.isAlternate, c.alternate);
}

// Take 2028-04 with keys off. No row has that month, so the April row 2027-04 is borrowed; it
// counts keys, so its alternate 2027-04-alt replaces it. The leading 2027-04 becomes 2028-04 and
// -encore is added, giving 2028-04-alt-encore. Turning keys off changes nothing for 2027-03, which
// counts clicks and has no alternate.
INSTANTIATE_TEST_SUITE_P(ChallengeCatalog, ResolveBuiltIn,
    testing::Values(ResolveCase { "ownMonthKeysOn", "2027-03", true, "2027-03", "2027-03", false, false },
        ResolveCase { "ownMonthKeysOff", "2027-03", false, "2027-03", "2027-03", false, false },
        ResolveCase { "keysMonthKeysOn", "2027-04", true, "2027-04", "2027-04", false, false },
        ResolveCase { "keysMonthKeysOff", "2027-04", false, "2027-04-alt", "2027-04-alt", false, true },
        ResolveCase { "septemberKeysOff", "2027-09", false, "2027-09-alt", "2027-09-alt", false, true },
        ResolveCase { "encoreNextYear", "2028-01", true, "2028-01-encore", "2027-01", true, false },
        ResolveCase { "encoreKeysOn", "2028-04", true, "2028-04-encore", "2027-04", true, false },
        ResolveCase { "encoreAlternate", "2028-04", false, "2028-04-alt-encore", "2027-04-alt", true, true },
        ResolveCase { "encoreEarlierYear", "2026-12", false, "2026-12-encore", "2027-12", true, false }),
    [](const auto& info) { return std::string(info.param.name); });

// The order of choice for a month without its own row is the same calendar month in the latest
// year that has it, then the last primary of the table. The year asked for plays no part, so
// 2026-01 takes 2028-01 although 2027-01 is nearer.
TEST(ChallengeCatalogResolve, PrefersTheLatestYearThenAnyYearThenTheLastPrimary)
{
    const std::vector<ChallengeDefinition> table { def("2027-01", 2027, 1), def("2027-02", 2027, 2), def("2028-01", 2028, 1),
        def("2028-03", 2028, 3) };
    EXPECT_EQ(ChallengeCatalog::resolve(month("2029-01"), true, table).definition.id, QStringLiteral("2028-01"));
    EXPECT_EQ(ChallengeCatalog::resolve(month("2026-01"), true, table).definition.id, QStringLiteral("2028-01")) << "latest year, not nearest";
    // 2028 has no February: the last February of the table.
    const auto february = ChallengeCatalog::resolve(month("2029-02"), true, table);
    EXPECT_EQ(february.definition.id, QStringLiteral("2027-02"));
    EXPECT_EQ(february.id, QStringLiteral("2029-02-encore"));
    // No definition has May: the last primary.
    EXPECT_EQ(ChallengeCatalog::resolve(month("2029-05"), true, table).definition.id, QStringLiteral("2028-03"));
}

TEST(ChallengeCatalogResolve, OddTablesAndKeys)
{
    // An alternate that names nothing keeps the keys definition.
    const std::vector<ChallengeDefinition> dangling { def("2027-04", 2027, 4, ChallengeMetric::keys, QStringLiteral("missing")) };
    const auto kept = ChallengeCatalog::resolve(month("2027-04"), false, dangling);
    EXPECT_EQ(kept.definition.id, QStringLiteral("2027-04"));
    EXPECT_FALSE(kept.isAlternate);
    EXPECT_EQ(kept.metric(), ChallengeMetric::keys);

    // An id that does not start with its month text gets the suffix only.
    const std::vector<ChallengeDefinition> named { def("winter", 2027, 1) };
    // Only a leading month text is swapped for the new month. The id winter does not begin with
    // 2027-01, so the result does not show which month it is for; the month member has to tell.
    EXPECT_EQ(ChallengeCatalog::resolve(month("2030-01"), true, named).id, QStringLiteral("winter-encore"));

    // A table of alternates only: every definition is an alternate, no primaries.
    std::vector<ChallengeDefinition> onlyAlternates { def("a", 2027, 1, ChallengeMetric::pointer, QStringLiteral("b")),
        def("b", 2027, 2, ChallengeMetric::pointer, QStringLiteral("a")) };
    const auto last = ChallengeCatalog::resolve(month("2027-01"), true, onlyAlternates);
    EXPECT_EQ(last.definition.id, QStringLiteral("b"));
    EXPECT_TRUE(last.isEncore);

    // A malformed month (reachable only through an unchecked day) matches no
    // month and falls back to the last primary under its own text.
    const auto malformed = ChallengeCatalog::resolve(MonthKey(DayKey()), true, ChallengeCatalog::bundled());
    EXPECT_EQ(malformed.definition.id, QStringLiteral("2027-12"));
    // The leading 2027-12 is replaced by the malformed month's own text, which adds nothing, so
    // only the suffix is left.
    EXPECT_EQ(malformed.id, QStringLiteral("-encore"));
}

// metric() reads the definition that was chosen, so April with keys off reports activeDays and not
// keys.
TEST(ResolvedChallenge, MetricFollowsTheChosenDefinition)
{
    const auto alternate = ChallengeCatalog::resolve(month("2027-04"), false, ChallengeCatalog::bundled());
    EXPECT_EQ(alternate.metric(), ChallengeMetric::activeDays);
    auto other = alternate;
    other.isAlternate = false;
    EXPECT_NE(other, alternate);
    EXPECT_EQ(ResolvedChallenge::fromJson(alternate.toJson()), alternate);
    // The definition is stored inside the resolved challenge, and leaving it out is an error; it
    // is not looked up again from the id.
    EXPECT_THROW(ResolvedChallenge::fromJson(R"({"id":"x","month":"2027-04","isEncore":false,"isAlternate":false})"), JsonDecodingError);
}

TEST(ChallengeResult, JsonLeavesAbsentMembersOut)
{
    // The absent members are the day the stretch target was reached and the detail. Neither
    // appears in the text below, not even as null, and the level is written as the number 1.
    const ChallengeResult result { month("2027-03"), QStringLiteral("2027-03"), ChallengeMetric::clicks, ChallengeLevel::base, day("2027-03-20"),
        std::nullopt, 20000, 50000, 21000.5, 1.05, std::nullopt, false, true };
    const QByteArray json = result.toJson();
    EXPECT_EQ(json,
        QByteArray(R"({"month":"2027-03","challengeID":"2027-03","metric":"clicks","level":1,"baseReachedDay":"2027-03-20",)"
                   R"("targetBase":20000,"targetStretch":50000,"finalValue":21000.5,"finalFraction":1.05,"partial":false,"finalised":true})"));
    EXPECT_EQ(ChallengeResult::fromJson(json), result);

    ChallengeResult none = result;
    // The level stays at base although its day is gone: writing and reading keep the members as
    // they are and don't check one against another.
    none.baseReachedDay.reset();
    EXPECT_FALSE(none.toJson().contains("ReachedDay"));
    EXPECT_EQ(ChallengeResult::fromJson(none.toJson()), none);
}

// The map's metric keys become the member names of a JSON object, spelled as the raw texts.
// QJsonObject lists its keys sorted, which is why clicks comes before pointer here.
TEST(ChallengeResult, MixedDetailIsKeyedByMetric)
{
    const ChallengeResult mixed { month("2027-10"), QStringLiteral("2027-10"), ChallengeMetric::mixed, ChallengeLevel::stretch, day("2027-10-10"),
        day("2027-10-25"), 1, 2, 0, 2.0,
        std::map<ChallengeMetric, double> { { ChallengeMetric::pointer, 25000 }, { ChallengeMetric::scroll, 5000 }, { ChallengeMetric::clicks, 40000 } },
        true, false };
    const QJsonObject detail = QJsonDocument::fromJson(mixed.toJson()).object().value(QStringLiteral("detail")).toObject();
    EXPECT_EQ(detail.keys(), (QStringList { QStringLiteral("clicks"), QStringLiteral("pointer"), QStringLiteral("scroll") }));
    EXPECT_EQ(detail.value(QStringLiteral("pointer")).toDouble(), 25000);
    EXPECT_EQ(ChallengeResult::fromJson(mixed.toJson()), mixed);
}

TEST(ChallengeResult, DecodingIsStrict)
{
    const ChallengeResult result { month("2027-03"), QStringLiteral("2027-03"), ChallengeMetric::clicks, ChallengeLevel::none, std::nullopt,
        std::nullopt, 20000, 50000, 5, 0.00025, std::nullopt, false, true };
    // Starts from a fresh copy of the result each time, so edits don't add up. An undefined value
    // removes the member.
    const auto edited = [&](const char* key, const QJsonValue& value) {
        QJsonObject object = QJsonDocument::fromJson(result.toJson()).object();
        if (value.isUndefined())
            object.remove(QString::fromLatin1(key));
        else
            object.insert(QString::fromLatin1(key), value);
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    };
    // Level 2 is accepted although no reached day is set, so decoding checks each member's range
    // but not whether the members fit together.
    EXPECT_EQ(ChallengeResult::fromJson(edited("level", 2)).level, ChallengeLevel::stretch);
    EXPECT_THROW(ChallengeResult::fromJson(edited("level", 3)), JsonDecodingError);
    EXPECT_THROW(ChallengeResult::fromJson(edited("finalised", QJsonValue::Undefined)), JsonDecodingError);
    EXPECT_THROW(ChallengeResult::fromJson(edited("metric", QStringLiteral("steps"))), JsonDecodingError);
    EXPECT_EQ(decodeFailure(edited("month", QStringLiteral("2027-13"))), QStringLiteral("Not a month key: 2027-13"));
    // The text has the right shape, but February has no day 30, so the calendar date is checked
    // and not only the format. The message repeats the refused text.
    EXPECT_EQ(decodeFailure(edited("stretchReachedDay", QStringLiteral("2027-02-30"))), QStringLiteral("Not a day key: 2027-02-30"));
    // A null detail reads as absent, so it equals the original, which has none.
    EXPECT_EQ(ChallengeResult::fromJson(edited("detail", QJsonValue::Null)), result);
    EXPECT_EQ(ChallengeResult::fromJson(edited("finalValue", -4)).finalValue, -4) << "nothing is clamped on reading";
}
