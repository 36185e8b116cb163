// The locale operations the language settings and the localisation lookup
// build on: reading a folder's language tag, combining a chosen language
// with the system's region, capitalising by the language's own rules, and
// the week start of the desktop's date locale.
#include "Platform/Calendar.h"
#include "Platform/DesktopLocale.h"
#include "Platform/Locale.h"
#include "Platform/Unicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using stridelog::Locale;

// The two input columns go through different readers: `system` into the Locale constructor,
// `chosen` into `fromLanguageTag`. The expected column is the underscore form that `identifier()`
// gives.
struct CombineCase {
    const char* name;
    const char* system;
    const char* chosen;
    const char* expected;
};

class LanguageChoice : public testing::TestWithParam<CombineCase> { };

TEST_P(LanguageChoice, KeepsTheSystemsRegionAndTakesTheChosenLanguage)
{
    // The receiver gives the region and the argument gives the language with its script, so the
    // order of the two matters: en_US taking the language of pt-BR is pt_US, while the reverse
    // would be en_BR.
    const std::optional<Locale> combined
        = Locale(QString::fromLatin1(GetParam().system)).withLanguageOf(Locale::fromLanguageTag(QString::fromLatin1(GetParam().chosen)));
    // The lines below dereference the optional, so an empty result has to end the test here.
    ASSERT_TRUE(combined.has_value());
    EXPECT_EQ(combined->identifier(), QString::fromLatin1(GetParam().expected));
}

// Each row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageChoice,
    testing::Values(CombineCase { "RegionOfTheSystemStays", "en_GB", "de", "de_GB" },
        CombineCase { "ChosenRegionOnlyWhenTheSystemHasNone", "fr", "pt-BR", "pt_BR" },
        CombineCase { "SystemRegionWinsOverTheChosenOne", "en_US", "pt-BR", "pt_US" },
        CombineCase { "ScriptComesWithTheLanguage", "de_DE", "zh-Hant", "zh_Hant_DE" }),
    [](const testing::TestParamInfo<CombineCase>& info) { return std::string(info.param.name); });

TEST(Locale, FolderNamesReadAsLanguageTagsAndBack)
{
    // Either separator is read, underscore or hyphen, while `identifier()` writes underscores and
    // `languageTag()` hyphens.
    EXPECT_EQ(Locale::fromLanguageTag(QStringLiteral("pt_BR")).identifier(), QStringLiteral("pt_BR"));
    EXPECT_EQ(Locale::fromLanguageTag(QStringLiteral("zh-Hans")).identifier(), QStringLiteral("zh_Hans"));
    EXPECT_EQ(Locale(QStringLiteral("de_DE")).languageTag(), QStringLiteral("de-DE"));
    EXPECT_EQ(Locale(QStringLiteral("sr_Latn_RS")).languageTag(), QStringLiteral("sr-Latn-RS"));
}

TEST(Locale, NamesAndCapitalsFollowTheLanguage)
{
    const Locale german(QStringLiteral("de_DE"));
    // The argument is the locale whose language the name is written in; passing the locale itself
    // asks for the language's own name for itself.
    EXPECT_EQ(german.languageDisplayName(german), QStringLiteral("Deutsch"));
    EXPECT_EQ(german.regionDisplayName(german), QStringLiteral("Deutschland"));
    // Turkish pairs the dotted i with a dotted capital, U+0130, so capitalising without the locale
    // would give the English "I" in both lines.
    EXPECT_EQ(Locale(QStringLiteral("tr_TR")).toUpper(QStringLiteral("i")), QStringLiteral("İ"));
    EXPECT_EQ(Locale(QStringLiteral("en_US")).toUpper(QStringLiteral("i")), QStringLiteral("I"));
}

TEST(Unicode, ClustersAndFoldingTreatUserPerceivedCharactersAsOne)
{
    // e + combining acute, a flag (two regional indicators), a plain letter.
    const QList<stridelog::unicode::Scalars> clusters
        = stridelog::unicode::graphemeClusters(QStringLiteral("e\u0301\U0001F1E9\U0001F1EAx"));
    // The indexing below needs three clusters, so a wrong count stops the test before it reads
    // past the end.
    ASSERT_EQ(clusters.size(), 3);
    // Sizes count Unicode scalars, not UTF-16 units: the flag takes four QChars in the string but
    // two scalars in its cluster.
    EXPECT_EQ(clusters[0].size(), 2u);
    EXPECT_EQ(clusters[1].size(), 2u);
    // Compatibility folding splits the single ligature character into f and i, and turns the
    // superscript into a plain digit.
    EXPECT_EQ(stridelog::unicode::normalizedNFKC(QStringLiteral("ﬁ²")), QStringLiteral("fi2"));
    // The root rules keep the dot of the capital as a separate U+0307 after the i, where Turkish
    // rules would give a plain i.
    EXPECT_EQ(stridelog::unicode::lowercasedRoot(QStringLiteral("İSTANBUL")), QStringLiteral("i\u0307stanbul"));
    EXPECT_EQ(stridelog::unicode::compareIgnoringCaseAndAccents(QStringLiteral("Éclair"), QStringLiteral("eclair")), 0);
    // With the accent ignored, Ä sorts as A and so before Z; the result is expected to be exactly
    // -1, not just any negative number.
    EXPECT_EQ(stridelog::unicode::compareIgnoringCaseAndAccents(QStringLiteral("Ärger"), QStringLiteral("Zorn")), -1);
}

} // namespace

namespace {

// The desktop's date locale as the POSIX variables give it, and the first
// weekday its region starts the week on (1 Sunday ... 7 Saturday).
struct DatesCase {
    const char* name;
    // The three values stand in order of precedence, and an empty string counts as not set, so the
    // next one decides.
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    int firstWeekday;
};

class DesktopWeekStart : public testing::TestWithParam<DatesCase> { };

TEST_P(DesktopWeekStart, FollowsTheRegionOfTheDateLocale)
{
    const DatesCase& c = GetParam();
    const Locale locale = stridelog::DesktopLocale::dates(
        QString::fromLatin1(c.lcAll), QString::fromLatin1(c.lcTime), QString::fromLatin1(c.lang));
    EXPECT_EQ(locale.firstWeekday(), c.firstWeekday) << locale.identifier().toStdString();
    // The calendar must take its week start from the locale it is given, so both are held to the
    // same number.
    EXPECT_EQ(stridelog::Calendar(stridelog::TimeZone::utc(), locale).firstWeekday(), c.firstWeekday);
}

// The rows carry an encoding suffix and one also a modifier, neither of which may hide the region.
// In "allOverridesTime" both lower variables say Germany (2), yet the first one's en_US gives 1.
INSTANTIATE_TEST_SUITE_P(Locales, DesktopWeekStart,
    testing::Values(DatesCase { "enUS", "", "", "en_US.UTF-8", 1 },
        DatesCase { "deDE", "", "", "de_DE.UTF-8", 2 },
        DatesCase { "enGB", "", "", "en_GB.UTF-8", 2 },
        DatesCase { "frFR", "", "", "fr_FR.UTF-8", 2 },
        DatesCase { "ptBR", "", "", "pt_BR.UTF-8", 1 },
        DatesCase { "heIL", "", "", "he_IL.UTF-8", 1 },
        DatesCase { "arEG", "", "", "ar_EG.UTF-8", 7 },
        DatesCase { "withModifier", "", "", "de_AT.UTF-8@euro", 2 },
        DatesCase { "timeOverridesLang", "", "en_GB.UTF-8", "en_US.UTF-8", 2 },
        DatesCase { "allOverridesTime", "en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", 1 },
        DatesCase { "posix", "", "", "C.UTF-8", 1 }),
    [](const testing::TestParamInfo<DatesCase>& info) { return std::string(info.param.name); });

// The program's system calendar reads the variables of its own process.
TEST(DesktopCalendar, TheSystemCalendarReadsTheProcessLocale)
{
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the restoring lines below rely on that difference.
    const QByteArray all = qgetenv("LC_ALL");
    const QByteArray time = qgetenv("LC_TIME");
    // LC_ALL outranks LC_TIME, so a value left in it would hide both settings made here.
    qunsetenv("LC_ALL");
    qputenv("LC_TIME", "de_DE.UTF-8");
    const int german = stridelog::DesktopLocale::calendar().firstWeekday();
    // The second call has to see the changed variable: a calendar kept from the first call would
    // still answer 2.
    qputenv("LC_TIME", "en_US.UTF-8");
    const int american = stridelog::DesktopLocale::calendar().firstWeekday();
    all.isNull() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", all);
    time.isNull() ? qunsetenv("LC_TIME") : qputenv("LC_TIME", time);
    EXPECT_EQ(german, 2);
    EXPECT_EQ(american, 1);
}

} // namespace
