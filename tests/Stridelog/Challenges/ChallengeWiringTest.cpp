// The wiring between the challenge tracker, the screen state and the
// surfaces, over the recording store and a fake clock: the refresh runs only
// while a surface is up and folds a burst of changes into one run; past
// months' bars are loaded once, a failed read is asked for again and a load
// that straddles an erase writes nothing; the personal goal action.
#include "Stridelog/Challenges/ChallengeWiring.h"

#include "ActivityModel/Calendar/LocalHour.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Leaderboard/Models/LeaderboardState.h"
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "OdometerSampling/InMemory/RecordingResultStore.h"
#include "OdometerSampling/InMemory/RecordingStore.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/DayKeys.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace challenge_wiring_test {

using namespace stridelog;
using namespace stridelog::test;

// The bucket hours, the memory store, the tracker, the live state and the screen state all take
// this one calendar, so a stored hour and the code that sums it agree on the day and month it
// falls in, whatever the machine's own zone.
const Calendar utc = Calendar(TimeZone::utc());

// Builds one stored hour on a single display with nothing but clicks in it. The instant is rounded
// to the hour that contains it, and the other two counters stay zero, so a month's click total can
// be added up from the arguments alone.
HourBucket clicksAt(const char* iso, int64_t clicks)
{
    HourBucket row;
    row.hour = LocalHour::containing(at(iso), utc);
    row.display = DisplayKey(QStringLiteral("uuid:A"));
    row.clicks = { clicks, 0, 0 };
    return row;
}

// March 2027 asks for 20,000 clicks; February 2027 was reached and finalised.
class ChallengeWiringTest : public ::testing::Test {
protected:
    // The order matters: the stored hours and February's result go in first, then the tracker and
    // the screen state are built, and start comes last. No month is evaluated yet; each test does
    // that with its own reload, after it has set the clock, the flags or the failures it needs.
    void SetUp() override
    {
        StoreDelta delta;
        delta.buckets = { clicksAt("2027-02-10T09:00:00Z", 3000), clicksAt("2027-03-02T09:00:00Z", 500) };
        // Seeding goes to the memory store directly, past the recording wrapper, so holds and
        // failures set on the wrapper concern only what the code under test reads.
        memory->applyNow(delta, ApplyReason::periodic);
        await(memory->markChallengesSince(dayKey("2027-01-01")));
        ChallengeResult february;
        february.month = *MonthKey::fromString(u"2027-02");
        february.challengeID = QStringLiteral("2027-02");
        february.metric = ChallengeMetric::scroll;
        february.level = ChallengeLevel::base;
        // 1,900 against a target of 1,800 is a month reached. The result is stored as it stands
        // and is not worked out from February's 3,000 clicks, which are there for the month's
        // daily values.
        february.targetBase = 1800;
        february.finalValue = 1900;
        february.finalised = true;
        await(memory->saveChallengeResult(february));

        // The callbacks capture the fixture and read its members when called, so a test can open a
        // surface, add a leaderboard or switch the services after the wiring has started and the
        // next call sees it.
        ChallengeWiring::Host host;
        host.live = &live;
        host.settings = settings;
        host.time = time;
        host.store = store;
        host.localizer = [] { return Localizer::defaults(); };
        host.route = [this](const Route& route) { routes.push_back(route); };
        host.updateWidget = [this](WidgetReloadPolicy::Reason reason) { widgetReasons.push_back(reason); };
        host.windowUp = [this] { return windowUp; };
        // The popover counts here but not in windowUp, which is how the month-done cases tell the
        // two surfaces apart.
        host.anySurfaceUp = [this] { return windowUp || popoverUp; };
        host.leaderboard = [this] { return board.get(); };
        host.hasLeaderboardServices = [this] { return leaderboardServices; };
        // Keeps the uptime of each request, not just a count, so a test can check when the
        // leaderboard was asked.
        host.refreshLeaderboardProgress = [this] { progressRefreshes.push_back(time->uptime()); };
        // Hours are read through the recording store, while results go through a second wrapper
        // over the same memory, so the February result saved above is there for the tracker.
        auto tracker = std::make_unique<ChallengeTracker>(
            ChallengeTracker::Store { store, std::make_shared<RecordingResultStore>(memory) }, settings, time, utc, true);
        state = std::make_shared<ChallengesScreenState>(Locale(QStringLiteral("en_US")), utc, Localizer::defaults());
        // The host and the tracker are moved in, so from here on the tests reach the tracker
        // through wiring->tracker().
        wiring = std::make_unique<ChallengeWiring>(std::move(host), std::move(tracker), nullptr, state, nullptr);
        wiring->start();
    }

    // Waits in two steps: first for the tracker's asynchronous work, then for whatever that work
    // left on the Qt event queue. With the steps swapped, assertions could run before the last
    // queued update.
    void reload(ReloadReason reason)
    {
        wiring->reloadChallenges(reason);
        await(wiring->tracker().settle());
        QCoreApplication::processEvents();
    }

    // The same two waits for tests that drive the wiring themselves, by a snapshot or a direct
    // reload.
    void settle()
    {
        await(wiring->tracker().settle());
        QCoreApplication::processEvents();
    }

    // Wall time and uptime are set separately: wall time picks the month, here March 2027, while
    // uptime starts at zero and spaces the leaderboard requests.
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(at("2027-03-10T12:00:00Z"), Duration());
    std::shared_ptr<InMemoryStore> memory = std::make_shared<InMemoryStore>(dayKey("2027-01-01"), utc);
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>(memory);
    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    // The wiring holds a plain pointer to this, so it is declared before the wiring and is
    // destroyed after it.
    LiveState live { time, Units::metric, Locale(QStringLiteral("en_US")), utc, MenuBarChoice::distance, false,
        PausePlan::notPaused() };
    std::shared_ptr<ChallengesScreenState> state;
    std::unique_ptr<ChallengeWiring> wiring;
    std::vector<Route> routes;
    std::vector<WidgetReloadPolicy::Reason> widgetReasons;
    bool windowUp = false;
    bool popoverUp = false;
    // Null until a test fills it, so most tests run with no leaderboard state at all.
    std::unique_ptr<LeaderboardState> board;
    bool leaderboardServices = true;
    std::vector<Duration> progressRefreshes;
};

// The clicks are the day's running total, not an increment: snapshots of 10, 20 and 50 leave the
// day at 50, not 80.
LiveSnapshot clicked(const char* iso, int64_t clicks)
{
    LiveSnapshot snapshot;
    snapshot.capturedAt = at(iso);
    snapshot.today = Totals(0, ClickTotals { clicks, 0, 0 }, 0, 0);
    return snapshot;
}

// The launch still evaluates the month and updates the widget once; what waits for a surface is
// the screen refresh, so the page stays empty.
TEST_F(ChallengeWiringTest, NothingIsRecomputedWhileNoSurfaceIsUp)
{
    reload(ReloadReason::launch);
    ASSERT_TRUE(wiring->tracker().current());
    EXPECT_EQ(wiring->refreshCount(), 0);
    EXPECT_FALSE(state->page());
    EXPECT_EQ(widgetReasons, std::vector<WidgetReloadPolicy::Reason> { WidgetReloadPolicy::Reason::landmarkCrossed });
    // The live state takes the snapshot first because the wiring is then handed the one it holds;
    // in the other order the wiring would get the previous one.
    live.receive(clicked("2027-03-10T12:01:00Z", 10));
    wiring->receive(*live.snapshot());
    QCoreApplication::processEvents();
    EXPECT_EQ(wiring->refreshCount(), 0);
}

TEST_F(ChallengeWiringTest, ABurstOfChangesFoldsIntoOneRunWhileASurfaceIsUp)
{
    reload(ReloadReason::launch);
    popoverUp = true;
    // The first run happens inside this call, which is why the count is checked with no event
    // processing in between.
    wiring->observeChallengeSurfaces();
    EXPECT_EQ(wiring->refreshCount(), 1); // at once when the popover opens
    ASSERT_TRUE(state->page());
    const int64_t before = wiring->refreshCount();
    // No events are processed inside the loop, so the five changes are all pending together when
    // the queue finally runs.
    for (int i = 1; i <= 5; ++i) {
        // The byte array is a named local so that constData stays valid through the call. The
        // pattern leaves room for one digit, so the loop must stay below 10.
        const QByteArray iso = QStringLiteral("2027-03-10T12:0%1:00Z").arg(i).toLatin1();
        live.receive(clicked(iso.constData(), 10 * i));
        wiring->receive(*live.snapshot());
    }
    QCoreApplication::processEvents();
    settle();
    EXPECT_EQ(wiring->refreshCount(), before + 1);
    // 3,000 stored clicks in March... not counted: only the 500 of 2 March and
    // today's live 50 are March's.
    EXPECT_DOUBLE_EQ(state->page()->hero()->value, 550);

    // Nobody tells the wiring that the popover went. It finds out at the next change, when
    // anySurfaceUp answers false, and disarms without a run.
    popoverUp = false;
    live.receive(clicked("2027-03-10T12:09:00Z", 60));
    wiring->receive(*live.snapshot());
    QCoreApplication::processEvents();
    EXPECT_EQ(wiring->refreshCount(), before + 1); // gone: no more runs
    EXPECT_FALSE(wiring->isObserving()) << "the change after the last surface went leaves it unarmed";
}

// A surface that comes up while the refresh is armed adds no run until the
// next change; once unarmed, the next surface runs it at once.
TEST_F(ChallengeWiringTest, ASecondSurfaceWhileArmedRunsNothingUntilTheNextChange)
{
    reload(ReloadReason::launch);
    popoverUp = true;
    wiring->observeChallengeSurfaces();
    ASSERT_EQ(wiring->refreshCount(), 1);
    windowUp = true;
    // Observing again while armed must not add a run, or each surface that opened would repeat the
    // work of the first.
    wiring->observeChallengeSurfaces();
    QCoreApplication::processEvents();
    EXPECT_EQ(wiring->refreshCount(), 1) << "armed: the main window shows what the popover's run left";
    popoverUp = false;
    wiring->observeChallengeSurfaces();
    EXPECT_EQ(wiring->refreshCount(), 1) << "one went while the other stays: still armed";

    live.receive(clicked("2027-03-10T12:01:00Z", 10));
    wiring->receive(*live.snapshot());
    settle();
    EXPECT_EQ(wiring->refreshCount(), 2) << "a change while the window is up runs it once";
    EXPECT_TRUE(wiring->isObserving());

    // The window goes without a call to observe, so it takes the next snapshot to disarm the
    // refresh; the count staying at 2 shows that this snapshot ran nothing.
    windowUp = false;
    live.receive(clicked("2027-03-10T12:02:00Z", 20));
    wiring->receive(*live.snapshot());
    settle();
    EXPECT_EQ(wiring->refreshCount(), 2);
    ASSERT_FALSE(wiring->isObserving());
    popoverUp = true;
    wiring->observeChallengeSurfaces();
    EXPECT_EQ(wiring->refreshCount(), 3) << "unarmed: the popover runs it at once";
}

TEST_F(ChallengeWiringTest, PastMonthsLoadOnceAndAFailedReadIsAskedForAgain)
{
    reload(ReloadReason::launch);
    // Set after the launch's reload, so that the one failure is left for February's load and not
    // used up by the first evaluation.
    store->failNextReads(1, RecordingStore::Read::days);
    windowUp = true;
    wiring->observeChallengeSurfaces();
    // Loading ends on failure as well as on success, so an empty set says only that the read is
    // over. The empty cache below is what shows that it failed.
    ASSERT_TRUE(eventually([&] { return wiring->loadingMonths().isEmpty(); }));
    EXPECT_TRUE(wiring->pastDailyValues().empty()); // not cached as an empty month
    EXPECT_TRUE(state->shareMonths().empty());
    // The failure alone starts no new read here; the next refresh finds February neither cached
    // nor loading and asks again.
    wiring->refreshChallengeScreenState();
    ASSERT_TRUE(eventually([&] { return !wiring->pastDailyValues().empty(); }));
    QCoreApplication::processEvents();
    // March is still running and January has no result, which leaves February as the only month to
    // share.
    EXPECT_EQ(state->shareMonths(), std::vector<MonthKey> { *MonthKey::fromString(u"2027-02") });
    // One value for each day of February 2027, although only the 10th has a stored hour: days
    // without data are filled in, not left out.
    EXPECT_EQ(wiring->pastDailyValues().begin()->second.size(), 28u);
}

TEST_F(ChallengeWiringTest, ALoadStraddlingAnEraseWritesNothing)
{
    reload(ReloadReason::launch);
    // Held only after the launch has settled, so the first evaluation is complete and February's
    // load is what gets stuck.
    store->holdReads();
    wiring->refreshChallengeScreenState(); // starts February's load, held
    ASSERT_FALSE(wiring->loadingMonths().isEmpty());
    // Called on the wiring directly, because the fixture's reload would wait for the tracker to
    // settle while reads are still held.
    wiring->reloadChallenges(ReloadReason::dataErased);
    store->releaseReads();
    ASSERT_TRUE(eventually([&] { return wiring->loadingMonths().isEmpty(); }));
    settle();
    // The released read began before the erase, so its values belong to erased data. Loading is
    // marked as over, but nothing enters the cache.
    EXPECT_TRUE(wiring->pastDailyValues().empty());
    EXPECT_TRUE(std::count(widgetReasons.begin(), widgetReasons.end(), WidgetReloadPolicy::Reason::erase) == 1);
}

TEST_F(ChallengeWiringTest, PersonalGoalOfTheMonthsMetric)
{
    // A goal is stored under the metric of the month, and before an evaluation there is no month
    // to take it from.
    state->actions().setPersonalGoal(12000); // before the first evaluation: nothing
    EXPECT_FALSE(settings->value(SettingKeys::challengePersonalGoal));
    reload(ReloadReason::launch);
    state->actions().setPersonalGoal(12000);
    ASSERT_TRUE(settings->value(SettingKeys::challengePersonalGoal));
    EXPECT_EQ(settings->value(SettingKeys::challengePersonalGoal)->targets.at(ChallengeMetric::clicks), 12000);
    // Zero, negative and infinite goals count as clearing. A real goal is set before each one, so
    // that every pass has something to remove, and the whole setting disappears because clicks was
    // its only entry.
    for (double cleared : { 0.0, -3.0, std::numeric_limits<double>::infinity() }) {
        state->actions().setPersonalGoal(12000);
        state->actions().setPersonalGoal(cleared);
        EXPECT_FALSE(settings->value(SettingKeys::challengePersonalGoal)) << cleared;
    }
}

// A mixed month (October 2027) keeps its goal too, under its own metric,
// beside the other metrics' goals, and the month is evaluated again with it.
TEST_F(ChallengeWiringTest, PersonalGoalOfAMixedMonth)
{
    // The clock moves before the reload, since the evaluation takes its month from it.
    time->setNow(at("2027-10-10T12:00:00Z"));
    reload(ReloadReason::launch);
    ASSERT_TRUE(wiring->tracker().current());
    ASSERT_EQ(wiring->tracker().current()->challenge.definition.metric, ChallengeMetric::mixed);
    // Written straight to the settings, so there is another metric's goal that the action could
    // wrongly overwrite.
    settings->set(std::optional<PersonalGoal>(PersonalGoal { { { ChallengeMetric::clicks, 500.0 } } }),
        SettingKeys::challengePersonalGoal);
    state->actions().setPersonalGoal(1.5);
    const std::optional<PersonalGoal> stored = settings->value(SettingKeys::challengePersonalGoal);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->targets.at(ChallengeMetric::mixed), 1.5);
    EXPECT_EQ(stored->targets.at(ChallengeMetric::clicks), 500);
    // Only the mixed entry goes. The setting itself stays because the clicks goal is still in it,
    // unlike in the click month above, where the last entry took the setting with it.
    state->actions().setPersonalGoal(std::nullopt);
    ASSERT_TRUE(settings->value(SettingKeys::challengePersonalGoal));
    EXPECT_FALSE(settings->value(SettingKeys::challengePersonalGoal)->targets.contains(ChallengeMetric::mixed));
}

// The leaderboard hears of progress from the month's evaluations, at most
// once a minute of uptime: evaluations at 0, 30, 59.9 and 60 s ask at 0 and
// 60 s. With challenges off nothing is evaluated and nothing is asked;
// without leaderboard services nothing is asked and no time is kept.
TEST_F(ChallengeWiringTest, ProgressGoesToTheLeaderboardFromEvaluationsOnceAMinute)
{
    int64_t clicks = 1000;
    // Uptime is set before the snapshot because the evaluation it causes reads it. The total grows
    // by 10 on each call, so every snapshot is a real change.
    const auto evaluateAt = [&](Duration uptime) {
        time->setUptime(uptime);
        clicks += 10;
        live.receive(clicked("2027-03-10T12:01:00Z", clicks));
        wiring->receive(*live.snapshot());
        settle();
    };
    // The launch's reload evaluates the month at 0 s.
    reload(ReloadReason::launch);
    evaluateAt(Duration::seconds(int64_t { 30 }));
    evaluateAt(Duration::milliseconds(59900));
    // The limit is inclusive: 59.9 s after the request at 0 s is too soon, exactly 60 s is enough.
    // The refused evaluations do not restart the minute, or this one would come only 0.1 s after
    // the last.
    evaluateAt(Duration::seconds(int64_t { 60 }));
    EXPECT_EQ(progressRefreshes, (std::vector<Duration> { Duration::seconds(int64_t { 0 }), Duration::seconds(int64_t { 60 }) }));

    settings->set(false, SettingKeys::challengesEnabled);
    reload(ReloadReason::challengesEnabled);
    progressRefreshes.clear();
    // Both times are more than a minute after the request at 60 s, so the spacing cannot be what
    // keeps these evaluations silent.
    evaluateAt(Duration::seconds(int64_t { 200 }));
    evaluateAt(Duration::seconds(int64_t { 300 }));
    EXPECT_TRUE(progressRefreshes.empty());
}

TEST_F(ChallengeWiringTest, WithoutLeaderboardServicesNoProgressIsAskedAndNoTimeKept)
{
    leaderboardServices = false;
    reload(ReloadReason::launch);
    EXPECT_TRUE(progressRefreshes.empty());
    int64_t clicks = 1000;
    const auto evaluateAt = [&](Duration uptime) {
        time->setUptime(uptime);
        clicks += 10;
        live.receive(clicked("2027-03-10T12:01:00Z", clicks));
        wiring->receive(*live.snapshot());
        settle();
    };
    evaluateAt(Duration::seconds(int64_t { 0 }));
    EXPECT_TRUE(progressRefreshes.empty());
    // Built later: the first evaluation then asks at once, 10 s on.
    leaderboardServices = true;
    // Had the evaluation at 0 s been noted as a request, 10 s would fall inside its minute and
    // nothing would be asked here.
    evaluateAt(Duration::seconds(int64_t { 10 }));
    EXPECT_EQ(progressRefreshes, std::vector<Duration> { Duration::seconds(int64_t { 10 }) });
}

TEST_F(ChallengeWiringTest, SwitchingOffShowsAtOnceAndReloads)
{
    reload(ReloadReason::launch);
    // The screen state is checked before settle, so the switch must show within this call; the
    // tracker drops the current month only once the reload is through.
    state->actions().setEnabled(false);
    EXPECT_FALSE(state->isEnabled());
    settle();
    EXPECT_FALSE(wiring->tracker().current());
    EXPECT_TRUE(std::count(widgetReasons.begin(), widgetReasons.end(), WidgetReloadPolicy::Reason::unitsChanged) == 1);
}

// Crossing the goal while the main window shows the month segment raises the
// month-done flag once; the same crossing with only the popover up, or on
// another segment, updates the widget and raises nothing.
struct MonthDoneCase {
    // Becomes part of the generated test name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    bool window;
    bool popover;
    ChallengesTab tab;
    bool raised;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MonthDoneRaise : public ChallengeWiringTest, public ::testing::WithParamInterface<MonthDoneCase> { };

TEST_P(MonthDoneRaise, OnlyOnTheMonthSegmentOfTheWindow)
{
    const MonthDoneCase& c = GetParam();
    reload(ReloadReason::launch);
    windowUp = c.window;
    popoverUp = c.popover;
    state->setTab(c.tab);
    wiring->observeChallengeSurfaces();
    // 500 stored in March; 19,000 live today: short of 20,000.
    live.receive(clicked("2027-03-10T12:01:00Z", 19000));
    wiring->receive(*live.snapshot());
    settle();
    ASSERT_EQ(wiring->tracker().current()->level, ChallengeLevel::none);
    EXPECT_FALSE(state->showsMonthDone());
    // The launch has already asked for a widget update, so the crossing is measured from here and
    // not from zero.
    const size_t widgetsBefore = widgetReasons.size();
    // 500 stored and 19,600 live make 20,100, just over the 20,000 asked for; the snapshot before
    // came to 19,500.
    live.receive(clicked("2027-03-10T12:02:00Z", 19600));
    wiring->receive(*live.snapshot());
    settle();
    ASSERT_NE(wiring->tracker().current()->level, ChallengeLevel::none);
    EXPECT_EQ(state->showsMonthDone(), c.raised);
    // The widget is updated exactly once in all three cases, whether or not the flag is raised.
    EXPECT_EQ(widgetReasons.size(), widgetsBefore + 1);
    // Once: the next snapshot of the same level raises nothing again.
    state->setShowsMonthDone(false);
    // The flag was lowered by hand just before, so a second raise would show. 20,200 is still the
    // same level, and only a change of level may raise it.
    live.receive(clicked("2027-03-10T12:03:00Z", 19700));
    wiring->receive(*live.snapshot());
    settle();
    EXPECT_FALSE(state->showsMonthDone());
}

INSTANTIATE_TEST_SUITE_P(Surfaces, MonthDoneRaise,
    ::testing::Values(MonthDoneCase { "WindowOnTheMonth", true, false, ChallengesTab::month, true },
        MonthDoneCase { "PopoverOnly", false, true, ChallengesTab::month, false },
        MonthDoneCase { "WindowOnTheBadges", true, false, ChallengesTab::badges, false }),
    [](const auto& info) { return std::string(info.param.name); });

// The leaderboard's answer as the standings of March's click board reach
// the popover's aside and the share options.
struct StandingCase {
    const char* name;
    bool joined;
    const char* period;
    const char* board;
    bool open;
    // Empty when the leaderboard gives a standing without a percentile; then there is nothing to
    // show, even for an open board.
    std::optional<int64_t> percentile;
    bool shown;
};

class StandingOfTheMonth : public ChallengeWiringTest, public ::testing::WithParamInterface<StandingCase> { };

TEST_P(StandingOfTheMonth, ReachesThePopoverAndTheShareOptions)
{
    const StandingCase& c = GetParam();
    // Built before the reload over the fixture's own settings; the host callback returned null
    // until now.
    board = std::make_unique<LeaderboardState>(leaderboardSettingsAccess(*settings), leaderboardSettingKeys());
    reload(ReloadReason::launch);
    popoverUp = true;
    wiring->observeChallengeSurfaces();
    ASSERT_TRUE(state->popover());
    EXPECT_TRUE(state->standings().empty());
    const int64_t before = wiring->refreshCount();

    // The leaderboard answers while the popover is open.
    LeaderboardSnapshot answer;
    // A snapshot without a player is how the leaderboard says that the user has not joined, even
    // if standings come with it.
    if (c.joined)
        answer.player = PlayerSummary { QStringLiteral("Teal Otter"), QStringLiteral("4821") };
    answer.standingsPeriod = MonthKey::fromString(QString::fromLatin1(c.period));
    Standing standing;
    standing.rank = 2;
    standing.players = 150;
    // The percentile is given, not worked out: rank 2 of 150 would be near 1, so a 12 on the
    // popover can only have come from this field.
    standing.percentile = c.percentile;
    standing.open = c.open;
    answer.standings.insert(LeaderboardBoard(QString::fromLatin1(c.board)), standing);
    board->apply(answer);
    // The refresh after the answer waits on the event queue. The check below asks only for more
    // runs than before, since their exact number does not matter here.
    QCoreApplication::processEvents();
    EXPECT_GT(wiring->refreshCount(), before) << "the refresh does not follow the leaderboard";

    const MonthKey march = *MonthKey::fromString(u"2027-03");
    ASSERT_TRUE(state->popover());
    if (c.shown) {
        // The pair is the percentile and the number of players, 12 and 150; the rank is not passed
        // on.
        EXPECT_EQ(state->standings(), (ChallengesScreenState::Standings { { march, { 12, 150 } } }));
        EXPECT_EQ(state->popover()->aside.kind, PopoverChallengeModel::Aside::Case::ranked);
        EXPECT_EQ(state->popover()->aside.count, 12);
    } else {
        EXPECT_TRUE(state->standings().empty());
        EXPECT_NE(state->popover()->aside.kind, PopoverChallengeModel::Aside::Case::ranked);
    }
}

// Each case after the first changes one condition of JoinedAndOpen, so a failing case names the
// condition that was ignored.
INSTANTIATE_TEST_SUITE_P(Cases, StandingOfTheMonth,
    ::testing::Values(StandingCase { "JoinedAndOpen", true, "2027-03", "clicks", true, 12, true },
        StandingCase { "NotJoined", false, "2027-03", "clicks", true, 12, false },
        StandingCase { "LastMonthsStandings", true, "2027-02", "clicks", true, 12, false },
        StandingCase { "AnotherBoard", true, "2027-03", "pointer", true, 12, false },
        StandingCase { "Closed", true, "2027-03", "clicks", false, 12, false },
        StandingCase { "NoPercentile", true, "2027-03", "clicks", true, std::nullopt, false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace challenge_wiring_test
