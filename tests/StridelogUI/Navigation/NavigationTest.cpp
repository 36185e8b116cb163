// Main-window navigation state, destinations, routes and the URL policy of
// the openURL route.
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Navigation/Router.h"

#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include "Platform/Calendar.h"
#include "Platform/TimeZone.h"
#include "TestSupport/DayKeys.h"
#include "TestSupport/TimeFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace stridelog;

namespace {

using stridelog::test::day;

using stridelog::test::shared::calendarUTC;

// Counts a signal's emissions.
struct Counter {
    int count = 0;
    // A template, so that one counter type accepts signals with different signatures. The slot
    // takes no arguments, which Qt allows for a signal that carries some.
    template <typename Signal>
    Counter(MainWindowState& state, Signal signal)
    {
        // The lambda holds the counter's address, and the connection is tied to the state rather
        // than to the counter. A counter must therefore stay where it was built and still exist
        // whenever the state emits.
        QObject::connect(&state, signal, &state, [this] { ++count; });
    }
};

class MainWindowStateTest : public testing::Test {
protected:
    // Google Test builds a new fixture object for each test, so each one begins with the defaults
    // checked in the first test below and no choice or anchor carries over.
    std::unique_ptr<MainWindowState> state { MainWindowState::makeDefault() };
};

TEST_F(MainWindowStateTest, StartsOnTodayWithGeneralPane)
{
    EXPECT_EQ(state->destination(), Destination::tab(DeepLink::Tab::today));
    EXPECT_EQ(state->settingsTab(), SettingsPane::general);
    // With no anchor set, the shown day is simply the day passed in as today.
    EXPECT_EQ(state->shownDay(day("2026-10-15")), day("2026-10-15"));
    EXPECT_FALSE(state->destinationWasChosen());
    EXPECT_EQ(state->historyPeriod(), HistoryPeriod::week);
    EXPECT_EQ(state->heatPeriod(), HeatMapPeriod::today());
}

TEST_F(MainWindowStateTest, TabAfterPageClearsThePageWithoutTouchingTheTab)
{
    // Set before the counters are attached, so that this change of tab is not counted.
    state->setSelectedTab(DeepLink::Tab::history);
    Counter tabChanges(*state, &MainWindowState::dataTabChanged);
    Counter destinationChanges(*state, &MainWindowState::destinationChanged);
    state->setDestination(Destination::settings());
    EXPECT_EQ(state->destination(), Destination::settings());
    EXPECT_EQ(state->dataTab(), DeepLink::Tab::history) << "the tab stays while a page shows";
    // Names the tab that is already selected underneath the page. The destination changes although
    // the tab does not, so the page has to be cleared even when the tab write is a no-op.
    state->setDestination(Destination::tab(DeepLink::Tab::history));
    EXPECT_EQ(state->page(), std::nullopt);
    EXPECT_EQ(state->destination(), Destination::tab(DeepLink::Tab::history));
    EXPECT_EQ(tabChanges.count, 0) << "an equal tab notifies nobody";
    // One change from history to settings and one back to history.
    EXPECT_EQ(destinationChanges.count, 2);
}

TEST_F(MainWindowStateTest, EqualWritesNotifyNobody)
{
    Counter periods(*state, &MainWindowState::historyPeriodChanged);
    Counter anchors(*state, &MainWindowState::dayAnchorChanged);
    // Week and no anchor are the starting values, so both writes are equal to what the state
    // already holds.
    state->setHistoryPeriod(HistoryPeriod::week);
    state->setDayAnchor(std::nullopt);
    EXPECT_EQ(periods.count, 0);
    EXPECT_EQ(anchors.count, 0);
    state->setHistoryPeriod(HistoryPeriod::month);
    state->setDayAnchor(day("2026-10-01"));
    // The repeat of the same day must add nothing: the anchor count stays at one for two calls.
    state->setDayAnchor(day("2026-10-01"));
    EXPECT_EQ(periods.count, 1);
    EXPECT_EQ(anchors.count, 1);
}

TEST_F(MainWindowStateTest, OpenOperationsFallBackAndMarkTheChoice)
{
    // The two flags tell which optional panes are visible: the first governs the keyboard pane,
    // the second the leaderboard pane. Asking for a hidden one still opens settings, but on the
    // general pane.
    state->openSettings(SettingsPane::keyboard, false, true);
    EXPECT_EQ(state->destination(), Destination::settings());
    EXPECT_EQ(state->settingsTab(), SettingsPane::general);
    state->openSettings(SettingsPane::leaderboard, true, false);
    EXPECT_EQ(state->settingsTab(), SettingsPane::general);
    state->openSettings(SettingsPane::leaderboard, true, true);
    EXPECT_EQ(state->settingsTab(), SettingsPane::leaderboard);

    // A new state has made no choice yet, so the mark checked below can come from openTab() alone
    // and not from the calls above.
    auto fresh = std::unique_ptr<MainWindowState>(MainWindowState::makeDefault());
    fresh->openTab(DeepLink::Tab::challenges, true, false);
    EXPECT_EQ(fresh->destination(), Destination::tab(DeepLink::Tab::today));
    // The request fell back to today, which is also where the state started, and yet it counts as
    // a choice. What matters is that a destination was asked for, not that it differs from the old
    // one.
    EXPECT_TRUE(fresh->destinationWasChosen());
    fresh->openWidgets();
    EXPECT_EQ(fresh->destination(), Destination::widgets());
    fresh->openFeedback();
    EXPECT_EQ(fresh->destination(), Destination::feedback());
}

// The two texts are remembered values as they would be read back, and keyboard says whether the
// keyboard tab and pane are visible. The other two flags of restore() stay true in all rows.
struct RestoreRow {
    const char* name;
    const char* destination;
    const char* pane;
    bool keyboard;
    Destination expected;
    SettingsPane expectedPane;
};

class Restore : public testing::TestWithParam<RestoreRow> { };

TEST_P(Restore, AppliesRememberedValues)
{
    const RestoreRow& row = GetParam();
    auto state = std::unique_ptr<MainWindowState>(MainWindowState::makeDefault());
    // Displays and lifetime are neither the defaults nor named by a row, so the outcomes can be
    // told apart. Lifetime afterwards means the destination was left alone, and today means a
    // fallback took place. The setters must not mark a choice either, or restore() would do
    // nothing.
    state->setSettingsTab(SettingsPane::displays);
    state->setSelectedTab(DeepLink::Tab::lifetime);
    state->restore(QString::fromLatin1(row.destination), QString::fromLatin1(row.pane), row.keyboard, true, true);
    EXPECT_EQ(state->destination(), row.expected);
    EXPECT_EQ(state->settingsTab(), row.expectedPane);
    // Restoring is not a choice, so the mark stays clear after remembered values have been
    // applied.
    EXPECT_FALSE(state->destinationWasChosen());
}

// The text "about" selects the settings page and its about pane, and wins over the remembered
// "privacy". A known but hidden tab falls back to today, while a hidden pane is dropped and
// displays stays. "Today" with a capital matches nothing, because the texts are case-sensitive, so
// lifetime stays as it does for an empty text.
INSTANTIATE_TEST_SUITE_P(Table, Restore,
    testing::Values(
        RestoreRow { "aboutOverridesPane", "about", "privacy", true, Destination::settings(), SettingsPane::about },
        RestoreRow { "settingsWithPane", "settings", "privacy", true, Destination::settings(), SettingsPane::privacy },
        RestoreRow { "hiddenTabFallsBackToToday", "keyboard", "", false, Destination::tab(DeepLink::Tab::today),
            SettingsPane::displays },
        RestoreRow { "hiddenPaneNotRestored", "settings", "keyboard", false, Destination::settings(),
            SettingsPane::displays },
        RestoreRow { "emptyLeavesEverything", "", "", true, Destination::tab(DeepLink::Tab::lifetime),
            SettingsPane::displays },
        RestoreRow { "unknownLeavesDestination", "Today", "nonsense", true, Destination::tab(DeepLink::Tab::lifetime),
            SettingsPane::displays },
        RestoreRow { "tab", "heatmap", "", true, Destination::tab(DeepLink::Tab::heatmap), SettingsPane::displays },
        RestoreRow { "page", "widgets", "general", true, Destination::widgets(), SettingsPane::general }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowStateTest, RestoreAfterAChoiceChangesNothing)
{
    // Opening a page marks a choice, and that blocks the whole restore. Both texts below are valid
    // and visible, so they would otherwise have moved the state to history and the privacy pane.
    state->openWidgets();
    state->restore(QStringLiteral("history"), QStringLiteral("privacy"), true, true, true);
    EXPECT_EQ(state->destination(), Destination::widgets());
    EXPECT_EQ(state->settingsTab(), SettingsPane::general);
}

TEST(MainWindowStateTabs, PositionsAmongVisibleTabs)
{
    // Positions count from one and skip hidden tabs. With the keyboard tab hidden, six of the
    // seven tabs remain: scroll is fourth, challenges is sixth, and both 0 and 7 name nothing.
    EXPECT_EQ(MainWindowState::position(DeepLink::Tab::scroll, false, true), 4);
    EXPECT_EQ(MainWindowState::position(DeepLink::Tab::keyboard, false, true), std::nullopt);
    EXPECT_EQ(MainWindowState::tab(0, false, true), std::nullopt);
    EXPECT_EQ(MainWindowState::tab(6, false, true), DeepLink::Tab::challenges);
    EXPECT_EQ(MainWindowState::tab(7, false, true), std::nullopt);
    EXPECT_EQ(MainWindowState::visibleTabs(true, true).size(), 7u);
    EXPECT_EQ(visibleSettingsPanes(false, false).size(), 5u);

    auto state = std::unique_ptr<MainWindowState>(MainWindowState::makeDefault());
    state->selectTab(2, true, true);
    EXPECT_EQ(state->selectedTab(), DeepLink::Tab::history);
    // A position beyond the last tab is ignored rather than clamped, so history stays selected.
    state->selectTab(9, true, true);
    EXPECT_EQ(state->selectedTab(), DeepLink::Tab::history);
    // Selecting by position changes the tab without marking a choice, unlike openTab().
    EXPECT_FALSE(state->destinationWasChosen());
}

TEST_F(MainWindowStateTest, StepsTheShownDay)
{
    const DayKey today = day("2026-10-15");
    state->setDayAnchor(day("2026-10-20")); // the clock went backwards
    // An anchor later than today is shown as today, so the window does not display a day that has
    // not come yet, and it does not count as a past day either.
    EXPECT_EQ(state->shownDay(today), today);
    EXPECT_FALSE(state->isShowingPastDay(today));

    state->setDayAnchor(day("2026-10-14"));
    state->showNextDay(today, calendarUTC);
    // One step from the 14th lands on the 15th, which is today. The anchor is cleared instead of
    // being set to that date, since a fixed date would stay behind once the next day begins.
    EXPECT_EQ(state->dayAnchor(), std::nullopt) << "reaching today follows today again";

    state->setDayAnchor(day("2026-10-10"));
    // The second argument is the earliest day that may be shown. The anchor already stands on it,
    // so the step is refused. Without a limit, in the next call, the same step reaches the 9th.
    state->showPreviousDay(today, day("2026-10-10"), calendarUTC);
    EXPECT_EQ(state->dayAnchor(), day("2026-10-10")) << "not before the earliest day";
    state->showPreviousDay(today, std::nullopt, calendarUTC);
    EXPECT_EQ(state->dayAnchor(), day("2026-10-09"));
    state->showNextDay(today, calendarUTC);
    EXPECT_EQ(state->dayAnchor(), day("2026-10-10"));
    // Stepping forward from the 9th to the 10th stays short of today, so here the anchor is kept
    // and the day still counts as past.
    EXPECT_TRUE(state->isShowingPastDay(today));
}

TEST_F(MainWindowStateTest, PagesHistoryPeriods)
{
    const DayKey today = day("2026-10-15");
    EXPECT_FALSE(state->canShowNextPeriod(today, calendarUTC)) << "the current rolling week has no next page";
    EXPECT_TRUE(state->canShowPreviousPeriod(today, std::nullopt, calendarUTC));
    state->showPreviousPeriod(today, std::nullopt, calendarUTC);
    // The anchor is the first day of the page. The seven days ending on the 15th begin on the 9th,
    // and the page before them begins seven days earlier, on the 2nd.
    EXPECT_EQ(state->historyAnchor(), day("2026-10-02"));
    EXPECT_TRUE(state->canShowNextPeriod(today, calendarUTC));
    state->showNextPeriod(today, calendarUTC);
    EXPECT_EQ(state->historyAnchor(), day("2026-10-09"));
    // With the earliest day on the 9th, the page that starts there has nothing before it: the
    // previous page would end on the 8th.
    EXPECT_FALSE(state->canShowPreviousPeriod(today, day("2026-10-09"), calendarUTC));
    state->resetHistoryAnchor();
    // Once the anchor is reset, the effective one is whatever day is passed in as today.
    EXPECT_EQ(state->effectiveHistoryAnchor(today), today);
}

TEST_F(MainWindowStateTest, HeatDayChooser)
{
    const DayKey today = day("2026-10-15");
    EXPECT_EQ(MainWindowState::heatDayRange(today, std::nullopt), (DayRange { today, today }));
    // An earliest day after today would turn the range around. It collapses to today alone, just
    // as a missing one does, so the chooser gets an ordered range in either case.
    EXPECT_EQ(MainWindowState::heatDayRange(today, day("2026-11-01")), (DayRange { today, today }));
    EXPECT_EQ(MainWindowState::heatDayRange(today, day("2026-09-01")), (DayRange { day("2026-09-01"), today }));
    state->beginChoosingHeatDay();
    Counter periods(*state, &MainWindowState::heatPeriodChanged);
    // Today is already the period, so the write itself notifies nobody. Closing the chooser
    // therefore cannot depend on the period having changed.
    state->chooseHeatPeriod(HeatMapPeriod::today());
    EXPECT_FALSE(state->isChoosingHeatDay()) << "closes even when the period is unchanged";
    EXPECT_EQ(periods.count, 0);
}

TEST(DestinationValues, RawTexts)
{
    // "about" is accepted as another text for the settings page. It does not survive a round trip,
    // because settings writes itself back as "settings".
    EXPECT_EQ(Destination::fromRawValue(u"about"), Destination::settings());
    EXPECT_EQ(Destination::fromRawValue(u"heatmap"), Destination::tab(DeepLink::Tab::heatmap));
    EXPECT_EQ(Destination::fromRawValue(u""), std::nullopt);
    EXPECT_EQ(Destination::fromRawValue(u"Settings"), std::nullopt);
    // Whatever a tab writes as its text must read back as the same tab, or a remembered tab could
    // not be restored. The loop takes in a newly added tab without a change here.
    for (const DeepLink::Tab tab : allCases<DeepLink::Tab>())
        EXPECT_EQ(Destination::fromRawValue(Destination::tab(tab).rawValue()), Destination::tab(tab));
    EXPECT_EQ(Destination::settings().rawValue(), QStringLiteral("settings"));
    EXPECT_TRUE(Destination::feedback().isPage());
    EXPECT_FALSE(Destination::tab(DeepLink::Tab::today).isPage());
    EXPECT_EQ(fromRawValue<SettingsPane>(u"updates"), SettingsPane::updates);
    EXPECT_EQ(fromRawValue<SystemSettingsPane>(u"loginItems"), SystemSettingsPane::loginItems);
}

TEST(RouteValues, DeepLinksAndEquality)
{
    EXPECT_EQ(Route::fromDeepLink(QUrl(QStringLiteral("stridelog://open?tab=history"))),
        Route::openMainWindow(DeepLink::Tab::history));
    // Neither the address nor its query counts when the link is not one of the application's own.
    // The result is the today tab, although the query asks for history.
    EXPECT_EQ(Route::fromDeepLink(QUrl(QStringLiteral("https://example.com/open?tab=history"))),
        Route::openMainWindow(DeepLink::Tab::today));
    EXPECT_EQ(Route::openChallenges(), Route::openMainWindow(DeepLink::Tab::challenges));
    // Compares addresses, not values: openChallenges() has to hand out a reference to one and the
    // same route on each call.
    EXPECT_EQ(&Route::openChallenges(), &Route::openChallenges());

    const QByteArray png("\x89PNG", 4);
    // The image bytes are equal and the anchors differ by one unit of height, so the anchor must
    // take part in the comparison.
    EXPECT_FALSE(Route::shareImage(png, { QRectF(0, 0, 10, 10) }) == Route::shareImage(png, { QRectF(0, 0, 10, 11) }));
    EXPECT_EQ(Route::shareImage(png, ShareAnchor::none()), Route::shareImage(png, ShareAnchor::none()));
    EXPECT_EQ(Route::openBadges(), Route::openBadges());
    EXPECT_FALSE(Route::openBadges() == Route::openBadges(QStringLiteral("first-km")));
    // A route without a tab is a different request from one that names today, even though today is
    // the starting tab.
    EXPECT_FALSE(Route::openMainWindow() == Route::openMainWindow(DeepLink::Tab::today));
    EXPECT_FALSE(Route::openFeedback() == Route::openWidgets());
    EXPECT_EQ(Route::saveImage(png, QStringLiteral("a.png")).suggestedName(), QStringLiteral("a.png"));
    EXPECT_EQ(Route::openStamps(2026).year(), 2026);
    // An accessor for a value that this kind of route does not carry answers with nothing rather
    // than with an empty URL.
    EXPECT_EQ(Route::openStamps(2026).url(), std::nullopt);
}

TEST(RecordingRouter, RecordsInOrderAndResets)
{
    RecordingRouter& shared = *RecordingRouter::shared();
    // The recorder is one shared instance, so routes from an earlier test may still be in it. It
    // is emptied first for this test's count, and again at the end for whoever uses it next.
    shared.reset();
    // The calls go through the base type, as callers of a router make them, and the result is read
    // from the recorder.
    Router& router = shared;
    router.route(Route::quit());
    router.route(Route::openSettings(SettingsPane::about));
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_EQ(shared.routes().size(), 2u);
    EXPECT_EQ(shared.routes().back(), Route::openSettings(SettingsPane::about));
    EXPECT_EQ(RecordingRouter::shared().get(), &shared);
    shared.reset();
    EXPECT_TRUE(shared.routes().empty());
}

struct UrlRow {
    const char* name;
    const char* url;
    bool openable;
};

class OpenURLPolicy : public testing::TestWithParam<UrlRow> { };

TEST_P(OpenURLPolicy, OnlyWebMailAndOwnLinksReachTheDesktop)
{
    const UrlRow& row = GetParam();
    const QUrl url(QString::fromLatin1(row.url));
    EXPECT_EQ(isOpenableURL(url), row.openable);
    int opened = 0;
    // The callback takes the place of the desktop, so running the tests opens nothing. It reports
    // success, which means a false result can only come from the policy.
    const bool result = openExternalURL(url, [&](const QUrl&) {
        ++opened;
        return true;
    });
    EXPECT_EQ(result, row.openable);
    // A refused address must not reach the opener at all. Returning false after having called it
    // would not be enough.
    EXPECT_EQ(opened, row.openable ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, OpenURLPolicy,
    testing::Values(UrlRow { "https", "https://orvoworks.com/stridelog/help", true },
        UrlRow { "httpsUpper", "HTTPS://orvoworks.com/", true },
        UrlRow { "mailto", "mailto:support@orvoworks.com?subject=Hi", true },
        UrlRow { "ownLink", "stridelog://open?tab=history", true },
        UrlRow { "ownSchemeNotALink", "stridelog://erase", false },
        UrlRow { "http", "http://orvoworks.com/", false },
        UrlRow { "file", "file:///etc/passwd", false },
        UrlRow { "javascript", "javascript:alert(1)", false },
        UrlRow { "otherApp", "x-apple.systempreferences:com.apple.LoginItems-Settings.extension", false },
        UrlRow { "httpsWithoutHost", "https:///path", false },
        UrlRow { "relative", "help/page.html", false },
        UrlRow { "emptyMail", "mailto:", false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The acknowledgements are a local file the application allows by its path:
// that file opens, through any spelling of its path; no other file does (a
// neighbour, a link placed beside it that leads elsewhere, the same address
// with a query).
TEST(LocalDocumentPolicy, OnlyTheAllowedLocalDocumentOpens)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString document = folder.filePath(QStringLiteral("Acknowledgements.html"));
    const QString neighbour = folder.filePath(QStringLiteral("other.html"));
    // The files have to exist on disk, though they may be empty: canonicalFilePath() returns an
    // empty string for a missing file. The neighbour exists too, so its refusal is not a matter of
    // absence.
    for (const QString& path : { document, neighbour }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString link = folder.filePath(QStringLiteral("link.html"));
    // The link's own path lies in the same folder as the allowed document. Only following it shows
    // that it leads elsewhere.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), link));

    // Must come before the allowance, because there is no step here that takes the allowance back.
    // It shows that the document is refused like any other file until then.
    EXPECT_FALSE(isOpenableURL(QUrl::fromLocalFile(document)));
    allowLocalDocument(QFileInfo(document).canonicalFilePath());
    EXPECT_TRUE(isOpenableURL(QUrl::fromLocalFile(document)));
    // The "/./" makes the text differ from the allowed path while naming the same file, so
    // comparing the raw strings would wrongly refuse it.
    EXPECT_TRUE(isOpenableURL(QUrl::fromLocalFile(folder.path() + QStringLiteral("/./Acknowledgements.html"))));
    EXPECT_FALSE(isOpenableURL(QUrl::fromLocalFile(neighbour)));
    EXPECT_FALSE(isOpenableURL(QUrl::fromLocalFile(link)));
    QUrl withQuery = QUrl::fromLocalFile(document);
    withQuery.setQuery(QStringLiteral("x=1"));
    EXPECT_FALSE(isOpenableURL(withQuery));
    // The path is the allowed one, but the address names a host, which makes it a different
    // document from the local file.
    EXPECT_FALSE(isOpenableURL(QUrl(QStringLiteral("file://elsewhere") + document)));
}
