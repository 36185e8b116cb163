// How badge amounts read: the medal's value text (half-even, unit by the
// value), the badge texts' parts (unit by the scale, cut down, never up)
// and the gallery's fixtures.
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "Stridelog/Badges/BadgeArtFixtures.h"
#include "Stridelog/Badges/BadgeArtFormat.h"
#include "Stridelog/Badges/BadgeArtSheet.h"
#include "Stridelog/Badges/BadgeText.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace stridelog {
namespace {

// Checks the wording of badge amounts along two paths that treat the same number differently.
// BadgeArtFormat takes an amount with a unit string, picks the printed unit from the amount itself
// and rounds distances and percentages to nearest, while BadgeText picks the unit from a separate
// scale and cuts the figure down. Both are configured by setting plain members such as units and
// locale before the call, so each test builds its own object and no state passes between tests.
// The last tests cover the medal built from a definition, the fixture list with its lookups, and
// the sheet's labels and sample values.
struct ValueCase {
    double amount;
    const char* unit;
    Units units;
    const char* number;
    const char* unitText;
};

class MedalValue : public testing::TestWithParam<ValueCase> { };

TEST_P(MedalValue, ReadsAsTheMedalPrintsIt)
{
    const ValueCase& c = GetParam();
    // Locale and localizer stay at their defaults here, and the expected strings rely on those
    // defaults giving English words and comma grouping.
    BadgeArtFormat format;
    format.units = c.units;
    const BadgeArtValue value = format.value(c.amount, QLatin1String(c.unit));
    // The suite below is instantiated without a name function, so its cases are only numbered; the
    // amount and unit in the message tell which one failed.
    EXPECT_EQ(value.number, QString::fromUtf8(c.number)) << c.amount << " " << c.unit;
    EXPECT_EQ(value.unit, QString::fromUtf8(c.unitText)) << c.amount << " " << c.unit;
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Badges, MedalValue,
    testing::Values(ValueCase { 10, "m", Units::metric, "10", "m" }, ValueCase { 999.7, "m", Units::metric, "1,000", "m" },
        ValueCase { 1000, "m", Units::metric, "1", "km" }, ValueCase { 3776, "m", Units::metric, "3.8", "km" },
        ValueCase { 21097, "m", Units::metric, "21.1", "km" }, ValueCase { 384400, "m", Units::metric, "384.4", "km" },
        ValueCase { 1000000, "m", Units::metric, "1,000", "km" }, ValueCase { 330, "m", Units::imperial, "1,083", "ft" },
        ValueCase { 10, "m", Units::imperial, "33", "ft" }, ValueCase { 344000, "m", Units::imperial, "213.8", "mi" },
        ValueCase { 1609.344, "m", Units::imperial, "1", "mi" }, ValueCase { 42195, "m", Units::imperial, "26.2", "mi" },
        ValueCase { 9999.9, "count", Units::metric, "9,999", "" }, ValueCase { 10000, "count", Units::metric, "10K", "" },
        ValueCase { 100000, "count", Units::metric, "100K", "" }, ValueCase { 5000000, "count", Units::metric, "5M", "" },
        ValueCase { 30, "days", Units::metric, "30", "days" }, ValueCase { 1, "days", Units::metric, "1", "day" },
        ValueCase { 7.9, "days", Units::metric, "7", "days" }, ValueCase { 0.25, "fraction", Units::metric, "25", "%" },
        ValueCase { 0.29, "fraction", Units::metric, "29", "%" }, ValueCase { 0.255, "fraction", Units::metric, "26", "%" },
        ValueCase { -0.2, "fraction", Units::metric, "0", "%" }, ValueCase { 12, "months", Units::metric, "12", "" },
        ValueCase { 3.9, "laps", Units::metric, "3", "" }, ValueCase { 7, "Count", Units::metric, "7", "" },
        // Amounts no integer can hold read as 0 instead of overflowing.
        ValueCase { nan, "count", Units::metric, "0", "" }, ValueCase { inf, "days", Units::metric, "0", "days" },
        ValueCase { 1e300, "displays", Units::metric, "0", "" }, ValueCase { nan, "fraction", Units::metric, "0", "%" },
        ValueCase { -inf, "m", Units::metric, "0", "m" }));

// Only the locale is set, which is enough to change the number's compact form. The exact German
// spelling is left open: the test asks that it begin with 10 and differ from the English form.
TEST(MedalValue, CompactNamesFollowTheLocale)
{
    BadgeArtFormat format;
    format.locale = Locale(QStringLiteral("de_DE"));
    const QString tenThousand = format.value(10000, QStringLiteral("count")).number;
    EXPECT_NE(tenThousand, QStringLiteral("10K"));
    EXPECT_TRUE(tenThousand.startsWith(QStringLiteral("10"))) << tenThousand.toStdString();
}

// A medal prints its days in each language's short form: French sets its
// unit "j" apart by a no-break space (the hair space the medal puts before
// other units is under a pixel there, and "730jours" reads as one word).
TEST(MedalValue, DaysInEveryLanguage)
{
    // The French unit strings carry the no-break space themselves, so the number must come back
    // bare; a space added to the number as well would fail the row. Singular and plural differ in
    // English, while French uses the same "j" for 1 and 730.
    const struct {
        const char* locale;
        double days;
        const char* number;
        const char* unit;
    } rows[] = {
        { "en_US", 730, "730", "days" }, { "en_US", 1, "1", "day" }, { "fr_FR", 730, "730", "\u00A0j" },
        { "fr_FR", 250, "250", "\u00A0j" }, { "fr_FR", 1, "1", "\u00A0j" }, { "de_DE", 730, "730", "Tage" },
        { "es_ES", 250, "250", "días" }, { "it_IT", 1, "1", "giorno" }, { "ja_JP", 730, "730", "日" },
        { "ro_RO", 730, "730", "de zile" },
    };
    for (const auto& row : rows) {
        BadgeArtFormat format;
        format.locale = Locale(QString::fromLatin1(row.locale));
        // The localizer is built from the same locale, so the unit's word and the number's format
        // follow one language.
        format.localizer = Localizer::application(format.locale);
        const BadgeArtValue value = format.value(row.days, QStringLiteral("days"));
        // The expected literals hold characters outside ASCII, such as those in "días" and "日", so
        // they are decoded as UTF-8; reading them as Latin-1 would turn each byte into a character
        // of its own.
        EXPECT_EQ(value.number, QString::fromUtf8(row.number)) << row.locale << " " << row.days;
        EXPECT_EQ(value.unit, QString::fromUtf8(row.unit)) << row.locale << " " << row.days;
    }
}

// Hyphens go and the letter after each one is capitalised. A digit has no capital, so neighbouring
// numbers run together: "habit-row-7-1km" becomes "habitRow71km", the same stem "habit-row-71km"
// would give. Ids that differ just in that way would therefore share a stem.
TEST(BadgeText, CopyStems)
{
    EXPECT_EQ(BadgeText::copyStem(QStringLiteral("dist-day-1km")), QStringLiteral("distDay1km"));
    EXPECT_EQ(BadgeText::copyStem(QStringLiteral("habit-row-7-1km")), QStringLiteral("habitRow71km"));
    EXPECT_EQ(BadgeText::copyStem(QStringLiteral("explore-two-displays")), QStringLiteral("exploreTwoDisplays"));
    // Empty pieces between hyphens are skipped. An id made of hyphens alone has no piece to build
    // from and comes back unchanged, as the "--" case shows, rather than as an empty stem.
    EXPECT_EQ(BadgeText::copyStem(QStringLiteral("a--b")), QStringLiteral("aB"));
    EXPECT_EQ(BadgeText::copyStem(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(BadgeText::copyStem(QStringLiteral("--")), QStringLiteral("--"));
}

struct PartsCase {
    // Used as the test's name, so it must be unique in the suite and hold only letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    double value;
    BadgeUnit unit;
    // The amount the unit is chosen by, usually the badge's threshold, so that a progress value
    // and its goal read in the same unit.
    double scale;
    Units units;
    const char* joined;
};

class BadgeTextParts : public testing::TestWithParam<PartsCase> { };

TEST_P(BadgeTextParts, AreCutDownNeverUp)
{
    const PartsCase& c = GetParam();
    BadgeText text;
    text.units = c.units;
    EXPECT_EQ(text.valueParts(c.value, c.unit, c.scale).joined(), QString::fromUtf8(c.joined));
}

// With scale 1000, 999 m is 0.999 km and is cut to 0.9, so a goal that is nearly met never reads
// as met. The scale also gives the unit when the value is unusable: NaN reads "0 km", not "0 m".
// The 0.29 case guards the cut itself: 0.29 times 100 is 28.999999999999996 in doubles, and a bare
// truncation would print 28%.
INSTANTIATE_TEST_SUITE_P(Badges, BadgeTextParts,
    testing::Values(PartsCase { "nearlyAKilometre", 999, BadgeUnit::metres, 1000, Units::metric, "0.9\u00A0km" },
        PartsCase { "metresBelowTheKilometreScale", 329.99, BadgeUnit::metres, 330, Units::metric, "329\u00A0m" },
        PartsCase { "feetBelowTheMileScale", 1000, BadgeUnit::metres, 1000, Units::imperial, "3,280\u00A0ft" },
        PartsCase { "miles", 5000, BadgeUnit::metres, 5000, Units::imperial, "3.1\u00A0mi" },
        PartsCase { "fractionKeepsItsBillionth", 0.29, BadgeUnit::fraction, 0.29, Units::metric, "29%" },
        PartsCase { "negativeReadsZero", -5, BadgeUnit::count, 10, Units::metric, "0" },
        PartsCase { "nanReadsZero", std::nan(""), BadgeUnit::metres, 1000, Units::metric, "0\u00A0km" },
        PartsCase { "hugeCountReadsZero", 1e300, BadgeUnit::count, 10, Units::metric, "0" },
        PartsCase { "days", 5.7, BadgeUnit::days, 5, Units::metric, "5\u00A0days" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadgeText, ProgressLineAndAllRoundGoal)
{
    BadgeText text;
    BadgeProgress progress;
    progress.definition.id = QStringLiteral("dist-1km");
    progress.definition.threshold = 1000;
    progress.definition.unit = BadgeUnit::metres;
    progress.value = 999;
    progress.fraction = 0.999;
    // The screen line names the unit once, after the threshold, while the spoken line names it for
    // both figures. The share is cut too: 99.9 percent is spoken as 99.
    EXPECT_EQ(text.progressLine(progress), QStringLiteral("0.9 of 1\u00A0km"));
    // Spoken, the units are words, with the digits the screen shows.
    EXPECT_EQ(text.progressAccessibility(progress), QStringLiteral("0.9 kilometers of 1 kilometer, 99 percent"));
    // This goal yields three figures, none of them the threshold 3. Switching the units further
    // down converts the two distances (200 m is 656.2 ft, cut to 656) and leaves the 1,500 alone.
    BadgeDefinition allRound;
    allRound.metric = BadgeMetric::allRoundDay;
    allRound.threshold = 3;
    EXPECT_EQ(text.goalArguments(allRound), (QStringList { QStringLiteral("1\u00A0km"), QStringLiteral("1,500"), QStringLiteral("200\u00A0m") }));
    text.units = Units::imperial;
    // A goal figure is cut down like every badge figure: 1000 m is 3,280.84 ft.
    EXPECT_EQ(text.goalArguments(allRound), (QStringList { QStringLiteral("3,280\u00A0ft"), QStringLiteral("1,500"), QStringLiteral("656\u00A0ft") }));
    EXPECT_EQ(text.longDay(*DayKey::fromString(u"2027-03-14")), QStringLiteral("Sunday, March 14, 2027"));
    // A default-made day gives an empty string rather than some placeholder date.
    EXPECT_EQ(text.longDay(DayKey()), QString());
    // In running text a line never ends on the German day's "14.".
    text.locale = Locale(QStringLiteral("de_DE"));
    EXPECT_EQ(text.longDay(*DayKey::fromString(u"2027-03-14")), QStringLiteral("Sonntag, 14.\u00A0März 2027"));
}

// What a badge's label speaks: its distances with the unit in words, as
// shown otherwise; counts, days and shares as the screen writes them.
TEST(BadgeText, SpokenFiguresNameTheirUnits)
{
    BadgeText text;
    text.units = Units::imperial;
    BadgeDefinition pool;
    pool.id = QStringLiteral("dist-100m");
    pool.threshold = 100;
    pool.unit = BadgeUnit::metres;
    EXPECT_EQ(text.detail(pool), QStringLiteral("Move the pointer 328\u00A0ft"));
    EXPECT_EQ(text.spokenDetail(pool), QStringLiteral("Move the pointer 328 feet"));
    BadgeProgress far;
    far.definition = pool;
    // The id still names the 100 m badge while the threshold is now 10,000 m, so the expected 6.2
    // miles shows that the goal figure comes from the definition's number and not from a lookup by
    // id. The value, 7,900 m, is 4.909 miles and is cut to 4.9.
    far.definition.threshold = 10000;
    far.value = 7900;
    far.fraction = 0.79;
    EXPECT_EQ(text.progressAccessibility(far), QStringLiteral("4.9 miles of 6.2 miles, 79 percent"));
    struct Case {
        BadgeText::Parts parts;
        const char* spoken;
    };
    // Of these, just the metre figure changes when spoken, and its no-break space becomes a plain
    // one. The percent sign stays attached, days keep their no-break space, and an empty unit adds
    // no trailing space.
    for (const Case& c : { Case { { QStringLiteral("29"), QStringLiteral("%") }, "29%" },
             Case { { QStringLiteral("5"), QStringLiteral("days") }, "5\u00A0days" },
             Case { { QStringLiteral("1,500"), QString() }, "1,500" },
             Case { { QStringLiteral("12"), QStringLiteral("m") }, "12 meters" } })
        EXPECT_EQ(text.spoken(c.parts), QString::fromUtf8(c.spoken)) << c.spoken;
}

// A percentage goal has "%" right after the number in every language, as
// every other joined percentage.
TEST(BadgeText, APercentageGoalAppendsTheSign)
{
    struct Case {
        const char* locale;
        QString goal;
    };
    BadgeDefinition cover;
    cover.id = QStringLiteral("explore-cover-25");
    cover.metric = BadgeMetric::heatCoverDay;
    cover.threshold = 0.25;
    cover.unit = BadgeUnit::fraction;
    // French and German usually set a space before the sign, so these rows would fail if the
    // locale's own percent pattern were used.
    for (const Case& c : { Case { "en_US", QStringLiteral("25%") }, Case { "fr_FR", QStringLiteral("25%") },
             Case { "de_DE", QStringLiteral("25%") }, Case { "ja_JP", QStringLiteral("25%") } }) {
        BadgeText text;
        text.locale = Locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(text.goalArguments(cover), QStringList { c.goal }) << c.locale;
    }
}

// A distance goal, in its sentence and in the progress line's threshold, is
// cut down at the goal's own scale, whatever figure its medal rounds to.
TEST(BadgeText, DistanceGoalsAreCutDown)
{
    struct Case {
        const char* id;
        Units units;
        const char* goal;
        const char* progress;
    };
    // 10 m is 32.8 ft and reads 32 here, though MedalValue expects 33 for the same amount;
    // likewise 3776 m reads 3.7 km here and 3.8 on the medal.
    const Case cases[] = {
        { "dist-1km", Units::imperial, "Move the pointer 3,280\u00A0ft in total", "0 of 3,280\u00A0ft" },
        { "dist-10m", Units::imperial, "Move the pointer 32\u00A0ft", "0 of 32\u00A0ft" },
        { "dist-21km", Units::metric, "Move the pointer 21\u00A0km in total", "0 of 21\u00A0km" },
        { "scroll-3776m", Units::metric, "Scroll 3.7\u00A0km, the height of Mount Fuji", "0 of 3.7\u00A0km" },
        { "dist-5km", Units::imperial, "Move the pointer 3.1\u00A0mi in total", "0 of 3.1\u00A0mi" },
    };
    for (const Case& c : cases) {
        BadgeText text;
        text.units = c.units;
        // Each id must be one the catalogue holds, since the lookup's result is dereferenced at
        // once.
        const BadgeDefinition definition = *BadgeCatalog::definition(QString::fromLatin1(c.id));
        EXPECT_EQ(text.detail(definition), QString::fromUtf8(c.goal)) << c.id;
        // The value keeps its default, which must read as a bare 0.
        BadgeProgress progress;
        progress.definition = definition;
        EXPECT_EQ(text.progressLine(progress), QString::fromUtf8(c.progress)) << c.id;
    }
}

TEST(BadgeText, MedalOfADefinitionShowsTheThreshold)
{
    BadgeText text;
    BadgeDefinition definition;
    definition.id = QStringLiteral("dist-10km");
    definition.category = BadgeCategory::distance;
    definition.threshold = 10000;
    definition.tier = BadgeTier::steady;
    // Both states must print the threshold, since no progress is passed in; the finish follows
    // from the tier and is the same for earned and locked.
    for (const BadgeArtState& state : { BadgeArtState::earned(), BadgeArtState::locked() }) {
        const BadgeArt art = text.art(definition, state, 68);
        EXPECT_EQ(art.value, (BadgeArtValue { QStringLiteral("10"), QStringLiteral("km") }));
        EXPECT_EQ(art.finish, BadgeFinish::glazed);
    }
    // The threshold of 10,000 set above is still in place, so the missing value below is not due
    // to a missing amount. An id that isn't known still gives a drawable medal, with a question
    // mark as its glyph and the category mapped from habits to days.
    definition.id = QStringLiteral("no-such-badge");
    definition.category = BadgeCategory::habits;
    const BadgeArt unknown = text.art(definition, BadgeArtState::earned(), 68);
    EXPECT_EQ(unknown.glyph, BadgeGlyph::symbol(QStringLiteral("questionmark")));
    EXPECT_FALSE(unknown.value);
    EXPECT_EQ(unknown.category, BadgeArtCategory::days);
}

TEST(BadgeArtFixtures, HoldTheWholeCatalogueInOrder)
{
    const auto& all = BadgeArtFixture::all();
    // Adding or removing a catalogue badge changes this count, and a new secret badge also has to
    // be listed below at its place in the order.
    ASSERT_EQ(all.size(), 65u);
    const auto oneKm = BadgeArtFixture::fixture(QStringLiteral("dist-1km"));
    ASSERT_TRUE(oneKm);
    EXPECT_EQ(oneKm->threshold, 1000);
    EXPECT_EQ(oneKm->unit, QStringLiteral("m"));
    EXPECT_EQ(oneKm->finish, BadgeFinish::plain);
    // Lookup is by exact id: another letter case or an empty id finds nothing.
    EXPECT_FALSE(BadgeArtFixture::fixture(QStringLiteral("DIST-1KM")));
    EXPECT_FALSE(BadgeArtFixture::fixture(QString()));
    QStringList secret;
    for (const BadgeArtFixture& f : all)
        if (f.secret)
            secret << f.id;
    EXPECT_EQ(secret, (QStringList { QStringLiteral("click-other-1"), QStringLiteral("explore-two-displays"), QStringLiteral("explore-displays-5") }));
    // Category and finish words that aren't recognised fall back to distance and plain instead of
    // failing.
    const BadgeArtFixture odd = BadgeArtFixture::make(QStringLiteral("x"), QStringLiteral("weather"), QStringLiteral("gold"), 1,
        QStringLiteral("m"), false);
    EXPECT_EQ(odd.category, BadgeArtCategory::distance);
    EXPECT_EQ(odd.finish, BadgeFinish::plain);
}

TEST(BadgeArtSheet, HeadersAndSampleFractions)
{
    const Locale english(QStringLiteral("en_US"));
    EXPECT_EQ(BadgeArtSheet::categoryHeader(BadgeArtCategory::distance, english), QStringLiteral("3  distance  14"));
    EXPECT_EQ(BadgeArtSheet::categoryHeader(BadgeArtCategory::keys, english), QStringLiteral("3  keys  7"));
    EXPECT_EQ(BadgeArtSheet::categoryHeader(BadgeArtCategory::monthly, english), QStringLiteral("3  monthly  5"));
    EXPECT_DOUBLE_EQ(BadgeArtSheet::sampleFraction(0), 0.19);
    EXPECT_DOUBLE_EQ(BadgeArtSheet::sampleFraction(2), 0.93);
    // The cast cuts rather than rounds, so even 0.29 would pass as 28, its product with 100
    // falling just under 29 in doubles.
    EXPECT_EQ(int64_t(BadgeArtSheet::sampleFraction(58) * 100), 28);
    // Months count from 1, so 10 is October, and the abbreviation is expected in capitals.
    EXPECT_EQ(BadgeArtSheet::monthText(10, english, Calendar(), Localizer::defaults()), QStringLiteral("OCT"));
    EXPECT_EQ(BadgeArtSheet::categories(false).size(), 7u);
    EXPECT_EQ(BadgeArtSheet::categories(true).size(), 8u);
}

} // namespace
} // namespace stridelog
