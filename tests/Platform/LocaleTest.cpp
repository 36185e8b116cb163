// The locale operations the language settings and the localisation lookup
// build on: reading a folder's language tag, combining a chosen language
// with the system's region, and capitalising by the language's own rules.
#include "Platform/Locale.h"
#include "Platform/Unicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using stridelog::Locale;

struct CombineCase {
    const char* name;
    const char* system;
    const char* chosen;
    const char* expected;
};

class LanguageChoice : public testing::TestWithParam<CombineCase> { };

TEST_P(LanguageChoice, KeepsTheSystemsRegionAndTakesTheChosenLanguage)
{
    const std::optional<Locale> combined
        = Locale(QString::fromLatin1(GetParam().system)).withLanguageOf(Locale::fromLanguageTag(QString::fromLatin1(GetParam().chosen)));
    ASSERT_TRUE(combined.has_value());
    EXPECT_EQ(combined->identifier(), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageChoice,
    testing::Values(CombineCase { "RegionOfTheSystemStays", "en_GB", "de", "de_GB" },
        CombineCase { "ChosenRegionOnlyWhenTheSystemHasNone", "fr", "pt-BR", "pt_BR" },
        CombineCase { "SystemRegionWinsOverTheChosenOne", "en_US", "pt-BR", "pt_US" },
        CombineCase { "ScriptComesWithTheLanguage", "de_DE", "zh-Hant", "zh_Hant_DE" }),
    [](const testing::TestParamInfo<CombineCase>& info) { return std::string(info.param.name); });

TEST(Locale, FolderNamesReadAsLanguageTagsAndBack)
{
    EXPECT_EQ(Locale::fromLanguageTag(QStringLiteral("pt_BR")).identifier(), QStringLiteral("pt_BR"));
    EXPECT_EQ(Locale::fromLanguageTag(QStringLiteral("zh-Hans")).identifier(), QStringLiteral("zh_Hans"));
    EXPECT_EQ(Locale(QStringLiteral("de_DE")).languageTag(), QStringLiteral("de-DE"));
    EXPECT_EQ(Locale(QStringLiteral("sr_Latn_RS")).languageTag(), QStringLiteral("sr-Latn-RS"));
}

TEST(Locale, NamesAndCapitalsFollowTheLanguage)
{
    const Locale german(QStringLiteral("de_DE"));
    EXPECT_EQ(german.languageDisplayName(german), QStringLiteral("Deutsch"));
    EXPECT_EQ(german.regionDisplayName(german), QStringLiteral("Deutschland"));
    EXPECT_EQ(Locale(QStringLiteral("tr_TR")).toUpper(QStringLiteral("i")), QStringLiteral("İ"));
    EXPECT_EQ(Locale(QStringLiteral("en_US")).toUpper(QStringLiteral("i")), QStringLiteral("I"));
}

TEST(Unicode, ClustersAndFoldingTreatUserPerceivedCharactersAsOne)
{
    // e + combining acute, a flag (two regional indicators), a plain letter.
    const QList<stridelog::unicode::Scalars> clusters
        = stridelog::unicode::graphemeClusters(QStringLiteral("e\u0301\U0001F1E9\U0001F1EAx"));
    ASSERT_EQ(clusters.size(), 3);
    EXPECT_EQ(clusters[0].size(), 2u);
    EXPECT_EQ(clusters[1].size(), 2u);
    EXPECT_EQ(stridelog::unicode::normalizedNFKC(QStringLiteral("ﬁ²")), QStringLiteral("fi2"));
    EXPECT_EQ(stridelog::unicode::lowercasedRoot(QStringLiteral("İSTANBUL")), QStringLiteral("i\u0307stanbul"));
    EXPECT_EQ(stridelog::unicode::compareIgnoringCaseAndAccents(QStringLiteral("Éclair"), QStringLiteral("eclair")), 0);
    EXPECT_EQ(stridelog::unicode::compareIgnoringCaseAndAccents(QStringLiteral("Ärger"), QStringLiteral("Zorn")), -1);
}

} // namespace
