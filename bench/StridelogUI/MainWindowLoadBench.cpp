// What one evaluation of the main window body costs per live snapshot: the
// live inputs, today's key, the reload key, the screen models (the selected
// tab merged with the snapshot) and the sidebar model, for the History tab on
// a year page over a year of stored days and for the Today tab. A new
// snapshot within the same 30-second slot rebuilds the merged model (no store
// read); the same snapshot again is a memo hit and must rebuild nothing.
#include "BenchRows.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogUI/MainWindow/Load/MainWindowLoad.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace stridelog;
using namespace stridelog::bench;

namespace {

const Locale english(QStringLiteral("en_US"));
const DisplayKey displayA(QStringLiteral("uuid:A"));
const DisplayKey displayB(QStringLiteral("uuid:B"));

// A snapshot as the engine publishes it late in the day: twelve hours on two
// displays, both displays with both heat layers.
LiveSnapshot busySnapshotAt(Instant capturedAt, double metres)
{
    LiveSnapshot snapshot;
    snapshot.capturedAt = capturedAt;
    snapshot.today = Totals(metres, { 400, 20, 2 }, 120, 30, 5400);
    snapshot.lifetime = Totals(metres * 300, { 90000, 800, 50 }, 8000, 3000, 700000);
    std::vector<HourBucket> buckets;
    std::vector<KeyHour> keys;
    for (int hour = 0; hour < 12; ++hour) {
        for (const DisplayKey& display : { displayA, displayB }) {
            HourBucket row;
            row.hour = LocalHour::containing(noon - double(hour) * 3600.0, utc);
            row.display = display;
            row.distanceM = metres / 24;
            row.clicks = ClickTotals { 16, 1, 0 };
            row.scrollM = 5;
            row.scrollSessions = 1;
            buckets.push_back(row);
        }
        keys.push_back(KeyHour { LocalHour::containing(noon - double(hour) * 3600.0, utc), 450 });
    }
    snapshot.todayHours = DayBreakdown(DayKey(capturedAt, utc), buckets, keys, 14.0);
    for (const DisplayKey& display : { displayA, displayB }) {
        OdometerDisplay shown;
        shown.key = display;
        shown.name = display.string;
        shown.bounds = QRectF(0, 0, 1920, 1080);
        snapshot.displays.push_back(shown);
        for (const HeatLayer layer : { HeatLayer::movement, HeatLayer::clicks }) {
            HeatGrid grid;
            grid.add(HeatGrid::index(10, 10), 40);
            snapshot.heat[display][layer] = grid;
        }
    }
    snapshot.keyboard = KeyboardPermissionState::on(false);
    return snapshot;
}

// One window on a tab, loaded once from a year of rows.
struct Window {
    std::shared_ptr<Clock> clock = std::make_shared<Clock>();
    LiveState live { clock, Units::metric, english, utc, MenuBarChoice::distance, false, PausePlan::notPaused() };
    WindowLiveFeed feed { &live, clock, Duration::seconds(int64_t { 1 }),
        [](Duration) -> QCoro::Task<void> { co_return; } };
    MainWindowState state;
    MainWindowLoad load;

    Window(DeepLink::Tab tab)
        : state(tab, HistoryPeriod::year, HistoryMetric::distance, HeatLayer::movement, HeatMapPeriod::today())
        , load(state, feed, ScreenSources { yearOfRows(), nullptr, clock, nullptr, {} }, dayKey())
    {
        load.setKeyboardOffered(true);
        load.appear();
    }

    static std::optional<DayKey> dayKey() { return DayKey::fromString(u"2025-10-01"); }

    bool loaded() const { return load.runsFinished() == 1; }

    // The body's load-half work and the sidebar for one snapshot.
    void evaluate(const LiveSnapshot& snapshot)
    {
        const LiveInputs inputs(snapshot, Units::metric, english, utc);
        const DayKey today = load.todayKey(inputs);
        benchmark::DoNotOptimize(load.reloadKey(inputs));
        benchmark::DoNotOptimize(load.models(inputs, today));
        benchmark::DoNotOptimize(
            WindowSidebarModel(inputs.snapshot, inputs.units, inputs.locale, FeedbackAvailability::ready, 2, QStringLiteral("2")));
    }

    int64_t liveBuilds() const
    {
        const MainWindowLoaders& l = load.loaders();
        return l.today->liveBuilds() + l.history->liveBuilds() + l.scroll->liveBuilds() + l.lifetime->liveBuilds()
            + l.keyboard->liveBuilds() + l.heatMap->liveBuilds() + load.placeholderBuilds();
    }
};

void newSnapshots(benchmark::State& state, DeepLink::Tab tab)
{
    Window window(tab);
    if (!window.loaded()) {
        state.SkipWithError("the tab did not load");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        // Every snapshot is new but stays in the loaded 30-second slot.
        seconds += 1e-5;
        window.evaluate(busySnapshotAt(noon + 1 + seconds, 1000 + seconds));
    }
}

void sameSnapshot(benchmark::State& state, DeepLink::Tab tab)
{
    Window window(tab);
    const LiveSnapshot snapshot = busySnapshotAt(noon + 1, 1000);
    window.evaluate(snapshot);
    const int64_t builds = window.liveBuilds();
    if (!window.loaded() || builds == 0) {
        state.SkipWithError("the tab did not load");
        return;
    }
    for (auto _ : state)
        window.evaluate(snapshot);
    if (window.liveBuilds() != builds)
        state.SkipWithError("a memo hit rebuilt a model");
}

void BM_WindowBodyHistoryYearNewSnapshot(benchmark::State& state) { newSnapshots(state, DeepLink::Tab::history); }
void BM_WindowBodyHistoryYearMemoHit(benchmark::State& state) { sameSnapshot(state, DeepLink::Tab::history); }
void BM_WindowBodyTodayNewSnapshot(benchmark::State& state) { newSnapshots(state, DeepLink::Tab::today); }
void BM_WindowBodyTodayMemoHit(benchmark::State& state) { sameSnapshot(state, DeepLink::Tab::today); }

} // namespace

BENCHMARK(BM_WindowBodyHistoryYearNewSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowBodyHistoryYearMemoHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowBodyTodayNewSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowBodyTodayMemoHit)->Unit(benchmark::kMicrosecond);
