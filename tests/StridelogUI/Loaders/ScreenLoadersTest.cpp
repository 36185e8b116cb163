// The Today, Scroll and Keyboard loaders: only the newest load commits, a
// failed read keeps the last model, each load takes the calendar in force,
// and the live snapshot of the shown day replaces that day's stored rows,
// built once per snapshot and commit, without a store read.
#include "StridelogUI/Loaders/KeyboardTabLoader.h"
#include "StridelogUI/Loaders/ScrollLoader.h"
#include "StridelogUI/Loaders/TodayLoader.h"

#include "LoaderStore.h"
#include "TestSupport/Locales.h"

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::english;
const KeyboardPermissionState keysCounting = KeyboardPermissionState::on(false);

// The cases below work on the store, memory, time and calendar that LoaderStore provides.
class TodayLoading : public LoaderStore { };

TEST_F(TodayLoading, TwoLoadsFinishingInReverseOrderLeaveTheSecondsModel)
{
    // The first load asks for the 13th and the second for today, so the model's day tells which of
    // them committed.
    TodayLoader loader(context());
    store->holdReads();
    QCoro::Task<void> first = loader.load(dayKey("2026-10-13"), keysCounting, Units::metric, english);
    // The first load must be suspended in a read at this point, otherwise the two could not finish
    // in reverse order.
    ASSERT_EQ(store->heldReadCount(), 1);
    // The first load resumes only once events run; the second finishes now.
    store->releaseReads();
    QCoro::Task<void> second = loader.load(std::nullopt, keysCounting, Units::metric, english);
    ASSERT_TRUE(second.isReady());
    // Turning the event loop until the first task is done gives the late result its chance to
    // overwrite the model before anything is checked.
    ASSERT_TRUE(runUntil([&] { return first.isReady(); }));

    ASSERT_TRUE(loader.model());
    EXPECT_EQ(loader.model()->day, dayKey("2026-10-15"));
    EXPECT_DOUBLE_EQ(loader.model()->totals.distanceM, 120);
    // The count follows commits, not finished loads: both loads have ended, but the overtaken one
    // is not counted.
    EXPECT_EQ(loader.read(), 1);
    EXPECT_EQ(loader.phase(), LoaderPhase::loaded);
}

TEST_F(TodayLoading, AFailedReadKeepsTheLastModelAndOnlyTheNewestLoadShowsIt)
{
    TodayLoader loader(context());
    // The counter is connected before the first load, so the 1 expected at the end is that first
    // commit.
    int modelChanges = 0;
    QObject::connect(&loader, &TodayLoader::modelChanged, [&modelChanges] { ++modelChanges; });
    QCoro::waitFor(loader.load(std::nullopt, keysCounting, Units::metric, english));
    // This is a copy, so the later comparisons do not depend on what the loader does to its own
    // model.
    const std::optional<TodayModel> loaded = loader.model();
    ASSERT_TRUE(loaded);

    // One failing read of the key hours is enough to fail the whole load. The model stays complete
    // for the old day instead of mixing rows of two days.
    store->failNextReads(1, RecordingStore::Read::keyHours);
    QCoro::waitFor(loader.load(dayKey("2026-10-13"), keysCounting, Units::metric, english));
    EXPECT_EQ(loader.phase(), LoaderPhase::failed);
    EXPECT_EQ(loader.model(), loaded);
    EXPECT_EQ(loader.read(), 1);

    // A stale load that fails changes nothing: the newer one owns the phase.
    store->holdReads();
    QCoro::Task<void> stale = loader.load(dayKey("2026-10-13"), keysCounting, Units::metric, english);
    store->releaseReads();
    QCoro::Task<void> newest = loader.load(std::nullopt, keysCounting, Units::metric, english);
    ASSERT_TRUE(newest.isReady());
    // The failure is set up only after the newest load has finished, so that it hits the stale
    // load when that one resumes. Set up earlier, it would be used up by the newest load.
    store->failNextReads(1, RecordingStore::Read::keyHours);
    ASSERT_TRUE(runUntil([&] { return stale.isReady(); }));
    // One failure from each half of the case: this proves the stale load really did fail and was
    // not merely skipped.
    EXPECT_EQ(store->failedReads(), 2);
    EXPECT_EQ(loader.phase(), LoaderPhase::loaded);
    EXPECT_EQ(loader.model(), loaded);
    // The second commit counts although its model equals the first. The count follows commits,
    // while modelChanged follows a differing model.
    EXPECT_EQ(loader.read(), 2);
    // Reloading the same day did not notify again.
    EXPECT_EQ(modelChanges, 1);
}

TEST_F(TodayLoading, EachLoadTakesTheCalendarInForce)
{
    Calendar inForce = calendar;
    // The context gets a function instead of a fixed calendar. It captures the local by reference,
    // so assigning a new calendar below changes what the next load sees, and the local has to
    // outlive the loader.
    TodayLoader loader(LoaderContext(store, time, [&inForce] { return inForce; }));
    QCoro::waitFor(loader.load(std::nullopt, keysCounting, Units::metric, english));
    EXPECT_EQ(loader.model()->day, dayKey("2026-10-15"));
    // Noon in UTC is 02:00 of the next day at UTC+14.
    inForce = calendarIn("Pacific/Kiritimati");
    QCoro::waitFor(loader.load(std::nullopt, keysCounting, Units::metric, english));
    EXPECT_EQ(loader.model()->day, dayKey("2026-10-16"));
}

TEST_F(TodayLoading, AnAnchorAfterTodayLoadsToday)
{
    // The clock stands at 15 October, so an anchor of 2 November is pulled back to that day
    // instead of giving an empty future one.
    TodayLoader loader(context());
    QCoro::waitFor(loader.load(dayKey("2026-11-02"), keysCounting, Units::metric, english));
    EXPECT_EQ(loader.model()->day, dayKey("2026-10-15"));
}

TEST_F(TodayLoading, TheSnapshotsDayReplacesTheStoredRowsAndIsBuiltOncePerSnapshotAndCommit)
{
    TodayLoader loader(context());
    const LiveSnapshot snapshot = snapshotOf("2026-10-15T12:00:05Z", 300);
    // The snapshot alone is not enough for a live model: it is laid over committed data, and
    // nothing has been committed yet.
    EXPECT_FALSE(loader.model(std::nullopt, snapshot)) << "no live model before a load commits";

    QCoro::waitFor(loader.load(std::nullopt, keysCounting, Units::metric, english));
    // Taken after the load, so that the comparison below covers only the reads made by asking for
    // live models.
    const int64_t readsBefore = memory->readCount();
    const std::optional<TodayModel> live = loader.model(std::nullopt, snapshot);
    ASSERT_TRUE(live);
    // 300 m is the whole day: not added to the stored 120 m.
    EXPECT_DOUBLE_EQ(live->totals.distanceM, 300);
    // The same snapshot over the same commit gives an equal model, and the build count staying at
    // 1 shows that it came from the kept result.
    EXPECT_EQ(loader.model(std::nullopt, snapshot), live);
    EXPECT_EQ(loader.liveBuilds(), 1);
    EXPECT_EQ(memory->readCount(), readsBefore);

    // A new commit builds again from the same snapshot.
    QCoro::waitFor(loader.load(std::nullopt, keysCounting, Units::metric, english));
    // The returned model is not needed here; the call is made for its effect on the build count.
    loader.model(std::nullopt, snapshot);
    // The snapshot is unchanged, so only the new commit can have caused the second build. A kept
    // model has to be dropped on commit, or the screen would go on showing the earlier rows.
    EXPECT_EQ(loader.liveBuilds(), 2);
}

// One choice of shown day and snapshot content, with whether the snapshot may replace the
// committed model.
struct ShownCase {
    const char* name;
    const char* anchor; // empty: today
    // When false, the snapshot's hourly breakdown is removed before the model is asked for.
    bool withBreakdown;
    bool expectLive;
};

class TodayShownDay : public LoaderStore, public testing::WithParamInterface<ShownCase> { };

TEST_P(TodayShownDay, TheLiveModelAppliesOnlyToTheSnapshotsDay)
{
    const ShownCase& c = GetParam();
    TodayLoader loader(context());
    // The text is dereferenced to test for emptiness, so a case must give an empty string and not
    // a null pointer.
    const std::optional<DayKey> anchor = *c.anchor ? std::optional<DayKey>(dayKey(c.anchor)) : std::nullopt;
    QCoro::waitFor(loader.load(anchor, keysCounting, Units::metric, english));
    LiveSnapshot snapshot = snapshotOf("2026-10-15T12:00:05Z", 300);
    if (!c.withBreakdown)
        snapshot.todayHours.reset();
    // The same anchor goes to the load and to this call, since it tells the loader which day is on
    // screen.
    const std::optional<TodayModel> shown = loader.model(anchor, snapshot);
    ASSERT_TRUE(shown);
    // A live model differs from the committed one because the snapshot has 300 m and the store 120
    // m. When the snapshot does not apply, the committed model itself comes back, so inequality is
    // the sign of a live one.
    EXPECT_EQ(shown != loader.model(), c.expectLive);
}

// Today applies with or without an explicit anchor. The 13th is not the snapshot's day, and a
// snapshot without a breakdown has no hours to put in place of the stored rows.
INSTANTIATE_TEST_SUITE_P(Cases, TodayShownDay,
    testing::Values(ShownCase { "Today", "", true, true }, ShownCase { "TodayByAnchor", "2026-10-15", true, true },
        ShownCase { "PastDay", "2026-10-13", true, false }, ShownCase { "NoBreakdown", "", false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TodayLoading, AfterMidnightTheEnginesDayIsShownUntilItRollsOver)
{
    TodayLoader loader(context());
    QCoro::waitFor(loader.load(std::nullopt, keysCounting, Units::metric, english));
    // The clock has passed midnight; the engine still reports the 15th.
    time->setNow(at("2026-10-16T00:00:03Z"));
    // With no anchor the live day comes from the snapshot and not from the clock, which already
    // reads the 16th. Otherwise the figures of the 15th would appear under the next day's date.
    const std::optional<TodayModel> late = loader.model(std::nullopt, snapshotOf("2026-10-15T23:59:59Z", 300));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->day, dayKey("2026-10-15"));
    EXPECT_DOUBLE_EQ(late->totals.distanceM, 300);
    // The committed model is still that of the 15th. A snapshot of the 16th moves the shown day on
    // by itself, without another load.
    const std::optional<TodayModel> rolled = loader.model(std::nullopt, snapshotOf("2026-10-16T00:00:04Z", 2));
    ASSERT_TRUE(rolled);
    EXPECT_EQ(rolled->day, dayKey("2026-10-16"));
}

TEST_F(TodayLoading, ALoaderGoneWhileItsLoadWaitsIsLeftAlone)
{
    // Held by pointer so that the loader can be destroyed while its load is suspended in a read;
    // the task lives on in the local below.
    auto loader = std::make_unique<TodayLoader>(context());
    store->holdReads();
    QCoro::Task<void> load = loader->load(std::nullopt, keysCounting, Units::metric, english);
    // The loader must go before the reads are released, so that the load resumes with no loader to
    // commit to.
    loader.reset();
    store->releaseReads();
    // The load finishes its reads and commits nowhere (a sanitizer build
    // would see a use of the destroyed loader).
    EXPECT_TRUE(runUntil([&] { return load.isReady(); }));
}

TEST_F(TodayLoading, ListsTheDisplaysSeenInTheNinetyDaysUpToTheDay)
{
    // Two sightings on either side of the limit: 17 July is 90 days before 15 October and still
    // counts, 16 July is 91 days before and does not.
    DisplaySighting edge;
    edge.key = DisplayKey(QStringLiteral("uuid:EDGE"));
    edge.name = QStringLiteral("Edge");
    edge.day = dayKey("2026-07-17"); // 90 days before the 15th
    // The copy differs only in key, name and day, so nothing but the day can decide which of the
    // two is listed.
    DisplaySighting older = edge;
    older.key = DisplayKey(QStringLiteral("uuid:OLDER"));
    older.name = QStringLiteral("Older");
    older.day = dayKey("2026-07-16");
    memory->upsertDisplay(edge);
    memory->upsertDisplay(older);
    TodayLoader loader(context());
    QCoro::waitFor(loader.load(std::nullopt, keysCounting, Units::metric, english));
    // The list is checked only after a successful load, since a failed one could also lack the
    // older display and pass for the wrong reason.
    ASSERT_EQ(loader.phase(), LoaderPhase::loaded);
    std::vector<DisplayKey> keys;
    for (const DisplayRecord& record : loader.displays())
        keys.push_back(record.key);
    EXPECT_NE(std::ranges::find(keys, edge.key), keys.end());
    EXPECT_EQ(std::ranges::find(keys, older.key), keys.end());
}

class ScrollLoading : public LoaderStore { };

TEST_F(ScrollLoading, KeepsTheSevenDaysEndingOnTheDay)
{
    StoreDelta older;
    // The week ending on the 15th starts on the 9th, so these two buckets lie just outside and
    // just inside it.
    older.buckets = { bucket(hourAt("2026-10-08T10:00:00Z", calendar), 1, {}, 2.0, 1),
        bucket(hourAt("2026-10-09T10:00:00Z", calendar), 1, {}, 2.0, 1) };
    memory->applyNow(older, ApplyReason::periodic);
    ScrollLoader loader(context());
    // The anchor lies after today and is pulled back to the 15th, which also fixes the end of the
    // seven days.
    QCoro::waitFor(loader.load(dayKey("2026-12-01"), Units::metric, english));
    std::vector<DayKey> days;
    for (const DayTotal& day : loader.days())
        days.push_back(day.day);
    // Only days with stored rows are kept, in ascending order. The 13th and 15th are in the store
    // before this case adds its own.
    EXPECT_EQ(days, (std::vector<DayKey> { dayKey("2026-10-09"), dayKey("2026-10-13"), dayKey("2026-10-15") }));
    EXPECT_EQ(loader.model()->day, dayKey("2026-10-15"));
}

TEST_F(ScrollLoading, TheLiveModelTakesTheSnapshotsSessionAndFigures)
{
    ScrollLoader loader(context());
    QCoro::waitFor(loader.load(std::nullopt, Units::metric, english));
    ASSERT_TRUE(loader.model());
    const std::optional<ScrollTabModel> live = loader.model(std::nullopt, snapshotOf("2026-10-15T12:00:05Z", 300));
    ASSERT_TRUE(live);
    // The 9 m and the 4 m session come from the snapshot's breakdown; the 300 passed above is
    // pointer distance and has no part in the scroll figures.
    EXPECT_DOUBLE_EQ(live->metres, 9.0);
    EXPECT_EQ(live->longestSessionM, std::optional<double>(4.0));
    // The kept days still hold the 13th.
    EXPECT_EQ(live->last7Days.size(), 7u);
}

// The day's statistic row as the loader reads it: no row is no session, a
// row of 0 m is passed on as 0 (and the model, which shows only a session
// above 0, drops it); a row of a neighbouring day is never the loaded day's.
struct SessionCase {
    const char* name;
    std::vector<DayStat> rows;
    // What storedLongestSessionM gives back: no value for a missing row, and 0 for a row of 0 m.
    std::optional<double> stored;
    // What the model shows, which has no value in both of those cases.
    std::optional<double> shown;
};

class ScrollSession : public LoaderStore, public ::testing::WithParamInterface<SessionCase> { };

TEST_P(ScrollSession, TheDaysStatisticRowIsPassedOnAsStored)
{
    StoreDelta delta;
    delta.dayStats = GetParam().rows;
    memory->applyNow(delta, ApplyReason::periodic);
    // The rows must be in the store before the load, as the loader's stored session is read there
    // and then.
    ScrollLoader loader(context());
    QCoro::waitFor(loader.load(dayKey("2026-10-13"), Units::metric, english));
    ASSERT_EQ(loader.phase(), LoaderPhase::loaded);
    ASSERT_TRUE(loader.model());
    EXPECT_EQ(loader.model()->day, dayKey("2026-10-13"));
    EXPECT_EQ(loader.storedLongestSessionM(), GetParam().stored);
    EXPECT_EQ(loader.model()->longestSessionM, GetParam().shown);
    // The session in metres and its companion field are present or absent together.
    EXPECT_EQ(loader.model()->longestSession.has_value(), GetParam().shown.has_value());
    // A past day on screen: the snapshot of the 15th does not replace it.
    EXPECT_EQ(loader.model(dayKey("2026-10-13"), snapshotOf("2026-10-15T12:00:05Z", 300)), loader.model());
}

// The neighbours hold 3 m and 4 m, so a range one day too wide would show up as a value where none
// is expected. ZeroAmongNeighbours makes sure that a 0 is not passed over in favour of a larger
// session next to it.
INSTANTIATE_TEST_SUITE_P(Loaders, ScrollSession,
    ::testing::Values(SessionCase { "NoRow", {}, std::nullopt, std::nullopt },
        SessionCase { "ZeroRow", { DayStat { dayKey("2026-10-13"), 0.0 } }, 0.0, std::nullopt },
        SessionCase { "Session", { DayStat { dayKey("2026-10-13"), 2.5 } }, 2.5, 2.5 },
        SessionCase { "OnlyNeighbours",
            { DayStat { dayKey("2026-10-12"), 3.0 }, DayStat { dayKey("2026-10-14"), 4.0 } }, std::nullopt,
            std::nullopt },
        SessionCase { "ZeroAmongNeighbours",
            { DayStat { dayKey("2026-10-12"), 3.0 }, DayStat { dayKey("2026-10-13"), 0.0 },
                DayStat { dayKey("2026-10-14"), 4.0 } },
            0.0, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollLoading, AFailedStatisticReadKeepsTheStoredSession)
{
    StoreDelta delta;
    delta.dayStats = { DayStat { dayKey("2026-10-13"), 0.0 } };
    memory->applyNow(delta, ApplyReason::periodic);
    ScrollLoader loader(context());
    QCoro::waitFor(loader.load(dayKey("2026-10-13"), Units::metric, english));
    // The stored 0 matters here: a later reset to no value can be told apart from it, which would
    // not be so if there had been no row at all.
    ASSERT_EQ(loader.storedLongestSessionM(), std::optional<double>(0.0));
    store->failNextReads(1, RecordingStore::Read::dayStats);
    // This load is for the 15th and fails in its statistic read. Session and model both stay with
    // the 13th, so they never describe different days.
    QCoro::waitFor(loader.load(std::nullopt, Units::metric, english));
    EXPECT_EQ(loader.phase(), LoaderPhase::failed);
    EXPECT_EQ(loader.storedLongestSessionM(), std::optional<double>(0.0));
    EXPECT_EQ(loader.model()->day, dayKey("2026-10-13"));
}

// Live, the session is the snapshot breakdown's alone: a stored statistic of
// the day neither stands in for a breakdown without one nor outweighs it.
TEST_F(ScrollLoading, TheLiveSessionIsTheBreakdownsNotTheStoredOne)
{
    StoreDelta delta;
    delta.dayStats = { DayStat { dayKey("2026-10-15"), 2.5 } };
    memory->applyNow(delta, ApplyReason::periodic);
    ScrollLoader loader(context());
    QCoro::waitFor(loader.load(std::nullopt, Units::metric, english));
    // Makes sure the stored 2.5 m was loaded, so that its absence from the live models below means
    // something.
    ASSERT_EQ(loader.model()->longestSessionM, std::optional<double>(2.5));

    const LiveSnapshot longer = snapshotOf("2026-10-15T12:00:05Z", 300);
    EXPECT_EQ(loader.model(std::nullopt, longer)->longestSessionM, std::optional<double>(4.0));

    LiveSnapshot without = snapshotOf("2026-10-15T12:00:06Z", 300);
    // The breakdown is rebuilt with the same day and buckets but without a session. Keeping the
    // buckets keeps the 9 m, so the model is still live while only the session is gone.
    without.todayHours = DayBreakdown(without.todayHours->day(), without.todayHours->buckets(), {}, std::nullopt);
    const std::optional<ScrollTabModel> live = loader.model(std::nullopt, without);
    ASSERT_TRUE(live);
    // Falling back to the stored row would give 2.5 here.
    EXPECT_FALSE(live->longestSessionM);
    EXPECT_DOUBLE_EQ(live->metres, 9.0) << "the snapshot's figures, not the stored day's";
}

class KeyboardLoading : public LoaderStore { };

TEST_F(KeyboardLoading, LiveModelWaitsForACommitAndCarriesTheSnapshotsState)
{
    KeyboardTabLoader loader(context());
    LiveSnapshot snapshot = snapshotOf("2026-10-15T12:00:05Z", 300);
    // The load below is given the counting state and the snapshot a revoked one, so the state
    // shown tells which source was used.
    snapshot.keyboard = KeyboardPermissionState::revoked();
    EXPECT_FALSE(loader.model(std::nullopt, snapshot));

    QCoro::waitFor(loader.load(std::nullopt, keysCounting));
    ASSERT_TRUE(loader.model());
    EXPECT_EQ(loader.model()->state, KeyboardViewState::counting(false));
    EXPECT_EQ(loader.model()->todayPresses, 950);
    const std::optional<KeyboardTabModel> live = loader.model(std::nullopt, snapshot);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->state, KeyboardViewState::revoked());
    // The snapshot's breakdown has no key hours: its day replaces the stored one.
    EXPECT_EQ(live->todayPresses, 0);
}

TEST_F(KeyboardLoading, AFailedLoadAfterASuccessKeepsTheModel)
{
    KeyboardTabLoader loader(context());
    QCoro::waitFor(loader.load(std::nullopt, keysCounting));
    const std::optional<KeyboardTabModel> loaded = loader.model();
    store->failNextReads(1, RecordingStore::Read::days);
    // The failing load also asks for a different permission state. The model must keep the old
    // state along with the old figures, as nothing of a failed load is taken over.
    QCoro::waitFor(loader.load(std::nullopt, KeyboardPermissionState::off()));
    EXPECT_EQ(loader.phase(), LoaderPhase::failed);
    EXPECT_EQ(loader.model(), loaded);
    // Only one read was set to fail, so the same request now succeeds and the off state arrives
    // with its commit.
    QCoro::waitFor(loader.load(std::nullopt, KeyboardPermissionState::off()));
    EXPECT_EQ(loader.phase(), LoaderPhase::loaded);
    EXPECT_EQ(loader.model()->state, KeyboardViewState::off());
}

} // namespace
