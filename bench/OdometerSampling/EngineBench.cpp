// The engine's hot path: one full timer fire with four displays while the
// pointer moves, a click arrives and the mailbox holds a full backlog of
// 4096 scroll samples; and merging a fresh batch into a day's unsent delta.
// The tick runs on the engine's own thread; only its own run is timed, in
// that thread's CPU time.
#include "TestFakes/Sampling/FakeSources.h"
#include "TestFakes/Sampling/InMemoryStore.h"
#include "OdometerSampling/Engine/OdometerEngine.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "Platform/Async.h"
#include "Platform/TimeZone.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

using namespace stridelog;

namespace {

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "OdometerSamplingBench";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    return app;
}

std::vector<OdometerDisplay> fourDisplays()
{
    std::vector<OdometerDisplay> displays;
    for (int i = 0; i < 4; ++i) {
        const QString key = QStringLiteral("uuid:0000000%1-1E0B-4C7E-8E52-3E1D7B0C2A11").arg(i);
        displays.push_back(OdometerDisplay::withComputedScale(static_cast<std::uint32_t>(i + 1), DisplayKey(key),
            QStringLiteral("Display %1").arg(i), QRectF((i % 2) * 1920, (i / 2) * 1080, 1920, 1080),
            QSizeF(3840, 2160), QSizeF(600, 340), std::nullopt, false));
    }
    return displays;
}

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

QCoro::Task<void> startEngine(OdometerEngine* engine) { co_await engine->start(true); }

} // namespace

static void BM_EngineTickFourDisplaysFullMailbox(benchmark::State& state)
{
    application();
    auto clock = std::make_shared<FakeTime>(Instant::fromUnix(1773568800.0), Duration::seconds(1000));
    auto pointer = std::make_shared<FakePointer>(QPointF(100, 100));
    auto clicks = std::make_shared<FakeClickCounters>();
    auto scroll = std::make_shared<FakeScrollSource>();
    auto keys = std::make_shared<FakeKeySource>();
    auto permission = std::make_shared<FakePermission>(true, true, true);
    auto displays = std::make_shared<FakeDisplays>(fourDisplays());
    auto scheduler = std::make_shared<FakeTickScheduler>();
    auto store = std::make_shared<InMemoryStore>(*DayKey::fromString(u"2026-01-01"), Calendar(TimeZone::utc()));
    int64_t published = 0;
    OdometerEngine engine(EngineConfiguration::standard(), clock, Calendar(TimeZone::utc()), pointer, clicks, scroll,
        keys, permission, displays, scheduler, EngineStore(store),
        [&published](const LiveSnapshot&) { ++published; }, nullptr);
    {
        QCoro::Task<void> starting = async::call(engine, [&engine]() { return startEngine(&engine); });
        QCoro::waitFor(std::move(starting));
    }

    // The pointer walks across all four displays; each fire it moves 40 points.
    int step = 0;
    const auto prepare = [&]() {
        const double x = 200 + (step * 40) % 3400;
        const double y = (step / 85) % 2 == 0 ? 500 : 1600;
        pointer->set(QPointF(x, y));
        clicks->add(step % 3 == 0 ? 1 : 0, 0, 0);
        keys->keyDown(false);
        const std::shared_ptr<InputMailbox>& mailbox = engine.mailbox();
        for (int i = 0; i < InputMailbox::defaultScrollCapacity; ++i)
            mailbox->post(ScrollSample { clock->uptime(), 0, 3 + i % 5, i % 7 == 0, QPointF(x, y) });
        clock->advance(Duration::milliseconds(50));
        ++step;
    };
    const auto fire = [&]() {
        double seconds = 0;
        QMetaObject::invokeMethod(
            engine.executor(),
            [&]() {
                // The engine thread's own CPU time: on a shared machine wall
                // time also counts the moments the thread was not running.
                const double begin = threadSeconds();
                engine.handleTimer();
                seconds = threadSeconds() - begin;
            },
            Qt::BlockingQueuedConnection);
        return seconds;
    };
    for (int i = 0; i < 40; ++i) { // warm: rows, grids and buffers exist
        prepare();
        fire();
    }
    for (auto _ : state) {
        prepare();
        state.SetIterationTime(fire()); // a periodic save falls on every 600th fire
    }
    state.counters["published"] = static_cast<double>(published);
    QCoro::Task<void> stopping = async::call(engine, [&engine]() { return engine.settle(); });
    QCoro::waitFor(std::move(stopping));
}
BENCHMARK(BM_EngineTickFourDisplaysFullMailbox)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Merging one tick-sized batch (four displays' rows of one hour, their two
// grids, a sighting) into the unsent delta of a busy day (24 hours x four
// displays, key hours and grids).
static void BM_StoreDeltaMergeIntoBusyDay(benchmark::State& state)
{
    const Calendar calendar(TimeZone::utc());
    const DayKey day = *DayKey::fromString(u"2026-03-15");
    const std::vector<OdometerDisplay> displays = fourDisplays();
    StoreDelta unsent;
    for (int h = 0; h < 24; ++h) {
        const LocalHour hour = LocalHour::containing(Instant::fromUnix(1773532800.0 + h * 3600.0), calendar);
        for (const OdometerDisplay& display : displays)
            unsent.buckets.push_back(HourBucket { hour, display.key, InputDevice::any, 12.5, { 3, 1, 0 }, 2.0, 1 });
        unsent.keyHours.push_back(KeyHour { hour, 400 });
    }
    for (const OdometerDisplay& display : displays) {
        HeatGrid grid;
        grid.add(7, 3);
        unsent.heat[day][display.key][HeatLayer::movement] = grid;
        unsent.heat[day][display.key][HeatLayer::clicks] = grid;
        unsent.displays.push_back(display.sighting(day));
    }
    unsent.dayStats.push_back(DayStat { day, 4.5 });

    StoreDelta batch;
    const LocalHour last = LocalHour::containing(Instant::fromUnix(1773532800.0 + 23 * 3600.0), calendar);
    for (const OdometerDisplay& display : displays) {
        batch.buckets.push_back(HourBucket { last, display.key, InputDevice::any, 0.3, { 1, 0, 0 }, 0.1, 0 });
        HeatGrid grid;
        grid.add(9, 1);
        batch.heat[day][display.key][HeatLayer::movement] = grid;
        batch.heat[day][display.key][HeatLayer::clicks] = grid;
    }
    batch.keyHours.push_back(KeyHour { last, 12 });
    batch.dayStats.push_back(DayStat { day, 5.0 });
    batch.displays.push_back(displays.front().sighting(day));

    for (auto _ : state) {
        StoreDelta merged = unsent;
        merged.merge(batch);
        benchmark::DoNotOptimize(merged);
    }
}
BENCHMARK(BM_StoreDeltaMergeIntoBusyDay)->Unit(benchmark::kMicrosecond);

// The copy alone, so the merge's own cost can be read off the line above.
static void BM_StoreDeltaCopyOfBusyDay(benchmark::State& state)
{
    const Calendar calendar(TimeZone::utc());
    const DayKey day = *DayKey::fromString(u"2026-03-15");
    StoreDelta unsent;
    for (int h = 0; h < 24; ++h) {
        const LocalHour hour = LocalHour::containing(Instant::fromUnix(1773532800.0 + h * 3600.0), calendar);
        for (const OdometerDisplay& display : fourDisplays())
            unsent.buckets.push_back(HourBucket { hour, display.key, InputDevice::any, 12.5, { 3, 1, 0 }, 2.0, 1 });
    }
    for (const OdometerDisplay& display : fourDisplays()) {
        unsent.heat[day][display.key][HeatLayer::movement] = HeatGrid();
        unsent.heat[day][display.key][HeatLayer::clicks] = HeatGrid();
    }
    for (auto _ : state) {
        StoreDelta copy = unsent;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_StoreDeltaCopyOfBusyDay)->Unit(benchmark::kMicrosecond);
