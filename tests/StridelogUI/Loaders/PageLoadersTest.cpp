// The History, Heat Map and Lifetime loaders: the newest load commits (and
// not once cancelled), a failure keeps what was committed, and the live
// snapshot of the loaded day is laid over the rows in memory, once per
// snapshot and commit.
#include "StridelogUI/Loaders/HeatMapLoader.h"
#include "StridelogUI/Loaders/HistoryLoader.h"
#include "StridelogUI/Loaders/LifetimeLoader.h"

#include "StridelogFeatures/History/RecordsCache.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include "LoaderStore.h"
#include "TestSupport/Locales.h"

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::english;

class HistoryLoading : public LoaderStore {
protected:
    MainWindowState state { DeepLink::Tab::history, HistoryPeriod::day, HistoryMetric::distance, HeatLayer::movement,
        HeatMapPeriod::today() };
};

// The two loads are told apart by their day: the first asks for the 13th (500 m), the second has
// no anchor and so lands on today, the 15th (120 m).
TEST_F(HistoryLoading, TwoLoadsFinishingInReverseOrderLeaveTheSecondsPage)
{
    HistoryLoader loader(context());
    store->holdReads();
    state.setHistoryAnchor(dayKey("2026-10-13"));
    QCoro::Task<void> first = loader.load(state);
    // Releasing only posts the first load's resumption. No events run until runUntil below, so the
    // second load, whose reads are no longer held, completes inside its own call and the first one
    // finishes after it.
    store->releaseReads();
    state.setHistoryAnchor(std::nullopt);
    QCoro::Task<void> second = loader.load(state);
    ASSERT_TRUE(second.isReady());
    ASSERT_TRUE(runUntil([&] { return first.isReady(); }));
    EXPECT_EQ(loader.model().history.anchor(), dayKey("2026-10-15"));
    EXPECT_EQ(loader.model().history.total(), std::optional<double>(120));
    EXPECT_EQ(loader.read(), 1);
}

// The 14th has no rows of its own, so the 500 can only come from the 13th, the day before. 1
// January 2026 is the day the store starts tracking, so nothing precedes it.
TEST_F(HistoryLoading, PreviousTotalIsThePeriodBeforeAndNoneAtTheStartOfTracking)
{
    HistoryLoader loader(context());
    state.setHistoryAnchor(dayKey("2026-10-14"));
    QCoro::waitFor(loader.load(state));
    EXPECT_EQ(loader.previousTotal(), std::optional<double>(500));

    state.setHistoryAnchor(dayKey("2026-01-01"));
    QCoro::waitFor(loader.load(state));
    // Two commits prove that the second load landed, so the missing total below is its result and
    // not the trace of a load that failed.
    EXPECT_EQ(loader.read(), 2);
    EXPECT_FALSE(loader.previousTotal());
}

// The committed page is the 14th, with the 13th's 500 as its previous total. Both later loads ask
// for the 13th, whose page would have another total and another previous total, so a commit by
// either would show.
TEST_F(HistoryLoading, AFailedOrCancelledLoadCommitsNothing)
{
    HistoryLoader loader(context());
    state.setHistoryAnchor(dayKey("2026-10-14"));
    QCoro::waitFor(loader.load(state));
    const HistoryScreenModel committed = loader.model();

    state.setHistoryAnchor(dayKey("2026-10-13"));
    store->failNextReads(1, RecordingStore::Read::days);
    store->failNextReads(1, RecordingStore::Read::hours);
    QCoro::waitFor(loader.load(state));
    std::stop_source cancelled;
    // The stop is requested before the load starts, so the token is already cancelled when the
    // loader first sees it.
    cancelled.request_stop();
    QCoro::waitFor(loader.load(state, cancelled.get_token()));
    EXPECT_EQ(loader.model(), committed);
    EXPECT_EQ(loader.previousTotal(), std::optional<double>(500));
    EXPECT_EQ(loader.read(), 1);
}

// The week of the 15th also holds the 13th, so the stored total is 500 + 120 = 620. The snapshot's
// 300 takes the place of today's 120, not of the whole week: 620 - 120 + 300 = 800.
TEST_F(HistoryLoading, TheSnapshotOfTheRowsTodayReplacesTodayOnceAndInTheCommitsUnits)
{
    HistoryLoader loader(context());
    const LiveSnapshot snapshot = snapshotOf("2026-10-15T12:00:05Z", 300);
    // Before the first commit there are no rows to lay a snapshot over, so the model stays empty.
    EXPECT_EQ(loader.model(snapshot), HistoryScreenModel::empty());

    state.setHistoryPeriod(HistoryPeriod::week);
    QCoro::waitFor(loader.load(state));
    ASSERT_EQ(loader.model().history.total(), std::optional<double>(620));
    // The units change with no load after it, so the committed page keeps its metric text and the
    // live page has to match that, not the new setting.
    loader.setUnits(Units::imperial);
    const int64_t reads = memory->readCount();
    const HistoryScreenModel live = loader.model(snapshot);
    EXPECT_EQ(live.history.total(), std::optional<double>(800));
    ASSERT_TRUE(live.total);
    EXPECT_EQ(live.total->unit, loader.model().total->unit) << "formatted in the units of the commit";
    // Asking again with the same snapshot gives an equal page from the one already built: the
    // build count stays at 1 and the store isn't read.
    EXPECT_EQ(loader.model(snapshot), live);
    EXPECT_EQ(loader.liveBuilds(), 1);
    EXPECT_EQ(memory->readCount(), reads);

    // A snapshot of another day leaves the stored page.
    EXPECT_EQ(loader.model(snapshotOf("2026-10-16T00:00:02Z", 1)), loader.model());
}

// Both loads need the records, but the cache passes only one read on to the store; the count is
// taken at the in-memory store beneath the recording one.
TEST_F(HistoryLoading, RecordsComeFromTheSharedCache)
{
    HistoryLoader loader(context());
    auto cache = std::make_shared<RecordsCache>(store);
    loader.setRecordsCache(cache);
    QCoro::waitFor(loader.load(state));
    QCoro::waitFor(loader.load(state));
    EXPECT_TRUE(cache->hasCachedValue());
    EXPECT_EQ(memory->readCount(QStringLiteral("records")), 1);
}

OdometerDisplay connectedDisplay(const char* key)
{
    OdometerDisplay display;
    display.key = DisplayKey(QString::fromLatin1(key));
    display.name = QString::fromLatin1(key);
    display.bounds = QRectF(0, 0, 1920, 1080);
    return display;
}

class HeatMapLoading : public LoaderStore {
protected:
    MainWindowState state { DeepLink::Tab::heatmap, HistoryPeriod::day, HistoryMetric::distance, HeatLayer::movement,
        HeatMapPeriod::today() };
};

// The dock callback notes each key it is asked for, so the test sees which displays were looked up
// as well as the edge that came back. With two displays connected only the first is asked about,
// and once.
TEST_F(HeatMapLoading, WithoutAChoiceTheFirstConnectedDisplayAndItsDockAreUsed)
{
    HeatMapLoader loader(context());
    std::vector<DisplayKey> asked;
    loader.setDockEdge([&asked](const DisplayKey& key) {
        asked.push_back(key);
        return DockEdge::left;
    });
    // Nothing chosen, nothing connected: no display is passed, so no dock
    // is looked up (the screen model may still offer a stored display).
    QCoro::waitFor(loader.load(state));
    EXPECT_EQ(loader.model().dock, DockEdge::bottom);
    EXPECT_TRUE(asked.empty());

    loader.setConnected({ connectedDisplay("uuid:FIRST"), connectedDisplay("uuid:SECOND") });
    QCoro::waitFor(loader.load(state));
    ASSERT_TRUE(loader.model().selected);
    EXPECT_EQ(loader.model().selected->key(), DisplayKey(QStringLiteral("uuid:FIRST")));
    EXPECT_EQ(loader.model().dock, DockEdge::left);
    EXPECT_EQ(asked, (std::vector<DisplayKey> { DisplayKey(QStringLiteral("uuid:FIRST")) }));
}

// One counter serves both signals: the first two setters bring it to 2. The second pair passes
// newly built but equal values, so the setters have to compare contents to stay silent.
TEST_F(HeatMapLoading, EqualInputsNotifyNobody)
{
    HeatMapLoader loader(context());
    int changes = 0;
    QObject::connect(&loader, &HeatMapLoader::connectedChanged, [&changes] { ++changes; });
    QObject::connect(&loader, &HeatMapLoader::liveGridsChanged, [&changes] { ++changes; });
    HeatGrid grid;
    grid.add(5, 3);
    loader.setConnected({ connectedDisplay("uuid:FIRST") });
    loader.setLiveGrids({ { DisplayKey(QStringLiteral("uuid:FIRST")), { { HeatLayer::movement, grid } } } });
    ASSERT_EQ(changes, 2);
    loader.setConnected({ connectedDisplay("uuid:FIRST") });
    loader.setLiveGrids({ { DisplayKey(QStringLiteral("uuid:FIRST")), { { HeatLayer::movement, grid } } } });
    EXPECT_EQ(changes, 2);
}

// The fixture stores no heat rows, so the live map's grid equals the snapshot's grid exactly.
// After the switch to the last seven days the same snapshot changes nothing.
TEST_F(HeatMapLoading, LiveGridsOverlayOnlyTodaysMapOncePerSnapshot)
{
    HeatMapLoader loader(context());
    loader.setConnected({ connectedDisplay("uuid:FIRST") });
    QCoro::waitFor(loader.load(state));
    LiveSnapshot snapshot = snapshotOf("2026-10-15T12:00:05Z", 300);
    HeatGrid grid;
    grid.add(HeatGrid::index(20, 10), 40);
    snapshot.heat[DisplayKey(QStringLiteral("uuid:FIRST"))][HeatLayer::movement] = grid;
    const HeatMapScreenModel live = loader.model(snapshot);
    EXPECT_EQ(live.map.grid, std::optional<HeatGrid>(grid));
    EXPECT_FALSE(live.map.isEmpty);
    EXPECT_EQ(loader.model(snapshot), live);
    EXPECT_EQ(loader.liveBuilds(), 1);

    state.setHeatPeriod(HeatMapPeriod::last7Days());
    QCoro::waitFor(loader.load(state));
    EXPECT_EQ(loader.model(snapshot), loader.model());
}

// As in the history case, the second load finishes inside its call and the first one later. The
// layer tells them apart: clicks from the first, movement from the second.
TEST_F(HeatMapLoading, TwoLoadsFinishingInReverseOrderLeaveTheSecondsMap)
{
    HeatMapLoader loader(context());
    loader.setConnected({ connectedDisplay("uuid:FIRST") });
    store->holdReads();
    state.setHeatLayer(HeatLayer::clicks);
    QCoro::Task<void> first = loader.load(state);
    store->releaseReads();
    state.setHeatLayer(HeatLayer::movement);
    QCoro::Task<void> second = loader.load(state);
    ASSERT_TRUE(second.isReady());
    ASSERT_TRUE(runUntil([&] { return first.isReady(); }));
    EXPECT_EQ(loader.model().map.layer, HeatLayer::movement);
    EXPECT_EQ(loader.read(), 1);
}

// `lower` is the expected first day of the window; its last day is `today` in every row.
struct WindowCase {
    const char* name;
    const char* today;
    const char* since;
    const char* lower;
};

class LifetimeWindow : public testing::TestWithParam<WindowCase> { };

TEST_P(LifetimeWindow, HoldsTodaysMonthAndTheSevenBeforeFromTheFirstTrackedMonth)
{
    const WindowCase& c = GetParam();
    EXPECT_EQ(LifetimeLoader::monthWindow(dayKey(c.today), dayKey(c.since)),
        (DayRange { dayKey(c.lower), dayKey(c.today) }));
}

// Seven months before October is March, and before January 2027 it is June 2026. A first tracked
// month inside that span cuts the window short, as with 3 October, which gives 1 October. A
// tracking start later than today doesn't cut it: the window is the full one from March.
INSTANTIATE_TEST_SUITE_P(Cases, LifetimeWindow,
    testing::Values(WindowCase { "TrackingSinceThisMonth", "2026-10-15", "2026-10-03", "2026-10-01" },
        WindowCase { "TrackingForYears", "2026-10-15", "2023-02-11", "2026-03-01" },
        WindowCase { "JanuaryReachesBackToJune", "2027-01-05", "2020-01-01", "2026-06-01" },
        WindowCase { "TrackingSinceAfterToday", "2026-10-15", "2026-12-01", "2026-03-01" }),
    [](const auto& info) { return std::string(info.param.name); });

class LifetimeLoading : public LoaderStore { };

// Totals and months take the live day by different routes. The lifetime total is the snapshot's
// own figure, 300 + 620 = 920, while the month's bar is worked out from the stored rows: 620 - 120
// + 300 = 800.
TEST_F(LifetimeLoading, TheSnapshotsDayReplacesTheStoredDayInTotalsAndMonths)
{
    LifetimeLoader loader(context(), nullptr);
    const LiveSnapshot snapshot = snapshotOf("2026-10-15T12:00:05Z", 300);
    // Without a commit even a valid snapshot gives a default Shown, with no model.
    EXPECT_EQ(loader.model(snapshot), LifetimeLoader::Shown {});

    QCoro::waitFor(loader.load(KeyboardAvailability::on, std::nullopt, LiveFormat { Units::metric, english }));
    ASSERT_TRUE(loader.model());
    EXPECT_DOUBLE_EQ(loader.model()->totals.distanceM, 620);
    ASSERT_FALSE(loader.months().bars.empty());
    EXPECT_DOUBLE_EQ(loader.months().bars.back().metres, 620);

    const LifetimeLoader::Shown live = loader.model(snapshot);
    ASSERT_TRUE(live.model);
    // 620 stored, of which 120 today: the live day's 300 takes today's place.
    EXPECT_DOUBLE_EQ(live.model->totals.distanceM, snapshot.lifetime.distanceM);
    EXPECT_DOUBLE_EQ(live.months.bars.back().metres, 800);
    EXPECT_EQ(loader.model(snapshot), live);
    EXPECT_EQ(loader.liveBuilds(), 1);
}

// The second load also changes the keyboard availability and the units, so a page committed in
// part would differ from the first one.
TEST_F(LifetimeLoading, AFailedDayReadKeepsThePreviousPage)
{
    LifetimeLoader loader(context(), std::make_shared<RecordsCache>(store));
    QCoro::waitFor(loader.load(KeyboardAvailability::on, std::nullopt, LiveFormat { Units::metric, english }));
    const std::optional<LifetimeModel> committed = loader.model();
    store->failNextReads(1, RecordingStore::Read::days);
    // The failed read doesn't come out of waitFor as an exception; it shows in the loader's phase,
    // while the model and the commit count stay as the first load left them.
    QCoro::waitFor(loader.load(KeyboardAvailability::off, std::nullopt, LiveFormat { Units::imperial, english }));
    EXPECT_EQ(loader.phase(), LoaderPhase::failed);
    EXPECT_EQ(loader.model(), committed);
    EXPECT_EQ(loader.read(), 1);
}

} // namespace
