// The monthly challenge views: the road's pieces and tick, the month card's
// rules (notes, month ends, caption, facts), the goal sheet's parsing and
// its refusal of entries that overflow, and the views themselves drawn
// offscreen and clicked: the strip and its new-badge line route, follow the
// state, and the card's goal sheet saves and removes.
#include "Stridelog/Badges/BadgeCell.h"
#include "Stridelog/Badges/MonthlyParts.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengeRenderScenes.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "Stridelog/Challenges/MonthCard.h"
#include "Stridelog/Challenges/MonthDoneSheet.h"
#include "StridelogFeatures/Share/ShareCardKind.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include <QDialog>
#include "Stridelog/Challenges/PopoverChallengeStrip.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace challenge_views_test {

using namespace stridelog;
using Segment = PopoverChallengeModel::Segment;
using Kind = PopoverChallengeModel::SegmentKind;
using Piece = MonthRoadRules::Piece;
using M = ChallengeMetric;

// Builds a formatter whose time zone, locale and texts are all fixed by the arguments, so the
// expected strings do not change with the machine's settings. With no arguments it is metric and
// en_US; the goal sheet cases pass de_DE for the decimal comma.
ChallengeFormat format(Units units = Units::metric, const char* locale = "en_US")
{
    return ChallengeFormat(units, Locale(QString::fromLatin1(locale)), Calendar(TimeZone::utc()), Localizer::defaults());
}

MonthKey month(const char* text)
{
    // The parse result is dereferenced unchecked, so pass only well-formed text such as "2027-11".
    // The same holds for the day helper below.
    return *MonthKey::fromString(QString::fromLatin1(text));
}

DayKey day(const char* text)
{
    return *DayKey::fromString(QString::fromLatin1(text));
}

std::shared_ptr<ChallengesScreenState> fixtureState(ChallengeFixtures::Sample sample)
{
    UIFixtures fixtures = UIFixtures::standard();
    // The clock must be moved to the sample's own moment before make() runs, because the state is
    // built from these fixtures. The last arguments repeat those the window test further down
    // passes to make().
    fixtures.now = ChallengeFixtures::now(sample, fixtures.calendar);
    return ChallengeFixtures::make(sample, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
}

// --- Road ----------------------------------------------------------------------------------------

TEST(MonthRoadRulesTest, PiecesSkipEmptySharesCapAtOneAndKeepTheGap)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // On a road 100 wide: share 0.1 gives 10 less a gap of 1, so 9. Shares 0, -0.2 and NaN give no
    // piece and move nothing along. Share 1.5 is capped at 1 and gives 99, starting at 10. Share
    // 0.002 would give 0.2 less the gap, and is held at a width of 1. Its start is 110: a piece's
    // position is the sum of the shares before it and is not held inside the road.
    const std::vector<Segment> segments { { 1, 0.1, Kind::past }, { 2, 0, Kind::past }, { 3, -0.2, Kind::past },
        { 4, nan, Kind::past }, { 5, 1.5, Kind::today }, { 6, 0.002, Kind::future } };
    const std::vector<Piece> pieces = MonthRoadRules::pieces(segments, 100);
    // The first number of a piece is the segment's position in the input, counted from zero, not
    // the number the segment carries: the segment numbered 5 comes back as index 4. Skipped
    // segments still use up an index.
    const std::vector<Piece> expected { { 0, 0, 9 }, { 4, 10, 99 }, { 5, 110, 1 } };
    // Stops the test on a wrong count, since the loop reads both vectors by the same index.
    ASSERT_EQ(pieces.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pieces[i].index, expected[i].index) << i;
        EXPECT_DOUBLE_EQ(pieces[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(pieces[i].width, expected[i].width) << i;
    }
}

TEST(MonthRoadRulesTest, TickStaysOnTheRoad)
{
    struct Case {
        double tick;
        double x;
    };
    for (const Case& c : { Case { 0, 0 }, Case { 1, 158.5 }, Case { 0.5, 79.25 }, Case { 0.001, 0 }, Case { 2, 158.5 } })
        EXPECT_DOUBLE_EQ(MonthRoadRules::tickX(c.tick, 160), c.x) << c.tick;
}

// Pieces are matched by index, not by place in the vector. Index 0 is in both lists, 3 only in the
// new one and 2 only in the old one, so the result has three entries: the new list's pieces in
// their order, then the gone one.
TEST(MonthRoadRulesTest, BetweenRunsFromTheOldPiecesToTheNew)
{
    const std::vector<Piece> from { { 0, 0, 9 }, { 2, 10, 5 } };
    const std::vector<Piece> to { { 0, 0, 19 }, { 3, 20, 9 } };
    const std::vector<Piece> end = MonthRoadRules::between(from, to, 1);
    ASSERT_EQ(end.size(), 3u);
    EXPECT_DOUBLE_EQ(end[0].width, 19);
    EXPECT_DOUBLE_EQ(end[1].width, 9);
    EXPECT_DOUBLE_EQ(end[2].width, 0); // the gone piece has shrunk away
    // Halfway, index 0 is (9 + 19) / 2 = 14 wide, index 3 has grown from 0 to 4.5, and index 2 has
    // shrunk from 5 to 2.5.
    const std::vector<Piece> half = MonthRoadRules::between(from, to, 0.5);
    EXPECT_DOUBLE_EQ(half[0].width, 14);
    EXPECT_DOUBLE_EQ(half[1].width, 4.5);
    EXPECT_DOUBLE_EQ(half[2].width, 2.5);
}

// --- Month card rules ------------------------------------------------------------------------------

TEST(MonthCardRulesTest, MonthEndsWithTheThirtyDayFallback)
{
    const Calendar calendar(TimeZone::utc());
    struct Case {
        const char* month;
        const char* last;
    };
    // One month of each length: 28, 29 (2028 is a leap year), 30 and 31 days. December also shows
    // that the last day is found without slipping into the next year.
    for (const Case& c : { Case { "2027-02", "2027-02-28" }, Case { "2028-02", "2028-02-29" },
             Case { "2027-11", "2027-11-30" }, Case { "2027-12", "2027-12-31" } }) {
        const auto [first, last] = MonthCardRules::roadEnds(month(c.month), calendar);
        EXPECT_EQ(first.string(), QString::fromLatin1(c.month) + QStringLiteral("-01"));
        EXPECT_EQ(last.string(), QString::fromLatin1(c.last)) << c.month;
    }
    // A month the calendar cannot place: both ends are its first day.
    const MonthKey broken { DayKey() };
    const auto [first, last] = MonthCardRules::roadEnds(broken, calendar);
    EXPECT_EQ(first, last);
}

// A November 2027 hero with just the metric, value and target chosen by the caller. Level, partial
// start, encore and the active-day minimum keep their defaults, so each test sets those it is
// about. The month is written both to the hero and to its challenge, and the two must agree.
ChallengesPageModel::Hero hero(M metric, double value, double target)
{
    ChallengesPageModel::Hero h;
    h.month = month("2027-11");
    h.challenge.month = h.month;
    h.challenge.definition.metric = metric;
    h.challenge.definition.nameID = QStringLiteral("lakeAnnecy");
    h.value = value;
    h.target = target;
    return h;
}

// The notes are a list in a fixed order: the metric's own rule, then the late start, then the
// encore. A metric without a rule of its own, such as pointer, gives an empty list when neither of
// the other two applies.
TEST(MonthCardRulesTest, RuleNotesInOrder)
{
    ChallengesPageModel::Hero days = hero(M::activeDays, 3, 14);
    EXPECT_EQ(MonthCardRules::ruleNotes(days, format()),
        std::vector<QString> { QStringLiteral("A day counts from 500\u00A0m of pointer.") });
    // The minimum is kept in metres and turned into the reader's unit for the text: 500 / 0.3048 =
    // 1640.4, printed as 1,640 ft. At 12000 metres the metric text moves on to kilometres.
    EXPECT_EQ(MonthCardRules::ruleNotes(days, format(Units::imperial)),
        std::vector<QString> { QStringLiteral("A day counts from 1,640\u00A0ft of pointer.") });
    days.activeDayMinimumM = 12000;
    EXPECT_EQ(MonthCardRules::ruleNotes(days, format()),
        std::vector<QString> { QStringLiteral("A day counts from 12.0\u00A0km of pointer.") });

    ChallengesPageModel::Hero mixed = hero(M::mixed, 0.4, 1);
    mixed.partialSince = day("2027-11-10");
    mixed.isEncore = true;
    const std::vector<QString> notes = MonthCardRules::ruleNotes(mixed, format());
    // The three notes are read by index below, so a shorter list must end the test here.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], QStringLiteral("All three goals count, in any order."));
    EXPECT_TRUE(notes[1].startsWith(QStringLiteral("You started on November 10"))) << qPrintable(notes[1]);
    EXPECT_TRUE(notes[2].startsWith(QStringLiteral("This is last year"))) << qPrintable(notes[2]);
    EXPECT_TRUE(MonthCardRules::ruleNotes(hero(M::pointer, 1, 2), format()).empty());
}

TEST(MonthCardRulesTest, CaptionSaysEarnedAndHowFar)
{
    UIFixtures fixtures = UIFixtures::standard();
    const auto state = fixtureState(ChallengeFixtures::Sample::progress);
    ChallengesPageModel page = *state->page();
    // A target of zero must give 0% and not divide by it.
    ChallengesPageModel::Hero h = hero(M::pointer, 5000, 0);
    EXPECT_EQ(MonthCardRules::captionDetail(page, h, format()), QStringLiteral("0% of the way"));
    h.target = 10000;
    EXPECT_EQ(MonthCardRules::captionDetail(page, h, format()), QStringLiteral("50% of the way"));
    EXPECT_EQ(MonthCardRules::captionTitle(h, format()), QStringLiteral("November badge"));

    // The title and the detail look at different things. The level alone turns the title into
    // "earned", while the detail names a day only when the facts carry one. An earned month
    // without a day therefore still shows its percentage.
    h.level = ChallengeLevel::base;
    page.facts->doneOn.reset();
    EXPECT_EQ(MonthCardRules::captionTitle(h, format()), QStringLiteral("November badge earned"));
    EXPECT_EQ(MonthCardRules::captionDetail(page, h, format()), QStringLiteral("50% of the way"));
    page.facts->doneOn = day("2027-11-20");
    // Zero spare days leaves the "to spare" clause out altogether, and one day takes the singular.
    page.facts->spareDays = 0;
    EXPECT_EQ(MonthCardRules::captionDetail(page, h, format()), QStringLiteral("November 20"));
    page.facts->spareDays = 1;
    EXPECT_EQ(MonthCardRules::captionDetail(page, h, format()), QStringLiteral("November 20, with 1 day to spare"));
    // The facts as a whole are optional too: without them an earned month falls back to the
    // percentage just as it does without a day.
    page.facts.reset();
    EXPECT_EQ(MonthCardRules::captionDetail(page, h, format()), QStringLiteral("50% of the way"));
}

// The list has two shapes. While the month is open it holds days left, the distance to go and the
// pace; once it is done, the spare days and the stretch goal join in only when they are present.
// The positions shift with what is there, so each size is checked before the items are read.
TEST(MonthCardRulesTest, FactsBySignAndPresence)
{
    using Fact = MonthCardRules::FactItem;
    ChallengesPageModel::Facts facts;
    facts.daysLeft = 4;
    facts.toGo = 900;
    // Exactly on pace counts as ahead: zero takes the "Ahead" label and the accent.
    facts.aheadBy = 0;
    std::vector<Fact> items = MonthCardRules::factItems(facts, M::pointer, 12000, format());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], (Fact { QStringLiteral("Days left"), QStringLiteral("4"), {}, false }));
    EXPECT_EQ(items[2].label, QStringLiteral("Ahead of an even split"));
    EXPECT_TRUE(items[2].accent);
    // The sign picks the label and drops the accent, and the figure is the plain distance: -1500
    // metres becomes 1.5, in kilometres because the target of 12000 is shown in them.
    facts.aheadBy = -1500;
    facts.isLastDay = true;
    items = MonthCardRules::factItems(facts, M::pointer, 12000, format());
    EXPECT_EQ(items[0].value, QStringLiteral("Last day"));
    EXPECT_EQ(items[2].label, QStringLiteral("Under an even split"));
    EXPECT_EQ(items[2].value, QStringLiteral("1.5")); // never negative
    EXPECT_FALSE(items[2].accent);

    // A done day with a stretch target but no spare days gives two items. With spare days set,
    // even to 0, a third stands between them, which is why the stretch goal is then read at index
    // 2. Zero spare days reads "Last day" rather than a 0.
    facts.doneOn = day("2027-11-20");
    facts.stretchTarget = 18000;
    EXPECT_EQ(MonthCardRules::factItems(facts, M::pointer, 12000, format()).size(), 2u);
    facts.spareDays = 0;
    items = MonthCardRules::factItems(facts, M::pointer, 12000, format());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].value, QStringLiteral("Last day"));
    EXPECT_EQ(items[2], (Fact { QStringLiteral("Stretch goal"), QStringLiteral("18"), QStringLiteral("km"), false }));
}

TEST(MonthCardRulesTest, OdometerLabelBeginsWithTheColonWithoutAName)
{
    ChallengesPageModel::Hero h = hero(M::pointer, 4500, 12000);
    // An id with no name behind it gives an empty name, and the label goes on from its colon
    // instead of showing the raw id.
    h.challenge.definition.nameID = QStringLiteral("noSuchChallenge");
    EXPECT_TRUE(MonthCardRules::heroA11y(h, format()).startsWith(QStringLiteral(": "))) << qPrintable(
        MonthCardRules::heroA11y(h, format()));
}

// The spoken goal says the number printed beside it: the goal figure rounds
// to the nearest, so its words must too (only progress rounds down).
TEST(MonthCardRulesTest, SpokenGoalSaysTheNumberTheCardShows)
{
    struct Case {
        Units units;
        double target;
        const char* shown; // the "/ %@" figure beside the odometer
        const char* spoken; // the spoken label's end
    };
    // The targets are picked so that rounding down would give another number: 2624.67 ft would
    // read 2,624, 1.895 mi would read 1.8 and 12.96 km would read 12.9. The unit is settled before
    // rounding: 9999.6 is under ten thousand and stays in metres even though it prints as 10,000.
    // The even 12000 is the plain case.
    const Case cases[] = {
        { Units::imperial, 800, "2,625\u00a0ft", " of 2,625 feet" }, // 2624.67 ft
        { Units::imperial, 10, "33\u00a0ft", " of 33 feet" }, // 32.81 ft
        { Units::imperial, 3049, "1.9\u00a0mi", " of 1.9 miles" }, // 1.895 mi
        { Units::metric, 12960, "13\u00a0km", " of 13 kilometers" },
        { Units::metric, 9999.6, "10,000\u00a0m", " of 10,000 meters" },
        { Units::metric, 12000, "12\u00a0km", " of 12 kilometers" },
    };
    for (const Case& c : cases) {
        const ChallengeFormat f = format(c.units);
        const ChallengesPageModel::Hero h = hero(M::pointer, 0, c.target);
        EXPECT_EQ(f.joined(f.figure(c.target, M::pointer)), QString::fromUtf8(c.shown)) << c.target;
        EXPECT_TRUE(MonthCardRules::heroA11y(h, f).endsWith(QString::fromUtf8(c.spoken)))
            << c.target << " " << qPrintable(MonthCardRules::heroA11y(h, f));

        // The popover's strip speaks the same goal through its own code, so it is held to the same
        // words as the card.
        PopoverChallengeModel strip;
        strip.month = month("2027-11");
        strip.nameID = QStringLiteral("lakeAnnecy");
        strip.metric = M::pointer;
        strip.target = c.target;
        strip.spokenStatus = { PopoverChallengeModel::SpokenStatus::Case::daysLeft, 3 };
        const QString spoken = ChallengeStripText::spoken(strip, c.units, ViewEnvironment::standard());
        // In the strip the status follows the goal, so the goal is looked for with a comma after
        // it. The comma also pins the end of the unit word.
        EXPECT_TRUE(spoken.contains(QString::fromUtf8(c.spoken) + QStringLiteral(","))) << qPrintable(spoken);
    }
    // Progress still rounds down, in the target's unit.
    EXPECT_TRUE(MonthCardRules::heroA11y(hero(M::pointer, 12960, 20000), format())
                    .contains(QStringLiteral(": 12.9 kilometers of 20 kilometers")));
}

// --- Goal sheet ------------------------------------------------------------------------------------

TEST(PersonalGoalSheetTest, ParsesInTheFieldsUnitAndRefusesBadEntries)
{
    struct Case {
        const char* name;
        Units units;
        const char* locale;
        M metric;
        double target;
        const char* text;
        std::optional<double> goal;
    };
    // The largest double is about 1.8e308, so a tenth of it still parses as a finite number. The
    // target of 42000 puts the field in kilometres, and the factor of 1000 takes the product past
    // the limit. A check made only on the typed number would let it through.
    const double huge = std::numeric_limits<double>::max() / 10;
    // Seventeen significant digits are enough for a double to survive the trip to text and back.
    const QString hugeText = QString::number(huge, 'g', 17);
    // The case table holds a bare pointer into these bytes, so they need a name of their own that
    // lives as long as the loop.
    const QByteArray hugeBytes = hugeText.toLatin1();
    // The field's unit comes from the target, not from the number typed: with 42000 the entry
    // "12.5" is kilometres, with 9000 the entry "5000" is metres. 8046.72 is five miles, so "3"
    // means 3 × 1609.344 = 4828.032. The comma depends on the locale: it groups thousands in
    // "2,500" under en_US and marks the decimals in "12,5" under de_DE.
    for (const Case& c : {
             Case { "km", Units::metric, "en_US", M::pointer, 42000, "12.5", 12500 },
             Case { "metres", Units::metric, "en_US", M::pointer, 9000, "5000", 5000 },
             Case { "miles", Units::imperial, "en_US", M::pointer, 8046.72, "3", 4828.032 },
             Case { "clicks", Units::metric, "en_US", M::clicks, 15000, "2,500", 2500 },
             Case { "comma", Units::metric, "de_DE", M::pointer, 42000, "12,5", 12500 },
             Case { "zero", Units::metric, "en_US", M::pointer, 42000, "0", std::nullopt },
             Case { "negative", Units::metric, "en_US", M::pointer, 42000, "-3", std::nullopt },
             Case { "letters", Units::metric, "en_US", M::pointer, 42000, "abc", std::nullopt },
             Case { "empty", Units::metric, "en_US", M::pointer, 42000, "", std::nullopt },
             // Finite as typed, infinite once turned into metres.
             Case { "overflow", Units::metric, "en_US", M::pointer, 42000, hugeBytes.constData(), std::nullopt },
         }) {
        const std::optional<double> goal = PersonalGoalSheet::parsedGoal(
            QString::fromLatin1(c.text), c.metric, c.target, format(c.units, c.locale));
        // Once this holds, a parsed goal also means an expected one, so both can be dereferenced
        // below.
        ASSERT_EQ(goal.has_value(), c.goal.has_value()) << c.name;
        if (goal) {
            // The product of the entry and the unit's factor need not be exact in binary, hence
            // the tiny tolerance.
            EXPECT_NEAR(*goal, *c.goal, 1e-9) << c.name;
        }
    }
    // The current goal is written in the target's unit: 5000 appears as 5 (kilometres) beside a
    // target of 42000, although a target of 9000 would put the field in metres.
    EXPECT_EQ(PersonalGoalSheet::initialText(M::pointer, 42000, 5000, format()), QStringLiteral("5"));
    EXPECT_EQ(PersonalGoalSheet::unitAndScale(M::pointer, 9000, format()).unit, QStringLiteral("m"));
}

TEST(PersonalGoalSheetTest, DoneSavesOnceRemoveSavesNothingCancelKeeps)
{
    // The callbacks hold references to these two, so they are declared before the sheets and
    // outlive them.
    std::vector<std::optional<double>> saved;
    int dismissed = 0;
    auto save = [&saved](std::optional<double> goal) { saved.push_back(goal); };
    auto dismiss = [&dismissed] { ++dismissed; };
    PersonalGoalSheet sheet(M::pointer, 42000, 5000, Units::metric, save, dismiss);
    EXPECT_EQ(sheet.text(), QStringLiteral("5"));
    // 1e400 is beyond any double. The button goes grey, and calling done() directly must refuse as
    // well, because the check may not rest on the button alone.
    sheet.setText(QStringLiteral("1e400"));
    EXPECT_FALSE(sheet.doneButton()->isEnabled());
    sheet.done();
    EXPECT_TRUE(saved.empty());
    sheet.cancel();
    EXPECT_TRUE(saved.empty());
    sheet.setText(QStringLiteral("7.5"));
    EXPECT_TRUE(sheet.doneButton()->isEnabled());
    sheet.done();
    // The second call must be ignored, or the same goal would be saved twice. The size check below
    // is what notices it.
    sheet.done();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_DOUBLE_EQ(*saved[0], 7500);

    PersonalGoalSheet removing(M::pointer, 42000, 5000, Units::metric, save, dismiss);
    // Removing does call save, with an empty optional: the count rises to 2 and the entry holds no
    // goal. A cancel, by contrast, makes no call at all.
    removing.remove();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_FALSE(saved[1]);
    // With no goal set there is nothing to remove, so the button is not made.
    PersonalGoalSheet fresh(M::pointer, 42000, std::nullopt, Units::metric, save, dismiss);
    EXPECT_FALSE(fresh.findChild<QWidget*>(QStringLiteral("goalRemove")));
}

// --- Views ------------------------------------------------------------------------------------------

std::shared_ptr<RecordingRouter> routeInto(QWidget* widget)
{
    auto router = std::make_shared<RecordingRouter>();
    // The router goes into the widget's environment, where the views below it find it, and is also
    // returned so that the test can read the recorded routes. Call this before sending any click.
    ViewEnvironment::modify(widget, [router](ViewEnvironment& env) { env.router = router; });
    return router;
}

// The count appears only from two badges up: both 0 and 1 give the singular line without a number.
// An id that matches no badge gives an empty name.
TEST(PopoverChallengeStripTest, KickerCountsAndNames)
{
    const ViewEnvironment env = ViewEnvironment::standard();
    using NB = PopoverChallengeModel::NewBadge;
    EXPECT_EQ(ChallengeStripText::badgeKicker(NB { QStringLiteral("dist-1km"), BadgeCategory::distance, 0 }, env),
        QStringLiteral("NEW BADGE"));
    EXPECT_EQ(ChallengeStripText::badgeKicker(NB { QStringLiteral("dist-1km"), BadgeCategory::distance, 1 }, env),
        QStringLiteral("NEW BADGE"));
    EXPECT_EQ(ChallengeStripText::badgeKicker(NB { QStringLiteral("dist-1km"), BadgeCategory::distance, 3 }, env),
        QStringLiteral("3 NEW BADGES"));
    EXPECT_TRUE(ChallengeStripText::badgeName(NB { QStringLiteral("nope"), BadgeCategory::distance, 1 }, Units::metric,
        env)
                    .isEmpty());
}

// The strip the surfaces make, in a column 340 by 160 as the popover places
// it; `strip` is null where the surfaces make none.
struct StripInColumn {
    explicit StripInColumn(ChallengesSurfaces& surfaces)
    {
        host.resize(340, 160);
        auto* layout = new QVBoxLayout(&host);
        // The pointer is noted before ownership moves. Adding the widget to the layout makes the
        // host its parent, so the host deletes it and `strip` merely points at it; it must not be
        // used once this struct is gone.
        std::unique_ptr<QWidget> made = surfaces.popoverStrip();
        strip = made.get();
        if (made)
            layout->addWidget(made.release());
    }
    QWidget host;
    QWidget* strip = nullptr;
};

TEST(PopoverChallengeStripTest, ClicksRouteAndTheStripFollowsTheState)
{
    auto state = fixtureState(ChallengeFixtures::Sample::progress);
    ASSERT_TRUE(state->popover());
    PopoverChallengeModel model = *state->popover();
    // The badge is put into the model before the strip is made, so the line is there from the
    // start; the end of the test covers a model without one.
    model.newBadge = PopoverChallengeModel::NewBadge { QStringLiteral("dist-1km"), BadgeCategory::distance, 1 };
    state->setPopover(model);

    ChallengesSurfaces surfaces { ChallengesHandle(state) };
    StripInColumn column(surfaces);
    ASSERT_TRUE(column.strip);
    auto* strip = static_cast<PopoverChallengeStrip*>(column.strip);
    QWidget& host = column.host;
    // The router is set on the host, above the strip, so the clicks below also show that the strip
    // takes its environment from its ancestors.
    const auto router = routeInto(&host);
    host.show();
    // A child counts as visible only when its ancestors are shown too, so this has to come after
    // host.show().
    ASSERT_TRUE(strip->isVisible());
    ASSERT_TRUE(strip->newBadgeLine());
    QTest::mouseClick(strip->band(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(strip->newBadgeLine(), Qt::LeftButton, {}, QPoint(20, 20));
    // The band is clicked first and the badge line second, and the routes are kept in that order.
    // Exactly two also means that a click on the line does not open the challenges as well.
    ASSERT_EQ(router->routes().size(), 2u);
    EXPECT_EQ(router->routes()[0], Route::openChallenges());
    EXPECT_EQ(router->routes()[1], Route::openBadges(QStringLiteral("dist-1km")));

    // The road is drawn in the pointer colour.
    const QImage image = strip->grab().toImage();
    // The colour must match exactly, so a softened edge pixel does not count: at least one pixel
    // has to be fully covered by the road. The search stops at the first one.
    const QColor pointer = ViewEnvironment::of(strip).theme().pointer();
    bool found = false;
    for (int x = 0; x < image.width() && !found; ++x)
        for (int y = 0; y < image.height() && !found; ++y)
            found = image.pixelColor(x, y).rgb() == pointer.rgb();
    EXPECT_TRUE(found);

    // No model: gone; a model again, without a new badge: back, no line.
    state->setPopover(std::nullopt);
    // The strip hides but is not deleted: the same pointer is used again below when the model
    // returns.
    EXPECT_FALSE(strip->isVisible());
    model.newBadge.reset();
    // The value is changed so that the last check can tell the new model from the one the band
    // held before it was hidden.
    model.value += 100;
    state->setPopover(model);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FALSE(strip->newBadgeLine());
    EXPECT_EQ(strip->band()->model().value, model.value);
}

// The popover reads how far the band reaches into the rows under it as the
// strip shows. A strip made before its month is known shows once the month
// comes: by then it has told its reach (else the rows stood twelve points
// further down, the gap under the road doubled).
TEST(PopoverChallengeStripTest, AStripShownLaterHasToldItsReach)
{
    auto state = fixtureState(ChallengeFixtures::Sample::progress);
    ASSERT_TRUE(state->popover());
    const PopoverChallengeModel model = *state->popover();
    state->setPopover(std::nullopt);

    ChallengesSurfaces surfaces { ChallengesHandle(state) };
    StripInColumn column(surfaces);
    ASSERT_TRUE(column.strip);
    QWidget* strip = column.strip;
    column.host.show();
    // The host is on show by now, so this can only be the strip hiding itself for lack of a month.
    ASSERT_FALSE(strip->isVisible());

    // An event filter runs before the widget handles the event itself, so it records the reach
    // known at the very moment of showing. A reach told later, in the strip's own show handling,
    // would be missed here just as it would be by the popover.
    struct ReachOnShow final : QObject {
        std::vector<int> told;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::ShowToParent)
                told.push_back(reachBelow(*static_cast<QWidget*>(watched)));
            return false;
        }
    } watch;
    strip->installEventFilter(&watch);
    state->setPopover(model);
    ASSERT_TRUE(strip->isVisible());
    // One entry means the strip was shown once; its value is the twelve points that the band
    // reaches into the rows.
    EXPECT_EQ(watch.told, std::vector<int> { 12 });
}

// The second line is laid out from its measured texts: whatever the
// figure's length (1 to 7 digits, clicks or distance, both units), the
// figures never reach under the road, and they stay inside the band.
TEST(PopoverChallengeStripTest, TheFiguresNeverRunUnderTheRoad)
{
    // The model is copied out in this statement because the state it comes from is released at its
    // end.
    const PopoverChallengeModel base = *fixtureState(ChallengeFixtures::Sample::progress)->popover();
    for (const M metric : { M::clicks, M::pointer }) {
        for (const Units units : { Units::metric, Units::imperial }) {
            for (int digits = 1; digits <= 7; ++digits) {
                for (const double width : { 300.0, 308.0 }) {
                    PopoverChallengeModel model = base;
                    model.metric = metric;
                    model.isDone = false;
                    // The figure shown has `digits` digits: a count, or feet
                    // and metres below ten thousand, then miles and kilometres.
                    model.value = std::pow(10.0, digits) - 1;
                    // Keeps the target above the value, so its figure is at least as long and the
                    // line is as full as the digit count allows: 99 goes with 119.8.
                    model.target = model.value * 1.2 + 1;
                    PopoverChallengeBand band(model, units);
                    // The height follows the band's own wish while the width is forced, so the
                    // second line has to fit itself into the given room. The show and the event
                    // round let the layout settle before any geometry is read.
                    band.resize(int(width), band.sizeHint().height());
                    band.show();
                    QApplication::processEvents();
                    const ViewEnvironment& env = ViewEnvironment::of(&band);
                    const QString amount = ChallengeStripText::amount(model, units, env);
                    const QString target = ChallengeStripText::target(model, units, env);
                    const std::string what = amount.toStdString() + " " + target.toStdString() + " at "
                        + std::to_string(int(width));
                    const QRect road = band.road()->geometry();

                    // The band's own layout: road, gap, amount, target.
                    const PopoverChallengeBand::SecondLine line = band.secondLine();
                    // The computed line and the road's real geometry have to agree, since the
                    // checks below mix the two.
                    EXPECT_EQ(line.road.toRect(), road) << what;
                    EXPECT_GE(road.width(), 120) << what;
                    EXPECT_LE(road.width(), 190) << what;
                    EXPECT_GE(line.amount.left(), line.road.right() + 10 - 0.01) << what;
                    EXPECT_LE(line.target.right(), width + 0.01) << what;
                    // A long pair of figures may be drawn smaller to fit, but no smaller than four
                    // fifths. The 0.01 in the checks above absorbs floating-point noise.
                    EXPECT_GE(line.scale, 0.8) << what;

                    // And its pixels: with the road taken away, nothing is
                    // drawn where it was nor in the gap after it.
                    band.road()->hide();
                    const QImage image = band.grab().toImage();
                    // A pixel at the right end, one row above the bottom, serves as the plain
                    // background. Anything drawn there would make every other pixel count as ink.
                    const QRgb background = image.pixel(image.width() - 1, image.height() - 2);
                    int inkUnderRoad = 0;
                    // QRect::right() is the last column inside the road, so this scan covers the
                    // road and the 8 columns after it. The amount starts at least 10 points past
                    // the road's edge, which leaves two columns free for a glyph that leans out of
                    // its box.
                    for (int y = road.top(); y <= road.bottom(); ++y)
                        for (int x = road.left(); x <= std::min(image.width() - 1, road.right() + 8); ++x)
                            inkUnderRoad += image.pixel(x, y) != background;
                    EXPECT_EQ(inkUnderRoad, 0) << what;
                    // The amount is drawn, right of the road.
                    int inkRight = 0;
                    for (int y = road.top(); y <= road.bottom(); ++y)
                        for (int x = road.right() + 9; x < image.width(); ++x)
                            inkRight += image.pixel(x, y) != background;
                    // Without this the check for no ink would also pass on a band that draws no
                    // text at all.
                    EXPECT_GT(inkRight, 20) << what;
                }
            }
        }
    }
}

TEST(PopoverChallengeStripTest, ReducedMotionShowsTheEndAtOnce)
{
    auto state = fixtureState(ChallengeFixtures::Sample::progress);
    PopoverChallengeModel model = *state->popover();
    MonthRoad road(model);
    road.resize(190, 14);
    ViewEnvironment::modify(&road, [](ViewEnvironment& env) { env.displayPreferences.motion = MotionLevel::reduced; });
    road.show();
    model.value += 500;
    // The guard is needed because back() on an empty vector is undefined behaviour. The new share
    // gives the road's pieces something to move to, so that standing still is the motion setting's
    // doing.
    if (!model.segments.empty())
        model.segments.back().share = 0.05;
    road.setModel(model);
    EXPECT_FALSE(road.isAnimating());
    ViewEnvironment::modify(&road, [](ViewEnvironment& env) { env.displayPreferences.motion = MotionLevel::full; });
    // Only the value differs from the model set just before, and at full motion that is enough to
    // start the animation.
    model.value += 500;
    road.setModel(model);
    EXPECT_TRUE(road.isAnimating());
    // Hiding must stop the animation as well, so that none goes on for a road that is not shown.
    road.hide();
    EXPECT_FALSE(road.isAnimating());
}

// How far outside its frame a cell's medal is painted in `card`, in points:
// the card is drawn with and without the cell (which keeps its place), and
// the farthest pixel that differs outside the frame is measured.
double medalReachOutsideItsFrame(QWidget& card, BadgeCellView& cell)
{
    const QImage with = card.grab().toImage();
    QSizePolicy policy = cell.sizePolicy();
    // Without this the layout would close the gap when the cell hides, its neighbours would move,
    // and their changed pixels would be measured as if the medal had painted them.
    policy.setRetainSizeWhenHidden(true);
    cell.setSizePolicy(policy);
    cell.hide();
    const QImage without = card.grab().toImage();
    cell.show();
    // The image is in device pixels and the frame in points, so each pixel's centre is divided by
    // the ratio before the two are compared.
    const double ratio = with.devicePixelRatio();
    const QRectF frame(QRectF(cell.mapTo(&card, QPoint(0, 0)), QSizeF(cell.size())));
    double reach = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            const QPointF p((x + 0.5) / ratio, (y + 0.5) / ratio);
            // Inside the frame's span this is 0, outside it is the distance to the nearer edge:
            // with the right edge at 100, a pixel centred at 104.5 gives 4.5. The reach takes the
            // larger of the two axes, not the diagonal.
            const double dx = std::max({ frame.left() - p.x(), p.x() - frame.right(), 0.0 });
            const double dy = std::max({ frame.top() - p.y(), p.y() - frame.bottom(), 0.0 });
            reach = std::max(reach, std::max(dx, dy));
        }
    return reach;
}

// How far outside its frame the cell's medal reaches when painted on its own,
// unclipped, counting pixels of at least a little ink.
double medalOwnReach(const BadgeCellView& cell)
{
    // The margin is also the most this can measure, since ink further out would fall off the
    // image. It has to stay well above any medal's shadow.
    const int margin = 80;
    const double ratio = 2;
    QImage image(QSize(int((cell.width() + 2 * margin) * ratio), int((cell.height() + 2 * margin) * ratio)),
        QImage::Format_ARGB32_Premultiplied);
    // With the ratio set on the image the painter works in points, so the origin and the frame
    // below need no scaling.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget's size is in whole points while the cell's may not be, so the medal is centred in
    // the difference: a 107.5-point cell in a 108-point widget starts 0.25 further in.
    const QPointF origin(margin + (cell.width() - cell.cell().width) / 2, margin + (cell.height() - cell.cell().height()) / 2);
    cell.paintMedal(painter, origin);
    // Painting must be finished before the pixels are read.
    painter.end();
    const QRectF frame(margin, margin, cell.width(), cell.height());
    double reach = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // An alpha under 8 of 255, about 3 percent, is treated as nothing, so the faint tail
            // of a shadow does not stretch the result.
            if (qAlpha(image.pixel(x, y)) < 8)
                continue;
            const QPointF p((x + 0.5) / ratio, (y + 0.5) / ratio);
            const double dx = std::max({ frame.left() - p.x(), p.x() - frame.right(), 0.0 });
            const double dy = std::max({ frame.top() - p.y(), p.y() - frame.bottom(), 0.0 });
            reach = std::max(reach, std::max(dx, dy));
        }
    return reach;
}

// The medal's side (width × 120 ÷ 86) is larger than the frame the cell
// claims in its layout: the month card's 150-point medal in its 107.5-point
// frame, and the year grid's 78-point medals in 56-point frames, are painted
// whole, their shadow and glow past the frame, not cut at its edges.
TEST(BadgeCellViewTest, TheMedalIsPaintedBeyondTheFrameItClaims)
{
    auto state = fixtureState(ChallengeFixtures::Sample::progress);
    MonthTab tab(*state->page(), state);
    tab.resize(1000, 700);
    tab.show();
    auto* medal = dynamic_cast<BadgeCellView*>(tab.findChild<QWidget*>(QStringLiteral("monthMedal")));
    ASSERT_TRUE(medal);
    // The claimed width is 150 × 86 / 120 = 107.5, rounded up to whole points.
    EXPECT_EQ(medal->size(), QSize(108, 139)) << "the frame is what the cell claims";
    const double own = medalOwnReach(*medal);
    // This gives the next check its meaning: a medal that stayed within its frame would have no
    // reach to lose, and a clipped one would pass.
    ASSERT_GT(own, 4) << "the medal's painting is larger than the frame";
    // One point of slack, because the two helpers sample at different ratios and have different
    // thresholds for what counts as ink.
    EXPECT_GE(medalReachOutsideItsFrame(*tab.card(), *medal), own - 1) << "painted whole, past the frame";

    YearGrid grid(state->page()->year, state->page()->month, state->units(), std::nullopt);
    grid.resize(900, 260);
    grid.show();
    std::vector<BadgeCellView*> cells;
    // Cells are picked by type and then by their 56-point width, which leaves out any of another
    // size. The count below must come to one for each month of the year.
    for (QWidget* w : grid.findChildren<QWidget*>())
        if (auto* cell = dynamic_cast<BadgeCellView*>(w); cell && cell->cell().width == 56)
            cells.push_back(cell);
    ASSERT_EQ(cells.size(), 12u);
    for (BadgeCellView* cell : { cells.front(), cells.back() }) {
        EXPECT_EQ(cell->size(), QSize(56, 72));
        const double own = medalOwnReach(*cell);
        ASSERT_GT(own, 1);
        EXPECT_GE(medalReachOutsideItsFrame(grid, *cell), own - 1);
    }
}

TEST(MonthTabTest, PreviewHasNoHeroAndTheGoalSheetSetsAndClears)
{
    const auto preview = fixtureState(ChallengeFixtures::Sample::preview);
    MonthTab previewTab(*preview->page(), preview);
    EXPECT_TRUE(previewTab.findChild<ChallengePreviewHero*>());
    EXPECT_FALSE(previewTab.findChild<QWidget*>(QStringLiteral("monthOdometer")));

    auto state = fixtureState(ChallengeFixtures::Sample::progress);
    std::vector<std::optional<double>> goals;
    // The actions are copied and one of them replaced, so the others keep working. They are set on
    // the state before the tab is made from it.
    ChallengeScreenActions actions = state->actions();
    actions.setPersonalGoal = [&goals](std::optional<double> goal) { goals.push_back(goal); };
    state->setActions(actions);
    MonthTab tab(*state->page(), state);
    tab.resize(1000, 700);
    tab.show();
    ASSERT_TRUE(tab.findChild<QWidget*>(QStringLiteral("monthOdometer")));
    ASSERT_TRUE(tab.findChild<QWidget*>(QStringLiteral("monthRoad")));
    // The rest edits an existing goal, so the sample has to have one.
    ASSERT_TRUE(state->page()->personalGoal);
    tab.card()->editGoal();
    ASSERT_TRUE(tab.card()->goalSheet());
    auto* sheet = tab.card()->goalSheet()->findChild<PersonalGoalSheet*>();
    ASSERT_TRUE(sheet);
    sheet->setText(QStringLiteral("12.5"));
    sheet->done();
    ASSERT_EQ(goals.size(), 1u);
    ASSERT_TRUE(goals[0]);
    // Only the sign is checked, because how many metres 12.5 stands for depends on the unit the
    // sample's target puts in the field.
    EXPECT_GT(*goals[0], 0);
    // The sheet does not go away within done() itself, so its absence is waited for.
    EXPECT_TRUE(test::eventually([&tab] { return !tab.card()->goalSheet(); }));
}

// The vertical middle of the ink in `part` of `image` (pixels farther than
// 60 in some channel from `background`); -1 when there is none.
double notifyRowInkMiddle(const QImage& image, const QRect& part, QRgb background)
{
    // Takes the first and last rows that hold ink and returns the point halfway: rows 10 to 19
    // give 14.5. One pixel is enough for a row, so the scan leaves it at the first hit.
    int first = -1;
    int last = -1;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(background)) > 60 || std::abs(qGreen(p) - qGreen(background)) > 60
                || std::abs(qBlue(p) - qBlue(background)) > 60) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? -1 : (first + last) / 2.0;
}

TEST(MonthTabTest, TheNotifyLabelIsCentredOnItsSwitch)
{
    auto state = fixtureState(ChallengeFixtures::Sample::progress);
    MonthTab tab(*state->page(), state);
    tab.resize(1000, 700);
    tab.show();
    QApplication::processEvents();
    auto* row = tab.findChild<QWidget*>(QStringLiteral("notifyRow"));
    auto* toggle = tab.findChild<QWidget*>(QStringLiteral("notifySwitch"));
    ASSERT_TRUE(row && toggle);
    const QImage image = tab.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect rowRect(row->mapTo(&tab, QPoint(0, 0)), row->size());
    const QRect switchRect(toggle->mapTo(&tab, QPoint(0, 0)), toggle->size());
    // The row's top left corner has to be bare, since both measurements below are taken against
    // this colour.
    const QRgb background = image.pixel(rowRect.left(), rowRect.top());
    // The label's part ends 8 points before the switch, so no edge of the switch is counted as
    // text.
    const QRect label(rowRect.left(), rowRect.top(), switchRect.left() - 8 - rowRect.left(), rowRect.height());
    // Both middles are measured from drawn pixels rather than from widget frames, because a text's
    // ink need not sit in the middle of its own box.
    const double text = notifyRowInkMiddle(image, label, background);
    const double knob = notifyRowInkMiddle(image, switchRect, background);
    ASSERT_GE(text, 0) << "no label drawn";
    ASSERT_GE(knob, 0) << "no switch drawn";
    EXPECT_NEAR(text, knob, 1.5) << "label middle " << text << ", switch middle " << knob;
    // Nothing is checked here: the row is written to the temporary folder, with 8 points around
    // it, to be looked at by eye.
    image.copy(rowRect.adjusted(-8, -8, 8, 8)).save(QDir::tempPath() + QStringLiteral("/stridelog-notify-row.png"));
}

} // namespace challenge_views_test

namespace challenge_views_test {

// The stamp's room for its tilt and shadow lies over the gaps around it:
// the paper begins 6 points below the sheet's padding and the title 18
// points below the paper.
TEST(MonthDoneSheetTest, TheStampKeepsItsGapsAboveAndBelow)
{
    auto state = fixtureState(ChallengeFixtures::Sample::done);
    MonthDoneSheet sheet(*state->page(), state, [] { });
    sheet.show();
    QApplication::processEvents();
    QWidget* stamp = sheet.findChild<QWidget*>(QStringLiteral("monthDoneStamp"));
    QWidget* title = sheet.findChild<QWidget*>(QStringLiteral("monthDoneTitle"));
    ASSERT_NE(stamp, nullptr);
    ASSERT_NE(title, nullptr);
    const double paperHeight = 150 * 1.25;
    // The stamp's widget is taller than its paper, which is centred in it, so half of the extra
    // height lies above the paper. With a paper of 187.5, a widget 207.5 high has its paper 10
    // points below its own top.
    const double paperTop = stamp->geometry().top() + (stamp->height() - paperHeight) / 2;
    struct Gap {
        const char* what;
        double measured;
        double expected;
    };
    // 24 is the sheet's padding and 6 the gap. The tolerance of 0.75 leaves room for widgets
    // placed on whole points around a paper whose height ends in a half.
    for (const Gap& gap : { Gap { "above the stamp", paperTop, 24 + 6 },
             Gap { "between the stamp and the title", title->geometry().top() - (paperTop + paperHeight), 18 } })
        EXPECT_NEAR(gap.measured, gap.expected, 0.75) << gap.what;
}

TEST(MonthDoneSheetTest, TextsAndButtonsClearTheFlag)
{
    auto state = fixtureState(ChallengeFixtures::Sample::done);
    // The page and its hero are separate copies: the text takes both, so the level is changed on
    // the hero and the spare days on the page, and the state itself stays as it was.
    ChallengesPageModel page = *state->page();
    ChallengesPageModel::Hero h = *page.hero();
    h.level = ChallengeLevel::base;
    page.facts->spareDays = 1;
    QStringList lines = MonthDoneText::paragraph(page, h, format());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(", with 1 day to spare."))) << qPrintable(lines[0]);
    // With no day to spare the first line drops the clause, and the stretch level adds a third
    // line after the usual two.
    page.facts->spareDays = 0;
    h.level = ChallengeLevel::stretch;
    lines = MonthDoneText::paragraph(page, h, format());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_FALSE(lines[0].contains(QStringLiteral("spare")));
    EXPECT_EQ(lines[2], QStringLiteral("You also reached the stretch goal."));

    // Share: the flag goes first, then the share sheet of the month.
    std::vector<QString> announced;
    // The listener is global and holds a reference to a local vector, so it has to be cleared
    // before this test returns; that is done once sharing has been checked.
    Accessibility::setAnnouncementListener([&announced](const QString& text) { announced.push_back(text); });
    state->setShowsMonthDone(true);
    int dismissed = 0;
    MonthDoneSheet sheet(*state->page(), state, [&dismissed] { ++dismissed; });
    const auto router = routeInto(&sheet);
    // Its title is announced as a heading.
    QWidget* title = sheet.findChild<QWidget*>(QStringLiteral("monthDoneTitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(QAccessible::queryAccessibleInterface(title), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(title)->role(), QAccessible::Heading);
    sheet.show();
    // The sheet was made earlier, yet exactly one announcement is expected after show(), so
    // neither making nor showing it may add a second.
    EXPECT_EQ(announced.size(), 1u);
    // Sharing clears the flag, dismisses the sheet once and opens a single route. A flag left set
    // would have the presenter show the sheet again.
    sheet.share();
    EXPECT_FALSE(state->showsMonthDone());
    EXPECT_EQ(dismissed, 1);
    ASSERT_EQ(router->routes().size(), 1u);
    EXPECT_EQ(router->routes()[0], Route::shareSheet(ShareCardType::challenge(state->page()->hero()->month)));
    Accessibility::setAnnouncementListener(nullptr);

    // The page's presenter shows the sheet while the flag is set, over the
    // window once that is on the screen (never as a window of its own).
    QWidget window;
    // Declared after the window, so the presenter is destroyed before the window it refers to.
    MonthDoneSheetPresenter presenter(state, &window);
    EXPECT_FALSE(presenter.dialog());
    // The flag is set while the window is still hidden: the presenter has to remember it and act
    // once the window is shown, without the flag being set again.
    state->setShowsMonthDone(true);
    EXPECT_FALSE(presenter.dialog()) << "not before the window is shown";
    window.show();
    ASSERT_TRUE(test::eventually([&presenter] { return presenter.dialog() != nullptr; }));
    EXPECT_EQ(presenter.dialog()->parentWidget(), &window);
    EXPECT_EQ(presenter.dialog()->windowModality(), Qt::WindowModal);
    auto* shown = presenter.dialog()->findChild<MonthDoneSheet*>();
    ASSERT_TRUE(shown);
    // Declining goes through the state as well: the flag falls first, and the dialog follows a
    // little later, hence the wait.
    shown->notNow();
    EXPECT_FALSE(state->showsMonthDone());
    EXPECT_TRUE(test::eventually([&presenter] { return !presenter.dialog(); }));
}

} // namespace challenge_views_test

namespace challenge_views_test {

TEST(YearGridRulesTest, SummaryKeepsTheTranslationsTextAroundTheMarkers)
{
    const Localizer english = Localizer::defaults();
    // Parts that are zero are left out, and so are their separators, so three zeros give an empty
    // text.
    EXPECT_EQ(YearGridRules::summary(0, 0, 0, english), QString());
    EXPECT_EQ(YearGridRules::summary(0, 0, 12, english), QStringLiteral("12 to come"));
    EXPECT_EQ(YearGridRules::summary(3, 1, 0, english), QStringLiteral("3 earned, 1 missed"));
    struct Case {
        const char* pattern;
        const char* summary;
    };
    // A translation's own brackets and dots are kept when its three markers stand in the order
    // earned, missed, to come. With markers missing or in another order the result is the plain
    // list joined by commas.
    for (const Case& c : { Case { "(%1$@ · %2$@ · %3$@)", "(3 earned · 1 missed · 8 to come)" },
             Case { "no markers here", "3 earned, 1 missed, 8 to come" },
             Case { "%2$@ / %1$@ / %3$@", "3 earned, 1 missed, 8 to come" } }) {
        const QString pattern = QString::fromUtf8(c.pattern);
        // Only the summary's pattern is replaced; every other text answers with its default. That
        // is why the parts still read "3 earned" inside the changed pattern.
        const Localizer translated([pattern](const CopyText& text) {
            if (text.key == QStringLiteral("challenge.year.summary"))
                return CopyFormat::fill(pattern, text.arguments, text.count, CopyFormat::englishPOSIX());
            return text.defaultValue;
        });
        EXPECT_EQ(YearGridRules::summary(3, 1, 8, translated), QString::fromUtf8(c.summary)) << c.pattern;
    }
}

TEST(YearGridRulesTest, CaptionsAndSpokenStates)
{
    ChallengeHistory::Month cell;
    cell.month = month("2027-03");
    cell.challenge.definition.metric = M::pointer;
    cell.challenge.definition.nameID = QStringLiteral("lakeAnnecy");
    cell.targetBase = 12000;
    struct Case {
        BadgeState state;
        bool isNext;
        const char* caption;
        const char* spoken;
    };
    // A missed month is rounded down and held at 99%, so it can never look complete: 0.999 and 1.4
    // both read 99%. The current month is not held and may read 120%. The two uncounted reasons
    // share a dash on screen and differ only when spoken, and "Next" is a caption only, spoken as
    // "Upcoming".
    for (const Case& c : {
             Case { BadgeState::missed(0.999), false, "99%", "Missed, 99%" },
             Case { BadgeState::missed(1.4), false, "99%", "Missed, 99%" },
             Case { BadgeState::thisMonth(ChallengeLevel::none, 1.2), false, "120%", "This month, 120%" },
             Case { BadgeState::notCounted(NotCountedReason::nothingCounted), false, "\u2013", "Not counted" },
             Case { BadgeState::notCounted(NotCountedReason::beforeStart), false, "\u2013", "Before you started" },
             Case { BadgeState::earned(), false, "12.0\u00A0km", "Earned, 12.0\u00A0km" },
             Case { BadgeState::upcoming(), true, "Next", "Upcoming" },
             Case { BadgeState::upcoming(), false, "", "Upcoming" } }) {
        cell.state = c.state;
        cell.isNext = c.isNext;
        EXPECT_EQ(YearGridRules::caption(cell, format()), QString::fromUtf8(c.caption)) << c.spoken;
        EXPECT_EQ(YearGridRules::spokenState(cell, format()), QString::fromUtf8(c.spoken));
    }
    cell.state = BadgeState::upcoming();
    // Only a month still to come explains itself in a tooltip; an earned one gives an empty text.
    EXPECT_EQ(YearGridRules::tooltip(cell, format()), QStringLiteral("Coming in March"));
    cell.state = BadgeState::earned();
    EXPECT_EQ(YearGridRules::tooltip(cell, format()), QString());
    EXPECT_EQ(YearGridRules::spokenLabel(cell, format()),
        QStringLiteral("March: Lake Annecy, end to end, Earned, 12.0\u00A0km"));
    // The cell is still in its earned state, so the caption is the target: a count without a unit
    // for clicks, where the pointer metric gave 12.0 km.
    cell.challenge.definition.metric = M::clicks;
    cell.targetBase = 15000;
    EXPECT_EQ(YearGridRules::caption(cell, format()), QStringLiteral("15,000"));
}

} // namespace challenge_views_test

// --- The page in the main window -----------------------------------------------------------------

namespace challenge_views_test {

// Every Challenges page alive, replaced ones waiting for their deferred
// delete included.
QSet<QWidget*> challengesPages()
{
    QSet<QWidget*> pages;
    // This goes through all widgets of the application and not one parent's children, so a page
    // that has been detached and only waits for its deletion is found too.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("challengesPage"))
            pages.insert(widget);
    return pages;
}


TEST(ChallengesPageInWindowTest, OneEnvironmentChangeBuildsThePageAtMostOnce)
{
    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
    state->setTab(ChallengesTab::month);
    QWidget host;
    // Gives the host real layout and visibility without putting a window on the screen.
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&host);
    ViewEnvironment light = ViewEnvironment::standard();
    // The scheme is fixed to light so that the switch to dark below is a real change whatever the
    // standard is.
    light.colorScheme = ColorScheme::light;
    ViewEnvironment::set(&host, light);
    layout->addWidget(ChallengeRenderScenes::windowState(fixtures, state));
    // The first set ran before the host had any child; this one repeats the same environment with
    // the page's widget in place.
    ViewEnvironment::set(&host, ViewEnvironment::of(&host));
    host.resize(1180, 800);
    host.show();
    // Deletes the pages replaced during the setup. Otherwise one could be freed later and its
    // address reused by a new page, which the comparison by pointer would then take for an old
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const auto shownPage = [&host]() -> QWidget* {
        // A replaced page can still be among the children under the same name, so the visible one
        // is taken.
        for (QWidget* page : host.findChildren<QWidget*>(QStringLiteral("challengesPage")))
            if (page->isVisible())
                return page;
        return nullptr;
    };
    ASSERT_TRUE(shownPage());
    const QSet<QWidget*> before = challengesPages();

    // One real change: at most one new page, and it shows the change.
    ViewEnvironment::modify(&host, [](ViewEnvironment& env) { env.colorScheme = ColorScheme::dark; });
    // Taken before the deferred deletes run: had the change built the page twice, the discarded
    // one would still be alive and be counted here.
    const QSet<QWidget*> built = challengesPages() - before;
    EXPECT_LE(built.size(), 1);
    QWidget* page = shownPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(ViewEnvironment::of(page).colorScheme, ColorScheme::dark);
    EXPECT_TRUE(page->findChild<MonthTab*>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace challenge_views_test

namespace challenge_views_test {

// In the popover the band reaches twelve points into the input rows' top
// space: their rule sits on the band's bottom edge, ten points under the
// road, and the band keeps its whole height, is drawn whole and takes the
// clicks there (the rows do not cover it). Measured on the hosted scenes,
// light and dark, English and German, with and without the new-badge line.
TEST(PopoverChallengeStripTest, TheInputRowsStartTenPointsUnderTheRoad)
{
    const std::vector<RenderScene> scenes = ChallengesSurfaces(std::nullopt).renderScenes(UIFixtures::standard());
    // Counts the combinations that were really measured, so that a renamed scene cannot make the
    // loop skip everything and pass.
    int measured = 0;
    for (const RenderScene& scene : scenes) {
        if (!scene.id().startsWith(QLatin1String("challenges/popover-")))
            continue;
        for (const char* name : { "en_US", "de_DE" }) {
            for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
                RenderContext context;
                context.calendar = UIFixtures::standard().calendar;
                context.colorScheme = scheme;
                context.locale = Locale(QString::fromLatin1(name));
                context.localizer = Localizer::application(context.locale);
                const std::string what = scene.id().toStdString() + " " + name + (scheme == ColorScheme::dark ? " dark" : "");
                const std::unique_ptr<QWidget> host = scene.hostView(context, scene.size().widthValue(), std::nullopt);
                PopoverChallengeBand* band = nullptr; // no meta-object of its own: findChild would not tell it
                for (QWidget* child : host->findChildren<QWidget*>())
                    if (auto* found = dynamic_cast<PopoverChallengeBand*>(child))
                        band = found;
                auto* inputs = host->findChild<QWidget*>(QStringLiteral("popoverInputs"));
                ASSERT_NE(band, nullptr) << what;
                ASSERT_NE(inputs, nullptr) << what;
                ASSERT_TRUE(band->isVisibleTo(host.get())) << what;
                // The rule is taken to be the first item of the rows' layout. An item that is not
                // a widget gives null here, which the next check catches.
                QWidget* rule = inputs->layout()->itemAt(0)->widget();
                ASSERT_NE(rule, nullptr) << what;
                QWidget* top = band->window();
                ASSERT_TRUE(top->isAncestorOf(rule)) << what;

                const QRect road(band->road()->mapTo(top, QPoint(0, 0)), band->road()->size());
                const QRect bandRect(band->mapTo(top, QPoint(0, 0)), band->size());
                const int ruleTop = rule->mapTo(top, QPoint(0, 0)).y();
                // Position plus height is the first row below the road, so a road at 100 with a
                // height of 14 puts the rule at 124. Together with the next check this fixes the
                // band's bottom edge at the same ten points.
                EXPECT_EQ(ruleTop - (road.y() + road.height()), 10) << what;
                EXPECT_EQ(ruleTop, bandRect.y() + bandRect.height()) << what;
                // Nothing of the band is cut, and its lowest row is its own.
                EXPECT_EQ(band->height(), band->sizeHint().height()) << what;
                // A widget is clipped by every ancestor, so each one up to the window must hold
                // the band's whole rectangle, or a strip of it would not be drawn.
                for (QWidget* holder = band->parentWidget(); holder != top; holder = holder->parentWidget())
                    EXPECT_TRUE(QRect(holder->mapTo(top, QPoint(0, 0)), holder->size()).contains(bandRect))
                        << what << " cut by " << holder->objectName().toStdString();
                // bottom() is the band's last own row. The topmost widget there has to be the band
                // itself: if the rows lay over it they would be returned instead, and would take
                // the click.
                EXPECT_EQ(top->childAt(bandRect.center().x(), bandRect.bottom()), band) << what;
                ++measured;
            }
        }
    }
    // Six popover scenes, each in two languages and two colour schemes: 24. Adding or removing
    // such a scene means changing the six.
    EXPECT_EQ(measured, 6 * 4);
}

} // namespace challenge_views_test
