// The kit's string table: keys, English defaults, overrides, the host's
// table and the placeholders, as a table of cases.
#include "ORVCoreKitUI/ORVStrings.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The brand used in the lookups; its name is what fills {app}.
ORVBrand atlas()
{
    return ORVBrand(QStringLiteral("Atlas"));
}

// One lookup and its result. Overrides are keyed by the enum, the host's table by the key's text,
// such as "common.done".
struct LookupCase {
    const char* name;
    ORVStringKey key;
    ORVStrings::Values values;
    QHash<ORVStringKey, QString> overrides;
    ORVStrings::Table host;
    QString expected;
};

class ORVStringsLookupTest : public ::testing::TestWithParam<LookupCase> { };

// Builds a table from the row's overrides and host entries, then resolves one key. The order is
// override, host entry, English default, and the placeholders are filled in the text that was
// chosen.
TEST_P(ORVStringsLookupTest, ResolvesAndFills)
{
    const LookupCase& c = GetParam();
    ORVStrings strings(c.overrides);
    strings.setHostTable(std::make_shared<const ORVStrings::Table>(c.host));
    EXPECT_EQ(strings.string(c.key, atlas(), c.values), c.expected);
}

// Empty texts differ by source: an empty override is used as it is, while an empty host entry
// falls back to "Done". A placeholder without a value stays visible, as in "{process} quit
// unexpectedly". {app} comes from the brand even if the values name another, so "Other" is ignored
// and "Atlas" appears. Overrides are filled too: "Back to {app}" gives "Back to Atlas".
INSTANTIATE_TEST_SUITE_P(Cases, ORVStringsLookupTest,
    ::testing::Values(
        LookupCase { "titleWithoutValues", ORVStringKey::crashTitle, {}, {}, {}, QStringLiteral("Atlas quit unexpectedly") },
        LookupCase { "countFilled", ORVStringKey::crashTitleMany, { { QStringLiteral("count"), QStringLiteral("3") } }, {}, {},
            QStringLiteral("Atlas quit unexpectedly 3 times") },
        LookupCase { "teamAndId", ORVStringKey::feedbackSentDetail, { { QStringLiteral("id"), QStringLiteral("R-17") } }, {}, {},
            QStringLiteral("Your message reached the Atlas team. Reference R-17.") },
        LookupCase { "missingValueStays", ORVStringKey::crashTitleProcess, {}, {}, {}, QStringLiteral("{process} quit unexpectedly") },
        LookupCase { "overrideWinsOverHost", ORVStringKey::done, {}, { { ORVStringKey::done, QStringLiteral("OK") } },
            { { QStringLiteral("common.done"), QStringLiteral("Fertig") } }, QStringLiteral("OK") },
        LookupCase { "emptyOverride", ORVStringKey::done, {}, { { ORVStringKey::done, QString() } }, {}, QString() },
        LookupCase { "hostEntry", ORVStringKey::done, {}, {}, { { QStringLiteral("common.done"), QStringLiteral("Fertig") } },
            QStringLiteral("Fertig") },
        LookupCase { "emptyHostEntry", ORVStringKey::done, {}, {}, { { QStringLiteral("common.done"), QString() } }, QStringLiteral("Done") },
        LookupCase { "overrideFilled", ORVStringKey::done, {}, { { ORVStringKey::done, QStringLiteral("Back to {app}") } }, {},
            QStringLiteral("Back to Atlas") },
        LookupCase { "appFromBrandFirst", ORVStringKey::crashTitle, { { QStringLiteral("app"), QStringLiteral("Other") } }, {}, {},
            QStringLiteral("Atlas quit unexpectedly") },
        LookupCase { "asterisksPassThrough", ORVStringKey::feedbackStageHeadline, {}, {}, {}, QStringLiteral("Write to *us.*") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVStringKeyTest, AllCasesInOrderWithUniqueKeys)
{
    const auto& all = ORVStringKeys::allCases();
    // The count and the two ends are fixed here, so adding or removing a key, or changing the
    // first or last one, means updating these lines.
    ASSERT_EQ(all.size(), 123u);
    EXPECT_EQ(all.front(), ORVStringKey::done);
    EXPECT_EQ(all.back(), ORVStringKey::privacySeeUsage);
    QSet<QString> keys;
    for (const ORVStringKey key : all) {
        const QString raw = ORVStringKeys::rawValue(key);
        // Two keys with one text would share a host entry, and the way back from text to key could
        // give just one of them.
        EXPECT_FALSE(keys.contains(raw)) << raw.toStdString();
        keys.insert(raw);
        EXPECT_EQ(ORVStringKeys::fromRawValue(raw), key);
        // The default is the last step of a lookup, so an empty one would leave a blank in the
        // interface.
        EXPECT_FALSE(ORVStringKeys::englishDefault(key).isEmpty()) << raw.toStdString();
    }
}

// A key's text is matched exactly: a capital letter, a trailing space, an unknown ending or an
// empty string gives no key.
TEST(ORVStringKeyTest, RawValuesMatchWholeTextsOnly)
{
    EXPECT_EQ(ORVStringKeys::fromRawValue(QStringLiteral("crash.title")), ORVStringKey::crashTitle);
    for (const char* text : { "Crash.title", "crash.title ", "crash.nothing", "" })
        EXPECT_EQ(ORVStringKeys::fromRawValue(QString::fromLatin1(text)), std::nullopt) << text;
}

// The defaults use the single characters …, —, × and ·, not "..." or "x". englishDefault returns
// the raw text, so {width} and the other placeholders are still in it.
TEST(ORVStringKeyTest, DefaultsKeepTheirTypography)
{
    EXPECT_EQ(ORVStringKeys::englishDefault(ORVStringKey::sending), QStringLiteral("Sending…"));
    EXPECT_EQ(ORVStringKeys::englishDefault(ORVStringKey::crashSentTitle), QStringLiteral("Thank you — report sent"));
    EXPECT_EQ(ORVStringKeys::englishDefault(ORVStringKey::previewImageDetail),
        QStringLiteral("{width} × {height} pixels · {size} · sent exactly as shown"));
}

TEST(ORVStringsTest, StandardHasNoOverridesAndTheKitTableName)
{
    EXPECT_TRUE(ORVStrings::standard().overrides.isEmpty());
    EXPECT_EQ(ORVStrings::standard().tableName, QStringLiteral("ORVCoreKit"));
    // Without a call to setHostTable the pointer is null, which differs from a table with no
    // entries.
    EXPECT_EQ(ORVStrings::standard().hostTable(), nullptr);
}

// The hash of a key equals that of its text under the same seed (7 here), so it does not depend on
// the enum's numeric value.
TEST(ORVStringsTest, OverridesHashByKeyText)
{
    EXPECT_EQ(qHash(ORVStringKey::crashTitle, 7), qHash(QStringLiteral("crash.title"), 7));
}

} // namespace
