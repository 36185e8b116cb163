/*
 * Checks how the languages an app ships become a list to choose from, and how a choice becomes a
 * locale. Raw localization names first go through AppLanguages::shipped(), which normalizes and
 * orders them; the resulting list is then what validChoice() and systemLanguage() match against.
 * The locale tests combine a chosen language with the system's region, and a missing choice leaves
 * the system's setting in force.
 */
#include "StridelogFeatures/Settings/AppLanguages.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Flattens the list to "identifier=endonym" and keeps its order, so one comparison covers the
// spelling, the names and the sorting.
QStringList names(const QList<AppLanguage>& languages)
{
    QStringList list;
    for (const AppLanguage& language : languages)
        list.append(language.identifier + u'=' + language.endonym);
    return list;
}

TEST(AppLanguages, ShippedListPutsTheDevelopmentLanguageFirst)
{
    // The input holds an entry that is no language, "Base", a repeated "de" and an underscore in
    // "pt_BR". The first is dropped, the second merged and the third rewritten with a hyphen.
    const QStringList localizations { QStringLiteral("Base"), QStringLiteral("en"), QStringLiteral("de"),
        QStringLiteral("pt_BR"), QStringLiteral("en-GB"), QStringLiteral("fr"), QStringLiteral("de") };
    EXPECT_EQ(names(AppLanguages::shipped(localizations, QStringLiteral("en"))),
        (QStringList { QStringLiteral("en=English"), QStringLiteral("en-GB=English (UK)"),
            QStringLiteral("de=Deutsch"), QStringLiteral("fr=Français"),
            QStringLiteral("pt-BR=Português (Brasil)") }));
    // Without a development language, English takes its place.
    EXPECT_EQ(AppLanguages::shipped(localizations, std::nullopt), AppLanguages::shipped(localizations, QStringLiteral("en")));
}

TEST(AppLanguages, TheEightInterfaceLanguagesInListOrder)
{
    const QStringList localizations { QStringLiteral("ja"), QStringLiteral("it"), QStringLiteral("es"),
        QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("ro"), QStringLiteral("en-GB"),
        QStringLiteral("en") };
    // Japanese comes after Romanian, so the languages behind the English ones are not sorted by
    // identifier; "ja" would precede "ro".
    EXPECT_EQ(names(AppLanguages::shipped(localizations, QStringLiteral("en"))),
        (QStringList { QStringLiteral("en=English"), QStringLiteral("en-GB=English (UK)"),
            QStringLiteral("de=Deutsch"), QStringLiteral("es=Español"), QStringLiteral("fr=Français"),
            QStringLiteral("it=Italiano"), QStringLiteral("ro=Română"), QStringLiteral("ja=日本語") }));
    // An endonym does not depend on the shipped list. A code without a known name is shown itself,
    // capitalized.
    EXPECT_EQ(AppLanguages::endonym(QStringLiteral("en-US")), QStringLiteral("English (US)"));
    EXPECT_EQ(AppLanguages::endonym(QStringLiteral("xx")), QStringLiteral("Xx"));
}

TEST(AppLanguages, ChoicesAndSystemLanguage)
{
    const QList<AppLanguage> shipped = AppLanguages::shipped(
        QStringList { QStringLiteral("en"), QStringLiteral("en-GB"), QStringLiteral("de") }, QStringLiteral("en"));
    // Case and separator are ignored in a stored choice, and the result takes the shipped
    // spelling. A language that is not shipped gives no choice.
    EXPECT_EQ(AppLanguages::validChoice(QStringLiteral("EN_gb"), shipped), QStringLiteral("en-GB"));
    EXPECT_EQ(AppLanguages::validChoice(QStringLiteral("es"), shipped), std::nullopt);
    EXPECT_EQ(AppLanguages::validChoice(std::nullopt, shipped), std::nullopt);

    // Austrian German is not shipped, so the plain language stands in for it, while "en-GB" below
    // finds its exact entry before plain English.
    EXPECT_EQ(AppLanguages::systemLanguage(shipped, QStringList { QStringLiteral("de-AT") })->identifier,
        QStringLiteral("de"));
    EXPECT_EQ(AppLanguages::systemLanguage(shipped, QStringList { QStringLiteral("en-GB") })->identifier,
        QStringLiteral("en-GB"));
    EXPECT_EQ(AppLanguages::systemLanguage(shipped, QStringList { QStringLiteral("ja") })->identifier,
        QStringLiteral("en")) << "none shipped: the first shipped language";
    EXPECT_EQ(AppLanguages::systemLanguage({}, QStringList { QStringLiteral("de") }), std::nullopt);
}

TEST(AppLanguages, LocaleKeepsTheSystemRegion)
{
    const Locale us(QStringLiteral("en_US"));
    // No choice hands back the system locale unchanged.
    EXPECT_EQ(AppLanguages::locale(std::nullopt, us), us);
    const Locale german = AppLanguages::locale(QStringLiteral("de"), us);
    EXPECT_EQ(german.languageCode(), QStringLiteral("de"));
    EXPECT_EQ(german.regionCode(), QStringLiteral("US"));
    // The system's region wins over the one in the choice: British English on a Swiss system gives
    // en_CH, so regional formats stay those of the system.
    const Locale british = AppLanguages::locale(QStringLiteral("en-GB"), Locale(QStringLiteral("fr_CH")));
    EXPECT_EQ(british.identifier(), QStringLiteral("en_CH"));
    EXPECT_EQ(AppLanguages::locale(QStringLiteral("pt-BR"), Locale(QStringLiteral("de"))).identifier(),
        QStringLiteral("pt_BR")) << "no system region: the choice's own";
    EXPECT_EQ(AppLanguages::appleLanguages(QStringLiteral("fr")), QStringList { QStringLiteral("fr") });
    // No choice gives no list, rather than an empty one.
    EXPECT_EQ(AppLanguages::appleLanguages(std::nullopt), std::nullopt);
}

} // namespace
