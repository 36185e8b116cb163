/*
 * Checks the bundled badge table, the filter that hides key badges, and the JSON forms of a badge
 * and of the whole catalogue. Rules that hold for the full table are tested by loops, and a few
 * rows are then compared in full. The enum tests fix the raw texts that the JSON uses, so a
 * renamed text shows up both there and in the decoding tests. A badge's own JSON keeps its field
 * order, while the export sorts the keys, and BadgeDefinition::fromJson() has to read both.
 */
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "ActivityModel/Coding/JsonError.h"
#include "TestSupport/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

using namespace stridelog;

// Changing the number of badges means updating several counts together: the table size, the
// per-category map, the visible count and the export size. The category counts 14, 10, 8, 7, 9, 7,
// 5 and 5 add up to the 65 rows.
TEST(BadgeCatalog, TableInvariants)
{
    const auto& table = BadgeCatalog::bundled();
    ASSERT_EQ(table.size(), 65u);

    QSet<QString> ids;
    std::map<BadgeCategory, int> perCategory;
    int keyboardOnly = 0, secret = 0;
    for (const auto& d : table) {
        EXPECT_FALSE(ids.contains(d.id)) << d.id.toStdString();
        ids.insert(d.id);
        ++perCategory[d.category];
        // Only key badges need key counting, and all of them do.
        EXPECT_EQ(d.keyboardOnly, d.category == BadgeCategory::keys) << d.id.toStdString();
        // Only the monthly badges cannot be awarded retroactively.
        EXPECT_EQ(d.retroactive, d.category != BadgeCategory::monthly) << d.id.toStdString();
        // Zero is refused as well as negative values; fractions such as 0.25 are allowed.
        EXPECT_GT(d.threshold, 0) << d.id.toStdString();
        // The flags are bools, so adding them counts the rows where they are set.
        keyboardOnly += d.keyboardOnly;
        secret += d.secret;
    }
    EXPECT_EQ(keyboardOnly, 7);
    EXPECT_EQ(secret, 3);
    const std::map<BadgeCategory, int> expected { { BadgeCategory::distance, 14 }, { BadgeCategory::clicks, 10 },
        { BadgeCategory::scroll, 8 }, { BadgeCategory::keys, 7 }, { BadgeCategory::habits, 9 }, { BadgeCategory::explorer, 7 },
        { BadgeCategory::lifetime, 5 }, { BadgeCategory::monthly, 5 } };
    EXPECT_EQ(perCategory, expected);

    // Categories appear in one block each, in case order.
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LE(table[i - 1].category, table[i].category) << table[i].id.toStdString();

    // Every definition on a metric uses that metric's unit.
    std::map<BadgeMetric, BadgeUnit> unitOfMetric;
    for (const auto& d : table) {
        // emplace() leaves an existing entry alone, so the first badge on a metric sets its unit
        // and each later badge on that metric is compared with it.
        const auto [it, inserted] = unitOfMetric.emplace(d.metric, d.unit);
        EXPECT_EQ(it->second, d.unit) << d.id.toStdString();
    }
    // BadgeMetric has 24 cases, as the enum test below checks, so 24 entries here mean that no
    // metric is left without a badge.
    EXPECT_EQ(unitOfMetric.size(), 24u) << "every metric is used by some badge";
}

TEST(BadgeCatalog, SampledRows)
{
    const auto& table = BadgeCatalog::bundled();
    EXPECT_EQ(table.front().id, QStringLiteral("dist-10m"));
    EXPECT_EQ(table.back().id, QStringLiteral("month-12"));
    // Rows are picked by position, so a badge inserted earlier moves them: 14 distance badges fill
    // 0 to 13, clicks start at 14, and 21 is the eighth of those. The three closing flags are
    // retroactive, keyboardOnly and secret, which is not the order the JSON uses; this badge is a
    // secret one.
    EXPECT_EQ(table[21], (BadgeDefinition { QStringLiteral("click-other-1"), BadgeCategory::clicks, BadgeMetric::clicksOtherLifetime, 1,
                             BadgeUnit::count, BadgeTier::spark, true, false, true }));
    EXPECT_EQ(table[12], (BadgeDefinition { QStringLiteral("dist-384km"), BadgeCategory::distance, BadgeMetric::pointerLifetime, 384400,
                             BadgeUnit::metres, BadgeTier::legend, true, false, false }));
    EXPECT_EQ(table[53], (BadgeDefinition { QStringLiteral("explore-cover-all"), BadgeCategory::explorer, BadgeMetric::heatCover30d, 1,
                             BadgeUnit::fraction, BadgeTier::seasoned, true, false, false }));
    EXPECT_EQ(table[61], (BadgeDefinition { QStringLiteral("month-stretch"), BadgeCategory::monthly, BadgeMetric::monthStretch, 1,
                             BadgeUnit::months, BadgeTier::seasoned, false, false, false }));

    // The threshold is counted in the badge's unit, so this one needs 7 days; the 1km in the id is
    // not the threshold.
    const auto kmRun = BadgeCatalog::definition(u"habit-row-7-1km");
    ASSERT_TRUE(kmRun.has_value());
    EXPECT_EQ(kmRun->category, BadgeCategory::habits);
    EXPECT_EQ(kmRun->metric, BadgeMetric::kmRun);
    EXPECT_EQ(kmRun->threshold, 7);
    EXPECT_EQ(kmRun->unit, BadgeUnit::days);
    EXPECT_EQ(kmRun->tier, BadgeTier::seasoned);
    // Ids match exactly, including case, and an unknown or empty id gives no value instead of an
    // error.
    EXPECT_FALSE(BadgeCatalog::definition(u"DIST-10M").has_value());
    EXPECT_FALSE(BadgeCatalog::definition(u"").has_value());
}

// With keys off, the 7 key badges drop out of 65 and leave 58. The first six ids show that the
// rest keep their table order; with keys on, the result equals the whole table.
TEST(BadgeCatalog, VisibleHidesKeyBadgesWhileKeysAreOff)
{
    const auto off = BadgeCatalog::visible(false);
    ASSERT_EQ(off.size(), 58u);
    const QStringList firstSix { QStringLiteral("dist-10m"), QStringLiteral("dist-50m"), QStringLiteral("dist-100m"), QStringLiteral("dist-330m"),
        QStringLiteral("dist-1km"), QStringLiteral("dist-day-1km") };
    for (int i = 0; i < firstSix.size(); ++i)
        EXPECT_EQ(off[static_cast<size_t>(i)].id, firstSix[i]);
    for (const auto& d : off)
        EXPECT_FALSE(d.id.startsWith(QLatin1StringView("keys-"))) << d.id.toStdString();
    EXPECT_EQ(BadgeCatalog::visible(true), BadgeCatalog::bundled());
}

TEST(BadgeEnums, RawTextsAndTiers)
{
    EXPECT_EQ(rawValue(BadgeUnit::metres), QStringLiteral("m"));
    // Raw texts are separate from the enumerator names and can differ widely from them, so
    // renaming an enumerator must not change its text. Reading accepts the raw text only:
    // pointerLifetime, the name in the code, is not found.
    EXPECT_EQ(rawValue(BadgeMetric::firstDay), QStringLiteral("days_with_data_complete"));
    EXPECT_FALSE(fromRawValue<BadgeMetric>(u"pointerLifetime").has_value());
    EXPECT_EQ(fromRawValue<BadgeMetric>(u"pointer_m_lifetime"), BadgeMetric::pointerLifetime);
    EXPECT_EQ(rank(BadgeTier::spark), 1);
    EXPECT_EQ(rank(BadgeTier::legend), 4);
    EXPECT_LT(BadgeTier::spark, BadgeTier::steady);
    EXPECT_LT(BadgeTier::steady, BadgeTier::seasoned);
    EXPECT_LT(BadgeTier::seasoned, BadgeTier::legend);
    EXPECT_EQ(allCases<BadgeMetric>().size(), 24u);
    EXPECT_EQ(allCases<BadgeCategory>().back(), BadgeCategory::monthly);
}

TEST(BadgeCatalog, ExportListsEveryDefinitionWithSortedKeys)
{
    const QByteArray json = BadgeCatalog::exportJSON();
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.object().keys(), QStringList { QStringLiteral("badges") });
    const QJsonArray badges = doc.object().value(QStringLiteral("badges")).toArray();
    ASSERT_EQ(badges.size(), 65);
    // Each exported object is read back and compared with the table row at the same index, which
    // checks content and order together.
    for (int i = 0; i < badges.size(); ++i)
        EXPECT_EQ(BadgeDefinition::fromJson(QJsonDocument(badges[i].toObject()).toJson()), BadgeCatalog::bundled()[static_cast<size_t>(i)]);

    // Key order as written, not as a parser sorts it.
    const qsizetype first = json.indexOf("\"explore-cover-25\"");
    ASSERT_GT(first, 0);
    // The badge's object is cut out of the raw text: back from its id to the nearest opening
    // brace, then forward to the next closing one. This works only while a badge holds no nested
    // object.
    const qsizetype objectStart = json.lastIndexOf('{', first);
    const QByteArray object = json.mid(objectStart, json.indexOf('}', first) - objectStart);
    qsizetype last = -1;
    // Each key must be found further on than the one before. A missing key gives -1, which fails
    // even for the first key because last also starts at -1.
    for (const char* key : { "\"category\"", "\"id\"", "\"keyboardOnly\"", "\"metric\"", "\"retroactive\"", "\"secret\"", "\"threshold\"", "\"tier\"", "\"unit\"" }) {
        const qsizetype at = object.indexOf(key);
        EXPECT_GT(at, last) << key;
        last = at;
    }
    EXPECT_TRUE(object.contains("0.25"));
    // Either spacing before the colon is accepted. The comma matters: it rules out 10.0 as well as
    // longer numbers such as 100.
    EXPECT_TRUE(json.contains("\"threshold\" : 10,") || json.contains("\"threshold\": 10,")) << "a whole threshold is written without a fraction";
    EXPECT_TRUE(json.contains('\n')) << "pretty-printed";
}

TEST(BadgeDefinition, JsonKeepsFieldOrderAndRequiresEveryMember)
{
    const auto d = *BadgeCatalog::definition(u"explore-cover-25");
    EXPECT_EQ(d.toJson(),
        QByteArray(R"({"id":"explore-cover-25","category":"explorer","metric":"heat_cover_day","threshold":0.25,"unit":"fraction","tier":"spark","retroactive":true,"secret":false,"keyboardOnly":false})"));
    EXPECT_EQ(BadgeDefinition::fromJson(d.toJson()), d);

    // QJsonObject sorts its keys, so the edited text is in a different order from toJson().
    // Decoding therefore has to fail because of the missing member, which is not quietly read as
    // false.
    QJsonObject noSecret = QJsonDocument::fromJson(d.toJson()).object();
    noSecret.remove(QStringLiteral("secret"));
    EXPECT_THROW(BadgeDefinition::fromJson(QJsonDocument(noSecret).toJson()), JsonDecodingError);
    QJsonObject badTier = QJsonDocument::fromJson(d.toJson()).object();
    badTier.insert(QStringLiteral("tier"), QStringLiteral("gold"));
    EXPECT_THROW(BadgeDefinition::fromJson(QJsonDocument(badTier).toJson()), JsonDecodingError);
}
