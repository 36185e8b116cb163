// The widgets' copy entries, localizer, language tags, and the text rules of
// their figures.
#include "StridelogWidgetUI/Figures/WidgetFigures.h"
#include "StridelogWidgetUI/Texts/WidgetStrings.h"

#include "Platform/Locale.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace stridelog {
namespace {

// Checks the words and small figures that the widgets show or speak. Copy entries become text
// through a WidgetLocalizer, either this shared English one, which also serves as the reference
// for fallbacks, or one read from a catalogue for a locale. The remaining tests cover rules that
// depend on the locale or on numbers: language tags, the split of a distance at its decimal
// separator, weekday letters, week bars, and the trip, comparison and area phrases. Locales are
// passed explicitly throughout, so the expected strings hold on any machine.
const WidgetLocalizer english = WidgetLocalizer::defaults();

TEST(WidgetStringsTest, DefaultsAreFinishedEnglish)
{
    EXPECT_EQ(english(WidgetStrings::staleMinutes({}, 12)), QStringLiteral("Updated 12 min ago"));
    // An argument for which the sentence has no place is dropped without a trace.
    EXPECT_EQ(english(WidgetStrings::week({ QStringLiteral("ignored") })), QStringLiteral("7 days"));
    EXPECT_EQ(english(WidgetStrings::tripPercent({ QStringLiteral("2.1 km"), QStringLiteral("42"), QStringLiteral("Paris") }, 42)),
        QStringLiteral("2.1 km lifetime, 42% of Paris"));
    // The order of the list is part of what is checked, at its start and at index 32, so inserting
    // an entry before that point fails here.
    EXPECT_EQ(WidgetStrings::all().front(), WidgetStrings::galleryName);
    EXPECT_EQ(WidgetStrings::all()[32], WidgetStrings::areaOfMenuBar);
    // The pseudo localizer wraps another one; an empty translation must stay empty and not gain
    // any decoration.
    EXPECT_EQ(WidgetLocalizer::pseudo(WidgetLocalizer([](const CopyText&) { return QString(); }))(WidgetStrings::today()),
        QString());
}

TEST(WidgetStringsTest, ACatalogueWithoutTheKeyGivesTheEnglishDefault)
{
    // The folder and its table are removed when this object goes out of scope, so it has to
    // outlive the lookups below.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("de"));
    QFile table(folder.path() + QStringLiteral("/de/Localizable.json"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(R"({"widget.week": "7 Tage"})");
    // Closing writes out buffered bytes; the catalogue could otherwise find an incomplete table.
    table.close();
    // The region is not needed to find the table: de_DE is served from the folder "de".
    const WidgetLocalizer german = WidgetLocalizer::catalog(LocalizationBundle { folder.path() }, Locale(QStringLiteral("de_DE")));
    EXPECT_EQ(german(WidgetStrings::week()), QStringLiteral("7 Tage"));
    // The table holds only the week entry, so a key it lacks yields the English text rather than
    // an empty string or the key itself.
    EXPECT_EQ(german(WidgetStrings::emptyNoData()), english(WidgetStrings::emptyNoData()));
}

TEST(WidgetStringsTest, TheBuiltInTablesTranslate)
{
    const WidgetLocalizer german = WidgetLocalizer::catalog(WidgetLocalization::bundle(), Locale(QStringLiteral("de_DE")));
    // Comparing with English is enough to prove a translation was found, since a missing one would
    // fall back to the same words.
    EXPECT_NE(german(WidgetStrings::emptyNoData()), english(WidgetStrings::emptyNoData()));
    // Challenge names come from the challenge tables of the language, in
    // English where a language has none.
    const WidgetLocalizer challenges = WidgetLocalizer::catalog(
        WidgetLocalization::bundle(), Locale(QStringLiteral("de_DE")), WidgetLocalization::challengeTables);
    EXPECT_EQ(challenges(ChallengeWidgetCopy::standardName(QStringLiteral("lakeAnnecy"), ChallengeMetric::pointer)()),
        QStringLiteral("Der ganze Lac d’Annecy"));
    const WidgetLocalizer italian = WidgetLocalizer::catalog(
        WidgetLocalization::bundle(), Locale(QStringLiteral("it_IT")), WidgetLocalization::challengeTables);
    EXPECT_EQ(italian(ChallengeWidgetCopy::standardName(QStringLiteral("lakeAnnecy"), ChallengeMetric::pointer)()),
        QStringLiteral("Lungo il lago di Annecy"));
    const WidgetLocalizer japanese = WidgetLocalizer::catalog(
        WidgetLocalization::bundle(), Locale(QStringLiteral("ja_JP")), WidgetLocalization::challengeTables);
    EXPECT_EQ(japanese(ChallengeWidgetCopy::standardName(QStringLiteral("lakeAnnecy"), ChallengeMetric::pointer)()),
        QString::fromUtf8("アヌシー湖を縦断"));
    // Dutch is the fallback case: the name comes out in English, not as the bare identifier.
    const WidgetLocalizer dutch = WidgetLocalizer::catalog(
        WidgetLocalization::bundle(), Locale(QStringLiteral("nl_NL")), WidgetLocalization::challengeTables);
    EXPECT_EQ(dutch(ChallengeWidgetCopy::standardName(QStringLiteral("lakeAnnecy"), ChallengeMetric::pointer)()),
        QStringLiteral("Lake Annecy, end to end"));
}

// One tag and whether it may name a catalogue. Tags become part of a folder path in the catalogue
// layout, which is why the cases include path separators as well as malformed tags.
struct TagRow {
    const char* name;
    const char* tag;
    bool valid;
};

class LanguageTagTest : public testing::TestWithParam<TagRow> { };

TEST_P(LanguageTagTest, OnlyTagsNameACatalogue)
{
    EXPECT_EQ(WidgetLanguage::isValidTag(QString::fromUtf8(GetParam().tag)), GetParam().valid);
}

// Both "-" and "_" may join the parts. The last case guards against a pattern whose end anchor
// also matches before a final line break, which would let "de\n" through.
INSTANTIATE_TEST_SUITE_P(Rules, LanguageTagTest,
    testing::Values(TagRow { "language", "de", true }, TagRow { "region", "en-GB", true },
        TagRow { "underscore", "pt_BR", true }, TagRow { "script", "zh-Hant-TW", true },
        TagRow { "numericRegion", "es-419", true }, TagRow { "empty", "", false },
        TagRow { "parentFolder", "../de", false }, TagRow { "slash", "de/../../etc", false },
        TagRow { "spaces", "de DE", false }, TagRow { "tooLong", "deutschland", false },
        TagRow { "trailingDash", "de-", false }, TagRow { "newline", "de\n", false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChallengeCopyTest, StandardValue)
{
    const ChallengeWidgetCopy& copy = ChallengeWidgetCopy::standard();
    EXPECT_EQ(copy.all().size(), 12u);
    EXPECT_EQ(copy.all().back(), *copy.off);
    // The off entry is optional and stands last when present. The change is made on a copy because
    // the standard value is a shared constant; without off, the list ends with firstStarts.
    ChallengeWidgetCopy without = copy;
    without.off.reset();
    EXPECT_EQ(without.all().back(), copy.firstStarts);
    EXPECT_EQ(copy.name(QStringLiteral("lakeAnnecy"), ChallengeMetric::pointer).key, QStringLiteral("challenge.name.lakeAnnecy"));
    // The metric can select the key's prefix: keys uses the keyboard names, while pointer and
    // mixed share the plain ones.
    EXPECT_EQ(copy.name(QStringLiteral("x"), ChallengeMetric::keys).key, QStringLiteral("keyboard.challenge.name.x"));
    EXPECT_EQ(copy.name(QStringLiteral("x"), ChallengeMetric::mixed).key, QStringLiteral("challenge.name.x"));
    // An empty identifier gives empty text, with no key or placeholder showing through.
    EXPECT_EQ(english(copy.name(QString(), ChallengeMetric::scroll)()), QString());
    // An identifier from the file is shown as it stands, "%" and all.
    EXPECT_EQ(english(copy.name(QStringLiteral("50%@off"), ChallengeMetric::scroll)()), QStringLiteral("50%@off"));
    EXPECT_EQ(english(copy.title({ QStringLiteral("March") })), QStringLiteral("March challenge"));
}

// A number as already formatted for its locale, and the two parts it must fall into.
struct SplitRow {
    const char* name;
    const char* locale;
    QString number;
    WidgetOdometerText::Split split;
};

class OdometerSplitTest : public testing::TestWithParam<SplitRow> { };

TEST_P(OdometerSplitTest, AtTheLastDecimalSeparator)
{
    EXPECT_EQ(WidgetOdometerText::split(GetParam().number, Locale(QString::fromLatin1(GetParam().locale))), GetParam().split);
}

// The separator stays with the fraction, so joining both parts restores the number. The locale
// decides which sign counts: the period in 1,234.5 splits in English, whereas in the German
// 1.234,56 it only groups and the comma splits. A whole number has an empty second part.
INSTANTIATE_TEST_SUITE_P(Rules, OdometerSplitTest,
    testing::Values(SplitRow { "grouped", "en_US", QStringLiteral("1,234.5"), { QStringLiteral("1,234"), QStringLiteral(".5") } },
        SplitRow { "whole", "en_US", QStringLiteral("12"), { QStringLiteral("12"), QString() } },
        SplitRow { "comma", "de_DE", QStringLiteral("3,5"), { QStringLiteral("3"), QStringLiteral(",5") } },
        SplitRow { "germanGrouping", "de_DE", QStringLiteral("1.234,56"), { QStringLiteral("1.234"), QStringLiteral(",56") } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeekLettersTest, LettersOfDaysAndOfTheWeekEndingOnADay)
{
    const Locale en(QStringLiteral("en_US"));
    // 2027-03-14 is a Sunday.
    EXPECT_EQ(WidgetWeekLetters::weekdayLetters(*DayKey::fromString(u"2027-03-14"), en),
        QStringList({ "M", "T", "W", "T", "F", "S", "S" }));
    EXPECT_EQ(WidgetWeekLetters::weekdayLetters(std::vector<DayKey> { *DayKey::fromString(u"2027-03-14") }, en), QStringList({ "S" }));
}

TEST(WeekBarsTest, ModesLettersAndColours)
{
    const Locale en(QStringLiteral("en_US"));
    std::vector<DayTotal> week;
    // The days run from the 1st to the 9th with 10 to 90 metres. The date pattern has a fixed zero
    // before the digit, so the loop cannot go past 9 without producing an invalid date.
    for (int d = 1; d <= 9; ++d) {
        DayTotal day { *DayKey::fromString(QStringLiteral("2027-03-0%1").arg(d)), Totals::zero() };
        day.totals.distanceM = d * 10.0;
        week.push_back(day);
    }
    const WidgetWeekBars data = WidgetWeekBars::make(week, WidgetFamilyKind::large, WidgetStyle::fullColor,
        WidgetScheme::dark, en, WidgetWeekBars::Mode::data, 90, std::nullopt);
    // Nine days go in and the last seven remain, the 3rd to the 9th. The 9th has the largest
    // distance and so fills the whole height of 90.
    ASSERT_EQ(data.bars.size(), 7u);
    EXPECT_EQ(data.bars.back().height, 90);
    EXPECT_EQ(data.bars.back().radius, 5);
    EXPECT_EQ(data.bars.back().ink, WidgetInk::rgb(0x4FE0D2));
    // In full colour the earlier days use the same colour as the last one at an opacity of 0.3.
    EXPECT_EQ(data.bars.front().ink, WidgetInk::rgb(0x4FE0D2, 0.3));
    EXPECT_EQ(data.letters.last(), QStringLiteral("T")); // the 9th, a Tuesday

    // An accented widget cannot rely on the palette, so the last day is told apart by primary
    // against secondary ink. The bar is at most 4 high here, and its radius of 2 is half of that.
    const WidgetWeekBars mono = WidgetWeekBars::make(week, WidgetFamilyKind::medium, WidgetStyle::accented,
        WidgetScheme::light, en, WidgetWeekBars::Mode::data, 4, std::nullopt);
    EXPECT_EQ(mono.bars.back().ink, WidgetInk::primary());
    EXPECT_EQ(mono.bars.front().ink, WidgetInk::secondary());
    EXPECT_EQ(mono.bars.back().radius, 2);

    std::vector<DayTotal> three(week.begin(), week.begin() + 3);
    // Stubs fill the row with seven bars even when only three days exist, but letters are given
    // only for the real days.
    const WidgetWeekBars stubs = WidgetWeekBars::make(three, WidgetFamilyKind::medium, WidgetStyle::fullColor,
        WidgetScheme::light, en, WidgetWeekBars::Mode::stubs, 70, std::nullopt);
    EXPECT_EQ(stubs.bars.size(), 7u);
    EXPECT_EQ(stubs.letters.size(), 3);
    // Data without days has no bars, yet seven blank letters remain, so the letter row keeps its
    // number of columns.
    const WidgetWeekBars empty = WidgetWeekBars::make({}, WidgetFamilyKind::medium, WidgetStyle::fullColor,
        WidgetScheme::light, en, WidgetWeekBars::Mode::data, 70, std::nullopt);
    EXPECT_TRUE(empty.bars.empty());
    EXPECT_EQ(empty.letters, QStringList(7, QString()));
}

TEST(TripTextTest, SentenceAroundTheTotal)
{
    const Locale en(QStringLiteral("en_US"));
    const WidgetTripText::Sentence none = WidgetTripText::sentence(0, Units::metric, en, english);
    // The pieces are the text before and after the total, which lets the total be styled on its
    // own. English begins with the total, so the first piece is empty.
    EXPECT_EQ(none.pieces.size(), 2);
    EXPECT_TRUE(none.pieces.front().isEmpty());
    EXPECT_TRUE(none.pieces.back().startsWith(QStringLiteral(" lifetime, 0% of ")));
    // 5,000 km lies beyond the trips' percentages, so the wording changes to a comparison with a
    // distance already passed.
    const WidgetTripText::Sentence far = WidgetTripText::sentence(5e6, Units::metric, en, english);
    EXPECT_TRUE(far.pieces.back().startsWith(QStringLiteral(" lifetime, further than "))) << far.pieces.back().toStdString();
    // A lifetime beyond any range does not wrap into a negative percent.
    EXPECT_GE(WidgetTripText::percentOfFirstTrip(std::numeric_limits<double>::max(), en), 0);
    // A negative distance counts as no progress.
    EXPECT_EQ(WidgetTripText::percentOfFirstTrip(-5, en), 0);
}

// The comparison line and its spoken form say "Not moved yet" below half a
// metre, where no landmark compares, travel or not; from half a metre on
// the landmark.
TEST(ComparisonTextTest, NotMovedYetBelowHalfAMetre)
{
    const Locale en(QStringLiteral("en_US"));
    const QString notMoved = QStringLiteral("Not moved yet");
    // Each row is checked against both the written and the spoken form, so the two cannot drift
    // apart at the threshold.
    const struct {
        double metres;
        QString text;
    } rows[] = {
        { 0, notMoved },
        { std::numeric_limits<double>::quiet_NaN(), notMoved },
        { 0.001, notMoved },
        { 0.3, notMoved },
        { 0.49, notMoved },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WidgetComparisonText::line(row.metres, en), row.text) << row.metres;
        EXPECT_EQ(WidgetSpokenText::comparison(row.metres, en, english), row.text) << row.metres;
    }
    // Exactly half a metre already belongs to the landmark side. The landmark's own wording is
    // left open; only the spoken form must open with "about ".
    const QString halfAMetre = WidgetComparisonText::line(0.5, en);
    EXPECT_FALSE(halfAMetre.isEmpty());
    EXPECT_NE(halfAMetre, notMoved);
    EXPECT_TRUE(WidgetSpokenText::comparison(0.5, en, english).startsWith(QStringLiteral("about ")));
}

TEST(SpokenTextTest, ComparisonTripAndArea)
{
    const Locale en(QStringLiteral("en_US"));
    // The word "about" belongs to a landmark, so it must not precede the sentence for a distance
    // too small to compare.
    EXPECT_FALSE(WidgetSpokenText::comparison(0.3, en, english).startsWith(QStringLiteral("about")));
    EXPECT_TRUE(WidgetSpokenText::comparison(2500, en, english).startsWith(QStringLiteral("about ")));
    EXPECT_TRUE(WidgetSpokenText::trip(0, en, english).startsWith(QStringLiteral("0 percent of ")));
    EXPECT_EQ(WidgetSpokenText::busiestArea(std::nullopt, english), QStringLiteral("center"));
    // A preview of 12 cells does not have the 1440 of a full grid. It is treated like a missing
    // preview and gives the center, instead of being read as if it were complete.
    HeatPreview broken;
    broken.cells = std::vector<uint16_t>(12, 3);
    EXPECT_EQ(WidgetSpokenText::busiestArea(broken, english), QStringLiteral("center"));
    HeatPreview corner;
    corner.cells = std::vector<uint16_t>(1440, 0);
    // Row 5 of 30 and column 1 of 48, which lies in the upper left; as the only cell above zero it
    // decides the area alone.
    corner.cells[48 * 5 + 1] = 40;
    EXPECT_EQ(WidgetSpokenText::busiestArea(corner, english), QStringLiteral("upper left"));
}

} // namespace
} // namespace stridelog
