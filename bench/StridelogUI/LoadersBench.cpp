// What the main window pays per live snapshot and per redraw: the History
// year page rebuilt with a new snapshot over a year of stored days, the heat
// map's live grid laid over a committed Today map (its busiest areas ranked
// over all 1440 cells), and the heat-map picture rendered at 480 x 300 or
// found in the raster cache.
#include "TestFakes/Sampling/InMemoryStore.h"
#include "StridelogUI/HeatMap/HeatMapImage.h"
#include "StridelogUI/Loaders/HeatMapLoader.h"
#include "StridelogUI/Loaders/HistoryLoader.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace stridelog;

namespace {

const Calendar utc { TimeZone::utc() };
const Instant noon = *utc.date(DateComponents { .year = 2026, .month = 10, .day = 15, .hour = 12 });

// A fixed clock.
class Clock final : public TimeSource {
public:
    Instant now() const override { return noon; }
    Duration uptime() const override { return Duration(); }
};

// A year of days, each with a few hours on two displays.
std::shared_ptr<InMemoryStore> yearOfRows()
{
    auto store = std::make_shared<InMemoryStore>(*DayKey::fromString(u"2025-10-01"), utc);
    StoreDelta delta;
    std::mt19937 random(7);
    for (int day = 0; day < 380; ++day) {
        for (int hour : { 9, 11, 14, 16 }) {
            const Instant at = noon - double(day) * 86400.0 + double(hour - 12) * 3600.0;
            for (const char* display : { "uuid:A", "uuid:B" }) {
                HourBucket row;
                row.hour = LocalHour::containing(at, utc);
                row.display = DisplayKey(QString::fromLatin1(display));
                row.distanceM = double(random() % 400);
                row.clicks = ClickTotals { int64_t(random() % 90), 3, 1 };
                row.scrollM = double(random() % 20);
                row.scrollSessions = 2;
                delta.buckets.push_back(row);
            }
        }
    }
    store->applyNow(delta, ApplyReason::periodic);
    return store;
}

HeatGrid randomGrid(unsigned seed)
{
    std::mt19937 random(seed);
    HeatGrid grid;
    for (int i = 0; i < HeatGrid::cellCount; ++i)
        grid.add(i, std::uint16_t(random() % 500));
    return grid;
}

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
    loader.setConnected({ display });
    MainWindowState window(
        DeepLink::Tab::heatmap, HistoryPeriod::day, HistoryMetric::distance, HeatLayer::movement, HeatMapPeriod::today());
    QCoro::Task<void> load = loader.load(window);
    if (!load.isReady() || loader.read() != 1) {
        state.SkipWithError("the map did not load");
        return;
    }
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
    const HeatGrid grid = randomGrid(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(HeatMapImage::image(grid.cells(), HeatLayer::movement, false, ContrastLevel::normal,
            HeatMapImage::rasterWidth, HeatMapImage::rasterHeight));
}

void BM_HeatRasterCacheHit(benchmark::State& state)
{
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
    if (cache.computations() != 8)
        state.SkipWithError("the cache missed");
}

} // namespace

BENCHMARK(BM_HistoryYearLiveRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeatMapLiveOverlay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeatRender480x300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeatRasterCacheHit)->Unit(benchmark::kMicrosecond);
