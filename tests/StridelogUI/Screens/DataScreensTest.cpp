// The Today, Scroll and Lifetime screens: what they speak and chart, how
// they follow a new model in place, and what they show with and without a
// keyboard provider.
#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/DataStage/LandmarkRuler.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"
#include "StridelogUI/Screens/DataPages.h"
#include "StridelogUI/Screens/HistoryHeatMapSlots.h"
#include "StridelogUI/Screens/Lifetime/LifetimeScreen.h"
#include "StridelogUI/Screens/Scroll/ScrollScreen.h"
#include "StridelogUI/Screens/Today/TodayScreen.h"
#include "StridelogFeatures/Screens/LifetimePlaceholder.h"
#include "StridelogFeatures/Texts/WindowText.h"

#include "MainWindow/FakeWindowProviders.h"
#include "TestSupport/Eventually.h"
#include "ControlTestSupport.h"
#include "UITestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <QRegularExpression>
#include <QWindow>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The set is built on first use and then shared by the tests in this file. It is handed out as
// const; a test that needs other figures changes its own copy of a model.
const UIFixtures& fixtures()
{
    static const UIFixtures set = UIFixtures::standard();
    return set;
}

// Without arguments this gives the typical state and passes no units on. The result is returned by
// value, so a test may overwrite any field without touching another test's data.
MainWindowModels screenModels(WindowFixtureState state = WindowFixtureState::typical, std::optional<Units> units = {})
{
    return WindowFixtures::models(fixtures(), state, units);
}

// Like the fixtures, one localizer is built on first use and reused. The expected texts in this
// file are the English ones it produces.
const Localizer& defaultLocalizer()
{
    static const Localizer localizer = Localizer::defaults();
    return localizer;
}

// --- Today

struct HeroRow {
    // The name is used for the test's suffix and, through PrintTo, in failure messages, where a
    // dump of the struct's bytes would tell nothing.
    const char* name;
    bool isToday;
    bool comparison;
    double metres;
    QString expected; // %D: the distance spoken, %T: the day's title
};
void PrintTo(const HeroRow& row, std::ostream* os) { *os << row.name; }

class TodayHero : public testing::TestWithParam<HeroRow> { };

// The label depends on three things the row sets apart: whether the day is today, whether a
// comparison exists, and the distance in metres. The test calls heroLabel directly and needs no
// widget.
TEST_P(TodayHero, NamesTheShownDayAndSpeaksWhatMoved)
{
    const HeroRow& row = GetParam();
    TodayModel model = screenModels().today;
    model.totals.distanceM = row.metres;
    // The spoken distance is fixed for each row and does not follow metres. A row with 2000 m
    // still expects "0.3 meters", which shows that the label takes the ready text from the model
    // and formats nothing itself.
    model.spokenDistance = QStringLiteral("0.3 meters");
    model.dayTitle = QStringLiteral("Monday, October 12");
    if (!row.comparison)
        model.comparisonParts.reset();
    else
        model.comparisonParts = LandmarkComparison { QStringLiteral("1.3"), QStringLiteral("Brooklyn Bridge") };
    QString expected = row.expected;
    // The placeholders are filled from the same model the label reads. For an earlier day without
    // movement "%T, %D" becomes "Monday, October 12, 0.3 meters".
    expected.replace(QStringLiteral("%D"), model.spokenDistance).replace(QStringLiteral("%T"), model.dayTitle);
    EXPECT_EQ(TodayScreen::heroLabel(model, row.isToday, defaultLocalizer()), expected);
}

// Today with 0.3 m counts as not moved although a spoken distance is there, while an earlier day
// keeps its distance even at 0. Only today's rows may replace the figure by the sentence.
INSTANTIATE_TEST_SUITE_P(Days, TodayHero,
    testing::Values(HeroRow { "todayCompared", true, true, 2000, "Today, %D, about 1.3 times Brooklyn Bridge" },
        HeroRow { "todayUnderHalfAMetre", true, false, 0.3, "Today, not moved yet" },
        HeroRow { "todayStill", true, false, 0, "Today, not moved yet" },
        HeroRow { "earlierDayCompared", false, true, 2000, "%T, %D, about 1.3 times Brooklyn Bridge" },
        HeroRow { "earlierDayStill", false, false, 0, "%T, %D" }),
    [](const testing::TestParamInfo<HeroRow>& info) { return info.param.name; });

// Here unit is the text the day's total is shown in, and divisor is how many metres one such unit
// holds: 1000 for km, 1609.344 for mi.
struct UnitRow {
    const char* name;
    Units units;
    const char* unit;
    double divisor;
};
void PrintTo(const UnitRow& row, std::ostream* os) { *os << row.name; }

class TodayChartUnit : public testing::TestWithParam<UnitRow> { };

// The visible chart and its spoken descriptor use different scales. The bars follow the unit of
// the day's total, while the descriptor stays in metres or feet, so that a short hour is not read
// out as a small fraction.
TEST_P(TodayChartUnit, FollowsTheTotalWhileTheDescriptorStaysSmall)
{
    const UnitRow& row = GetParam();
    TodayModel model = screenModels().today;
    model.units = row.units;
    // The unit text is set by hand because changing units on a finished model does not reformat
    // its distance. Two rows are metric and differ only in this text, yet expect divisors of 1000
    // and 1.
    model.distance.unit = QString::fromLatin1(row.unit);
    for (HourBar& bar : model.hourly)
        bar.totals.distanceM = 0;
    // One hour holds 850 m and the rest none. In the miles row the chart value is 850 / 1609.344,
    // about 0.53, while the descriptor says 850 / 0.3048, about 2788.7 feet.
    model.hourly[10].totals.distanceM = 850;
    EXPECT_EQ(TodayScreen::chartDivisor(model), row.divisor);
    EXPECT_DOUBLE_EQ(TodayScreen::chartValues(model)[10], 850 / row.divisor);
    const WindowChartDescriptor descriptor
        = TodayScreen::chartDescriptor(model, defaultLocalizer(), Locale(QStringLiteral("en_US")));
    EXPECT_DOUBLE_EQ(descriptor.values()[10], row.units == Units::imperial ? 850 / 0.3048 : 850);
    EXPECT_EQ(descriptor.categories().size(), 24);
    // There is one category for each hour of the day, and the hour is padded to two digits, so
    // index 7 reads "07".
    EXPECT_EQ(descriptor.categories()[7], QStringLiteral("07"));
    // The axis is given a value that has already been divided: 0.85 stands for 850 m in the km row
    // and is not divided again. A non-breaking space keeps number and unit on one line.
    const QString axis = TodayScreen::axisText(0.85, model, Locale(QStringLiteral("en_US")));
    // The exact axis text is checked for the large units, km and mi. The divisors for metres and
    // feet, 1 and 0.3048, skip it.
    if (row.divisor > 1) {
        EXPECT_EQ(axis, QStringLiteral("0.85\u00A0") + QString::fromLatin1(row.unit));
    }
}

INSTANTIATE_TEST_SUITE_P(Units, TodayChartUnit,
    testing::Values(UnitRow { "kilometres", Units::metric, "km", 1000 }, UnitRow { "metres", Units::metric, "m", 1 },
        UnitRow { "miles", Units::imperial, "mi", 1609.344 }, UnitRow { "feet", Units::imperial, "ft", 0.3048 }),
    [](const testing::TestParamInfo<UnitRow>& info) { return info.param.name; });

// The first half checks what an empty day leaves out, the second gives the same screen a day with
// movement. Visibility must therefore be worked out again in setModel and not just when the
// widgets are made.
TEST(TodayScreen, EmptyDayHasNoAsideAMessageAndNoSecondLines)
{
    const MainWindowModels empty = screenModels(WindowFixtureState::firstRun);
    ASSERT_TRUE(empty.today.isEmpty);
    auto* screen = new TodayScreen(empty.today, true);
    const auto hosted = uitest::host(screen, 860);
    EXPECT_FALSE(screen->chartCard()->header()->aside().has_value());
    EXPECT_TRUE(screen->emptyMessage()->isVisible());
    EXPECT_FALSE(screen->clicksTile()->meta()->isVisible());
    // The summary still names the day when nothing was counted; the day's title comes from the
    // model, so the test does not depend on the fixture's date.
    EXPECT_EQ(TodayScreen::chartSummary(empty.today, defaultLocalizer()),
        QStringLiteral("Distance by hour, ") + empty.today.dayTitle + QStringLiteral(". Nothing counted yet."));

    // A new model with movement: the same widgets now show it.
    screen->setModel(screenModels().today, true);
    // No widget is looked up again by name or type: the screen's own accessors must show the new
    // state right after setModel returns.
    EXPECT_TRUE(screen->chartCard()->header()->aside().has_value());
    EXPECT_FALSE(screen->emptyMessage()->isVisible());
    EXPECT_TRUE(screen->clicksTile()->meta()->isVisible());
    EXPECT_EQ(screen->clicksTile()->value(), screenModels().today.clicksTotal);
}

// The provider reaches the screen through the view environment and not through the model. Without
// one there is no keys box at all, so callers must expect keysBox() to be null.
TEST(TodayScreen, KeysBoxComesFromTheProviderAndOnlyWithOne)
{
    auto* screen = new TodayScreen(screenModels().today, true);
    const auto hosted = uitest::host(screen, 860);
    EXPECT_EQ(screen->keysBox(), nullptr);
    // The two tiles keep a third of the row each.
    EXPECT_LT(screen->clicksTile()->width(), 860 / 2 - 20);
    // Changing the environment on the hosted root is enough to make the box appear; setModel is
    // not called again. The screen has to react to an environment that changes after it was built.
    ViewEnvironment::modify(
        hosted.get(), [](ViewEnvironment& env) { env.keyboardUI = std::make_shared<uitest::FakeKeyboardUI>(); });
    EXPECT_NE(screen->keysBox(), nullptr);
}

TEST(TodayScreen, DisplaysCardShowsForTwoOrMoreShares)
{
    TodayModel model = screenModels(WindowFixtureState::threeDisplays).today;
    // The assertion guards the two steps below, which write to the first share and cut the list to
    // one.
    ASSERT_GE(model.displays.size(), 2u);
    // A share without a name must still be listed, under the general word "Display".
    model.displays[0].name.reset();
    auto* screen = new TodayScreen(model, true);
    const auto hosted = uitest::host(screen, 860);
    ASSERT_NE(screen->displaysCard(), nullptr);
    EXPECT_EQ(TodayScreen::displayName(model.displays[0], defaultLocalizer()), QStringLiteral("Display"));
    // One share makes a breakdown pointless, so the card goes away and its accessor returns null
    // again. This covers the way back from two or more shares to one in a screen that already
    // exists.
    model.displays.resize(1);
    screen->setModel(model, true);
    EXPECT_EQ(screen->displaysCard(), nullptr);
}

// An empty display means the system gave no name; symbol is the name of the icon expected for it.
struct SymbolRow {
    const char* name;
    std::optional<QString> display;
    const char* symbol;
};
void PrintTo(const SymbolRow& row, std::ostream* os) { *os << row.name; }

class DisplaySymbol : public testing::TestWithParam<SymbolRow> { };

// The name is the one field the test sets, so the choice between the two symbols has to come from
// the text alone.
TEST_P(DisplaySymbol, MarksBuiltInPanelsByName)
{
    DisplayShare share;
    share.name = GetParam().display;
    EXPECT_EQ(TodayScreen::displaySymbol(share), QString::fromLatin1(GetParam().symbol));
}

// The upper-case German row shows that letter case is ignored, and the Japanese row that the match
// is not limited to Latin words. A missing name falls back to the general display symbol.
INSTANTIATE_TEST_SUITE_P(Names, DisplaySymbol,
    testing::Values(SymbolRow { "builtIn", QStringLiteral("Built-in Display"), "laptopcomputer" },
        SymbolRow { "germanUpperCase", QStringLiteral("INTEGRIERTES Display"), "laptopcomputer" },
        SymbolRow { "japanese", QStringLiteral("内蔵ディスプレイ"), "laptopcomputer" },
        SymbolRow { "external", QStringLiteral("Studio Display"), "display" },
        SymbolRow { "unnamed", std::nullopt, "display" }),
    [](const testing::TestParamInfo<SymbolRow>& info) { return info.param.name; });

// A laptop's panel that gives no name of its own is named from the
// catalogue in the interface language; in every shipped language that name
// must still be read as a built-in panel, or the panel loses its symbol.
TEST(DisplaySymbol, ThePanelNameOfEveryLanguageLooksBuiltIn)
{
    // When a language is added to the application, its code belongs in this list, and its word for
    // a built-in panel must be one that displaySymbol recognises.
    for (const char* language : { "en", "en_GB", "de", "fr", "es", "it", "ja", "ro" }) {
        DisplayShare share;
        // The name is taken from the catalogue and not typed here, so a changed translation is
        // tested as it stands.
        share.name = Localizer::application(Locale(QString::fromLatin1(language)))(
            UIStrings::Settings::displaysBuiltIn);
        EXPECT_EQ(TodayScreen::displaySymbol(share), QStringLiteral("laptopcomputer"))
            << language << ": " << qPrintable(*share.name);
    }
}

// --- Scroll

TEST(ScrollScreen, WeekSummaryNamesTheEarlierOfEqualDaysAndIsEmptyWithoutScroll)
{
    ScrollTabModel model = screenModels().scroll;
    // The bars are addressed by index below, so anything but seven days stops the test here.
    ASSERT_EQ(model.last7Days.size(), 7u);
    const Calendar calendar = FixtureCalendar::calendar();
    const Locale locale(QStringLiteral("en_US"));
    // Clearing the days first leaves seven bars that all hold 0, which must read like a week
    // without data and not name a best day.
    for (DayBar& bar : model.last7Days)
        bar.totals.scrollM = 0;
    EXPECT_EQ(ScrollScreen::weekSummary(model, defaultLocalizer(), calendar, locale),
        QStringLiteral("Scroll, last 7 days. Nothing counted yet."));
    // Two days share the largest value, 40 m. The summary must name the day at index 2 and leave
    // out the one at index 4, so a later day has to be strictly larger to take its place.
    model.last7Days[2].totals.scrollM = 40;
    model.last7Days[4].totals.scrollM = 40;
    const QString summary = ScrollScreen::weekSummary(model, defaultLocalizer(), calendar, locale);
    EXPECT_TRUE(summary.contains(WindowText::dayTitle(model.last7Days[2].day, calendar, locale)));
    EXPECT_FALSE(summary.contains(WindowText::dayTitle(model.last7Days[4].day, calendar, locale)));
    // With no bars there is no largest one to look up; the summary must handle the empty list
    // before it picks a day.
    model.last7Days.clear();
    EXPECT_EQ(ScrollScreen::weekSummary(model, defaultLocalizer(), calendar, locale),
        QStringLiteral("Scroll, last 7 days. Nothing counted yet."));
}

// The longest session card is taken through absent, present and absent again on one screen, with
// accessibility checked along the way. The imperial texts and the feet conversion follow on the
// same model.
TEST(ScrollScreen, ImperialChartsInFeetAndWithoutLongestSessionOneCard)
{
    ScrollTabModel model = screenModels({}, Units::imperial).scroll;
    model.longestSession.reset();
    auto* screen = new ScrollScreen(model);
    const auto hosted = uitest::host(screen, 860);
    // No card at all: a hidden one would still be an element, a label
    // without a value.
    EXPECT_EQ(screen->longestCard(), nullptr);
    // The accessibility tree is walked depth first with a list of elements still to visit,
    // beginning at the screen. Each element adds its children, and the walk ends when the list is
    // empty, so a leftover label is found at any depth.
    std::vector<QAccessibleInterface*> pending { QAccessible::queryAccessibleInterface(screen) };
    while (!pending.empty()) {
        QAccessibleInterface* e = pending.back();
        pending.pop_back();
        EXPECT_FALSE(e->text(QAccessible::Name).startsWith(QStringLiteral("Longest session")));
        for (int i = 0; i < e->childCount(); ++i)
            pending.push_back(e->child(i));
    }
    // With a session the card comes, its figure said with the unit in words.
    ScrollTabModel withSession = model;
    // The card receives the short form "12" and "ft"; its accessible name must spell the unit out
    // as "12 feet".
    withSession.longestSession = DistanceFormat::Parts { QStringLiteral("12"), QStringLiteral("ft") };
    screen->setModel(withSession);
    ASSERT_NE(screen->longestCard(), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(screen->longestCard())->text(QAccessible::Name),
        QStringLiteral("Longest session, 12 feet"));
    // The original model has no session, so the card must be removed again, not merely emptied.
    screen->setModel(model);
    EXPECT_EQ(screen->longestCard(), nullptr);
    EXPECT_EQ(ScrollScreen::pagesHelp(model, defaultLocalizer()), QStringLiteral("A page is a US Letter sheet, 11 in tall."));
    // The bars are converted from metres to feet: 3.048 / 0.3048 is 10.
    EXPECT_DOUBLE_EQ(ScrollScreen::chartValues({ 3.048 }, Units::imperial)[0], 10);
    // A count of 1 has to choose the singular, "1 page". The count is set directly, so the label
    // must read it from the model and not work it out from the distance.
    model.pageCount = 1;
    EXPECT_TRUE(ScrollScreen::heroLabel(model, defaultLocalizer()).endsWith(QStringLiteral("about 1 page")));
}

// The line under the figure: the pages and "Not moved yet" while the scroll
// is under what a landmark compares with, then the pages and the landmark.
TEST(ScrollScreen, SentenceIsThePagesAndTheComparison)
{
    const Calendar calendar = FixtureCalendar::calendar();
    const Locale locale(QStringLiteral("en_US"));
    const DayKey day = screenModels().scroll.day;
    // A fresh model is built for each distance, so that page count and comparison are derived
    // together from the same metres. Setting the distance on an existing model would leave the
    // derived fields as they were.
    const auto sentenceFor = [&](double metres) {
        const ScrollTabModel model(day, {}, {}, std::nullopt, Units::metric, calendar, locale, Totals(0, {}, metres, 1));
        return ScrollScreen::sentence(model, defaultLocalizer());
    };
    // The counts fit a page 0.297 m tall. 0.05 m is 0.17 of a page and rounds to 0, 0.3 m is 1.01
    // and gives the singular, and 660 m is 2222.2 and reads "2,222".
    EXPECT_EQ(sentenceFor(0), QString::fromUtf8("≈ 0 pages, Not moved yet"));
    EXPECT_EQ(sentenceFor(0.05), QString::fromUtf8("≈ 0 pages, Not moved yet"));
    EXPECT_EQ(sentenceFor(0.3), QString::fromUtf8("≈ 1 page, Not moved yet"));
    // The pages and the start of the comparison are pinned, but not which landmark is chosen, so
    // the landmark list can change without breaking this test.
    const QString compared = sentenceFor(660);
    EXPECT_TRUE(compared.startsWith(QString::fromUtf8("≈ 2,222 pages, ≈ "))) << compared.toStdString();
    EXPECT_FALSE(compared.contains(QStringLiteral("Not moved"))) << compared.toStdString();
}

// A default-made key holds no valid day, and the label must come back empty instead of showing
// some other date.
TEST(WeekdayAndDayLabel, IsEmptyForAMalformedKey)
{
    const Calendar calendar = FixtureCalendar::calendar();
    EXPECT_EQ(weekdayAndDayLabel(DayKey(), calendar, Locale(QStringLiteral("en_US"))), QString());
    // The literal must parse, because the optional is dereferenced without a check. 15 October
    // 2026 is a Thursday; the test looks for both parts and leaves their order and punctuation to
    // the locale.
    const QString label = weekdayAndDayLabel(*DayKey::fromString(u"2026-10-15"), calendar,
        Locale(QStringLiteral("en_US")));
    EXPECT_TRUE(label.contains(QStringLiteral("Thu")) && label.contains(QStringLiteral("15"))) << label.toStdString();
}

// --- Lifetime

struct RouteRow {
    // When a trip cannot be split, departure holds its whole name and arrival is empty.
    const char* name;
    QString trip;
    QString departure;
    std::optional<QString> arrival;
};
void PrintTo(const RouteRow& row, std::ostream* os) { *os << row.name; }

class TripRoutes : public testing::TestWithParam<RouteRow> { };

// Both parts are compared in one step, so a row also fails when a route that should stay whole is
// given an arrival.
TEST_P(TripRoutes, SplitAtTheArrowIntoExactlyTwoPlaces)
{
    const RouteRow& row = GetParam();
    EXPECT_EQ(TripRoute::of(row.trip), (TripRoute { row.departure, row.arrival }));
}

// Two arrows or an empty side do not make a route, and the name is then kept unchanged: " → Paris"
// retains its leading space, and "A → B → C" is not cut at the first arrow.
INSTANTIATE_TEST_SUITE_P(Names, TripRoutes,
    testing::Values(RouteRow { "twoPlaces", QStringLiteral("London → Paris"), "London", QStringLiteral("Paris") },
        RouteRow { "noArrow", QStringLiteral("Around the Earth"), "Around the Earth", std::nullopt },
        RouteRow { "twoArrows", QStringLiteral("A → B → C"), "A → B → C", std::nullopt },
        RouteRow { "emptySide", QStringLiteral(" → Paris"), " → Paris", std::nullopt }),
    [](const testing::TestParamInfo<RouteRow>& info) { return info.param.name; });

// The id also supplies the second field with a prefix, so trip("a", …) carries "a" and "trip.a".
// Distinct ids keep the landmarks of one list apart.
Landmark trip(const char* id, const QString& name, double metres)
{
    return Landmark { QString::fromLatin1(id), QStringLiteral("trip.") + QString::fromLatin1(id), metres, name };
}

// The line needs a next entry in the list, and that entry must depart from where the current trip
// arrives. If either is lacking the result is empty, not an empty text.
TEST(LifetimeFollowOn, NamesTheNextTripOnlyWhenItContinuesTheRoute)
{
    const Locale locale(QStringLiteral("en_US"));
    const Landmark current = trip("a", QStringLiteral("London → Paris"), 344000);
    // "Paris" and "PARÍS" must count as the same place, so letter case and accents are ignored in
    // the comparison, while the line shows the name as written. 600400 m is rounded to 600 km, or
    // to 373 mi from 373.07.
    const std::vector<Landmark> continues { current, trip("b", QStringLiteral("PARÍS → Zürich"), 600400) };
    EXPECT_EQ(LifetimeScreen::followOnLine(current, continues, Units::metric, QStringLiteral("km"), defaultLocalizer(), locale),
        QStringLiteral("Then PARÍS → Zürich, 600\u00A0km"));
    EXPECT_EQ(
        LifetimeScreen::followOnLine(current, continues, Units::imperial, QStringLiteral("mi"), defaultLocalizer(), locale),
        QStringLiteral("Then PARÍS → Zürich, 373\u00A0mi"));
    // The next trip exists but leaves from Rome while the current one ends in Paris, so there is
    // nothing to announce.
    const std::vector<Landmark> elsewhere { current, trip("b", QStringLiteral("Rome → Zürich"), 600000) };
    EXPECT_FALSE(LifetimeScreen::followOnLine(current, elsewhere, Units::metric, QStringLiteral("km"), defaultLocalizer(), locale));
    // The current trip is last here, and the entry before it must not be taken as a follower. The
    // empty list below covers a current trip that is not in the list at all.
    const std::vector<Landmark> last { trip("z", QStringLiteral("X → London"), 1), current };
    EXPECT_FALSE(LifetimeScreen::followOnLine(current, last, Units::metric, QStringLiteral("km"), defaultLocalizer(), locale));
    EXPECT_FALSE(LifetimeScreen::followOnLine(current, {}, Units::metric, QStringLiteral("km"), defaultLocalizer(), locale));
}

// The months chart reads in kilometres or miles whatever the months hold: a
// first month of a few hundred metres is a short bar of a fraction of one.
struct MonthValueRow {
    // The largest month is given in metres and its expected bar in kilometres or miles; the
    // smaller bar is derived from it in the test.
    const char* name;
    Units units;
    double largestMetres;
    double value; // of the largest bar
};

class LifetimeMonthValues : public testing::TestWithParam<MonthValueRow> { };

// Two bars are made, one a quarter of the other, so a wrong factor and a factor chosen separately
// for each bar would both show.
TEST_P(LifetimeMonthValues, AreKilometresOrMiles)
{
    LifetimeMonths months;
    months.bars = { LifetimeMonths::Bar { 0, QStringLiteral("Nov"), GetParam().largestMetres / 4 },
        LifetimeMonths::Bar { 1, QStringLiteral("Dec"), GetParam().largestMetres } };
    const std::vector<double> values = LifetimeScreen::monthValues(months, GetParam().units);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[1], GetParam().value, 1e-9);
    EXPECT_NEAR(values[0], GetParam().value / 4, 1e-9);
}

// The unit does not step down for small histories: 804.672 m is half a mile and 640 m is 0.64 km.
// A history of 0 must give 0 and not a division by the largest bar.
INSTANTIATE_TEST_SUITE_P(Histories, LifetimeMonthValues,
    testing::Values(MonthValueRow { "aFewFeet", Units::imperial, 0.54864, 0.54864 / 1609.344 },
        MonthValueRow { "underAMile", Units::imperial, 804.672, 0.5 },
        MonthValueRow { "miles", Units::imperial, 16093.44, 10 },
        MonthValueRow { "underAKilometre", Units::metric, 640, 0.64 },
        MonthValueRow { "kilometres", Units::metric, 42195, 42.195 },
        MonthValueRow { "nothingYet", Units::metric, 0, 0 }),
    [](const testing::TestParamInfo<MonthValueRow>& info) { return info.param.name; });

// The axis ends in the ruler's unit, also for a history under one of it.
TEST(LifetimeScreen, TheMonthsAxisEndsInTheRulersUnit)
{
    LifetimeModel model = screenModels().lifetime;
    // The units and the ruler's unit text are separate fields of a finished model, so both are
    // changed to keep them in agreement.
    model.units = Units::imperial;
    model.rulerUnit = QStringLiteral("mi");
    LifetimeMonths months;
    months.bars = { LifetimeMonths::Bar { 0, QStringLiteral("Dec"), 300 } };
    auto* screen = new LifetimeScreen(model, months);
    const auto hosted = uitest::host(screen, 860);
    // This is a reference into the chart, so it is read before anything gives the screen another
    // model.
    const StageBarChart::Model& chart = screen->monthsChart()->model();
    ASSERT_EQ(chart.values.size(), 1u);
    // 300 m is about 0.19 mi: a single small month is still charted in miles and not in feet.
    EXPECT_NEAR(chart.values[0], 300 / 1609.344, 1e-9);
    // The axis is a callable that may be unset, so it is checked before it is called.
    ASSERT_TRUE(chart.axis);
    EXPECT_TRUE(chart.axis(0.2, 1).endsWith(QStringLiteral("\u00A0mi"))) << chart.axis(0.2, 1).toStdString();
}

// One screen goes from three tiles to four when a provider arrives, and from no months card to a
// visible one when bars arrive. The model has no keys text at first, which is what the tile later
// shows as "Off".
TEST(LifetimeScreen, FourEqualTilesWithAProviderThreeWithoutAndNoMonthsCardWithoutBars)
{
    const MainWindowModels typical = screenModels();
    LifetimeModel model = typical.lifetime;
    model.keysText.reset();
    auto* screen = new LifetimeScreen(model, LifetimeMonths::empty());
    const auto hosted = uitest::host(screen, 860);
    // The tiles are collected anew on each call because their number changes during the test. Only
    // direct children that are stat cards count, and they come in child order, which need not be
    // the order on screen.
    auto tiles = [screen] {
        QList<StatCard*> cards;
        for (QWidget* child : screen->tilesRow()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* card = dynamic_cast<StatCard*>(child))
                cards.append(card);
        return cards;
    };
    EXPECT_EQ(tiles().size(), 3);
    EXPECT_FALSE(screen->monthsCard()->isVisible());
    ViewEnvironment::modify(
        hosted.get(), [](ViewEnvironment& env) { env.keyboardUI = std::make_shared<uitest::FakeKeyboardUI>(); });
    // The new tile has only posted a layout request so far. Delivering it now settles the
    // geometry; without this the widths and positions below could still be those of three tiles.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(tiles().size(), 4);
    ASSERT_NE(screen->keysTile(), nullptr);
    EXPECT_EQ(screen->keysTile()->value(), QStringLiteral("Off"));
    EXPECT_TRUE(screen->keysTile()->dimsValue());
    const int width = tiles()[0]->width();
    // One pixel of difference is allowed, since a row's width does not always divide evenly into
    // whole pixels.
    for (StatCard* tile : tiles())
        EXPECT_NEAR(tile->width(), width, 1) << tile->label().toStdString();
    // A screen reader takes the tiles as they stand, the keys tile (made
    // last) third: clicks, scroll, keys, days.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(screen->tilesRow());
    ASSERT_TRUE(row);
    ASSERT_EQ(row->childCount(), 4);
    // Rising left edges show that the order of the accessible children is the order on screen,
    // whatever order the widgets were made in.
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(row->child(i)->rect().left(), row->child(i - 1)->rect().left()) << row->child(i)->text(QAccessible::Name).toStdString();
    EXPECT_EQ(row->child(2)->object(), screen->keysTile());
    // The scroll tile shows the unit's symbol and says it in words.
    const QString scroll = row->child(1)->text(QAccessible::Name);
    // The pattern is anchored at both ends, so nothing may follow the unit's word. It accepts any
    // of the four units and any grouping of digits, which leaves the fixture's figure free to
    // change.
    EXPECT_TRUE(scroll.contains(QRegularExpression(QStringLiteral("^Scroll, [\\d.,]+ (meters|kilometers|feet|miles)$"))))
        << scroll.toStdString();
    // A count of "0" is a real value and is shown at full strength; dimming is kept for a tile
    // without a figure. The same call brings the fixture's months, and the card appears with them.
    model.keysText = QStringLiteral("0");
    screen->setModel(model, typical.lifetimeMonths);
    EXPECT_FALSE(screen->keysTile()->dimsValue());
    EXPECT_TRUE(screen->monthsCard()->isVisible());
}

// A placeholder has to be a complete model that the screen can draw without special handling. The
// day passed in becomes the start of tracking, which is why it also counts as the first day.
TEST(LifetimeScreen, ThePlaceholderModelShowsAnEmptyFirstDay)
{
    const DayKey today = *DayKey::fromString(u"2026-10-15");
    const LifetimeModel model = LifetimeModels::placeholder(
        today, KeyboardAvailability::off, Units::metric, FixtureCalendar::calendar(), Locale(QStringLiteral("en_US")));
    EXPECT_EQ(model.totals, Totals::zero());
    EXPECT_EQ(model.trackingSince, today);
    EXPECT_TRUE(model.isFirstDay);
    EXPECT_FALSE(model.longestDay.has_value());
    EXPECT_FALSE(model.passedTrip.has_value());
    // The page draws it: a first trip at 0 percent, no months yet.
    auto* screen = new LifetimeScreen(model, LifetimeMonths::empty());
    const auto hosted = uitest::host(screen, 860);
    // Nothing travelled must give a fraction of exactly 0, so no tolerance is used.
    EXPECT_EQ(screen->tripCard()->values().fraction, 0);
    EXPECT_FALSE(screen->monthsCard()->isVisible());
}

// The texts at the ends of the trip ruler are 11 points with every digit on
// one advance, so "0 mi" and the trip's length keep their place as they change.
TEST(TripCard, RulerEndTextsHaveMonospacedDigitsAtElevenPoints)
{
    // The design's points are pixels; a Qt point is 4/3 of one.
    EXPECT_DOUBLE_EQ(TripCard::rulerTextFont().pointSizeF() * 96 / 72, 11);
    // Eleven pixels at 96 to the inch are 8.25 Qt points, and the whole font must equal the shared
    // one at that size, not just its height.
    EXPECT_EQ(TripCard::rulerTextFont(), StridelogTypography::system(11));
    // Each pair has the same number of characters and differs only in its digits. Narrow and wide
    // ones are set against each other, such as 1 and 8, where proportional digits would give
    // different widths.
    const std::pair<const char*, const char*> sameWidth[] = {
        { "0 mi", "1 mi" }, { "111 km", "888 km" }, { "1,111 mi", "4,780 mi" }, { "343\u00a0km", "717\u00a0km" } };
    for (const auto& [a, b] : sameWidth)
        EXPECT_DOUBLE_EQ(TripCard::rulerTextWidth(QString::fromUtf8(a)), TripCard::rulerTextWidth(QString::fromUtf8(b)))
            << a << " / " << b;
    // An extra digit must still widen the text; otherwise a function returning one constant width
    // would pass the pairs above.
    EXPECT_GT(TripCard::rulerTextWidth(QStringLiteral("10 mi")), TripCard::rulerTextWidth(QStringLiteral("0 mi")));
}

// --- In the window

TEST(DataPagesInTheWindow, NewModelsReachTheSameScreenWithoutARebuild)
{
    // Each tab gets its own state, slots and window, so nothing is carried from one pass to the
    // next.
    for (const DeepLink::Tab tab : { DeepLink::Tab::today, DeepLink::Tab::scroll, DeepLink::Tab::lifetime }) {
        // The content is given a reference to this state, so the state is declared before hosted
        // and is destroyed after it.
        const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
        state->setDestination(Destination::tab(tab));
        MainWindowSlots slots;
        // The slots are filled before the content is made, because they are passed to its
        // constructor and supply the pages it shows.
        DataPages::fill(slots);
        MainWindowModels before = screenModels();
        auto* content = new MainWindowContent(*state, before, WindowFixtures::sidebar(fixtures()),
            MainWindowContent::Layout::window, [](QWidget* column) { return column; }, slots);
        const auto hosted = uitest::host(content, 1180, 800);
        // The pointer is kept to tell an updated screen from a rebuilt one: the same address means
        // that setModels changed the widget in place.
        QWidget* screen = content->screen();
        ASSERT_NE(screen, nullptr);
        MainWindowModels after = before;
        // New figures are set for three pages at once, so each pass of the loop finds a change in
        // the tab it shows. The day stays the same, which is what permits an update in place.
        after.today.distance.number = QStringLiteral("9.99");
        after.scroll.distance.number = QStringLiteral("9.99");
        after.lifetime.distanceParts.number = QStringLiteral("999");
        content->setModels(after);
        content->settle();
        EXPECT_EQ(content->screen(), screen) << int(tab);
        auto* odometer = uitest::findWidget<StageOdometer>(screen);
        ASSERT_NE(odometer, nullptr);
        // Today and Scroll split "9.99" and show 9 before the decimal separator; Lifetime shows
        // 999. This proves that the kept screen really took the new model.
        EXPECT_TRUE(odometer->shownFigure().integer == QStringLiteral("9")
            || odometer->shownFigure().integer == QStringLiteral("999"));
        // Another day in the header's navigation builds the screen anew.
        after.todayKey = *DayKey::fromString(u"2030-01-01");
        content->setModels(after);
        content->settle();
        // The old pointer is now only compared, never dereferenced, since the rebuild may already
        // have deleted that screen.
        EXPECT_NE(content->screen(), screen) << int(tab);
    }
}

// The History page is built again with every new figure, and the pointer's
// way to a control brings new figures: a press on the Metric pill must not
// lose its control to a rebuild before it is let go (the pill opens its menu
// on release).
TEST(DataPagesInTheWindow, APressHeldOnTheHeaderKeepsItsControlUntilItIsLetGo)
{
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    state->setDestination(Destination::tab(DeepLink::Tab::history));
    MainWindowSlots slots;
    DataPages::fill(slots);
    HistoryHeatMapSlots::fill(slots);
    MainWindowModels models = screenModels();
    auto* content = new MainWindowContent(*state, models, WindowFixtures::sidebar(fixtures()),
        MainWindowContent::Layout::window, [](QWidget* column) { return column; }, slots);
    const auto hosted = uitest::host(content, 1180, 800);
    // The pill is looked up by object name at each call, because a rebuild replaces the widget and
    // a stored pointer would keep naming the old one.
    const auto pill = [&] { return content->findChild<QWidget*>(QStringLiteral("historyMetricMenu")); };
    QWidget* pressed = pill();
    ASSERT_NE(pressed, nullptr);
    QWindow* window = hosted->windowHandle();
    ASSERT_NE(window, nullptr);
    // The press is sent to the native window, so the pill's centre is converted to window
    // coordinates. The cursor is moved to the same spot first, so that its position and the event
    // agree.
    const QPoint at = pressed->mapTo(hosted.get(), pressed->rect().center());
    QCursor::setPos(hosted->mapToGlobal(at));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // Without a button that the application itself sees as held, the check below would say nothing
    // about a rebuild during a press.
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton);

    models.today.distance.number = QStringLiteral("9.99");
    content->setModels(models);
    content->settle();
    // The new model has been delivered and settled, yet the pill must be the same widget: the
    // rebuild is put off while the button is down.
    EXPECT_EQ(pill(), pressed) << "built again under the press";

    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QTest::keyClick(window, Qt::Key_Escape); // the menu the release opened
    // The rebuild need not happen at once after the release, so the condition is polled and
    // settles the content on every try. The first operand covers a moment at which no pill exists.
    ASSERT_TRUE(test::eventually([&] {
        content->settle();
        return pill() && pill() != pressed;
    })) << "not built again once let go";
}

// The spoken names of a window's Tab stops, in the order Tab reaches them.
QStringList tabStopNames(QWidget* window)
{
    // A stop without an accessible name is entered as its class name in angle brackets, so it
    // keeps its place in the list and can be told from a named one.
    QStringList names;
    for (QWidget* stop : TabOrder::stops(window)) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(stop);
        const QString name = spoken ? spoken->text(QAccessible::Name) : QString();
        names << (name.isEmpty() ? QStringLiteral("<") + stop->metaObject()->className() + QStringLiteral(">") : name);
    }
    return names;
}

// The History header's controls are made once the header has its
// environment, after the Share button beside them: still, Tab reaches them
// leading to trailing, as the screen reads, Share last; and again so once
// the page is built anew.
TEST(DataPagesInTheWindow, TabFollowsReadingOrderOnHistory)
{
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    state->setDestination(Destination::tab(DeepLink::Tab::history));
    MainWindowSlots slots;
    DataPages::fill(slots);
    HistoryHeatMapSlots::fill(slots);
    MainWindowModels models = screenModels();
    auto* content = new MainWindowContent(*state, models, WindowFixtures::sidebar(fixtures()),
        MainWindowContent::Layout::window, [](QWidget* column) { return column; }, slots);
    // The window is settled before the stops are read, so the list includes controls that are made
    // only after the header has its environment.
    const auto hosted = uitest::hostLive(content, 1180, 800);
    content->settle();
    const QStringList names = tabStopNames(hosted.get());
    // This gives the index of the first stop whose name begins with the prefix, or -1 if there is
    // none. A prefix is enough because a control's name may go on with its current value.
    const auto at = [&](const QString& prefix) {
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i].startsWith(prefix))
                return int(i);
        return -1;
    };
    const QStringList order { QStringLiteral("Period"), QStringLiteral("Metric"), QStringLiteral("This Week"),
        QStringLiteral("Share") };
    // Neighbours are compared in pairs. The first check is needed because a missing control has
    // index -1 and would pass as coming before the next; a missing Share fails the second check,
    // as -1 is not greater than any index.
    for (qsizetype i = 1; i < order.size(); ++i) {
        EXPECT_GE(at(order[i - 1]), 0) << order[i - 1].toStdString() << ": " << names.join(QStringLiteral(" | ")).toStdString();
        EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i].toStdString() << ": " << names.join(QStringLiteral(" | ")).toStdString();
    }
    for (const QString& name : names)
        EXPECT_FALSE(name.startsWith(QLatin1Char('<'))) << "a stop without a name: " << names.join(QStringLiteral(" | ")).toStdString();

    models.today.distance.number = QStringLiteral("9.99");
    content->setModels(models);
    content->settle();
    // The new figure causes a rebuild, and the complete list must come out as before, including
    // stops outside the header.
    EXPECT_EQ(tabStopNames(hosted.get()), names);
}

} // namespace

// Under a foot the hero's drum shows whole feet, as the figure's form gives
// them: 0 ft, spoken "0 feet".
TEST(TodayScreen, HeroShowsWholeFeetUnderAFoot)
{
    // 0.49 ft is 0.149352 m, just below the half at which rounding to whole feet would give 1. The
    // figure is therefore "0", with no decimals and no smaller unit.
    Totals totals;
    totals.distanceM = 0.49 * 0.3048;
    // The distance is passed to the constructor, so the shown number and the spoken text are both
    // derived from it. The lists are left empty, as neither needs them.
    const TodayModel model(*DayKey::fromString(u"2026-10-15"), {}, {}, {}, KeyboardViewState::counting(false),
        Units::imperial, Calendar(TimeZone::utc()), Locale(QStringLiteral("en_US")), totals);
    auto* screen = new TodayScreen(model, true);
    const auto hosted = uitest::host(screen, 860);
    EXPECT_EQ(model.distance.number, QStringLiteral("0"));
    EXPECT_EQ(model.spokenDistance, QStringLiteral("0 feet"));
    // The picture is written only when the variable names a directory, so an ordinary run leaves
    // no file behind. The result of save is not checked and does not affect the test.
    const QString out = qEnvironmentVariable("STRIDELOG_TEST_PNG_DIR");
    if (!out.isEmpty())
        hosted->grab().save(out + QStringLiteral("/today-hero-under-a-foot.png"));
}
