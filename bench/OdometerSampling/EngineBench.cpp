// The engine's hot path, one full timer fire with four displays while the
// pointer moves: the typical tick (a click now and then, a handful of wheel
// steps) and the worst one (the mailbox's whole backlog of 4096 scroll samples,
// each at its own place and time, crossing displays and closing sessions);
// and merging a fresh batch into a day's unsent delta. The tick runs on the
// engine's own thread; only its own run is timed, in that thread's CPU time.
// Each tick is timed on its own: the counters give the median and the 99th
// percentile per tick, not a mean over a run.
#include "OdometerSampling/InMemory/FakeSources.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "OdometerSampling/Engine/OdometerEngine.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "Platform/Async.h"
#include "Platform/TimeZone.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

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

// A started engine over fakes, four displays side by side in two rows.
struct EngineRig {
    std::shared_ptr<FakeTime> clock
        = std::make_shared<FakeTime>(Instant::fromUnix(1773568800.0), Duration::seconds(1000));
    std::shared_ptr<FakePointer> pointer = std::make_shared<FakePointer>(QPointF(100, 100));
    std::shared_ptr<FakeClickCounters> clicks = std::make_shared<FakeClickCounters>();
    std::shared_ptr<FakeKeySource> keys = std::make_shared<FakeKeySource>();
    int64_t published = 0;
    OdometerEngine engine;
    int step = 0;

    EngineRig()
        : engine(EngineConfiguration::standard(), clock, Calendar(TimeZone::utc()), pointer, clicks,
            std::make_shared<FakeScrollSource>(), keys, std::make_shared<FakePermission>(true, true, true),
            std::make_shared<FakeDisplays>(fourDisplays()), std::make_shared<FakeTickScheduler>(),
            EngineStore(std::make_shared<InMemoryStore>(*DayKey::fromString(u"2026-01-01"), Calendar(TimeZone::utc()))),
            [this](const LiveSnapshot&) { ++published; }, nullptr)
    {
        application();
        QCoro::Task<void> starting = async::call(engine, [this]() { return startEngine(&engine); });
        QCoro::waitFor(std::move(starting));
    }
    ~EngineRig()
    {
        QCoro::Task<void> stopping = async::call(engine, [this]() { return engine.settle(); });
        QCoro::waitFor(std::move(stopping));
    }

    // The pointer walks across all four displays, 40 points a fire; a click
    // every third fire, a key press every fire.
    QPointF movePointer()
    {
        const double x = 200 + (step * 40) % 3400;
        const double y = (step / 85) % 2 == 0 ? 500 : 1600;
        pointer->set(QPointF(x, y));
        clicks->add(step % 3 == 0 ? 1 : 0, 0, 0);
        keys->keyDown(false);
        return QPointF(x, y);
    }
    void advance()
    {
        clock->advance(Duration::milliseconds(50));
        ++step;
    }
    // One timer fire, timed in the engine thread's own CPU time: on a shared
    // machine wall time also counts the moments the thread was not running.
    double fire()
    {
        double seconds = 0;
        QMetaObject::invokeMethod(
            engine.executor(),
            [&]() {
                const double begin = threadSeconds();
                engine.handleTimer();
                seconds = threadSeconds() - begin;
            },
            Qt::BlockingQueuedConnection);
        return seconds;
    }
};

// Runs `prepare` then one fire per iteration; reports each fire's median and
// 99th percentile in microseconds.
template <class Prepare>
void timeTicks(benchmark::State& state, EngineRig& rig, Prepare prepare)
{
    for (int i = 0; i < 40; ++i) { // warm: rows, grids and buffers exist
        prepare();
        rig.fire();
    }
    std::vector<double> ticks;
    for (auto _ : state) {
        prepare();
        const double seconds = rig.fire(); // a periodic save falls on every 600th fire
        state.SetIterationTime(seconds);
        ticks.push_back(seconds * 1e6);
    }
    std::sort(ticks.begin(), ticks.end());
    if (!ticks.empty()) {
        state.counters["median_us"] = ticks[ticks.size() / 2];
        state.counters["p99_us"] = ticks[ticks.size() * 99 / 100];
    }
    state.counters["published"] = static_cast<double>(rig.published);
}

} // namespace

// What a fire costs while someone works: the pointer moves, now and then a
// click, and the few wheel steps of 50 ms (four, each at the pointer).
static void BM_EngineTickTypical(benchmark::State& state)
{
    EngineRig rig;
    timeTicks(state, rig, [&]() {
        const QPointF at = rig.movePointer();
        for (int i = 0; i < 4; ++i)
            rig.engine.mailbox()->post(ScrollSample { rig.clock->uptime() + Duration::milliseconds(12 * i), 0,
                i % 2 ? 40 : -40, false, at });
        rig.advance();
    });
}
BENCHMARK(BM_EngineTickTypical)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(6000);

// The worst backlog: 4096 samples, each at its own place (a spiral that
// crosses all four displays) and time (1 ms apart, with a gap longer than a
// session's every 1000 samples, so sessions close inside the backlog).
static void BM_EngineTickWorstBacklog(benchmark::State& state)
{
    EngineRig rig;
    timeTicks(state, rig, [&]() {
        const QPointF at = rig.movePointer();
        const std::shared_ptr<InputMailbox>& mailbox = rig.engine.mailbox();
        Duration when = rig.clock->uptime();
        for (int i = 0; i < InputMailbox::defaultScrollCapacity; ++i) {
            when = when + (i % 1000 == 999 ? Duration::seconds(3) : Duration::milliseconds(1));
            const double x = std::fmod(at.x() + i * 7.0, 3840.0);
            const double y = std::fmod(at.y() + i * 3.0, 2160.0);
            mailbox->post(ScrollSample { when, i % 5 == 0 ? 3 : 0, 3 + i % 5, i % 7 == 0, QPointF(x, y) });
        }
        rig.clock->advance(when - rig.clock->uptime());
        rig.advance();
    });
}
BENCHMARK(BM_EngineTickWorstBacklog)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1500);

// The old worst case for comparison: the whole backlog at one place and time.
static void BM_EngineTickFourDisplaysFullMailbox(benchmark::State& state)
{
    EngineRig rig;
    timeTicks(state, rig, [&]() {
        const QPointF at = rig.movePointer();
        const std::shared_ptr<InputMailbox>& mailbox = rig.engine.mailbox();
        for (int i = 0; i < InputMailbox::defaultScrollCapacity; ++i)
            mailbox->post(ScrollSample { rig.clock->uptime(), 0, 3 + i % 5, i % 7 == 0, at });
        rig.advance();
    });
}
BENCHMARK(BM_EngineTickFourDisplaysFullMailbox)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1500);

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
