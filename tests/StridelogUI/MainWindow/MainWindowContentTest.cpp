// What the window content shows per destination: titles, subtitles, the
// share card, the heat map's covered distance, the header's controls and
// the day navigation's rules; and names drawn as plain text.
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/MainWindow/FloatingSidebarPanel.h"
#include "StridelogUI/MainWindow/ToolbarControls.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"
#include "StridelogUI/Toolbar/ToolbarParts.h"

#include "MainWindow/FakeWindowProviders.h"
#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Exercises the window content on two levels: static functions of MainWindowContent that compute
// titles, subtitles and share cards from models, and whole content widgets hosted at 1180 by 800
// and driven through a MainWindowState. Tables supply the cases, and a row's name becomes the
// suffix of its test. A test that changes the state or the models of a hosted content calls
// settle() before it looks at the widgets again. The fixtures are shared and constant, so tests
// edit their own copies of the models. Day navigation and the toolbar strip are checked on objects
// built directly, without a window.
const UIFixtures& fixtures()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid however long a test holds it.
    static const UIFixtures set = UIFixtures::standard();
    return set;
}

// Returns a new value on each call. A test can therefore change a period, a selected display or a
// day title without the next test seeing it.
MainWindowModels typicalModels()
{
    return WindowFixtures::models(fixtures(), WindowFixtureState::typical);
}

// Which fakes a row hands over. With none the function gets null pointers, while challengesOff
// passes a provider that exists but is disabled; the two take different paths and must end in the
// same fallback. With all, both providers are passed and challenges are enabled.
enum class Providers { none, keyboard, challengesOff, challengesOn, all };

// One destination, the providers around it, and the header texts expected for the pair.
struct TitleRow {
    const char* name;
    Destination destination;
    Providers providers;
    const char* title;
    // None means that no subtitle may come back at all, which is not the same as an empty text.
    std::optional<const char*> subtitle;
};

class ContentTitles : public testing::TestWithParam<TitleRow> { };

// Both functions are static and take providers as plain pointers, so no window is needed and the
// fakes on the stack outlive the calls. A null pointer stands for a provider that is absent.
TEST_P(ContentTitles, FollowTheDestinationAndTheProviders)
{
    const TitleRow& row = GetParam();
    uitest::FakeKeyboardUI keyboard;
    uitest::FakeChallengesUI challenges;
    // Also true for rows that do not pass the provider on, where the value goes unseen.
    challenges.enabled = row.providers != Providers::challengesOff;
    challenges.subtitle = QStringLiteral("October");
    const bool hasKeyboard = row.providers == Providers::keyboard || row.providers == Providers::all;
    const bool hasChallenges = row.providers == Providers::challengesOff || row.providers == Providers::challengesOn
        || row.providers == Providers::all;
    const Localizer localizer = Localizer::defaults();
    const MainWindowModels models = typicalModels();
    EXPECT_EQ(MainWindowContent::title(
                  row.destination, localizer, hasKeyboard ? &keyboard : nullptr, hasChallenges ? &challenges : nullptr),
        QString::fromUtf8(row.title));
    // Takes no keyboard provider: the date below the title is the same whether the tab shows
    // Keyboard or falls back to Today.
    const std::optional<QString> subtitle = MainWindowContent::subtitle(
        row.destination, models, localizer, hasChallenges ? &challenges : nullptr);
    // "@period": the history model's own period title.
    if (row.subtitle && QByteArray(*row.subtitle) == "@period")
        EXPECT_EQ(subtitle, models.history.periodTitle);
    else if (row.subtitle)
        EXPECT_EQ(subtitle, QString::fromUtf8(*row.subtitle));
    else
        EXPECT_EQ(subtitle, std::nullopt);
}

// The fallbacks are the cases to watch. A keyboard tab without its provider, and a challenges tab
// whose provider is off or absent, take both Today's title and Today's date. Widgets, Settings and
// Feedback are given both providers and still expect no subtitle, so having providers must not add
// one.
INSTANTIATE_TEST_SUITE_P(Destinations, ContentTitles,
    testing::Values(TitleRow { "today", Destination::tab(DeepLink::Tab::today), Providers::none, "Today",
                        "Thursday, October 15" },
        TitleRow { "history", Destination::tab(DeepLink::Tab::history), Providers::none, "History", "@period" },
        TitleRow { "heatMap", Destination::tab(DeepLink::Tab::heatmap), Providers::none, "Heat Map", "Today" },
        TitleRow { "keyboardWithProvider", Destination::tab(DeepLink::Tab::keyboard), Providers::keyboard,
            "Keyboard", "Thursday, October 15" },
        TitleRow { "keyboardWithoutProvider", Destination::tab(DeepLink::Tab::keyboard), Providers::none, "Today",
            "Thursday, October 15" },
        TitleRow { "scroll", Destination::tab(DeepLink::Tab::scroll), Providers::none, "Scroll",
            "Thursday, October 15" },
        TitleRow { "lifetime", Destination::tab(DeepLink::Tab::lifetime), Providers::none, "Lifetime",
            "Since March 31, 2026" },
        TitleRow { "challengesOn", Destination::tab(DeepLink::Tab::challenges), Providers::challengesOn,
            "Challenges", "October" },
        TitleRow { "challengesOff", Destination::tab(DeepLink::Tab::challenges), Providers::challengesOff, "Today",
            "Thursday, October 15" },
        TitleRow { "challengesAbsent", Destination::tab(DeepLink::Tab::challenges), Providers::none, "Today",
            "Thursday, October 15" },
        TitleRow { "widgets", Destination::widgets(), Providers::all, "Widgets", std::nullopt },
        TitleRow { "settings", Destination::settings(), Providers::all, "Settings", std::nullopt },
        TitleRow { "feedback", Destination::feedback(), Providers::all, "Feedback", std::nullopt }),
    [](const testing::TestParamInfo<TitleRow>& info) { return info.param.name; });

// Completes the lifetime row of the table above, which covers an older first day: tracking that
// began today gets its own wording, and without a text in the model there is no subtitle.
TEST(ContentSubtitle, LifetimeSinceTodayOrNothing)
{
    const Localizer localizer = Localizer::defaults();
    const Destination lifetime = Destination::tab(DeepLink::Tab::lifetime);
    EXPECT_EQ(MainWindowContent::subtitle(lifetime,
                  WindowFixtures::models(fixtures(), WindowFixtureState::firstDay), localizer, nullptr),
        QStringLiteral("Since today"));
    MainWindowModels models = typicalModels();
    models.lifetime.trackingSinceText = std::nullopt;
    EXPECT_EQ(MainWindowContent::subtitle(lifetime, models, localizer, nullptr), std::nullopt);
}

// The heat map's subtitle and covered distance by period and display.
struct HeatRow {
    const char* name;
    HeatMapPeriod period;
    // Used for a chosen day. Without it the subtitle is dropped altogether, even when a display
    // name is there to show.
    std::optional<QString> chosenDayText;
    std::optional<QString> displayName; // none: no display selected
    // Picks the key: that of today's first share, or one that matches none of the shares. It has
    // no effect in a row without a display name.
    bool displayOfToday; // the selected display is one of today's shares
    std::optional<const char*> subtitle;
    // Whether a covered distance is expected, which takes both the period today and a selected
    // display found among today's shares.
    bool covered;
};

class HeatMapSubtitle : public testing::TestWithParam<HeatRow> { };

// The period and the display's key decide the covered distance, while the name matters to the
// subtitle alone. That is why a blank name still expects a distance, and a named but unknown
// display expects none.
TEST_P(HeatMapSubtitle, JoinsPeriodAndTrimmedNameAndCoversTodayOnly)
{
    const HeatRow& row = GetParam();
    MainWindowModels models = typicalModels();
    ASSERT_FALSE(models.today.displays.empty());
    // Points into the models edited below. It stays valid because the edits touch the heat map and
    // leave the list of displays alone.
    const DisplayShare& share = models.today.displays.front();
    // Without a name the selection stays as the fixture has it, and those rows expect neither a
    // name nor a distance.
    if (row.displayName)
        models.heatMap.selected = HeatDisplayOption(row.displayOfToday ? share.key : DisplayKey(QStringLiteral("uuid:other")),
            *row.displayName, true, std::nullopt, std::nullopt);
    models.heatMap.map.period = row.period;
    models.heatMap.chosenDayText = row.chosenDayText;
    const std::optional<QString> subtitle = MainWindowContent::subtitle(
        Destination::tab(DeepLink::Tab::heatmap), models, Localizer::defaults(), nullptr);
    if (row.subtitle)
        EXPECT_EQ(subtitle, QString::fromUtf8(*row.subtitle));
    else
        EXPECT_EQ(subtitle, std::nullopt);
    // Absence looks different in the two results: the drawn distance is none, the spoken one an
    // empty text.
    EXPECT_EQ(MainWindowContent::heatCovered(models), row.covered ? std::optional<QString>(share.distance) : std::nullopt);
    // Read out with its unit in words, where it shows.
    EXPECT_EQ(MainWindowContent::heatCoveredSpoken(models), row.covered ? share.spokenDistance : QString());
}

// Trimming takes the white space at both ends and nothing inside: a tab, a space and "Studio &
// <b>Display</b>" with a trailing space give "Today, Studio & <b>Display</b>", with the markup
// untouched. A name of white space alone trims to nothing, and the comma must go with it, leaving
// "Today". The two rows for 1 October differ in the day's text alone, which shows that a display
// name by itself makes no subtitle.
INSTANTIATE_TEST_SUITE_P(Periods, HeatMapSubtitle,
    testing::Values(
        HeatRow { "todayWithName", HeatMapPeriod::today(), std::nullopt, QStringLiteral("\t Studio & <b>Display</b> "),
            true, "Today, Studio & <b>Display</b>", true },
        HeatRow { "todayUnknownDisplay", HeatMapPeriod::today(), std::nullopt, QStringLiteral("LG"), false,
            "Today, LG", false },
        HeatRow { "todayBlankName", HeatMapPeriod::today(), std::nullopt, QStringLiteral(" \t "), true, "Today",
            true },
        HeatRow { "todayNoDisplay", HeatMapPeriod::today(), std::nullopt, std::nullopt, false, "Today", false },
        HeatRow { "last7", HeatMapPeriod::last7Days(), std::nullopt, QStringLiteral("Studio"), true,
            "Last 7 Days, Studio", false },
        HeatRow { "last30", HeatMapPeriod::last30Days(), std::nullopt, std::nullopt, false, "Last 30 Days", false },
        HeatRow { "chosenDay", HeatMapPeriod::day(*DayKey::fromString(QStringLiteral("2026-10-01"))), QStringLiteral("Oct 1"),
            QStringLiteral("Studio"), true, "Oct 1, Studio", false },
        HeatRow { "chosenDayWithoutText", HeatMapPeriod::day(*DayKey::fromString(QStringLiteral("2026-10-01"))), std::nullopt,
            QStringLiteral("Studio"), true, std::nullopt, false }),
    [](const testing::TestParamInfo<HeatRow>& info) { return info.param.name; });

// What the fake challenges provider offers and the card expected from it. The current card and the
// months matter on the challenges tab; the other tabs leave them empty.
struct ShareRow {
    const char* name;
    DeepLink::Tab tab;
    Providers providers;
    std::optional<ShareCardType> current;
    std::vector<MonthKey> months;
    ShareCardType card;
};

class ContentShareCard : public testing::TestWithParam<ShareRow> { };

// A disabled provider is still passed in, so shareCard() has to ask whether it is enabled and
// cannot rely on the pointer being null.
TEST_P(ContentShareCard, PerTab)
{
    const ShareRow& row = GetParam();
    uitest::FakeChallengesUI challenges;
    challenges.enabled = row.providers != Providers::challengesOff;
    challenges.current = row.current;
    challenges.months = row.months;
    const bool present = row.providers == Providers::challengesOn || row.providers == Providers::challengesOff;
    EXPECT_EQ(MainWindowContent::shareCard(row.tab, present ? &challenges : nullptr), row.card);
}

// On the challenges tab the choice runs in order: the current card wins even when months exist,
// then comes the first month in the list (September 2026 out of September and October), then
// Today's card. In the last row the disabled provider offers both a week card and a month, and
// neither may be used.
INSTANTIATE_TEST_SUITE_P(Tabs, ContentShareCard,
    testing::Values(ShareRow { "today", DeepLink::Tab::today, Providers::none, {}, {}, ShareCardType::today() },
        ShareRow { "history", DeepLink::Tab::history, Providers::none, {}, {}, ShareCardType::week() },
        ShareRow { "heatMap", DeepLink::Tab::heatmap, Providers::none, {}, {}, ShareCardType::today() },
        ShareRow { "keyboard", DeepLink::Tab::keyboard, Providers::none, {}, {}, ShareCardType::today() },
        ShareRow { "scroll", DeepLink::Tab::scroll, Providers::none, {}, {}, ShareCardType::today() },
        ShareRow { "lifetime", DeepLink::Tab::lifetime, Providers::none, {}, {}, ShareCardType::lifetime() },
        ShareRow { "challengesCurrent", DeepLink::Tab::challenges, Providers::challengesOn,
            ShareCardType::badge(QStringLiteral("first-km")), { *MonthKey::fromString(QStringLiteral("2026-09")) },
            ShareCardType::badge(QStringLiteral("first-km")) },
        ShareRow { "challengesFirstMonth", DeepLink::Tab::challenges, Providers::challengesOn, std::nullopt,
            { *MonthKey::fromString(QStringLiteral("2026-09")), *MonthKey::fromString(QStringLiteral("2026-10")) },
            ShareCardType::challenge(*MonthKey::fromString(QStringLiteral("2026-09"))) },
        ShareRow { "challengesNothingToShare", DeepLink::Tab::challenges, Providers::challengesOn, std::nullopt, {},
            ShareCardType::today() },
        ShareRow { "challengesOff", DeepLink::Tab::challenges, Providers::challengesOff,
            ShareCardType::week(), { *MonthKey::fromString(QStringLiteral("2026-09")) }, ShareCardType::today() }),
    [](const testing::TestParamInfo<ShareRow>& info) { return info.param.name; });

// Day navigation: which way, and what each action leaves in the state.
struct DayRow {
    const char* name;
    // The day shown; none means that the window follows today.
    std::optional<QString> anchor;
    // The earliest day that back may reach; none sets no lower limit.
    std::optional<QString> trackingSince;
    bool canGoBack;
    bool canGoForward;
    std::optional<QString> afterBack;
    // None where the step lands on today or there is nowhere to go: today is stored as no anchor,
    // not as its date.
    std::optional<QString> afterForward;
};

class DayNavigationRules : public testing::TestWithParam<DayRow> { };

// Both actions are called whatever the flags say. Where a flag is false, the row checks what the
// action does to the state: on the first tracked day, 10 October, back leaves the anchor at 10
// October.
TEST_P(DayNavigationRules, FlagsAndActions)
{
    const DayRow& row = GetParam();
    const Calendar calendar = fixtures().calendar;
    const DayKey today = *DayKey::fromString(QStringLiteral("2026-10-15"));
    auto anchorOf = [](const std::optional<QString>& text) {
        return text ? DayKey::fromString(*text) : std::nullopt;
    };
    // Declared before the controls made over it, so it is destroyed after them.
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    state->setDayAnchor(anchorOf(row.anchor));
    const DayNavigationControls controls(*state, today, anchorOf(row.trackingSince), calendar);
    EXPECT_EQ(controls.actions().canGoBack, row.canGoBack);
    EXPECT_EQ(controls.actions().canGoForward, row.canGoForward);
    controls.actions().back();
    EXPECT_EQ(state->dayAnchor(), anchorOf(row.afterBack));
    // Puts the row's anchor back, so that forward is measured from the same start as back and not
    // from where back ended.
    state->setDayAnchor(anchorOf(row.anchor));
    controls.actions().forward();
    EXPECT_EQ(state->dayAnchor(), anchorOf(row.afterForward));
}

// With today on 15 October, forward from the 14th reaches today and clears the anchor, so the
// window goes on following the date. An anchor of the 20th lies after today and counts as today:
// back gives the 14th, not the 19th, and forward clears it. Tracking that starts on the 10th
// allows back from the 11th but not from the 10th itself. The 1999 row crosses a year's end, and
// the year 1 row steps close to the start of the calendar.
INSTANTIATE_TEST_SUITE_P(Days, DayNavigationRules,
    testing::Values(DayRow { "todayTrackedLongAgo", std::nullopt, QStringLiteral("2026-03-31"), true, false,
                        QStringLiteral("2026-10-14"), std::nullopt },
        DayRow { "todayFirstTrackedToday", std::nullopt, QStringLiteral("2026-10-15"), false, false, std::nullopt,
            std::nullopt },
        DayRow { "shownIsTheFirstTrackedDay", QStringLiteral("2026-10-10"), QStringLiteral("2026-10-10"), false, true,
            QStringLiteral("2026-10-10"), QStringLiteral("2026-10-11") },
        DayRow { "dayAfterTheFirstReachesIt", QStringLiteral("2026-10-11"), QStringLiteral("2026-10-10"), true, true,
            QStringLiteral("2026-10-10"), QStringLiteral("2026-10-12") },
        DayRow { "noFirstDayGoesBackFreely", QStringLiteral("1999-01-01"), std::nullopt, true, true,
            QStringLiteral("1998-12-31"), QStringLiteral("1999-01-02") },
        DayRow { "yesterdayForwardFollowsToday", QStringLiteral("2026-10-14"), std::nullopt, true, true,
            QStringLiteral("2026-10-13"), std::nullopt },
        DayRow { "staleAnchorAfterToday", QStringLiteral("2026-10-20"), std::nullopt, true, false,
            QStringLiteral("2026-10-14"), std::nullopt },
        DayRow { "farPastWithoutFirstDay", QStringLiteral("0001-01-02"), std::nullopt, true, true,
            QStringLiteral("0001-01-01"), QStringLiteral("0001-01-03") }),
    [](const testing::TestParamInfo<DayRow>& info) { return info.param.name; });

// A listener may do work on each change, so going back to today while already there must stay
// silent.
TEST(DayNavigationControls, BackToTodayNotifiesOnlyWhenAnAnchorWasSet)
{
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    const DayKey today = *DayKey::fromString(QStringLiteral("2026-10-15"));
    QSignalSpy changes(state.get(), &MainWindowState::dayAnchorChanged);
    // The controls are temporary and last until the end of this statement, which is long enough
    // for the action to run.
    DayNavigationControls(*state, today, std::nullopt, fixtures().calendar).actions().backToToday();
    EXPECT_EQ(changes.count(), 0);
    state->setDayAnchor(*DayKey::fromString(QStringLiteral("2026-10-12")));
    DayNavigationControls(*state, today, std::nullopt, fixtures().calendar).actions().backToToday();
    EXPECT_EQ(state->dayAnchor(), std::nullopt);
    // The spy adds up over the whole test: one signal for setting the 12th and one for clearing
    // it.
    EXPECT_EQ(changes.count(), 2);
}

// The header row per tab: which controls it holds.
struct HeaderRow {
    const char* name;
    DeepLink::Tab tab;
    // The permission state handed to the models; given for the keyboard rows, none for the other
    // tabs.
    std::optional<KeyboardPermissionState> keyboard;
    // Whether the content has a header row at all. The heat map goes without one, yet must still
    // offer a share button.
    bool header;
    bool dayNavigation;
};

class ContentHeader : public testing::TestWithParam<HeaderRow> { };

// The destination is set before the content is built, so the first build is already the one for
// the row's tab.
TEST_P(ContentHeader, HoldsDayNavigationWhereADayIsShown)
{
    const HeaderRow& row = GetParam();
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    state->setDestination(Destination::tab(row.tab));
    MainWindowModels models = WindowFixtures::models(fixtures(), WindowFixtureState::typical, std::nullopt, row.keyboard);
    // The stack layout with a container function that returns the column itself: no scroll area
    // comes between, and with empty slots the content uses its own screens.
    auto* content = new MainWindowContent(*state, models, WindowFixtures::sidebar(fixtures()),
        MainWindowContent::Layout::stack, [](QWidget* column) { return column; }, MainWindowSlots {});
    auto hosted = uitest::host(content, 1180, 800);
    // Puts a keyboard provider in the environment, since without one the keyboard tab falls back
    // to Today's title, as the title table shows. With it the permission state in the row decides
    // what the header holds.
    ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& env) { env.keyboardUI = std::make_shared<uitest::FakeKeyboardUI>(); });
    EXPECT_EQ(content->header() != nullptr, row.header);
    // The previous day button stands for the whole day navigation.
    EXPECT_EQ(content->findChild<QWidget*>(QStringLiteral("previousDayButton")) != nullptr, row.dayNavigation);
    // The share button is always there: in the header, or the heat map's own.
    auto* share = content->findChild<QAbstractButton*>(QStringLiteral("shareToolbarButton"));
    ASSERT_NE(share, nullptr);
    share->click();
    // Read after the click. Exactly one route must have been added, which also shows that the
    // button is connected once.
    const std::vector<Route>& routes = RenderScene::routerOf(hosted.get())->routes();
    ASSERT_EQ(routes.size(), 1u);
    // No challenges provider is in the environment, so the card is compared with the one
    // shareCard() picks for a null provider.
    EXPECT_EQ(routes[0], Route::shareSheet(MainWindowContent::shareCard(row.tab, nullptr)));
}

// On the keyboard tab, day navigation goes with the permission: counting and revoked keep it,
// while denied and off have a header without it.
INSTANTIATE_TEST_SUITE_P(Tabs, ContentHeader,
    testing::Values(HeaderRow { "today", DeepLink::Tab::today, std::nullopt, true, true },
        HeaderRow { "scroll", DeepLink::Tab::scroll, std::nullopt, true, true },
        HeaderRow { "history", DeepLink::Tab::history, std::nullopt, true, false },
        HeaderRow { "heatMap", DeepLink::Tab::heatmap, std::nullopt, false, false },
        HeaderRow { "lifetime", DeepLink::Tab::lifetime, std::nullopt, true, false },
        HeaderRow { "keyboardCounting", DeepLink::Tab::keyboard, KeyboardPermissionState::on(true), true, true },
        HeaderRow { "keyboardRevoked", DeepLink::Tab::keyboard, KeyboardPermissionState::revoked(), true, true },
        HeaderRow { "keyboardDenied", DeepLink::Tab::keyboard, KeyboardPermissionState::denied(), true, false },
        HeaderRow { "keyboardOff", DeepLink::Tab::keyboard, KeyboardPermissionState::off(), true, false }),
    [](const testing::TestParamInfo<HeaderRow>& info) { return info.param.name; });

// Follows one content through two destinations: a tab whose screen comes from a slot, then a page
// that has no toolbar strip but keeps the space for one.
TEST(MainWindowContent, SlotsFillTheirDestinationsAndPagesStartBelowTheStrip)
{
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    MainWindowSlots slots;
    // Written by the slot through a reference. Declared before the host, it outlives the widgets
    // that could still call the slot.
    std::optional<QString> coveredSeen;
    slots.setScreen(DeepLink::Tab::heatmap, [&coveredSeen](const ScreenSlotInput& input) {
        coveredSeen = input.heatCovered;
        auto* screen = new QWidget;
        screen->setObjectName(QStringLiteral("heatScreen"));
        // The screen places the share button itself.
        input.trailing->setParent(screen);
        return screen;
    });
    // Puts the destination's raw text in the object name, so a lookup by name shows both that the
    // slot was called and for which destination.
    slots.page = [](const Destination& destination) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("page-") + destination.rawValue());
        return page;
    };
    MainWindowModels models = typicalModels();
    // Today's own display has to be selected, or the slot would be given no covered distance.
    models.heatMap.selected = HeatDisplayOption(models.today.displays.front().key, QStringLiteral("Studio"), true,
        std::nullopt, std::nullopt);
    auto* content = new MainWindowContent(*state, models, WindowFixtures::sidebar(fixtures()),
        MainWindowContent::Layout::stack, [](QWidget* column) { return column; }, slots);
    auto hosted = uitest::host(content, 1180, 800);

    state->setDestination(Destination::tab(DeepLink::Tab::heatmap));
    content->settle();
    ASSERT_NE(content->screen(), nullptr);
    EXPECT_EQ(content->screen()->objectName(), QStringLiteral("heatScreen"));
    EXPECT_EQ(coveredSeen, models.today.displays.front().distance);
    EXPECT_NE(content->screen()->findChild<QWidget*>(QStringLiteral("shareToolbarButton")), nullptr);

    state->openSettings(SettingsPane::privacy, true, true);
    content->settle();
    // Positions are assigned when a layout runs. Doing it now makes the mapped position below the
    // final one.
    hosted->layout()->activate();
    QWidget* page = content->findChild<QWidget*>(QStringLiteral("page-settings"));
    ASSERT_NE(page, nullptr);
    // The same 52 as the height of the toolbar strip, although the next check finds no strip here.
    EXPECT_EQ(page->mapTo(content, QPoint(0, 0)).y(), 52);
    EXPECT_EQ(uitest::findWidget<WindowToolbarStrip>(content), nullptr);
    EXPECT_EQ(content->title(), QStringLiteral("Settings"));
}

// In the window layout the title is an item of the toolbar, and a height keeper takes its place on
// pages without one. The two swap, so exactly one of them is expected at a time.
TEST(MainWindowContent, WindowLayoutTitleItemOrHeightKeeper)
{
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    auto* content = new MainWindowContent(*state, typicalModels(), WindowFixtures::sidebar(fixtures()),
        MainWindowContent::Layout::window, [](QWidget* column) { return column; }, MainWindowSlots {});
    auto hosted = uitest::host(content, 1180, 800);
    ASSERT_NE(content->toolbarTitle(), nullptr);
    EXPECT_EQ(content->toolbarTitle()->leading(), WindowMetrics::titleLeading);
    EXPECT_EQ(content->toolbarTitle()->title(), QStringLiteral("Today"));
    EXPECT_EQ(content->sidebar()->parentWidget()->width(), int(WindowMetrics::sidebarWidth));
    // Asks whether the keeper would show if the content did, so the answer does not depend on the
    // window being on screen.
    EXPECT_FALSE(content->heightKeeper()->isVisibleTo(content));

    // New models build the detail again; the title keeps what it measured.
    WindowToolbarTitle* title = content->toolbarTitle();
    // Reports a measure to the title before the models change. The padding of 20 read further down
    // must therefore come through the rebuild, in the same title object.
    title->report(236);
    MainWindowModels next = typicalModels();
    next.today.dayTitle = QStringLiteral("Wednesday, October 14");
    content->setModels(next);
    content->settle();
    // The same object with a new subtitle: the title is updated in place, not replaced.
    EXPECT_EQ(content->toolbarTitle(), title);
    EXPECT_EQ(title->padding(), 20.0);
    EXPECT_EQ(title->subtitle(), QStringLiteral("Wednesday, October 14"));

    state->openWidgets();
    content->settle();
    EXPECT_EQ(content->toolbarTitle(), nullptr);
    EXPECT_TRUE(content->heightKeeper()->isVisibleTo(content));
    // Reads the old pointer after toolbarTitle() has become null, so the content must hide the
    // title and not delete it.
    EXPECT_FALSE(title->isVisibleTo(content));
}

// A rebuilt container would jump back to the top, so new models for the same tab have to go into
// the existing one.
TEST(MainWindowContent, NewModelsKeepTheScrolledContainer)
{
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    int containers = 0;
    // Counts how often the content asks for a container. The scroll area takes ownership of the
    // column it is given.
    auto scrolling = [&containers](QWidget* column) -> QWidget* {
        ++containers;
        auto* area = new QScrollArea;
        area->setObjectName(QStringLiteral("testScroll"));
        area->setWidgetResizable(true);
        // Far taller than the 800 of the host, so that there is a range in which 500 is a valid
        // scroll position.
        column->setMinimumHeight(3000);
        area->setWidget(column);
        return area;
    };
    auto* content = new MainWindowContent(*state, typicalModels(), WindowFixtures::sidebar(fixtures()),
        MainWindowContent::Layout::window, scrolling, MainWindowSlots {});
    auto hosted = uitest::host(content, 1180, 800);
    auto* area = content->findChild<QScrollArea*>(QStringLiteral("testScroll"));
    ASSERT_NE(area, nullptr);
    area->verticalScrollBar()->setValue(500);
    // Taken after hosting, so the test does not depend on how many containers the first build
    // needed.
    const int before = containers;

    MainWindowModels next = typicalModels();
    next.today.dayTitle = QStringLiteral("Wednesday, October 14");
    content->setModels(next);
    content->settle();
    EXPECT_EQ(containers, before);
    EXPECT_EQ(content->findChild<QScrollArea*>(QStringLiteral("testScroll")), area);
    EXPECT_EQ(area->verticalScrollBar()->value(), 500);
    // Shows that the new models did arrive; otherwise an unchanged container would prove nothing.
    EXPECT_EQ(content->toolbarTitle()->subtitle(), QStringLiteral("Wednesday, October 14"));

    // Another tab starts at the top of a new container.
    state->setDestination(Destination::tab(DeepLink::Tab::scroll));
    content->settle();
    EXPECT_EQ(containers, before + 1);
}

TEST(WindowToolbarStrip, NamesArePlainText)
{
    // Markup and an ampersand stay as typed, in the drawn and spoken title.
    const QString name = QStringLiteral("Ada & <b>Grace</b>");
    // The same text serves as title and subtitle, so the accessible name below holds it twice,
    // joined by a comma and a space.
    WindowToolbarStrip strip(name, name, nullptr, nullptr);
    EXPECT_EQ(strip.title(), name);
    auto* block = strip.findChild<QWidget*>(QStringLiteral("toolbarStripTitle"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->accessibleName(), name + QStringLiteral(", ") + name);
    EXPECT_EQ(strip.QWidget::height(), 52);
}

} // namespace

namespace {

// New models come with every move of the pointer: a page that is not built
// from them keeps its widgets (its scroll position, an open control, a sheet
// over it), a data screen built from them is built again.
struct KeptRow {
    const char* name;
    Destination destination;
    // True expects the same widget after new models, false a different one.
    bool kept;
};

class NewModelsOnAPage : public testing::TestWithParam<KeptRow> { };

// Compares the widget shown before and after new models. The slot builds Settings and Widgets, the
// fake provider builds the challenges page, and Today is the content's own data column.
TEST_P(NewModelsOnAPage, KeepItOrBuildItAgain)
{
    const std::unique_ptr<MainWindowState> state(MainWindowState::makeDefault());
    MainWindowSlots slots;
    slots.page = [](const Destination& destination) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("page-") + destination.rawValue());
        return page;
    };
    auto* content = new MainWindowContent(*state, typicalModels(), WindowFixtures::sidebar(fixtures()),
        MainWindowContent::Layout::window, [](QWidget* column) { return column; }, slots);
    auto hosted = uitest::host(content, 1180, 800);
    ViewEnvironment::modify(hosted.get(),
        [](ViewEnvironment& env) { env.challengesUI = std::make_shared<uitest::FakeChallengesUI>(); });
    state->setDestination(GetParam().destination);
    content->settle();
    // Returns the first of the four names that is found. Visibility plays no part in findChild, so
    // a hidden leftover would be found as well.
    const auto shown = [content]() -> QWidget* {
        for (const char* name : { "page-settings", "page-widgets", "fakeChallengesPage", "dataColumn" })
            if (QWidget* widget = content->findChild<QWidget*>(QString::fromLatin1(name)))
                return widget;
        return nullptr;
    };
    // Becomes null when the widget is deleted, so the comparison at the end cannot use a dangling
    // pointer.
    const QPointer<QWidget> before = shown();
    ASSERT_NE(before, nullptr);

    MainWindowModels next = typicalModels();
    // Two texts are changed so that the new models really differ from the first ones.
    next.today.dayTitle = QStringLiteral("Wednesday, October 14");
    next.today.spokenDistance = QStringLiteral("twelve metres");
    content->setModels(next);
    content->settle();
    // Widgets given to deleteLater() go when this event is delivered. Sending it now keeps an old
    // column from being found by name in place of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (GetParam().kept)
        EXPECT_EQ(shown(), before.data());
    else
        EXPECT_TRUE(!before || shown() != before.data());
}

// Challenges is a tab like Today, yet it is kept because its page comes from the provider and not
// from the models.
INSTANTIATE_TEST_SUITE_P(Destinations, NewModelsOnAPage,
    testing::Values(KeptRow { "settings", Destination::settings(), true },
        KeptRow { "widgets", Destination::widgets(), true },
        KeptRow { "challengesFromItsProvider", Destination::tab(DeepLink::Tab::challenges), true },
        KeptRow { "today", Destination::tab(DeepLink::Tab::today), false }),
    [](const testing::TestParamInfo<KeptRow>& info) { return info.param.name; });

} // namespace

// The two layouts by their raw texts, in case order; any other text is none.
TEST(MainWindowContentLayout, TravelsByItsRawText)
{
    using Layout = MainWindowContent::Layout;
    EXPECT_EQ(rawValue(Layout::window), QStringLiteral("window"));
    EXPECT_EQ(rawValue(Layout::stack), QStringLiteral("stack"));
    EXPECT_EQ(fromRawValue<Layout>(u"window"), Layout::window);
    EXPECT_EQ(fromRawValue<Layout>(u"stack"), Layout::stack);
    // Matching is exact: an empty text, another case, a longer word and a leading space are each
    // refused.
    for (const char16_t* other : { u"", u"Window", u"stacked", u" stack" })
        EXPECT_EQ(fromRawValue<Layout>(other), std::nullopt) << QString::fromUtf16(other).toStdString();
    EXPECT_EQ(allCases<Layout>(), (std::array<Layout, 2> { Layout::window, Layout::stack }));
}
