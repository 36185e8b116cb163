/*
 * Pins the wording and arithmetic that turn a distance in metres into text: landmark and trip
 * names, comparison sentences, progress towards the next goal, and page counts. A locale is first
 * mapped to a text language; that language selects the names and sentence patterns, while the
 * expected strings also show the locale's digit grouping and decimal sign. The parameterized
 * suites each pair a small case struct with a fixture and one test body, so a new sentence is
 * covered by adding a row. Expected strings are compared exactly, including no-break spaces and
 * full-width punctuation. Distances that are NaN, infinite or negative are expected to behave like
 * 0.
 */
#include "ActivityModel/Catalogs/Landmarks.h"
#include "Platform/Locale.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <limits>

using namespace stridelog;
using Language = ModelText::Language;

namespace {

// Locales are fixed by name so that the expected words and separators do not depend on the
// settings of the machine running the tests.
const Locale kUS(QStringLiteral("en_US"));
const Locale kDE(QStringLiteral("de_DE"));
using stridelog::test::kNaN;
using stridelog::test::kInf;

// Reads the literal's bytes as UTF-8, for expected texts with characters outside ASCII such as ≈,
// × or Japanese. The compiler must therefore encode plain literals as UTF-8.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// One locale identifier and the text language it must select. The identifier is read as Latin-1,
// so keep it to plain ASCII.
struct LanguageCase {
    const char* locale;
    Language language;
};

class TextLanguage : public testing::TestWithParam<LanguageCase> { };

// The identifier is added to the failure message because the generated test name has its
// punctuation replaced.
TEST_P(TextLanguage, FromLocale)
{
    EXPECT_EQ(ModelText::language(Locale(QString::fromLatin1(GetParam().locale))), GetParam().language) << GetParam().locale;
}

// For English the region decides: GB, AU, IE and NZ give British wording, and so does a region
// override (rg=gbzzzz) without a region of its own. Plain "en", an empty identifier and languages
// without texts here, such as Dutch and Portuguese, give the US wording. The German, French and
// Spanish rows use AT, CA and MX to show that another region still keeps the language.
INSTANTIATE_TEST_SUITE_P(ModelText, TextLanguage,
    testing::Values(LanguageCase { "en_GB", Language::gb }, LanguageCase { "en_AU", Language::gb }, LanguageCase { "en_IE", Language::gb },
        LanguageCase { "en_NZ", Language::gb }, LanguageCase { "en@rg=gbzzzz", Language::gb }, LanguageCase { "en_US", Language::us },
        LanguageCase { "en", Language::us }, LanguageCase { "nl_NL", Language::us }, LanguageCase { "pt_BR", Language::us },
        LanguageCase { "", Language::us }, LanguageCase { "de_AT", Language::de }, LanguageCase { "ro_RO", Language::ro },
        LanguageCase { "fr_CA", Language::fr }, LanguageCase { "es_MX", Language::es }, LanguageCase { "it_IT", Language::it },
        LanguageCase { "ja_JP", Language::ja }),
    [](const auto& info) {
        // Test names allow letters, digits and '_' only.
        std::string name = *info.param.locale ? info.param.locale : "empty";
        // "en@rg=gbzzzz" becomes "en_rg_gbzzzz". The cast matters because isalnum has undefined
        // behaviour for a negative char. Two identifiers that differ only in punctuation would end
        // up with the same name, which GoogleTest rejects within a suite.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

// Names are reached in two ways: through a locale by way of the landmark table, and directly by id
// and language.
TEST(ModelText, NamesPerLanguage)
{
    // Index 1 is the football pitch in both tables; the position and id stay the same, and just
    // the displayed name changes between British and US English.
    EXPECT_EQ(Landmarks::all(Locale(QStringLiteral("en_GB")))[1].name, QStringLiteral("Football pitch"));
    EXPECT_EQ(Landmarks::all(kUS)[1].name, QStringLiteral("Football field"));
    EXPECT_EQ(ModelText::name(u"moon", Language::de), QStringLiteral("der Mond"));
    EXPECT_EQ(ModelText::name(u"aroundTheEarth", Language::ro), utf8("o dată în jurul Pământului"));
    EXPECT_EQ(ModelText::name(u"londonTokyo", Language::ja), utf8("ロンドン → 東京"));
    // The pool's full names; a face too narrow for one has its own fit rule.
    EXPECT_EQ(ModelText::name(u"olympicPool", Language::it), QStringLiteral("Piscina olimpionica"));
    EXPECT_EQ(ModelText::name(u"olympicPool", Language::ja), utf8("オリンピックプール"));
    // An unknown id comes back unchanged instead of as an empty string. The table test below
    // relies on this: a name that equals its id means that no entry was found.
    EXPECT_EQ(ModelText::name(u"atlantis", Language::fr), QStringLiteral("atlantis"));
}

// Both tables must be sorted by distance without equal neighbours, since a goal of zero length
// would leave nothing to measure progress against.
TEST(Landmarks, TablesAreAscendingAndComplete)
{
    const auto landmarks = Landmarks::all(kUS);
    const auto trips = Trips::all(kUS);
    // Sizes are asserted, not just expected, because the loop below indexes up to element 8 of
    // both tables.
    ASSERT_EQ(landmarks.size(), 9u);
    ASSERT_EQ(trips.size(), 9u);
    for (size_t i = 1; i < 9; ++i) {
        EXPECT_LT(landmarks[i - 1].metres, landmarks[i].metres);
        EXPECT_LT(trips[i - 1].metres, trips[i].metres);
    }
    // The four members are the id, the catalog key, the distance in metres and the localized name.
    // Comparing the whole value catches a change in any of them.
    EXPECT_EQ(landmarks.front(), (Landmark { QStringLiteral("olympicPool"), QStringLiteral("landmark.olympicPool"), 50, QStringLiteral("Olympic pool") }));
    // The landmark table ends at the marathon. The Moon is fetched separately through
    // Landmarks::moon, so it cannot turn up as the nearest landmark.
    EXPECT_EQ(landmarks.back().metres, 42195);
    EXPECT_EQ(trips.front().catalogKey, QStringLiteral("trip.londonParis"));
    EXPECT_EQ(trips.back(), (Landmark { QStringLiteral("moon"), QStringLiteral("trip.moon"), 384400000, QStringLiteral("the Moon") }));
    // The Moon has the same id and distance in both catalogs but a different catalog key,
    // landmark.moon here against trip.moon above.
    EXPECT_EQ(Landmarks::moon(kDE), (Landmark { QStringLiteral("moon"), QStringLiteral("landmark.moon"), 384400000, QStringLiteral("der Mond") }));
    // Every id has a name in every language.
    for (const auto& point : landmarks)
        EXPECT_NE(ModelText::name(point.id, Language::ja), point.id);
    for (const auto& point : trips)
        EXPECT_NE(ModelText::name(point.id, Language::ja), point.id);
}

// The result need not have been passed yet: 49.9 m already gives the 50 m pool. Beyond the last
// entry the marathon stays nearest, and NaN or a negative distance gives the first entry.
TEST(Landmarks, Nearest)
{
    EXPECT_EQ(Landmarks::nearest(49.9, kUS).id, QStringLiteral("olympicPool"));
    EXPECT_EQ(Landmarks::nearest(50, kUS).id, QStringLiteral("olympicPool"));
    EXPECT_EQ(Landmarks::nearest(105, kUS).id, QStringLiteral("footballPitch"));
    EXPECT_EQ(Landmarks::nearest(1000000, kUS).id, QStringLiteral("marathon"));
    EXPECT_EQ(Landmarks::nearest(kNaN, kUS).id, QStringLiteral("olympicPool"));
    EXPECT_EQ(Landmarks::nearest(-3, kUS).id, QStringLiteral("olympicPool"));
}

// A test name, a locale, a distance and the full sentence expected for them. The name becomes part
// of the generated test name, so it may hold letters, digits and underscores only and must be
// unique in the suite.
struct SentenceCase {
    const char* name;
    const char* locale;
    double metres;
    const char* expected;
};

class ComparisonSentence : public testing::TestWithParam<SentenceCase> { };

// Checks the whole sentence, so the choice of landmark, the rounding, the separators and the
// wording are covered together.
TEST_P(ComparisonSentence, Reads)
{
    EXPECT_EQ(Landmarks::comparison(GetParam().metres, Locale(QString::fromLatin1(GetParam().locale))), utf8(GetParam().expected));
}

// Movement starts at 0.5 m, which reads 0.5 / 50 = 0.01 pools, while 0.49 m is still "Not moved
// yet". Small multiples keep one significant digit (10 / 50 = 0.2) and larger ones keep one
// decimal, even when it is zero. 100000 / 42195 = 2.37 gives 2.4, and a thousand times that
// distance gives 2369.949, shown as 2,369.9. The German row expects a decimal comma.
INSTANTIATE_TEST_SUITE_P(Landmarks, ComparisonSentence,
    testing::Values(SentenceCase { "notMoved", "en_US", 0.49, "Not moved yet" },
        SentenceCase { "halfAMetre", "en_US", 0.5, "≈ 0.01× Olympic pool" },
        SentenceCase { "oneSignificantDigit", "en_US", 10, "≈ 0.2× Olympic pool" },
        SentenceCase { "oneFractionDigit", "en_US", 660, "≈ 2.0× Eiffel Tower" },
        SentenceCase { "marathons", "en_US", 100000, "≈ 2.4× Marathon" },
        SentenceCase { "groupedMultiple", "en_US", 100000000, "≈ 2,369.9× Marathon" },
        SentenceCase { "nan", "en_US", kNaN, "Not moved yet" },
        SentenceCase { "infinity", "en_US", kInf, "Not moved yet" },
        SentenceCase { "germanNotMoved", "de_DE", 0.2, "Noch nicht bewegt" },
        SentenceCase { "german", "de_DE", 100000, "≈ 2,4× Marathon" },
        SentenceCase { "japanese", "ja_JP", 660, "≈ 2.0× エッフェル塔" },
        SentenceCase { "britishPitch", "en_GB", 210, "≈ 2.0× Football pitch" }),
    [](const auto& info) { return std::string(info.param.name); });

// The figures are the parts of the comparison sentence: 100 km gives the same 2.4 marathons as the
// sentence case above. Below the movement threshold there are no figures at all, where the
// sentence has its own text. ScrollFormat must give the identical sentence.
TEST(Landmarks, FiguresAndScrollComparisonAgree)
{
    const auto figures = Landmarks::comparisonFigures(100000, kUS);
    ASSERT_TRUE(figures.has_value());
    EXPECT_EQ(figures->multiple, QStringLiteral("2.4"));
    EXPECT_EQ(figures->landmark.id, QStringLiteral("marathon"));
    EXPECT_FALSE(Landmarks::comparisonFigures(0.4, kUS).has_value());
    EXPECT_EQ(ScrollFormat::comparison(660, kUS), Landmarks::comparison(660, kUS));
}

// Progress is measured within the current stretch, from the last landmark reached to the next one,
// and not from zero.
TEST(Landmarks, Progress)
{
    const auto start = Landmarks::progress(0, kUS);
    EXPECT_EQ(start.next.id, QStringLiteral("olympicPool"));
    EXPECT_EQ(start.fraction, 0);
    EXPECT_EQ(start.remaining, 50);

    // 60 m lies between the pool at 50 and the pitch at 105, so the fraction is (60 - 50) / (105 -
    // 50) = 10 / 55 and 105 - 60 = 45 m remain.
    const auto pitch = Landmarks::progress(60, kUS);
    EXPECT_EQ(pitch.next.id, QStringLiteral("footballPitch"));
    EXPECT_DOUBLE_EQ(pitch.fraction, 10.0 / 55.0);
    EXPECT_EQ(pitch.remaining, 45);

    // Landing exactly on a landmark counts as reaching it. After the marathon, the last table
    // entry, the Moon becomes the goal and the fraction starts again at 0.
    const auto moon = Landmarks::progress(42195, kUS);
    EXPECT_EQ(moon.next.id, QStringLiteral("moon"));
    EXPECT_EQ(moon.fraction, 0);

    // Past the Moon there is no further goal, so it stays the next one with the fraction held at 1
    // and the remainder at 0 instead of going negative.
    const auto beyond = Landmarks::progress(500000000, kUS);
    EXPECT_EQ(beyond.next.id, QStringLiteral("moon"));
    EXPECT_EQ(beyond.fraction, 1);
    EXPECT_EQ(beyond.remaining, 0);

    // NaN must give the same complete result as a distance of 0, and a negative distance still
    // aims at the first trip.
    EXPECT_EQ(Landmarks::progress(kNaN, kUS), Landmarks::progress(0, kUS));
    EXPECT_EQ(Trips::progress(-1, kUS).next.id, QStringLiteral("londonParis"));
    EXPECT_EQ(Trips::progress(400000, kUS).next.id, QStringLiteral("bucharestVienna"));
}

// The limit is inclusive: 344000 m passes London to Paris, one metre less passes nothing. Infinity
// must not count as having passed the Moon, though a huge finite distance does.
TEST(Trips, LastPassed)
{
    EXPECT_FALSE(Trips::lastPassed(343999, kUS).has_value());
    EXPECT_EQ(Trips::lastPassed(344000, kUS)->id, QStringLiteral("londonParis"));
    EXPECT_EQ(Trips::lastPassed(1e12, kUS)->id, QStringLiteral("moon"));
    EXPECT_FALSE(Trips::lastPassed(kInf, kUS).has_value()) << "a distance that is not finite counts as 0";
}

// One trip sentence. The units select kilometres or miles for the trip length shown; the distance
// itself is given in metres in both cases.
struct TripCase {
    const char* name;
    const char* locale;
    double metres;
    Units units;
    const char* expected;
};

class TripSentence : public testing::TestWithParam<TripCase> { };

// Three sentence forms are covered. Before a whole percent is reached the text names the next trip
// (100 m of 344 km), then it gives the percentage (100000 / 344000 = 29%), and from the full
// length on it says "Further than" the longest trip passed, so 900 km names the 855 km one. In
// miles, 344000 / 1609.344 = 213.75 is shown as 214.
TEST_P(TripSentence, Reads)
{
    const auto& c = GetParam();
    EXPECT_EQ(Trips::tripText(c.metres, c.units, Locale(QString::fromLatin1(c.locale))), utf8(c.expected));
}

// The distance carries a no-break space (U+00A0) before its unit.
INSTANTIATE_TEST_SUITE_P(Trips, TripSentence,
    testing::Values(TripCase { "next", "en_US", 0, Units::metric, "Next: London → Paris (344\u00a0km)" },
        TripCase { "percent", "en_US", 100000, Units::metric, "29% of London → Paris (344\u00a0km)" },
        TripCase { "further", "en_US", 344000, Units::metric, "Further than London → Paris (344\u00a0km)" },
        TripCase { "moon", "en_US", 1000000000, Units::metric, "Further than the Moon (384,400\u00a0km)" },
        TripCase { "imperialNext", "en_US", 0, Units::imperial, "Next: London → Paris (214\u00a0mi)" },
        TripCase { "germanPercent", "de_DE", 100000, Units::metric, "29\u00a0% von London → Paris (344\u00a0km)" },
        TripCase { "germanFurther", "de_DE", 1000000000, Units::metric, "Weiter als der Mond (384.400\u00a0km)" },
        TripCase { "frenchNext", "fr_FR", 0, Units::metric, "Prochain\u00a0: Londres → Paris (344\u00a0km)" },
        TripCase { "spanishFurther", "es_ES", 900000, Units::metric, "Más lejos que Bucarest → Viena (855\u00a0km)" },
        TripCase { "italianPercent", "it_IT", 3440, Units::metric, "1% di Londra → Parigi (344\u00a0km)" },
        TripCase { "romanianNext", "ro_RO", 100, Units::metric, "Urmează: Londra → Paris (344\u00a0km)" },
        TripCase { "japanesePercent", "ja_JP", 100000, Units::metric, "ロンドン → パリ（344\u00a0km）の29%" },
        TripCase { "japaneseFurther", "ja_JP", 344000, Units::metric, "ロンドン → パリより遠く（344\u00a0km）" },
        TripCase { "japaneseNext", "ja_JP", 0, Units::metric, "次：ロンドン → パリ（344\u00a0km）" }),
    [](const auto& info) { return std::string(info.param.name); });

// Page length depends on the units: 0.297 m for metric, 0.2794 m for imperial. The count is the
// distance divided by that length, rounded to a whole number.
TEST(ScrollFormat, PageCount)
{
    EXPECT_EQ(ScrollFormat::pageLength(Units::metric), 0.297);
    EXPECT_EQ(ScrollFormat::pageLength(Units::imperial), 0.2794);
    EXPECT_EQ(ScrollFormat::pageCount(0, Units::metric), 0);
    EXPECT_EQ(ScrollFormat::pageCount(-3, Units::metric), 0);
    // Infinity gives 0 pages, unlike the huge but finite distance below, which gives the largest
    // count.
    EXPECT_EQ(ScrollFormat::pageCount(kInf, Units::metric), 0);
    EXPECT_EQ(ScrollFormat::pageCount(0.2794, Units::imperial), 1);
    // 0.1485 / 0.297 is 0.5 and must give 1. Rounding halves to even would give 0 here, but would
    // pass the next case, where 1.5 gives 2 under both rules.
    EXPECT_EQ(ScrollFormat::pageCount(0.1485, Units::metric), 1) << "halves round up";
    EXPECT_EQ(ScrollFormat::pageCount(0.4455, Units::metric), 2);
    // The quotient does not fit in 64 bits. Converting such a double to an integer is undefined
    // behaviour in C++, so the result has to be capped before the conversion.
    EXPECT_EQ(ScrollFormat::pageCount(1e300, Units::metric), std::numeric_limits<int64_t>::max());
}

// A language, a count and the expected phrase, without the ≈ sign that ScrollFormat::pages puts in
// front.
struct PagesCase {
    const char* name;
    Language language;
    int64_t count;
    const char* expected;
};

class PageWords : public testing::TestWithParam<PagesCase> { };

// The count just selects the word form; the number shown is the text passed in. The placeholder
// "N" proves that the count is not formatted a second time.
TEST_P(PageWords, FollowTheCount)
{
    EXPECT_EQ(ModelText::pages(GetParam().count, QStringLiteral("N"), GetParam().language), utf8(GetParam().expected));
}

// Zero is plural in English but singular in French. Romanian looks at the last two digits: 112
// ends in 12 and takes "pagini", while 120 and 100 take "de pagini"; zero itself goes without
// "de". French, Spanish and Italian add "de" or "di" after whole millions. Japanese has one form
// and no space.
INSTANTIATE_TEST_SUITE_P(ModelText, PageWords,
    testing::Values(PagesCase { "englishOne", Language::us, 1, "N page" }, PagesCase { "englishZero", Language::gb, 0, "N pages" },
        PagesCase { "germanOne", Language::de, 1, "N Seite" }, PagesCase { "germanMany", Language::de, 5, "N Seiten" },
        PagesCase { "romanianOne", Language::ro, 1, "N pagină" }, PagesCase { "romanianZero", Language::ro, 0, "N pagini" },
        PagesCase { "romanianFew", Language::ro, 112, "N pagini" }, PagesCase { "romanianMany", Language::ro, 120, "N de pagini" },
        PagesCase { "romanianHundred", Language::ro, 100, "N de pagini" }, PagesCase { "frenchZero", Language::fr, 0, "N page" },
        PagesCase { "frenchFew", Language::fr, 3, "N pages" }, PagesCase { "frenchMillions", Language::fr, 2000000, "N de pages" },
        PagesCase { "spanishOne", Language::es, 1, "N página" }, PagesCase { "spanishZero", Language::es, 0, "N páginas" },
        PagesCase { "spanishMillion", Language::es, 1000000, "N de páginas" }, PagesCase { "italianMillion", Language::it, 3000000, "N di pagine" },
        PagesCase { "italianMany", Language::it, 7, "N pagine" }, PagesCase { "japanese", Language::ja, 3, "Nページ" }),
    [](const auto& info) { return std::string(info.param.name); });

// Joins the page count, the locale's digit grouping and the word form: 297 / 0.297 = 1000 pages,
// written 1,000 or 1.000. A distance of 0 still gives a count, not a "not moved" text.
TEST(ScrollFormat, PagesSentence)
{
    EXPECT_EQ(ScrollFormat::pages(0, Units::metric, kUS), utf8("≈ 0 pages"));
    EXPECT_EQ(ScrollFormat::pages(0.2794, Units::imperial, kUS), utf8("≈ 1 page"));
    EXPECT_EQ(ScrollFormat::pages(297, Units::metric, kUS), utf8("≈ 1,000 pages"));
    EXPECT_EQ(ScrollFormat::pages(297, Units::metric, kDE), utf8("≈ 1.000 Seiten"));
    EXPECT_EQ(ScrollFormat::pages(0.891, Units::metric, Locale(QStringLiteral("ja_JP"))), utf8("≈ 3ページ"));
    // Preferred units: a US locale counts Letter pages.
    EXPECT_EQ(ScrollFormat::pages(2.794, kUS), utf8("≈ 10 pages"));
    // Without explicit units the German locale counts metric pages: 2.97 / 0.297 = 10.
    EXPECT_EQ(ScrollFormat::pages(2.97, kDE), utf8("≈ 10 Seiten"));
}
