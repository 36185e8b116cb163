/*
 * Exercises the router from both ends: a route goes in, and what comes out is read from the window
 * state, the fake host, the recorded desktop calls and the list of scenes shown. The fixture
 * registers its windows with the scene bridge but leaves the bridge detached, so routes queue
 * until a case calls attachTo. Most cases therefore attach first and then route, while two route
 * beforehand to look at the queue itself. Further cases test the bridge and the standard desktop
 * on their own, the reading of deep links, and the limit on logged route lines.
 */
#include "Stridelog/Routing/AppRouter.h"

#include "Stridelog/Routing/SceneBridge.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Records what would be saved or shared so that a case can look at it after routing. Saving keeps
// just the name and sharing just the bytes, which is enough to tell the two calls apart.
class FakeShare final : public ShareHosting {
public:
    void saveImage(const QByteArray&, const QString& name) override { saved.append(name); }
    void shareImage(const QByteArray& png, const QRectF&) override { shared.append(png); }
    QCoro::Task<bool> saveCSV(const QString&, const CSVExportRequest&) override { co_return false; }
    QStringList saved;
    QList<QByteArray> shared;
};

// Stands in for the application behind the router. The three flags answer what is available and
// can be changed by a case at any point, and the calls are kept as lists or counters. The
// leaderboard starts unavailable, which the fallback case relies on.
class FakeRouterHost final : public RouterHost {
public:
    bool hasKeyboard() const override { return keyboard; }
    bool challengesEnabled() const override { return challenges; }
    bool leaderboardAvailable() const override { return leaderboard; }
    // Points into this object, so the pointer is good only while the host lives.
    ShareHosting* shareHost() override { return &share; }
    bool openBadge(const std::optional<QString>& id) override
    {
        // A badge route without an id still leaves an entry, so a case can tell "called without an
        // id" from "not called".
        badges.append(id.value_or(QStringLiteral("<none>")));
        return true;
    }
    bool openStamps(int year) override
    {
        stamps.append(year);
        return true;
    }
    void exportCSV() override { ++exports; }
    QString supportDirectory() const override { return QStringLiteral("/data/Stridelog"); }
    void closePopover() override { ++popoverCloses; }

    bool keyboard = true;
    bool challenges = true;
    bool leaderboard = false;
    FakeShare share;
    QStringList badges;
    QList<int> stamps;
    int exports = 0;
    int popoverCloses = 0;
};

// A router over a fresh window state, a host and a desktop that records.
class AppRouterTest : public ::testing::Test {
protected:
    // The desktop callbacks answer true at once, so cases need no event loop or waiting. The
    // windows are registered here, but the router has no way to open them until a case attaches
    // the bridge.
    AppRouterTest()
        : state(MainWindowState::makeDefault())
        , host(std::make_shared<FakeRouterHost>())
        , router(*state,
              AppRouter::Desktop { [this](const QUrl& url, const AppRouter::Answer& answer) {
                                      opened.append(url);
                                      answer(true);
                                  },
                  [this](const QString& folder, const AppRouter::Answer& answer) {
                      revealed.append(folder);
                      answer(true);
                  },
                  [this] { ++quits; } })
    {
        router.setHost(host);
        for (const QString& scene : { SceneID::main, SceneID::welcome, SceneID::whatsNew })
            bridge.registerWindow(scene, [this, scene] { shown.append(scene); });
    }

    // Must stay declared before the router, whose initialiser dereferences it; members are built
    // in declaration order.
    std::unique_ptr<MainWindowState> state;
    std::shared_ptr<FakeRouterHost> host;
    QList<QUrl> opened;
    QStringList revealed;
    int quits = 0;
    AppRouter router;
    SceneBridge bridge;
    QStringList shown;
};

// The settings route opens the main window too, which is why three routes give main, welcome,
// main. The history tab and the privacy pane are both still set at the end, because the data tab
// and the settings pane are separate values and the later route does not overwrite the earlier
// one.
TEST_F(AppRouterTest, RoutesBeforeAnyWindowWaitAndRunInOrderOnTheFirstHandOver)
{
    router.route(Route::openMainWindow(DeepLink::Tab::history));
    router.route(Route::welcome());
    router.route(Route::openSettings(SettingsPane::privacy));
    EXPECT_EQ(router.pending().size(), 3u);
    EXPECT_TRUE(shown.isEmpty());

    bridge.attachTo(router);
    EXPECT_EQ(shown, (QStringList { SceneID::main, SceneID::welcome, SceneID::main }));
    EXPECT_TRUE(router.pending().empty());
    EXPECT_EQ(state->dataTab(), DeepLink::Tab::history);
    EXPECT_EQ(state->settingsTab(), SettingsPane::privacy);

    shown.clear();
    router.route(Route::whatsNew());
    EXPECT_EQ(shown, QStringList { SceneID::whatsNew }) << "after the hand-over a route opens at once";
}

// Once the quit has begun nothing opens: neither a route that waited for a
// window nor a new one, and the page chosen stays as it was.
TEST_F(AppRouterTest, AfterTheQuitBeganNoRouteOpensAnything)
{
    // This route is waiting when the quit begins, the next is sent while no window is attached,
    // and the last comes after the hand-over, so the three moments at which a route could slip
    // through are covered. The two inequality checks at the end work because a fresh state starts
    // on neither of those pages.
    router.route(Route::welcome());
    router.stopForQuit();
    EXPECT_TRUE(router.pending().empty());
    router.route(Route::openSettings(SettingsPane::privacy));
    bridge.attachTo(router);
    router.route(Route::openMainWindow(DeepLink::Tab::history));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_NE(state->dataTab(), DeepLink::Tab::history);
    EXPECT_NE(state->settingsTab(), SettingsPane::privacy);
}

// Attaching again must not replay routes or open a window by itself, hence the empty list before
// the next route. After it, the bridge's windows stay unshown because the new action has taken the
// bridge's place.
TEST_F(AppRouterTest, ALaterHandOverOnlyReplacesTheAction)
{
    bridge.attachTo(router);
    QStringList second;
    router.attach([&](const QString& scene) {
        second.append(scene);
        return true;
    });
    EXPECT_TRUE(second.isEmpty());
    router.route(Route::openFeedback());
    EXPECT_EQ(second, QStringList { SceneID::main });
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(AppRouterTest, MainWindowWithoutATabKeepsTheDestination)
{
    bridge.attachTo(router);
    // Set directly on the state and not through a route, so no window is shown for it and the list
    // below holds the one entry from the route under test.
    state->setSelectedTab(DeepLink::Tab::scroll);
    router.route(Route::openMainWindow());
    EXPECT_EQ(state->dataTab(), DeepLink::Tab::scroll);
    EXPECT_EQ(shown, QStringList { SceneID::main });
}

TEST_F(AppRouterTest, UnavailablePanesAndTabsFallBack)
{
    bridge.attachTo(router);
    router.route(Route::openSettings(SettingsPane::leaderboard));
    EXPECT_EQ(state->settingsTab(), SettingsPane::general) << "leaderboard unavailable";
    // Changed after the host was handed over and the bridge attached: the router has to ask the
    // host when the route runs, not remember an earlier answer.
    host->keyboard = false;
    router.route(Route::openMainWindow(DeepLink::Tab::keyboard));
    EXPECT_EQ(state->dataTab(), DeepLink::Tab::today);
}

// Both routes end on the same tab and each shows the main window once. The year reaches the host
// unchanged, and the missing badge id arrives as none.
TEST_F(AppRouterTest, BadgesAndStampsOpenTheChallengesTab)
{
    bridge.attachTo(router);
    router.route(Route::openBadges());
    router.route(Route::openStamps(2026));
    EXPECT_EQ(host->badges, QStringList { QStringLiteral("<none>") });
    EXPECT_EQ(host->stamps, QList<int> { 2026 });
    EXPECT_EQ(state->dataTab(), DeepLink::Tab::challenges);
    EXPECT_EQ(shown, (QStringList { SceneID::main, SceneID::main }));
}

TEST_F(AppRouterTest, WithoutTheApplicationRoutesStillOpenWindowsButSkipTheRest)
{
    // Dropping the fixture's pointer is what makes the application go away, so the case depends on
    // the router not keeping the host alive. From here on the case must not dereference the host.
    // The single main window shown at the end comes from the badges route; the other three show
    // nothing.
    host.reset();
    bridge.attachTo(router);
    router.route(Route::openBadges(QStringLiteral("marathon")));
    EXPECT_EQ(state->dataTab(), DeepLink::Tab::today) << "no challenges without the application";
    router.route(Route::exportCSV());
    router.route(Route::revealDataFolder());
    router.route(Route::saveImage(QByteArray("png"), QStringLiteral("card.png")));
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_EQ(shown, QStringList { SceneID::main });
}

// One route and whether it should close the popover. The name becomes part of the test's name, so
// it has to be unique in the list and made of letters and digits.
struct PopoverCase {
    const char* name;
    Route route;
    bool closesPopover;
};

class AppRouterPopover : public AppRouterTest, public ::testing::WithParamInterface<PopoverCase> { };

TEST_P(AppRouterPopover, OnlyRoutesThatShowAWindowCloseThePopover)
{
    bridge.attachTo(router);
    router.route(GetParam().route);
    // Compares the exact count, so a route that closed the popover twice would fail as well.
    EXPECT_EQ(host->popoverCloses, GetParam().closesPopover ? 1 : 0);
}

// Opening the share sheet closes the popover because the sheet is a window, while sharing or
// saving a finished image leaves it open. A new kind of route needs a row here with its expected
// answer.
INSTANTIATE_TEST_SUITE_P(Routes, AppRouterPopover,
    ::testing::Values(PopoverCase { "mainWindow", Route::openMainWindow(), true },
        PopoverCase { "shareSheet", Route::shareSheet(ShareCardType::today()), true },
        PopoverCase { "widgets", Route::openWidgets(), true },
        PopoverCase { "welcome", Route::welcome(), true },
        PopoverCase { "shareImage", Route::shareImage(QByteArray("png"), ShareAnchor::none()), false },
        PopoverCase { "saveImage", Route::saveImage(QByteArray("png"), QStringLiteral("a.png")), false },
        PopoverCase { "openURL", Route::openURL(QUrl(QStringLiteral("https://example.org/help"))), false },
        PopoverCase { "exportCSV", Route::exportCSV(), false },
        PopoverCase { "revealDataFolder", Route::revealDataFolder(), false },
        PopoverCase { "quit", Route::quit(), false }),
    [](const auto& info) { return std::string(info.param.name); });

// Sends six routes that open no window of ours and checks where each one lands: the address, the
// folder and the quit at the desktop, the export and both image routes at the host. The folder
// revealed is the one the host names, since the route carries none.
TEST_F(AppRouterTest, DesktopRoutesReachTheDesktop)
{
    bridge.attachTo(router);
    router.route(Route::openURL(QUrl(QStringLiteral("https://example.org/help"))));
    router.route(Route::revealDataFolder());
    router.route(Route::exportCSV());
    router.route(Route::saveImage(QByteArray("png"), QStringLiteral("card.png")));
    router.route(Route::shareImage(QByteArray("png"), ShareAnchor::none()));
    router.route(Route::quit());
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.org/help")) });
    EXPECT_EQ(revealed, QStringList { QStringLiteral("/data/Stridelog") });
    EXPECT_EQ(host->exports, 1);
    EXPECT_EQ(host->share.saved, QStringList { QStringLiteral("card.png") });
    EXPECT_EQ(host->share.shared.size(), 1);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(shown.isEmpty());
}

// The system panes map to panes of the main window: input monitoring to the keyboard pane, login
// items to the general one.
TEST_F(AppRouterTest, SystemPanesOpenOurOwnSettingsPanes)
{
    bridge.attachTo(router);
    router.route(Route::openSystemSettings(SystemSettingsPane::inputMonitoring));
    EXPECT_EQ(state->settingsTab(), SettingsPane::keyboard);
    router.route(Route::openSystemSettings(SystemSettingsPane::loginItems));
    EXPECT_EQ(state->settingsTab(), SettingsPane::general);
    EXPECT_TRUE(opened.isEmpty()) << "no system address is opened";
}

// The result of open tells the caller whether a window was registered under that scene. The count
// stays at 1 because the attempts before registering and after unregistering run no callback.
TEST(SceneBridge, AnUnregisteredSceneOpensNothing)
{
    SceneBridge bridge;
    EXPECT_FALSE(bridge.open(SceneID::whatsNew));
    int shows = 0;
    bridge.registerWindow(SceneID::whatsNew, [&] { ++shows; });
    EXPECT_TRUE(bridge.open(SceneID::whatsNew));
    bridge.unregisterWindow(SceneID::whatsNew);
    EXPECT_FALSE(bridge.open(SceneID::whatsNew));
    EXPECT_EQ(shows, 1);
}

TEST(AppRouterDesktop, OnlyWebPagesMailAndOurOwnLinksLeaveTheApplication)
{
    const AppRouter::Desktop desktop = AppRouter::Desktop::standard();
    for (const char* refused : { "file:///etc/passwd", "javascript:alert(1)", "http://example.org", "sftp://host/x" }) {
        // Starts empty so that a callback that was not run differs from one that answered false.
        // It is read straight after the call, so the refusal has to arrive before openURL returns.
        // Plain http is among the refused schemes.
        std::optional<bool> taken;
        desktop.openURL(QUrl(QString::fromLatin1(refused)), [&](bool answer) { taken = answer; });
        EXPECT_EQ(taken, std::optional<bool>(false)) << refused << ": refused at once";
    }
}

} // namespace

namespace {

// A link as text and the tab it should end on; the name appears in failure messages.
struct LinkRow {
    const char* name;
    QString url;
    DeepLink::Tab tab;
};

// The links the desktop hands over, as the application handles them (parsed
// into a route, then routed). Only the seven data tabs are link targets;
// every other link, however odd, opens the main window on Today.
std::vector<LinkRow> linkRows()
{
    using T = DeepLink::Tab;
    // Matching is exact and happens after one round of percent-decoding: encodedName still finds
    // its tab, while a capital letter, a trailing space or a second layer of encoding falls back
    // to Today. The host counts too, as otherHost names a valid tab and still falls back. The long
    // rows test size: longQuery repeats 12 characters 20000 times, 240000 in all, and lands on
    // Today although each piece names the history tab.
    std::vector<LinkRow> rows {
        { "today", QStringLiteral("stridelog://open?tab=today"), T::today },
        { "history", QStringLiteral("stridelog://open?tab=history"), T::history },
        { "heatmap", QStringLiteral("stridelog://open?tab=heatmap"), T::heatmap },
        { "keyboard", QStringLiteral("stridelog://open?tab=keyboard"), T::keyboard },
        { "scroll", QStringLiteral("stridelog://open?tab=scroll"), T::scroll },
        { "lifetime", QStringLiteral("stridelog://open?tab=lifetime"), T::lifetime },
        { "challenges", QStringLiteral("stridelog://open?tab=challenges"), T::challenges },
        { "noQuery", QStringLiteral("stridelog://open"), T::today },
        { "encodedName", QStringLiteral("stridelog://open?tab=%6C%69%66%65time"), T::lifetime },
        // Settings panes are no link target.
        { "settings", QStringLiteral("stridelog://open?tab=settings"), T::today },
        { "settingsPane", QStringLiteral("stridelog://open?tab=settings&pane=general"), T::today },
        { "unknown", QStringLiteral("stridelog://open?tab=badges"), T::today },
        { "capitalised", QStringLiteral("stridelog://open?tab=History"), T::today },
        { "longValue", QStringLiteral("stridelog://open?tab=") + QString(200000, QLatin1Char('h')), T::today },
        { "longQuery", QStringLiteral("stridelog://open?") + QStringLiteral("tab=history&").repeated(20000), T::today },
        { "nulByte", QStringLiteral("stridelog://open?tab=history%00"), T::today },
        { "badEscape", QStringLiteral("stridelog://open?tab=%ZZhistory"), T::today },
        { "brokenUtf8", QStringLiteral("stridelog://open?tab=%FF%FEhistory"), T::today },
        { "overlongDot", QStringLiteral("stridelog://open?tab=%C0%AE%C0%AE"), T::today },
        { "rightToLeftMark", QStringLiteral("stridelog://open?tab=%E2%80%AEhistory"), T::today },
        { "cyrillicLookalike", QStringLiteral("stridelog://open?tab=hist%D0%BEry"), T::today },
        { "doubleEncoded", QStringLiteral("stridelog://open?tab=%2568istory"), T::today },
        { "trailingSpace", QStringLiteral("stridelog://open?tab=history%20"), T::today },
        { "plusForSpace", QStringLiteral("stridelog://open?tab=+history"), T::today },
        { "pathTraversal", QStringLiteral("stridelog://open/../settings?tab=history"), T::today },
        { "otherHost", QStringLiteral("stridelog://settings?tab=history"), T::today },
        { "notALink", QStringLiteral("file:///etc/passwd"), T::today },
        { "empty", QString(), T::today },
    };
    return rows;
}

} // namespace

TEST_F(AppRouterTest, EveryLinkOpensItsTabOrFallsBackToToday)
{
    bridge.attachTo(router);
    for (const LinkRow& row : linkRows()) {
        // Leave a tab that is not Today first, so a fallback shows.
        router.route(Route::openMainWindow(DeepLink::Tab::scroll));
        // Gives the link a settings page to leave, which the page check after it looks at. The
        // assertion that follows confirms that opening settings did not move the data tab away
        // from scroll.
        router.route(Route::openSettings(SettingsPane::general));
        ASSERT_EQ(state->dataTab(), DeepLink::Tab::scroll);
        // The two preparing routes have shown the main window already; without this the list would
        // hold more than the link's own entry.
        shown.clear();

        router.route(Route::fromDeepLink(QUrl(row.url)));
        EXPECT_EQ(state->dataTab(), row.tab) << row.name;
        EXPECT_FALSE(state->page().has_value()) << row.name;
        EXPECT_EQ(shown, QStringList { SceneID::main }) << row.name;
        EXPECT_TRUE(opened.isEmpty()) << row.name << ": nothing leaves the application";
    }
}

namespace {

// Global because a Qt message handler is a plain function and cannot capture the test's variables.
// It outlives a test, so it has to be cleared before use.
QStringList g_routeLines;

// Keeps the route lines and the summary of those left out, and drops other messages so that they
// cannot upset the count. Nothing is passed on to the previous handler while this one is
// installed.
void keepRouteLines(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.startsWith(QLatin1String("route ")) || message.contains(QLatin1String("routes were not logged")))
        g_routeLines.append(message);
}

} // namespace

// Any process of the user may send routes over the activation socket: a
// flood of them reaches the log as ten lines per ten seconds, and the line
// after it says how many were left out. Every route is still taken.
TEST_F(AppRouterTest, AFloodOfRoutesIsLoggedInPart)
{
    // A clock moved by hand, so the ten seconds pass without waiting. The router refers to this
    // variable and to the counter below, both local to the test body, so no route may run after
    // the body returns.
    double now = 0;
    router.setRouteLineClock([&] { return now; });
    int opened = 0;
    router.attach([&](const QString&) {
        ++opened;
        return true;
    });
    g_routeLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepRouteLines);
    for (int i = 0; i < 1100; ++i)
        router.route(Route::openMainWindow());
    // The first 1100 routes all fell at time 0: 10 were logged and 1090 counted. The route sent
    // now first brings out the summary and then its own line, so the log holds 10 + 1 + 1 = 12
    // lines, with the summary at index 10.
    now = 10;
    router.route(Route::openMainWindow());
    // Restored before the checks, because a failing ASSERT returns from the test at once and would
    // leave the handler installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_EQ(opened, 1101);
    ASSERT_EQ(g_routeLines.size(), 12) << g_routeLines.join(u'\n').toStdString();
    EXPECT_EQ(g_routeLines.at(10), QStringLiteral("1090 more routes were not logged"));
}
