/*
 * Checks the bundled challenge table, the lookups and names built on it, and the JSON form of a
 * definition. The table holds twelve primaries, one for each month, and two alternates that stand
 * in for key challenges. The first test ties the rows together by rule, so later tests can sample
 * single rows. Month keys, raw enum values and JSON decoding are then tried with input that has to
 * be refused.
 */
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "ActivityModel/Coding/JsonError.h"
#include "TestSupport/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace stridelog;
using M = ChallengeMetric;

TEST(ChallengeCatalog, TableInvariants)
{
    const auto& table = ChallengeCatalog::bundled();
    ASSERT_EQ(table.size(), 14u);
    // Addresses are compared, so bundled() must return the 2027 table itself and not an equal
    // copy.
    EXPECT_EQ(&table, &ChallengeCatalog::year2027());
    EXPECT_EQ(ChallengeCatalog::years(table), std::vector<int64_t> { 2027 });

    const auto primaries = ChallengeCatalog::primaries(table);
    ASSERT_EQ(primaries.size(), 12u);
    // Primaries must come out in month order, with the plain month text as their id: index 0 is
    // month 1 and 2027-01.
    for (size_t i = 0; i < primaries.size(); ++i) {
        EXPECT_EQ(primaries[i].month, static_cast<int64_t>(i + 1));
        EXPECT_EQ(primaries[i].id, primaries[i].monthText());
    }
    for (const auto& d : table) {
        EXPECT_EQ(d.year, 2027);
        // Strictly less, so reaching the base target can't also reach the stretch target.
        EXPECT_LT(d.base.value, d.stretch.value) << d.id.toStdString();
        EXPECT_TRUE(d.id.startsWith(d.monthText())) << d.id.toStdString();
        // Only key challenges have keyboard-free alternates, and those never count keys.
        EXPECT_EQ(d.alternateID.has_value(), d.metric == M::keys) << d.id.toStdString();
        if (d.alternateID) {
            // The alternate has to be found in the same table, because alternateID is only text
            // and nothing else here links the two rows. It must share the month and add -alt to
            // the id, as 2027-04-alt does for 2027-04.
            const auto alternate = ChallengeCatalog::definition(*d.alternateID, table);
            ASSERT_TRUE(alternate.has_value());
            EXPECT_NE(alternate->metric, M::keys);
            EXPECT_EQ(alternate->month, d.month);
            EXPECT_EQ(alternate->id, d.id + QStringLiteral("-alt"));
        }
        // The extra target members depend on the metric: a daily minimum belongs to activeDays
        // alone, and parts belong to mixed alone.
        EXPECT_EQ(d.base.activeDayMinimumM.has_value(), d.metric == M::activeDays) << d.id.toStdString();
        EXPECT_EQ(d.base.parts.has_value(), d.metric == M::mixed) << d.id.toStdString();
        // Stops must lie strictly further along, so no two share a distance. A route with one stop
        // passes, as there is no pair to compare.
        if (d.route) {
            for (size_t i = 1; i < d.route->size(); ++i)
                EXPECT_LT((*d.route)[i - 1].atM, (*d.route)[i].atM) << d.id.toStdString();
        }
        EXPECT_TRUE(ChallengeCatalog::englishName(d.nameID).has_value()) << d.nameID.toStdString();
        if (d.stretchNameID) {
            EXPECT_TRUE(ChallengeCatalog::englishName(*d.stretchNameID).has_value()) << d.stretchNameID->toStdString();
        }
    }
}

// monthKey() is built from year and month, not from the id: the alternate's id ends in -alt and
// still gives 2027-04.
TEST(ChallengeCatalog, MonthKeyIsAbsentWhereTheTextIsNoMonth)
{
    const auto alternate = ChallengeCatalog::definition(u"2027-04-alt", ChallengeCatalog::bundled());
    ASSERT_TRUE(alternate.has_value());
    EXPECT_EQ(alternate->monthKey(), MonthKey::fromString(u"2027-04"));

    struct Case {
        int64_t year;
        int64_t month;
        const char* key; // nullptr: absent
    };
    // The text has four digits for the year and two for the month, so year 7 is padded to 0007 and
    // year 0 is accepted. Year 12345 needs a fifth digit and -1 a sign, so neither gives a key,
    // and months outside 1 to 12 give none either.
    const Case cases[] = {
        { 2027, 12, "2027-12" },
        { 7, 1, "0007-01" },
        { 0, 1, "0000-01" },
        { 2027, 13, nullptr },
        { 2027, 0, nullptr },
        { 2027, -1, nullptr },
        { 12345, 1, nullptr },
        { -1, 1, nullptr },
    };
    for (const auto& c : cases) {
        ChallengeDefinition d;
        d.id = QStringLiteral("x");
        d.year = c.year;
        d.month = c.month;
        const auto key = d.monthKey();
        if (c.key) {
            ASSERT_TRUE(key.has_value()) << c.year << "-" << c.month;
            EXPECT_EQ(key->string(), QString::fromLatin1(c.key));
        } else {
            EXPECT_FALSE(key.has_value()) << c.year << "-" << c.month << " gave " << key->string().toStdString();
        }
    }
}

TEST(ChallengeCatalog, SampledRows)
{
    const auto& table = ChallengeCatalog::bundled();
    const auto fourteenDays = ChallengeCatalog::definition(u"2027-04-alt", table);
    ASSERT_TRUE(fourteenDays.has_value());
    EXPECT_EQ(fourteenDays->metric, M::activeDays);
    // The members are value, parts and daily minimum: 14 active days, no parts, and 500 as the
    // minimum for a day. The stretch target raises only the number of days, to 21.
    EXPECT_EQ(fourteenDays->base, (ChallengeTarget { 14, std::nullopt, 500.0 }));
    EXPECT_EQ(fourteenDays->stretch, (ChallengeTarget { 21, std::nullopt, 500.0 }));
    EXPECT_EQ(fourteenDays->board, QStringLiteral("clicks"));
    EXPECT_EQ(fourteenDays->monthText(), QStringLiteral("2027-04"));

    const auto mixed = ChallengeCatalog::definition(u"2027-10", table);
    ASSERT_TRUE(mixed.has_value());
    // A mixed target carries one amount for each metric in its parts, and the order of the parts
    // counts in the comparison.
    EXPECT_EQ(mixed->stretch,
        (ChallengeTarget { 2, std::vector<ChallengePart> { { M::pointer, 24000 }, { M::scroll, 4800 }, { M::clicks, 36000 } }, std::nullopt }));
    EXPECT_FALSE(mixed->board.has_value());

    const auto june = ChallengeCatalog::definition(u"2027-06", table);
    ASSERT_TRUE(june.has_value() && june->route.has_value());
    ASSERT_EQ(june->route->size(), 5u);
    EXPECT_EQ(june->route->at(2), (ChallengeStop { 1085, QStringLiteral("snowdon") }));
    EXPECT_EQ(june->stretch.value, 5895);

    EXPECT_TRUE(ChallengeCatalog::definition(u"2027-09-alt", table).has_value());
    // Encore ids never appear in the table; ChallengeCatalog::resolve() makes them up for a month
    // that has no definition of its own.
    EXPECT_FALSE(ChallengeCatalog::definition(u"2028-01-encore", table).has_value());
    EXPECT_EQ(table[12].nameID, QStringLiteral("lakeAnnecy"));
    EXPECT_EQ(table.back().glyph, QStringLiteral("mountain.2"));
}

// The metric picks the prefix, so names of key challenges sit under keyboard. and the others
// don't. englishName() takes the bare name id, not the full copy key.
TEST(ChallengeCatalog, NameCopyKeys)
{
    EXPECT_EQ(ChallengeCatalog::nameCopyKey(M::keys, QStringLiteral("keys100k")), QStringLiteral("keyboard.challenge.name.keys100k"));
    EXPECT_EQ(ChallengeCatalog::nameCopyKey(M::pointer, QStringLiteral("gibraltar")), QStringLiteral("challenge.name.gibraltar"));
    EXPECT_EQ(ChallengeCatalog::englishName(u"twoBurjKhalifas"), QStringLiteral("Two Burj Khalifas, stacked"));
    EXPECT_FALSE(ChallengeCatalog::englishName(u"spain").has_value()) << "route stops have no catalogue text";
}

TEST(ChallengeEnums, RawValues)
{
    EXPECT_EQ(fromRawValue<M>(u"activeDays"), M::activeDays);
    EXPECT_FALSE(fromRawValue<M>(u"ActiveDays").has_value());
    // Levels are stored as numbers, and those outside the known range give no value instead of
    // being moved to the nearest level.
    EXPECT_EQ(challengeLevelFromRaw(2), ChallengeLevel::stretch);
    EXPECT_FALSE(challengeLevelFromRaw(3).has_value());
    EXPECT_FALSE(challengeLevelFromRaw(-1).has_value());
    EXPECT_LT(ChallengeLevel::none, ChallengeLevel::base);
    EXPECT_LT(ChallengeLevel::base, ChallengeLevel::stretch);
}

TEST(ChallengeDefinition, JsonLeavesAbsentOptionalsOutAndRoundTrips)
{
    // Running over the whole table covers the forms a definition can take, including routes,
    // parts, daily minimums and alternates.
    for (const auto& d : ChallengeCatalog::bundled())
        EXPECT_EQ(ChallengeDefinition::fromJson(d.toJson()), d) << d.id.toStdString();

    const auto march = *ChallengeCatalog::definition(u"2027-03", ChallengeCatalog::bundled());
    EXPECT_EQ(march.toJson(),
        QByteArray(R"({"id":"2027-03","year":2027,"month":3,"metric":"clicks","nameID":"twentyThousandClicks","glyph":"cursorarrow.click",)"
                   R"("base":{"value":20000},"stretch":{"value":50000},"board":"clicks"})"));

    // Absent members are left out on writing, but an explicit null is accepted on reading and
    // means the same as absent. Required members such as glyph have no such leeway.
    QJsonObject withNulls = QJsonDocument::fromJson(march.toJson()).object();
    withNulls.insert(QStringLiteral("alternateID"), QJsonValue::Null);
    withNulls.insert(QStringLiteral("route"), QJsonValue::Null);
    EXPECT_EQ(ChallengeDefinition::fromJson(QJsonDocument(withNulls).toJson()), march);

    QJsonObject noGlyph = QJsonDocument::fromJson(march.toJson()).object();
    noGlyph.remove(QStringLiteral("glyph"));
    EXPECT_THROW(ChallengeDefinition::fromJson(QJsonDocument(noGlyph).toJson()), JsonDecodingError);
    QJsonObject badMetric = QJsonDocument::fromJson(march.toJson()).object();
    badMetric.insert(QStringLiteral("metric"), QStringLiteral("steps"));
    EXPECT_THROW(ChallengeDefinition::fromJson(QJsonDocument(badMetric).toJson()), JsonDecodingError);
}
