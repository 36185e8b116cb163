/*
 * Checks that Italian articles in front of a figure take the form the spoken number calls for, as
 * in all’8% for al 8%. The first two cases call the text function directly, with Italian and then
 * with other languages. The last one goes through a catalogue reading a table from disk, which
 * shows that the correction is applied to the filled text and not to the stored format.
 */
#include "StridelogFeatures/Texts/ArticleText.h"

#include "StridelogFeatures/Texts/CopyCatalog.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

const Locale kItalian { QStringLiteral("it_IT") };

TEST(ArticleText, ItalianElidesTheArticleBeforeAFigureReadWithAVowel)
{
    // The spoken number decides, not the digit alone: 8, 80, 800 and 8.000 start with a vowel, and
    // so do 11 and 11.000, while 18, 100 and 1000 do not. A lone 1 depends on what follows: al 1%
    // elides, but dal 1 marzo is read as an ordinal and stays. Capitals survive, so Il becomes L’,
    // and a text with two articles has both corrected.
    const struct {
        const char* filled;
        const char* expected;
    } rows[] = {
        { "Il più vicino: Maratona, al 89%", "Il più vicino: Maratona, all’89%" },
        { "al 8% del percorso", "all’8% del percorso" },
        { "al 11%", "all’11%" },
        { "al 1% del percorso", "all’1% del percorso" },
        { "Dal 8 marzo", "Dall’8 marzo" },
        { "Conteggio dal 11 novembre 2026, finora 3 km.", "Conteggio dall’11 novembre 2026, finora 3 km." },
        { "chiude il 8 marzo alle 00:00 UTC", "chiude l’8 marzo alle 00:00 UTC" },
        { "Il 8 marzo", "L’8 marzo" },
        { "Settimana del 8 marzo", "Settimana dell’8 marzo" },
        { "nel 800", "nell’800" },
        { "sul 80,5%", "sull’80,5%" },
        { "dal 8.000 al 11.000", "dall’8.000 all’11.000" },
        // "zero" takes "lo", as any word beginning with z.
        { "Maratona, al 0% del percorso.", "Maratona, allo 0% del percorso." },
        { "Il 0,5%", "Lo 0,5%" },
        { "dal 0 al 8%", "dallo 0 all’8%" },
        { "sul 0 %", "sullo 0 %" },
        // Read with a consonant: kept.
        { "al 25% del percorso", "al 25% del percorso" },
        { "Dal 9 marzo", "Dal 9 marzo" },
        { "dal 1 marzo", "dal 1 marzo" },
        { "al 18%", "al 18%" },
        { "al 100%", "al 100%" },
        { "dal 1000", "dal 1000" },
        { "del 2026", "del 2026" },
        { "al 05", "al 05" },
        // Not an article: a word ending in one, or no figure after it.
        { "Natal 8 volte", "Natal 8 volte" },
        { "il tuo 8º timbro", "il tuo 8º timbro" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(ArticleText::beforeFigures(QString::fromUtf8(row.filled), kItalian), QString::fromUtf8(row.expected))
            << row.filled;
}

TEST(ArticleText, OtherLanguagesAreLeftAsTheyAre)
{
    // Spanish and Romanian have the words al or del too, so the locale has to switch the rule, not
    // the words found.
    for (const char* identifier : { "en_US", "fr_FR", "es_ES", "ro_RO", "de_DE" })
        EXPECT_EQ(ArticleText::beforeFigures(QStringLiteral("al 8% del 80"), Locale(QString::fromLatin1(identifier))),
            QStringLiteral("al 8% del 80"))
            << identifier;
}

// The catalogue mends what it fills: the figure arrives after the article.
TEST(ArticleText, TheCatalogueElidesAsItFills)
{
    test::TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("it")));
    QFile file(dir.file(QStringLiteral("it/Localizable.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"closest": "Il più vicino: %1$@, al %2$lld%%", "since": "Dal %@"})");
    // Closing flushes the table to disk before the catalogue looks for it.
    file.close();
    const CopyCatalog catalog(LocalizationBundle { dir.path() }, kItalian, { QStringLiteral("Localizable") });
    EXPECT_EQ(catalog.string(CopyText { QStringLiteral("closest"), { QStringLiteral("Maratona"), QStringLiteral("89") },
                  std::nullopt, QString() }),
        QStringLiteral("Il più vicino: Maratona, all’89%"));
    // The stored text ends in a bare slot, and the figure comes in with the argument: 8 marzo
    // elides the article, while 9 marzo below leaves it alone.
    EXPECT_EQ(catalog.string(CopyText { QStringLiteral("since"), { QStringLiteral("8 marzo") }, std::nullopt, QString() }),
        QStringLiteral("Dall’8 marzo"));
    EXPECT_EQ(catalog.string(CopyText { QStringLiteral("since"), { QStringLiteral("9 marzo") }, std::nullopt, QString() }),
        QStringLiteral("Dal 9 marzo"));
}

} // namespace
