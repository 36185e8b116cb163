// What the main window pays per live snapshot and per redraw: the History
// year page rebuilt with a new snapshot over a year of stored days, the heat
// map's live grid laid over a committed Today map (its busiest areas ranked
// over all 1440 cells), and the heat-map picture rendered at 480 x 300 or
// found in the raster cache.
#include "BenchRows.h"
#include "StridelogUI/HeatMap/HeatMapImage.h"
#include "StridelogUI/Loaders/HeatMapLoader.h"
#include "StridelogUI/Loaders/HistoryLoader.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace stridelog;
using namespace stridelog::bench;

namespace {

// The counts repeat from run to run, because a given seed always yields the same sequence from
// std::mt19937. Every cell gets a count from 0 to 499.
HeatGrid randomGrid(unsigned seed)
{
    std::mt19937 random(seed);
    HeatGrid grid;
    for (int i = 0; i < HeatGrid::cellCount; ++i)
        grid.add(i, std::uint16_t(random() % 500));
    return grid;
}

// Distance and capture time come from the caller, so two calls with different arguments give
// unequal snapshots; the other totals are fixed. Lifetime distance is 300 times today's: 1000 m
// gives 300,000 m. The day's hours stay empty, filed under the UTC day of the capture time.
LiveSnapshot snapshotAt(Instant capturedAt, double metres)
{
    LiveSnapshot snapshot;
    snapshot.capturedAt = capturedAt;
    snapshot.today = Totals(metres, { 40, 2, 0 }, 12, 3);
    snapshot.lifetime = Totals(metres * 300, { 9000, 80, 5 }, 800, 300);
    snapshot.todayHours = DayBreakdown(DayKey(capturedAt, utc), {}, {}, std::nullopt);
    return snapshot;
}

void BM_HistoryYearLiveRebuild(benchmark::State& state)
{
    HistoryLoader loader(LoaderContext(yearOfRows(), std::make_shared<Clock>(), utc));
    MainWindowState window(
        DeepLink::Tab::history, HistoryPeriod::year, HistoryMetric::distance, HeatLayer::movement, HeatMapPeriod::today());
    QCoro::Task<void> load = loader.load(window);
    // No event loop runs here, so the load has to be complete by the time the call returns.
    // Anything else skips the benchmark, so that a page without its stored year is never timed.
    if (!load.isReady() || loader.read() != 1) {
        state.SkipWithError("the year did not load");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        // Every snapshot is new: the memo misses and the page is rebuilt.
        seconds += 0.25;
        benchmark::DoNotOptimize(loader.model(snapshotAt(noon + seconds, 1000 + seconds)));
    }
}

void BM_HeatMapLiveOverlay(benchmark::State& state)
{
    HeatMapLoader loader(LoaderContext(yearOfRows(), std::make_shared<Clock>(), utc));
    OdometerDisplay display;
    display.key = DisplayKey(QStringLiteral("uuid:A"));
    display.name = QStringLiteral("A");
    display.bounds = QRectF(0, 0, 1920, 1080);
    // The key matches one of the two displays in the stored rows, and the live heat below is filed
    // under the same key.
    loader.setConnected({ display });
    MainWindowState window(
        DeepLink::Tab::heatmap, HistoryPeriod::day, HistoryMetric::distance, HeatLayer::movement, HeatMapPeriod::today());
    QCoro::Task<void> load = loader.load(window);
    if (!load.isReady() || loader.read() != 1) {
        state.SkipWithError("the map did not load");
        return;
    }
    // Both grids are made before timing starts. The turn is incremented first, so the passes take
    // grid 1, then 0, then 1: consecutive snapshots never carry the same counts.
    const std::array<HeatGrid, 2> grids { randomGrid(1), randomGrid(2) };
    double seconds = 0;
    int turn = 0;
    for (auto _ : state) {
        seconds += 2;
        LiveSnapshot snapshot = snapshotAt(noon + seconds, 1000 + seconds);
        snapshot.heat[display.key][HeatLayer::movement] = grids[std::size_t(++turn % 2)];
        benchmark::DoNotOptimize(loader.model(snapshot));
    }
}

void BM_HeatRender480x300(benchmark::State& state)
{
    // The render function is called directly, without a raster cache, so each pass pays for a full
    // picture.
    const HeatGrid grid = randomGrid(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(HeatMapImage::image(grid.cells(), HeatLayer::movement, false, ContrastLevel::normal,
            HeatMapImage::rasterWidth, HeatMapImage::rasterHeight));
}

void BM_HeatRasterCacheHit(benchmark::State& state)
{
    // A cache of its own, not the shared one, keeps the computation count free of other
    // benchmarks' renders.
    HeatRasterCache cache;
    std::vector<HeatGrid> grids;
    for (unsigned seed = 10; seed < 18; ++seed) {
        grids.push_back(randomGrid(seed));
        cache.image(grids.back().cells(), HeatLayer::movement, false, ContrastLevel::normal);
    }
    std::size_t turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            cache.image(grids[++turn % grids.size()].cells(), HeatLayer::movement, false, ContrastLevel::normal));
    // Seeds 10 to 17 cost eight renders while filling. A count still at eight proves that each
    // timed lookup was a hit; this number has to follow the seed range.
    if (cache.computations() != 8)
        state.SkipWithError("the cache missed");
}

} // namespace

BENCHMARK(BM_HistoryYearLiveRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeatMapLiveOverlay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeatRender480x300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeatRasterCacheHit)->Unit(benchmark::kMicrosecond);
