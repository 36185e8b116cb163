// The challenge screens: the format and copy tables (tables of cases), the
// screen state's routes and share lists, the fixtures, the settings rows and
// the provider's answers drawn offscreen, and the notifier against a
// notification service of the test's own on a private session bus.
#include "FakeNotificationService.h"
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "Stridelog/Challenges/ChallengeCopyTables.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeNotifier.h"
#include "Stridelog/Challenges/ChallengeSettingsRows.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "StridelogFeatures/Badges/BadgeSheetModel.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "TestSupport/DayKeys.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/TimeFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

namespace challenge_screens_test {

using namespace stridelog;
using namespace stridelog::test;

// Written by code point, because in the source a no-break space cannot be told from a plain one,
// and an expectation typed with a plain space would fail.
const QString nbsp = QString(QChar(0x00A0));

// The locale argument changes how numbers and month names are written, while the words remain
// those of Localizer::defaults(). With "de_DE" a month title reads "März 2027", but sentences stay
// English; tests that need translated sentences build their format from Localizer::application.
ChallengeFormat format(Units units = Units::metric, const char* locale = "en_US")
{
    return ChallengeFormat(units, Locale(QString::fromLatin1(locale)), Calendar(TimeZone::utc()), Localizer::defaults());
}

// The parsed optional is dereferenced without a check, so the text must name a real month in the
// form "2027-03".
MonthKey month(const char* text)
{
    return *MonthKey::fromString(QString::fromLatin1(text));
}

// --- Format --------------------------------------------------------------------------------------

struct CountCase {
    const char* name;
    Units units;
    // In the metric's own base unit: metres for pointer and scroll, pieces for clicks and keys,
    // days for activeDays. For mixed it is a fraction, so 1.5 against a target of 1 reads 150 %.
    double value;
    ChallengeMetric metric;
    // Decides the unit, so that a count and its goal are shown in the same one: 4000 m reads
    // "4,000 m" against 9999.9 and "4.0 km" against 10000.
    double target;
    const char* number;
    const char* unit;
};

class FormatCount : public ::testing::TestWithParam<CountCase> { };

// Cutting instead of rounding means that a running count does not claim more than was done: 12960
// m reads 12.9 km, and 2.7 keys read 2.
TEST_P(FormatCount, PicksTheTargetsUnitAndRoundsDown)
{
    const CountCase& c = GetParam();
    const ChallengeFormat::Figure figure = format(c.units).count(c.value, c.metric, c.target);
    EXPECT_EQ(figure.number, QString::fromUtf8(c.number));
    EXPECT_EQ(figure.unit, QString::fromUtf8(c.unit));
}

using M = ChallengeMetric;
// The imperial switch lies at 10,000 feet, which is exactly 3048 m. At that target 3048 m are
// 1.894 miles and read "1.8"; one metre less is 9,996.7 feet and reads "9,996". The mixed row with
// a target of 0 pins that a missing target gives 0 and not the result of a division by zero.
INSTANTIATE_TEST_SUITE_P(Cases, FormatCount,
    ::testing::Values(CountCase { "metresBelowTheSwitch", Units::metric, 4000, M::pointer, 9999.9, "4,000", "m" },
        CountCase { "kilometresAtTheSwitch", Units::metric, 4000, M::pointer, 10000, "4.0", "km" },
        CountCase { "roundedDownNotNearest", Units::metric, 12960, M::pointer, 20000, "12.9", "km" },
        CountCase { "milesAtTenThousandFeet", Units::imperial, 3048, M::scroll, 3048, "1.8", "mi" },
        CountCase { "feetJustBelow", Units::imperial, 3047, M::scroll, 3047, "9,996", "ft" },
        CountCase { "oneClick", Units::metric, 1, M::clicks, 100, "1", "click" },
        CountCase { "twoKeys", Units::metric, 2.7, M::keys, 100, "2", "keys" },
        CountCase { "oneDay", Units::metric, 1, M::activeDays, 14, "1", "day" },
        CountCase { "mixedAgainstNoTarget", Units::metric, 0.5, M::mixed, 0, "0", "%" },
        CountCase { "mixedNotCapped", Units::metric, 1.5, M::mixed, 1, "150", "%" },
        CountCase { "negativeCountsAsNothing", Units::metric, -5, M::clicks, 100, "0", "clicks" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChallengeFormatTest, FiguresPercentsJoinsAndPhrases)
{
    const ChallengeFormat f = format();
    // figure() writes an amount such as a goal, count() a running value. The figure drops an empty
    // decimal, so 12000 m read "12" and not "12.0", and it rounds 12960 m up to 13 where count()
    // cuts the same metres to 12.9.
    EXPECT_EQ(f.figure(12000, M::pointer), (ChallengeFormat::Figure { QStringLiteral("12"), QStringLiteral("km") }));
    EXPECT_EQ(f.figure(12500, M::pointer), (ChallengeFormat::Figure { QStringLiteral("12.5"), QStringLiteral("km") }));
    EXPECT_EQ(f.figure(12960, M::pointer).number, QStringLiteral("13")); // the figure rounds to nearest
    // For a mixed challenge the figure does not follow the number passed in: 0.3 here and 5 in a
    // later test both read 100 %.
    EXPECT_EQ(f.figure(0.3, M::mixed), (ChallengeFormat::Figure { QStringLiteral("100"), QStringLiteral("%") }));
    // 0.29 times 100 is slightly less than 29 in binary floating point, so a plain cut would give
    // 28; wholePercent has to answer 29. Negative fractions and NaN give 0, while a fraction above
    // 1 is not capped.
    for (const auto& [fraction, whole] :
        std::vector<std::pair<double, int64_t>> { { 0.29, 29 }, { -0.2, 0 }, { 1.5, 150 }, { std::nan(""), 0 } })
        EXPECT_EQ(ChallengeFormat::wholePercent(fraction), whole) << fraction;
    // The unit decides how the parts are joined: a percent sign follows the number directly, an
    // empty unit adds nothing, not even a space, and "km" is set off by a no-break space so that
    // no line breaks between number and unit.
    EXPECT_EQ(ChallengeFormat::joined(QStringLiteral("12"), QStringLiteral("%")), QStringLiteral("12%"));
    EXPECT_EQ(ChallengeFormat::joined(QStringLiteral("12"), QString()), QStringLiteral("12"));
    EXPECT_EQ(ChallengeFormat::joined(QStringLiteral("12"), QStringLiteral("km")), QStringLiteral("12") + nbsp + QStringLiteral("km"));
    // A Japanese counter follows its number as one word.
    EXPECT_EQ(ChallengeFormat::joined(QStringLiteral("16"), QStringLiteral("日")), QStringLiteral("16日"));

    // The months are picked for their metric in the bundled catalogue: April 2027 counts days and
    // October 2027 is mixed. A target of 1 day also exercises the singular.
    const ResolvedChallenge days = ChallengeCatalog::resolve(month("2027-04"), false, ChallengeCatalog::bundled());
    EXPECT_EQ(f.phrase(days, 1, {}), QStringLiteral("1 day at the pointer"));
    // A mixed challenge has a single number as its target, yet the phrase has to name the amounts
    // behind it: 1 reads as 12 km of pointer, 2,400 m of scroll and 18,000 clicks.
    const ResolvedChallenge mixed = ChallengeCatalog::resolve(month("2027-10"), false, ChallengeCatalog::bundled());
    EXPECT_EQ(f.phrase(mixed, 1, {}), QStringLiteral("12") + nbsp + QStringLiteral("km of pointer, 2,400") + nbsp
            + QStringLiteral("m of scroll and 18,000 clicks"));
    // As a reader says it: the units in words, the rest the same.
    EXPECT_EQ(f.spokenPhrase(mixed, 1, {}), QStringLiteral("12 kilometers of pointer, 2,400 meters of scroll and 18,000 clicks"));
    // A phrase that has no unit symbol can be spoken as it is written, so both forms are the same
    // text.
    EXPECT_EQ(f.spokenPhrase(days, 1, {}), f.phrase(days, 1, {}));
    EXPECT_EQ(f.monthTitle(month("2027-03")), QStringLiteral("March 2027"));
    EXPECT_EQ(format(Units::metric, "de_DE").monthTitle(month("2027-03")), QStringLiteral("März 2027"));
    // The last argument is the target: 12000 m lie beyond the switch to kilometres, so 4500 m read
    // 4.5, here with the unit as a word.
    EXPECT_EQ(f.text(4500, M::pointer, 12000), QStringLiteral("4.5 kilometers"));
}

// A joined percentage has "%" right after the number in every locale: a
// mixed challenge at 107 % reads "107%" in German too.
TEST(ChallengeFormatTest, JoinedPercentAppendsTheSign)
{
    struct Case {
        const char* locale;
        const char* written;
    };
    // The locales are ones whose own percent format differs from the joined form: German and
    // French put a space before the sign, and Turkish writes the sign before the number. The
    // joined figure must follow none of them.
    const Case cases[] = { { "en_US", "107%" }, { "de_DE", "107%" }, { "fr_FR", "107%" }, { "tr_TR", "107%" } };
    for (const Case& c : cases) {
        const ChallengeFormat f = format(Units::metric, c.locale);
        EXPECT_EQ(f.joined(f.count(1.07, M::mixed, 1)), QString::fromUtf8(c.written)) << c.locale;
        EXPECT_EQ(f.joined(f.figure(5, M::mixed)), QStringLiteral("100%")) << c.locale;
        // Other units keep the no-break space of the format.
        EXPECT_EQ(f.joined({ QStringLiteral("12"), QStringLiteral("km") }), QStringLiteral("12") + nbsp + QStringLiteral("km"));
    }
}

// The percentage a challenge shows on its own (the sidebar's "89 %") and
// the counts of its figures take each offered language's own form, for a
// half and for 1,842.
TEST(ChallengeFormatTest, PercentAndCountsInEveryOfferedLanguage)
{
    struct Case {
        const char* locale;
        // Percent and count are UTF-16 literals with the special spaces written as escapes, so the
        // no-break space U+00A0 and the narrow U+202F of French grouping stay visible in the
        // source and are compared exactly.
        const char16_t* percent;
        const char16_t* count;
    };
    // Spanish leaves 1842 without a separator because it groups numbers from five digits on. A
    // formatter that always put a separator before the last three digits would fail that row.
    const Case cases[] = { { "en_US", u"50%", u"1,842" }, { "en_GB", u"50%", u"1,842" },
        { "de_DE", u"50\u00A0%", u"1.842" }, { "fr_FR", u"50\u00A0%", u"1\u202F842" },
        { "es_ES", u"50\u00A0%", u"1842" }, { "it_IT", u"50%", u"1.842" }, { "ja_JP", u"50%", u"1,842" },
        { "ro_RO", u"50\u00A0%", u"1.842" } };
    for (const Case& c : cases) {
        const ChallengeFormat f = format(Units::metric, c.locale);
        EXPECT_EQ(f.percent(ChallengeFormat::wholePercent(0.5)), QString::fromUtf16(c.percent)) << c.locale;
        EXPECT_EQ(f.count(1842, M::clicks, 2000).number, QString::fromUtf16(c.count)) << c.locale;
        EXPECT_EQ(f.count(1842, M::keys, 2000).number, QString::fromUtf16(c.count)) << c.locale;
    }
}

// A figure is drawn as a number with its unit beside it, which works when the sentence begins with
// the number. "noch 3 Tage" begins with a word, so the whole text goes into the number and the
// unit stays empty.
TEST(ChallengeFormatTest, SpareDaysSplitsOffTheNumberOnlyWhenItLeads)
{
    EXPECT_EQ(format().spareDays(1), (ChallengeFormat::Figure { QStringLiteral("1"), QStringLiteral("day") }));
    // A localizer made from a function: it answers one key with a text that puts a word first and
    // gives the default text for the others. The function returns a finished text, so it fills the
    // %lld slot with the count itself.
    const Localizer wordsFirst([](const CopyText& text) {
        return text.key == QLatin1String("challenge.spare.days") ? QStringLiteral("noch %lld Tage").replace(
                   QStringLiteral("%lld"), QString::number(text.count.value_or(0)))
                                                                 : text.defaultValue;
    });
    const ChallengeFormat german(Units::metric, Locale(QStringLiteral("de_DE")), Calendar(TimeZone::utc()), wordsFirst);
    EXPECT_EQ(german.spareDays(3), (ChallengeFormat::Figure { QStringLiteral("noch 3 Tage"), QString() }));
}

// A month joined to a noun: French writes it with its preposition, elided
// before a vowel, which no catalogue text can hold ("Défi %@ réussi" takes
// "d’octobre" or "de novembre"); German and English place the bare name.
// Every screen that names "the %@ stamp" or "the %@ challenge" asks
// `monthOf`, so the catalogue's sentence comes out whole.
TEST(ChallengeFormatTest, MonthOfJoinsTheMonthAsItsLanguageWritesIt)
{
    struct Case {
        const char* locale;
        const char* month;
        // The expected result of monthOf. The same joined text is then the one argument of both
        // sentences, so a wrong form here makes the title and the stamp line fail along with it.
        const char* complement;
        const char* title;
        const char* stamp;
    };
    const Case cases[] = {
        { "fr_FR", "2027-10", "d’octobre", "Défi d’octobre réussi",
            "Le timbre d’octobre est désormais dans votre collection." },
        { "fr_FR", "2027-08", "d’août", "Défi d’août réussi", "Le timbre d’août est désormais dans votre collection." },
        { "fr_FR", "2027-11", "de novembre", "Défi de novembre réussi",
            "Le timbre de novembre est désormais dans votre collection." },
        { "de_DE", "2027-10", "Oktober", "Oktober-Challenge geschafft",
            "Der Oktober-Stempel ist jetzt in deiner Sammlung." },
        { "de_DE", "2027-03", "März", "März-Challenge geschafft", "Der März-Stempel ist jetzt in deiner Sammlung." },
        { "en_US", "2027-10", "October", "October challenge done", "The October stamp is now in your collection." },
        { "en_US", "2027-04", "April", "April challenge done", "The April stamp is now in your collection." },
    };
    for (const Case& c : cases) {
        const Locale locale(QString::fromLatin1(c.locale));
        // Unlike format(), this loads the locale's own application texts, which the title and
        // stamp expectations need.
        const Localizer localizer = Localizer::application(locale);
        const ChallengeFormat f(Units::metric, locale, Calendar(TimeZone::utc()), localizer);
        const QString joined = f.monthOf(month(c.month));
        EXPECT_EQ(joined, QString::fromUtf8(c.complement)) << c.locale << " " << c.month;
        // Checks the sentence beside the bare month, because a right month can still land in a
        // wrong text: an entry that brought its own preposition would read "Défi de d’octobre".
        EXPECT_EQ(localizer(UIStrings::MonthViews::monthDoneTitle, { joined }), QString::fromUtf8(c.title))
            << c.locale << " " << c.month;
        EXPECT_EQ(localizer(UIStrings::MonthViews::monthDoneStamp, { joined }), QString::fromUtf8(c.stamp))
            << c.locale << " " << c.month;
    }
}

// --- Copy tables ---------------------------------------------------------------------------------

// The name, goal and earned tables have the same size; each lookup must still
// answer from its own table, whichever is asked first.
TEST(ChallengeCopyTablesTest, SameSizedTablesKeepTheirOwnEntries)
{
    for (const QString& id : { QStringLiteral("dist-1000km"), QStringLiteral("keys-400") }) {
        // Goal is asked for first, then earned line, then name. If a lookup were remembered by
        // something the tables share, such as their size, the later calls would answer from the
        // goal table, and the checks on the keys below would fail.
        const QString goal = ChallengeCopyTables::badgeGoal(id)->key();
        const QString earned = ChallengeCopyTables::badgeCopyAlternate(id)->key();
        const QString name = ChallengeCopyTables::badgeCopy(id)->key();
        EXPECT_TRUE(goal.contains(QStringLiteral(".goal."))) << qPrintable(goal);
        EXPECT_TRUE(name.contains(QStringLiteral(".name."))) << qPrintable(name);
        EXPECT_NE(earned, name);
        EXPECT_NE(earned, goal);
    }
}

TEST(ChallengeCopyTablesTest, KeysAndLookups)
{
    struct KeyCase {
        const char* id;
        const char* key;
    };
    // The parts between hyphens are joined and each part after the first gets a capital, so
    // "explore-two-displays" gives "exploreTwoDisplays". Empty parts vanish, which is why
    // "dist--10m-" and "dist-10m" share one key. An id with no parts at all, "---" or the empty
    // text, comes back unchanged.
    for (const KeyCase& c : { KeyCase { "scroll-session-25m", "scrollSession25m" },
             KeyCase { "explore-two-displays", "exploreTwoDisplays" }, KeyCase { "dist-10m", "dist10m" },
             KeyCase { "dist--10m-", "dist10m" }, KeyCase { "---", "---" }, KeyCase { "", "" } })
        EXPECT_EQ(ChallengeCopyTables::badgeCopyKey(QString::fromLatin1(c.id)), QString::fromLatin1(c.key)) << c.id;

    EXPECT_EQ(ChallengeCopyTables::challengeName(QStringLiteral("keys100k"), M::keys)->key(),
        QStringLiteral("keyboard.challenge.name.keys100k"));
    // The metric is part of the lookup: an id that has a name for keys gives none for clicks. A
    // caller therefore has to pass the metric of the challenge itself.
    EXPECT_FALSE(ChallengeCopyTables::challengeName(QStringLiteral("keys100k"), M::clicks));
    EXPECT_FALSE(ChallengeCopyTables::challengeName(QStringLiteral("mountFuji"), M::keys));
    EXPECT_EQ(ChallengeCopyTables::challengeName(QStringLiteral("lakeAnnecy"), M::pointer)->format(),
        QStringLiteral("Lake Annecy, end to end"));
    // The copy of a keys badge lives under the "keyboard." prefix, although the id is all that the
    // lookup is given.
    EXPECT_EQ(ChallengeCopyTables::badgeCopy(QStringLiteral("keys-400"))->key(), QStringLiteral("keyboard.badges.name.keys400"));
    EXPECT_EQ(ChallengeCopyTables::badgeCopy(QStringLiteral("click-right-100"))->format(), QStringLiteral("Second opinion"));
    EXPECT_FALSE(ChallengeCopyTables::badgeCopy(QStringLiteral("no-such-badge")));
    EXPECT_FALSE(ChallengeCopyTables::badgeCopyAlternate(QStringLiteral("no-such-badge")));
    // Name, goal and earned line of one badge come from their own tables,
    // which hold the same number of entries; whichever is asked first.
    EXPECT_EQ(ChallengeCopyTables::badgeGoal(QStringLiteral("keys-400"))->key(), QStringLiteral("keyboard.badges.goal.keys400"));
    // section with parts 0 to 1 keeps the first two pieces of the key, which tell the table it
    // came from, "badges.earned" here, without fixing the rest of the key.
    EXPECT_EQ(ChallengeCopyTables::badgeCopyAlternate(QStringLiteral("click-right-100"))->key().section(u'.', 0, 1),
        QStringLiteral("badges.earned"));
    EXPECT_EQ(ChallengeCopyTables::badgeGoal(QStringLiteral("click-right-100"))->key().section(u'.', 0, 1),
        QStringLiteral("badges.goal"));
    // Every badge of the catalogue has its three texts.
    for (const BadgeDefinition& badge : BadgeCatalog::bundled()) {
        EXPECT_TRUE(ChallengeCopyTables::badgeCopy(badge.id)) << qPrintable(badge.id);
        EXPECT_TRUE(ChallengeCopyTables::badgeGoal(badge.id)) << qPrintable(badge.id);
        EXPECT_TRUE(ChallengeCopyTables::badgeCopyAlternate(badge.id)) << qPrintable(badge.id);
    }
    // And every challenge name of the catalogue its name.
    for (const ChallengeDefinition& challenge : ChallengeCatalog::bundled())
        EXPECT_TRUE(ChallengeCopyTables::challengeName(challenge.nameID, challenge.metric)) << qPrintable(challenge.id);
}

TEST(ChallengeShareNoteTest, WeavesTheLeaderboardSentenceAfterTheFirstSentence)
{
    // The leaderboard sentence goes in after the first full stop, and the spaces at the end are
    // dropped. A note with no full stop gets it at the end. After the Japanese full stop no space
    // is put in, as that script writes none between sentences.
    EXPECT_EQ(joinedShareNote(QStringLiteral("One. Two.  "), QStringLiteral("L.")), QStringLiteral("One. L. Two."));
    EXPECT_EQ(joinedShareNote(QStringLiteral("No mark"), QStringLiteral("L.")), QStringLiteral("No mark L."));
    EXPECT_EQ(joinedShareNote(QStringLiteral("一。二。"), QStringLiteral("L。")), QStringLiteral("一。L。二。"));
}

// --- Screen state and fixtures -------------------------------------------------------------------

std::shared_ptr<ChallengesScreenState> fixtureState(ChallengeFixtures::Sample sample,
    std::optional<ChallengeShareModel::Standing> standing = std::nullopt,
    ChallengeFixtures::BadgeSample badges = ChallengeFixtures::BadgeSample::typical)
{
    UIFixtures fixtures = UIFixtures::standard();
    // The clock is set to the sample's moment before make() runs, so the state and its fixtures
    // agree on today. Texts and notification permission are fixed, which leaves the sample, the
    // standing and the badge sample as what a test varies.
    fixtures.now = ChallengeFixtures::now(sample, fixtures.calendar);
    return ChallengeFixtures::make(sample, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true, standing, badges);
}

TEST(ChallengeFixturesTest, SamplesGiveTheirSituations)
{
    using S = ChallengeFixtures::Sample;
    // A preview has a page to show but nothing for the popover, so code that reads the popover has
    // to expect none.
    const auto preview = fixtureState(S::preview);
    ASSERT_TRUE(preview->page());
    EXPECT_TRUE(preview->page()->preview());
    EXPECT_FALSE(preview->popover());

    const auto done = fixtureState(S::done, ChallengeShareModel::Standing { 20, 1842 });
    // ASSERT, because the hero is dereferenced on the next line.
    ASSERT_TRUE(done->page() && done->page()->hero());
    EXPECT_NE(done->page()->hero()->level, ChallengeLevel::none);
    // Months with level none have no share input; the current month has one.
    const std::vector<MonthKey> months = done->shareMonths();
    // The newest month comes first, so the front is the sample's current month, whose goal is
    // reached in this sample.
    EXPECT_EQ(months.front(), month("2027-11"));
    EXPECT_EQ(std::count(months.begin(), months.end(), month("2027-05")), 0);
    // at() throws for a key that is not in the map, so the loop also proves that each month
    // offered for sharing has a standing, and not just that the player count is right.
    for (const MonthKey& key : months)
        EXPECT_EQ(done->standings().at(key).players, 1842);
    // In the standing { 20, 1842 } the first number is the percentile, which the card's pill
    // shows, and the second is the number of players.
    EXPECT_EQ(done->shareModel(month("2027-11"), ShareCardFormat::square, { false, false, true })->percentilePill, 20);

    const auto february = fixtureState(S::february);
    // January alone is offered. February, the sample's running month, has no reached result yet
    // and so no card.
    EXPECT_EQ(february->shareMonths(), std::vector<MonthKey> { month("2027-01") });
    EXPECT_FALSE(fixtureState(S::keysOff)->keyboardOn());
    // No standing is passed to this sample, yet the popover tells a rank of 20: the sample brings
    // that one itself.
    EXPECT_EQ(fixtureState(S::ranked)->popover()->aside, PopoverChallengeModel::Aside::ranked(20));
    EXPECT_TRUE(fixtureState(S::paused)->popover()->isPaused);

    const auto newOne = fixtureState(S::progress, std::nullopt, ChallengeFixtures::BadgeSample::newOne);
    ASSERT_TRUE(newOne->popover() && newOne->popover()->newBadge);
    EXPECT_EQ(newOne->popover()->newBadge->unseenCount, 1);
}

// The badge samples mark what the scenes show: every earned badge seen but
// for the one earned last (`newOne`; on an equal day the greatest id), every
// earned badge unseen unless retroactive (`batch`), nothing earned and a
// tracking start of today (`empty`).
TEST(ChallengeFixturesTest, BadgeSamplesMarkTheirResults)
{
    using B = ChallengeFixtures::BadgeSample;
    const Calendar calendar(TimeZone::utc());
    const DayKey today = *DayKey::fromString(QStringLiteral("2027-11-26"));
    const std::vector<ChallengeResult> results = ChallengeFixtures::results(month("2027-11"));
    Totals totals;
    totals.distanceM = 900;
    totals.keyPresses = 0;

    const ChallengeFixtures::Badges typical = ChallengeFixtures::badges(B::typical, today, totals, results, false, calendar);
    ASSERT_FALSE(typical.results.empty());
    for (const BadgeResult& r : typical.results)
        EXPECT_TRUE(r.seen && !r.retroactive) << r.id.toStdString();

    const ChallengeFixtures::Badges newOne = ChallengeFixtures::badges(B::newOne, today, totals, results, false, calendar);
    std::vector<BadgeResult> unseen;
    for (const BadgeResult& r : newOne.results)
        if (!r.seen)
            unseen.push_back(r);
    // ASSERT, because the loop below reads unseen[0], which would be out of range if no badge were
    // unseen.
    ASSERT_EQ(unseen.size(), 1u);
    for (const BadgeResult& r : newOne.results) {
        EXPECT_FALSE(r.retroactive);
        if (r.seen) {
            EXPECT_TRUE(r.earnedDay < unseen[0].earnedDay || (r.earnedDay == unseen[0].earnedDay && r.id < unseen[0].id))
                << r.id.toStdString() << " was earned after the unseen " << unseen[0].id.toStdString();
        }
    }

    const ChallengeFixtures::Badges batch = ChallengeFixtures::badges(B::batch, today, totals, results, false, calendar);
    ASSERT_FALSE(batch.results.empty());
    // Remembers whether the loop met a retroactive badge at all. Without this flag a sample of
    // nothing but freshly earned badges would pass each comparison and leave the retroactive case
    // untested.
    bool someRetroactive = false;
    for (const BadgeResult& r : batch.results) {
        const std::optional<BadgeDefinition> definition = BadgeCatalog::definition(r.id);
        // A result whose id is not in the catalogue counts as not retroactive, and is then
        // expected to be unseen.
        const bool retro = definition && definition->retroactive;
        EXPECT_EQ(r.retroactive, retro) << r.id.toStdString();
        EXPECT_EQ(r.seen, retro) << r.id.toStdString();
        someRetroactive = someRetroactive || retro;
    }
    EXPECT_TRUE(someRetroactive) << "the batch shows no badge earned from earlier totals";

    // No totals and no challenge results are passed in, so there is nothing a badge could be
    // earned from. The progress list is still checked, because locked badges are listed there.
    const ChallengeFixtures::Badges empty = ChallengeFixtures::badges(B::empty, today, std::nullopt, {}, false, calendar);
    EXPECT_TRUE(empty.results.empty());
    for (const BadgeProgress& p : empty.progress)
        EXPECT_FALSE(p.isEarned()) << p.id.toStdString();
}

TEST(ChallengesScreenStateTest, RoutesSwitchTabsAndOpenOnlyKnownSheets)
{
    const auto state = fixtureState(ChallengeFixtures::Sample::progress);
    // Starts on another tab, so that the switch made by openBadge can be seen. Without an id,
    // openBadge changes the tab and opens no sheet.
    state->setTab(ChallengesTab::month);
    state->openBadge(std::nullopt);
    EXPECT_EQ(state->tab(), ChallengesTab::badges);
    EXPECT_FALSE(state->sheetBadge());
    // The first shareable badge is taken from the state itself, so the test does not depend on
    // which badges the sample has earned.
    const QString earned = BadgeShareModel::shareable(state->badgeProgress()).front();
    state->openBadge(earned);
    EXPECT_EQ(state->sheetBadge(), earned);
    state->openBadge(QStringLiteral("no-such-badge"));
    EXPECT_EQ(state->sheetBadge(), earned); // the open sheet stays

    int notified = 0;
    QObject::connect(state.get(), &ChallengesScreenState::changed, [&] { ++notified; });
    state->openStamps(2026);
    EXPECT_EQ(state->tab(), ChallengesTab::month);
    EXPECT_EQ(state->stampSheetYear(), 2026);
    // The first openStamps changed the tab and the year and may have notified more than once. The
    // counter starts again here, so what follows measures the repeated call alone.
    notified = 0;
    state->openStamps(2026);
    EXPECT_EQ(notified, 0); // nothing changed, nobody told
}

TEST(ChallengesSurfacesTest, AnswersFromTheStateAndFallsBackWithoutIt)
{
    // Without a state the queries answer with nothing, but page() still returns a widget, so a
    // window can place the page without asking first.
    ChallengesSurfaces none(std::nullopt);
    EXPECT_FALSE(none.isEnabled());
    EXPECT_TRUE(none.shareMonths().empty());
    EXPECT_FALSE(none.sidebarValue());
    EXPECT_TRUE(none.page());
    // A handle can hold a QObject of another class. It must then be treated like no state at all
    // instead of being cast blindly.
    ChallengesSurfaces other(ChallengesHandle(std::make_shared<QObject>()));
    EXPECT_FALSE(other.isEnabled());

    const auto state = fixtureState(ChallengeFixtures::Sample::progress);
    ChallengesSurfaces surfaces { ChallengesHandle(state) };
    const std::optional<SidebarValue> value = surfaces.sidebarValue();
    ASSERT_TRUE(value);
    // The sidebar value carries two texts, a short one to draw and a sentence for a screen reader,
    // and both come from the same 89 percent.
    EXPECT_EQ(value->text, QStringLiteral("89%"));
    EXPECT_EQ(value->spoken, QStringLiteral("89 percent of this month’s goal"));
    EXPECT_EQ(surfaces.toolbarSubtitle(), QStringLiteral("%1 of %2 badges")
                                              .arg(state->badges()->earned)
                                              .arg(state->badges()->total));
    state->setTab(ChallengesTab::leaderboard);
    EXPECT_EQ(surfaces.toolbarSubtitle(), QStringLiteral("Leaderboard, November 2027"));
    // currentShareCard answers according to the tab that is open, so the month tab has to be back
    // before a month's card can be expected.
    state->setTab(ChallengesTab::month);
    // Not reached this month: the newest earlier month is offered.
    EXPECT_EQ(surfaces.currentShareCard(), ShareCardType::challenge(month("2027-10")));
    // Switching challenges off removes the sidebar value and the share options, while the toolbar
    // subtitle still answers.
    state->setIsEnabled(false);
    EXPECT_FALSE(surfaces.sidebarValue());
    EXPECT_FALSE(surfaces.shareOptions(ChallengeSharePart::note, nullptr));
    EXPECT_TRUE(surfaces.toolbarSubtitle());
}

// The months offered for sharing: those whose result reached at least the
// base level, newest first; a month below it has no card, and a card shows
// the month's own standing only.
TEST(ChallengesScreenStateTest, ShareMonthsNewestFirstAndOnlyReachedOnes)
{
    const auto state = fixtureState(ChallengeFixtures::Sample::done);
    // ASSERT, because the next line dereferences begin(), which is invalid for an empty
    // collection.
    ASSERT_FALSE(state->shareInputs().empty());
    const ChallengeShareInput model = state->shareInputs().begin()->second;
    // Makes share inputs from a real one and changes just the month and the level. The month is
    // set in the result, in the challenge and in the key, because all three have to name the same
    // month.
    auto input = [&model](const char* text, ChallengeLevel level) {
        ChallengeShareInput copy = model;
        copy.result.month = month(text);
        copy.result.level = level;
        copy.challenge.month = month(text);
        return std::make_pair(month(text), copy);
    };
    // The list is given out of order, December, April, then March, so a newest-first answer cannot
    // come from the order of insertion. April has the level none and must drop out.
    state->setShareInputs({ input("2026-12", ChallengeLevel::base), input("2027-04", ChallengeLevel::none),
        input("2027-03", ChallengeLevel::stretch) });
    state->setStandings({ { month("2027-03"), ChallengeShareModel::Standing { 20, 1842 } } });
    EXPECT_EQ(state->shareMonths(), (std::vector<MonthKey> { month("2027-03"), month("2026-12") }));
    const ChallengeShareModel::Options options { false, false, true };
    // Two different ways to have no card: April has an input whose level is none, and May has no
    // input at all.
    EXPECT_FALSE(state->shareModel(month("2027-04"), ShareCardFormat::square, options));
    EXPECT_FALSE(state->shareModel(month("2027-05"), ShareCardFormat::square, options));
    const std::optional<ChallengeShareModel> ranked = state->shareModel(month("2027-03"), ShareCardFormat::square, options);
    ASSERT_TRUE(ranked);
    EXPECT_EQ(ranked->percentilePill, std::optional<int64_t>(20));
    const std::optional<ChallengeShareModel> unranked = state->shareModel(month("2026-12"), ShareCardFormat::square, options);
    ASSERT_TRUE(unranked);
    EXPECT_FALSE(unranked->percentilePill) << "another month's standing is not this month's";
}

// The badges tab's share card: the badge whose sheet is open when it can be
// shared, else the first shareable badge, and none without one; the spoken
// sidebar value says when new badges wait.
TEST(ChallengesSurfacesTest, TheBadgesTabOffersTheOpenBadgeOrTheFirstShareable)
{
    const auto state = fixtureState(ChallengeFixtures::Sample::progress);
    ChallengesSurfaces surfaces { ChallengesHandle(state) };
    state->setTab(ChallengesTab::badges);
    const QStringList shareable = BadgeShareModel::shareable(state->badgeProgress());
    // Two are needed because shareable[1] stands for the open sheet below; it has to differ from
    // the first badge, or the test could not tell which of the two rules gave the answer.
    ASSERT_GE(shareable.size(), 2);
    EXPECT_EQ(surfaces.currentShareCard(), ShareCardType::badge(shareable.front()));
    state->setSheetBadge(shareable[1]);
    EXPECT_EQ(surfaces.currentShareCard(), ShareCardType::badge(shareable[1])) << "the open sheet's badge wins";
    // Looks for a badge that is visible but not yet earned, and keeps the last one found. Hidden
    // badges are passed over.
    std::optional<QString> locked;
    for (const BadgeProgress& p : state->badgeProgress())
        if (!p.isEarned() && !p.isHidden)
            locked = p.id;
    ASSERT_TRUE(locked);
    state->setSheetBadge(locked);
    EXPECT_EQ(surfaces.currentShareCard(), ShareCardType::badge(shareable.front()))
        << "a sheet that cannot be shared gives the first shareable badge";
    state->setSheetBadge(std::nullopt);

    const auto empty = fixtureState(ChallengeFixtures::Sample::progress, std::nullopt, ChallengeFixtures::BadgeSample::empty);
    empty->setTab(ChallengesTab::badges);
    ASSERT_TRUE(BadgeShareModel::shareable(empty->badgeProgress()).isEmpty());
    EXPECT_FALSE(ChallengesSurfaces(ChallengesHandle(empty)).currentShareCard());

    const auto newOne = fixtureState(ChallengeFixtures::Sample::progress, std::nullopt, ChallengeFixtures::BadgeSample::newOne);
    const std::optional<SidebarValue> value = ChallengesSurfaces(ChallengesHandle(newOne)).sidebarValue();
    ASSERT_TRUE(value);
    // Checks just the ending, because the sentence before it tells this month's percentage, which
    // is no concern of this test.
    EXPECT_TRUE(value->spoken.endsWith(QStringLiteral(", New badges"))) << value->spoken.toStdString();
}

// --- Settings rows, drawn --------------------------------------------------------------------------

TEST(ChallengeSettingsRowsTest, DeniedNoteOnlyWhileWantedAndDenied)
{
    using A = ChallengeNotificationAuthorization;
    struct Case {
        bool notify;
        A authorization;
        bool note;
    };
    // The four rows show that the note needs both conditions: it is there when notifications are
    // wanted and denied, and it is absent when either one does not hold. An answer not yet given
    // does not count as denied.
    for (const Case& c : { Case { true, A::denied, true }, Case { false, A::denied, false },
             Case { true, A::authorized, false }, Case { true, A::notDetermined, false } }) {
        const auto state = fixtureState(ChallengeFixtures::Sample::progress);
        state->setNotifyOn(c.notify);
        state->setAuthorization(c.authorization);
        int opened = 0;
        ChallengeScreenActions actions;
        actions.openNotificationSettings = [&] { ++opened; };
        state->setActions(actions);
        ChallengeSettingsRows rows(state);
        rows.resize(660, 300);
        // grab() lays out and draws the widget without a window on the screen, so the rows can be
        // checked offscreen.
        const QImage image = rows.grab().toImage();
        EXPECT_FALSE(image.isNull());
        // Tests that the widget exists, not that it is visible: in the other cases the note must
        // not have been made at all, and one that was merely hidden would fail.
        EXPECT_EQ(rows.findChild<QWidget*>(QStringLiteral("challengeNotificationsDenied")) != nullptr, c.note);
        if (!c.note)
            continue;
        // The note is drawn in the theme's paused colour.
        QWidget* note = rows.findChild<QWidget*>(QStringLiteral("challengeNotificationsDeniedNote"));
        ASSERT_NE(note, nullptr);
        const QColor paused = ViewEnvironment::of(note).theme().paused();
        const QImage drawn = note->grab().toImage().convertToFormat(QImage::Format_RGB32);
        bool inPaused = false;
        for (int y = 0; y < drawn.height() && !inPaused; ++y)
            for (int x = 0; x < drawn.width() && !inPaused; ++x) {
                const QColor p = drawn.pixelColor(x, y);
                // Each channel may be off by up to 23 levels. The edges of drawn letters are
                // blended with the background, so in thin text an exact match may not occur, and
                // one pixel this close is enough.
                inPaused = std::abs(p.red() - paused.red()) < 24 && std::abs(p.green() - paused.green()) < 24
                    && std::abs(p.blue() - paused.blue()) < 24;
            }
        EXPECT_TRUE(inPaused) << "no pixel of the note is in the paused colour " << paused.name().toStdString();
    }
    const auto off = fixtureState(ChallengeFixtures::Sample::progress);
    off->setIsEnabled(false);
    ChallengeSettingsRows rows(off);
    // With challenges off the notification row is still there but cannot be used. The lookup also
    // relies on that, as it dereferences the row without a check.
    EXPECT_FALSE(rows.findChild<QWidget*>(QStringLiteral("challengeNotificationsRow"))->isEnabled());
}

// --- Notifier over the session bus -----------------------------------------------------------------

class ChallengeNotifierBus : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so without a bus the tests
    // fail here with a clear message. The handler stores the routes in the order they arrive,
    // which the tests compare.
    void SetUp() override
    {
        ASSERT_TRUE(desktop.isConnected()) << "needs a session bus";
        ASSERT_TRUE(service.start());
        notifier.setOnRoute([this](const Route& route) { routes.push_back(route); });
    }
    void TearDown() override
    {
        // The service is stopped while its connection is still there. The connection has to be
        // dropped by name because Qt keeps named connections for the whole process, and the next
        // test would get the old "desktop" one back.
        service.stop();
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    // Tests that post have to call this first, because nothing is posted while the notifier counts
    // as denied. The service's answer comes over the bus, so the helper waits for the callback.
    void authorise()
    {
        bool done = false;
        notifier.refreshAuthorization([&] { done = true; });
        ASSERT_TRUE(eventually([&] { return done; }));
    }

    // A click challenge past its base goal: 21000 of 20000 is 1.05, short of the stretch goal of
    // 50000. The day it was reached is left unset, so the days to spare follow from daysLeft: 3
    // gives 2 days, and 1 gives none.
    ChallengeProgress reachedProgress(int64_t daysLeft)
    {
        ChallengeProgress progress;
        progress.challenge = ChallengeCatalog::resolve(month("2027-03"), false, ChallengeCatalog::bundled());
        progress.targets = { 20000, 50000 };
        progress.value = 21000;
        progress.fractionOfBase = 1.05;
        progress.level = ChallengeLevel::base;
        progress.daysLeft = daysLeft;
        return progress;
    }

    // Members are built in this order and destroyed in reverse, so the service must follow the
    // connection it uses, and the notifier the folder its pictures go to. The service has a
    // connection of its own, apart from the notifier's, so calls and answers between them really
    // travel over the bus.
    QDBusConnection desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
    FakeNotificationService service { desktop };
    TempDir pictures;
    ChallengeNotifier notifier { QDBusConnection::sessionBus(), pictures.path() + QStringLiteral("/stamps") };
    std::vector<Route> routes;
    // Filled by the callback given to post(), which runs for a notification that the service took;
    // a refused one does not appear here.
    std::vector<ChallengeNotification> accepted;
};

TEST_F(ChallengeNotifierBus, AuthorisedOnlyWhenTheServiceAnswers)
{
    authorise();
    EXPECT_EQ(notifier.authorization(), ChallengeNotificationAuthorization::authorized);
    // Stopping the service in the middle of the test shows that a second refresh asks again and
    // does not keep the first answer.
    service.stop();
    bool done = false;
    notifier.refreshAuthorization([&] { done = true; });
    ASSERT_TRUE(eventually([&] { return done; }));
    EXPECT_EQ(notifier.authorization(), ChallengeNotificationAuthorization::denied);
    // Denied: nothing is posted.
    notifier.post({ { month("2027-03"), ChallengeNotificationKind::reached } }, reachedProgress(3), format());
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.shown.empty());
}

TEST_F(ChallengeNotifierBus, PostsTextsActionsAndAPictureAndRoutesTheAnswers)
{
    authorise();
    // Both kinds are posted from the same progress, so the differences in text, actions and
    // picture come from the kind alone.
    notifier.post({ { month("2027-03"), ChallengeNotificationKind::monthStart },
                      { month("2027-03"), ChallengeNotificationKind::reached } },
        reachedProgress(3), format(), [this](const ChallengeNotification& n) { accepted.push_back(n); });
    ASSERT_TRUE(eventually([&] { return accepted.size() == 2; }));
    ASSERT_EQ(service.shown.size(), 2u);
    const FakeNotificationService::Notification& start = service.shown[0];
    EXPECT_EQ(start.summary, QStringLiteral("March challenge"));
    EXPECT_EQ(start.body, QStringLiteral("Twenty thousand clicks: 20,000 clicks this month."));
    EXPECT_FALSE(start.actions.contains(QStringLiteral("stridelog.challenge.share")));
    const FakeNotificationService::Notification& reached = service.shown[1];
    EXPECT_EQ(reached.summary, QStringLiteral("March challenge done"));
    EXPECT_EQ(reached.body, QStringLiteral("Twenty thousand clicks: 20,000 clicks, with 2 days to spare. Your March "
                                           "stamp is in Challenges."));
    // Actions travel as a flat list of pairs, id then label. "default" stands for a click on the
    // notification itself, so its label is empty; a list that left the empty label out would shift
    // the pairs after it.
    EXPECT_EQ(reached.actions, (QStringList { QStringLiteral("default"), QString(), QStringLiteral("stridelog.challenge.share"),
                                   QStringLiteral("Share Card…") }));
    EXPECT_EQ(reached.hints.value(QStringLiteral("x-stridelog-month")).toString(), QStringLiteral("2027-03"));
    // The hint holds a file URL, not a path. toLocalFile gives an empty text for anything else,
    // and the check that the file exists then fails.
    const QString picture = QUrl(reached.hints.value(QStringLiteral("image-path")).toString()).toLocalFile();
    ASSERT_TRUE(QFile::exists(picture));
    EXPECT_TRUE(QFileInfo(picture).fileName().startsWith(QStringLiteral("stamp-2027-03-")));
    EXPECT_FALSE(QImage(picture).isNull());

    // The same "default" answer leads to different places: a reached notice opens the stamps of
    // its year, a month start opens the challenges. The share action leads to the card of the
    // month the notification was about.
    service.invoke(reached.id, QStringLiteral("stridelog.challenge.share"));
    service.invoke(reached.id, QStringLiteral("default"));
    service.invoke(start.id, QStringLiteral("default"));
    ASSERT_TRUE(eventually([&] { return routes.size() == 3; }));
    EXPECT_EQ(routes[0], Route::shareSheet(ShareCardType::challenge(month("2027-03"))));
    EXPECT_EQ(routes[1], Route::openStamps(2027));
    EXPECT_EQ(routes[2], Route::openChallenges());

    // The picture has to stay on disk while the notification can still show it, and it goes once
    // the service reports the notification closed.
    service.close(reached.id);
    EXPECT_TRUE(eventually([&] { return !QFile::exists(picture); }));
}

TEST_F(ChallengeNotifierBus, ARefusedPostIsNotCountedAndLeavesNoPicture)
{
    authorise();
    // Makes the service turn down the next call and accept those after it, so the same
    // notification can be tried twice in one test.
    service.refuseNext = 1;
    const ChallengeNotification reached { month("2027-03"), ChallengeNotificationKind::reached };
    notifier.post({ reached }, reachedProgress(1), format(), [this](const ChallengeNotification& n) { accepted.push_back(n); });
    ASSERT_TRUE(eventually([&] { return QDir(pictures.path() + QStringLiteral("/stamps")).isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(accepted.empty());
    // Tried again, it goes through, with the last-day body.
    notifier.post({ reached }, reachedProgress(1), format(), [this](const ChallengeNotification& n) { accepted.push_back(n); });
    // The same notification passes on the second try, so a refusal is not remembered as if it had
    // been posted. With one day left there is nothing to spare, and the body leaves that clause
    // out.
    ASSERT_TRUE(eventually([&] { return accepted.size() == 1; }));
    EXPECT_EQ(service.shown.back().body,
        QStringLiteral("Twenty thousand clicks: 20,000 clicks. Your March stamp is in Challenges."));
}

TEST(ChallengeNotifierRoutes, EarlyAnswersWaitInOrderAndAnInvalidMonthSharesNothing)
{
    ChallengeNotifier notifier(QDBusConnection(QStringLiteral("none")), QString());
    // No handler is set yet, so answers are kept. Of these four, two become routes: the share
    // answer has no valid month and the dismissal leads nowhere, while "default" opens the stamps
    // for a known month and the challenges without one.
    notifier.handleResponse(QStringLiteral("stridelog.challenge.share"), QStringLiteral("2027-13"), true);
    notifier.handleResponse(QStringLiteral("default"), QStringLiteral("2027-03"), true);
    notifier.handleResponse(QStringLiteral("default"), std::nullopt, true);
    notifier.handleResponse(QStringLiteral("dismissed"), QStringLiteral("2027-03"), false);
    ASSERT_EQ(notifier.pendingRoutes().size(), 2u);
    std::vector<Route> routes;
    notifier.setOnRoute([&](const Route& route) { routes.push_back(route); });
    notifier.flushPendingRoutes();
    EXPECT_EQ(routes, (std::vector<Route> { Route::openStamps(2027), Route::openChallenges() }));
    EXPECT_TRUE(notifier.pendingRoutes().empty());
    // Without a bus nothing is authorised.
    bool done = false;
    // Without a connection there is nothing to wait for, so the callback runs before the call
    // returns, and the flag is checked at once. Over a live bus the answer comes later.
    notifier.refreshAuthorization([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(notifier.authorization(), ChallengeNotificationAuthorization::denied);
}

TEST(ChallengeNotifierContent, AlmostThereCountsTheDaysAfterToday)
{
    ChallengeProgress progress;
    progress.challenge = ChallengeCatalog::resolve(month("2027-01"), false, ChallengeCatalog::bundled());
    progress.targets = { 14000, 33000 };
    progress.fractionOfBase = 0.8;
    // Today is one of the 3 days, so the body tells 2 days left. At 1 no day is left after today,
    // and the text becomes "Last day." instead of counting zero.
    progress.daysLeft = 3;
    const ChallengeNotifier::Content three
        = ChallengeNotifier::content(ChallengeNotificationKind::almost, progress, format());
    EXPECT_EQ(three.body, QStringLiteral("Across the Strait of Gibraltar: 80% done, 2 days left."));
    EXPECT_FALSE(three.share);
    progress.daysLeft = 1;
    EXPECT_EQ(ChallengeNotifier::content(ChallengeNotificationKind::almost, progress, format()).body,
        QStringLiteral("Across the Strait of Gibraltar: 80% done, Last day."));
}

// The days to spare a reached notice tells are the month's days after the
// day the goal was reached, as the Challenges page tells them, whenever the
// notice is posted; without a known day, the days after today.
struct SpareRow {
    const char* name;
    const char* reachedOn; // nullptr: not known
    int64_t daysLeft; // on the day the notice is posted, today included
    const char* body;
};

class ChallengeNotifierSpare : public testing::TestWithParam<SpareRow> { };

TEST_P(ChallengeNotifierSpare, TellsTheDaysAfterTheGoalWasReached)
{
    ChallengeProgress progress;
    progress.challenge = ChallengeCatalog::resolve(month("2027-03"), false, ChallengeCatalog::bundled());
    progress.targets = { 20000, 50000 };
    progress.value = 21000;
    progress.fractionOfBase = 1.05;
    progress.level = ChallengeLevel::base;
    progress.daysLeft = GetParam().daysLeft;
    // Without a date the day stays unset, and content() has to fall back on daysLeft, less the
    // current day.
    if (GetParam().reachedOn)
        progress.baseReachedDay = *DayKey::fromString(QString::fromLatin1(GetParam().reachedOn));
    EXPECT_EQ(ChallengeNotifier::content(ChallengeNotificationKind::reached, progress, format()).body,
        QString::fromUtf8(GetParam().body));
}

// March has 31 days, so a goal reached on the 11th leaves 31 - 11 = 20 days, whether 21 or 4 days
// remain when the notice is posted. Reached on the 29th and told on the 30th, it is still 2 and
// not the 1 that daysLeft would give. On the 31st the result is 0 and the clause is dropped. With
// no known day, 3 days left give 2.
INSTANTIATE_TEST_SUITE_P(Days, ChallengeNotifierSpare,
    testing::Values(
        SpareRow { "postedOnTheDay", "2027-03-11", 21,
            "Twenty thousand clicks: 20,000 clicks, with 20 days to spare. Your March stamp is in Challenges." },
        // Reached on the 11th, told on the 28th (Stridelog was not running).
        SpareRow { "postedDaysLater", "2027-03-11", 4,
            "Twenty thousand clicks: 20,000 clicks, with 20 days to spare. Your March stamp is in Challenges." },
        SpareRow { "reachedLateToldNextMorning", "2027-03-29", 2,
            "Twenty thousand clicks: 20,000 clicks, with 2 days to spare. Your March stamp is in Challenges." },
        SpareRow { "oneDay", "2027-03-30", 2,
            "Twenty thousand clicks: 20,000 clicks, with 1 day to spare. Your March stamp is in Challenges." },
        SpareRow { "reachedOnTheLastDay", "2027-03-31", 1,
            "Twenty thousand clicks: 20,000 clicks. Your March stamp is in Challenges." },
        SpareRow { "dayNotKnown", nullptr, 3,
            "Twenty thousand clicks: 20,000 clicks, with 2 days to spare. Your March stamp is in Challenges." }),
    [](const testing::TestParamInfo<SpareRow>& info) { return info.param.name; });

} // namespace challenge_screens_test
