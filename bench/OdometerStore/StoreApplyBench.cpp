// Applying a typical 30-second delta to a store that already holds a year of
// hourly rows: four hour buckets on two displays, two key hours, the main
// display's two heat grids and a day statistic, committed with a full sync.
// Reports the median time of one apply as the engine makes it (hop onto the
// store's thread, transaction, commit, hop back).
#include "OdometerStore/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "Platform/TimeZone.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <random>

using namespace stridelog;

namespace {

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "OdometerStoreBench";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    return app;
}

const Calendar& calendar()
{
    static const Calendar utc = Calendar::gregorian(TimeZone::utc());
    return utc;
}

// 2025-01-01T00:00:00Z
constexpr double kYearStart = 1735689600.0;
const QString kMain = QStringLiteral("uuid:9F2C1A44-1E0B-4C7E-8E52-3E1D7B0C2A11");
const QString kSecond = QStringLiteral("vms:1552-41010-16843009");

HourBucket makeBucket(const LocalHour& hour, const QString& display, double metres, int64_t clicks)
{
    HourBucket b;
    b.hour = hour;
    b.display = DisplayKey(display);
    b.distanceM = metres;
    b.clicks.left = clicks;
    b.clicks.right = clicks / 4;
    b.scrollM = metres / 10;
    b.scrollSessions = 1;
    return b;
}

HeatGrid busyGrid(std::mt19937& random)
{
    HeatGrid grid;
    std::uniform_int_distribution<int> cell(0, HeatGrid::cellCount - 1);
    for (int i = 0; i < 3000; ++i)
        grid.add(cell(random), 1);
    return grid;
}

// One day's rows as the engine would have written them over the day.
StoreDelta dayDelta(int day, std::mt19937& random)
{
    StoreDelta delta;
    const double dayStart = kYearStart + day * 86400.0;
    const DayKey key(Instant::fromUnix(dayStart), calendar());
    for (int hour = 0; hour < 24; ++hour) {
        const LocalHour local = LocalHour::containing(Instant::fromUnix(dayStart + hour * 3600.0), calendar());
        delta.buckets.push_back(makeBucket(local, kMain, 40.0 + hour, 300));
        delta.buckets.push_back(makeBucket(local, kSecond, 12.0 + hour, 90));
        KeyHour keys;
        keys.hour = local;
        keys.keyPresses = 1200;
        delta.keyHours.push_back(keys);
    }
    for (const QString& display : { kMain, kSecond }) {
        delta.heat[key][DisplayKey(display)][HeatLayer::movement] = busyGrid(random);
        delta.heat[key][DisplayKey(display)][HeatLayer::clicks] = busyGrid(random);
    }
    delta.dayStats = { DayStat { key, 3.5 } };
    return delta;
}

StoreDelta thirtySecondDelta(int lastDay, std::mt19937& random)
{
    StoreDelta delta;
    const double dayStart = kYearStart + lastDay * 86400.0;
    const DayKey key(Instant::fromUnix(dayStart), calendar());
    for (int hour : { 14, 15 }) {
        const LocalHour local = LocalHour::containing(Instant::fromUnix(dayStart + hour * 3600.0), calendar());
        delta.buckets.push_back(makeBucket(local, kMain, 1.25, 4));
        delta.buckets.push_back(makeBucket(local, kSecond, 0.5, 1));
        KeyHour keys;
        keys.hour = local;
        keys.keyPresses = 37;
        delta.keyHours.push_back(keys);
    }
    delta.heat[key][DisplayKey(kMain)][HeatLayer::movement] = busyGrid(random);
    delta.heat[key][DisplayKey(kMain)][HeatLayer::clicks] = busyGrid(random);
    delta.dayStats = { DayStat { key, 2.0 } };
    return delta;
}

void BM_ApplyThirtySecondDeltaToAYearOfRows(benchmark::State& state)
{
    application();
    // Argument 0: the temporary folder on this machine's disk (the real cost,
    // one disk sync per commit). 1: a memory-backed folder, where the sync is
    // free, which shows what the apply itself costs.
    const bool inMemoryFolder = state.range(0) == 1;
    if (inMemoryFolder && !QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    QTemporaryDir dir(inMemoryFolder ? QStringLiteral("/dev/shm/stridelog-bench-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/stridelog-bench-XXXXXX"));
    std::mt19937 random(7);
    constexpr int kDays = 365;

    OdometerStore::Configuration configuration;
    configuration.directory = dir.path();
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    configuration.time = std::make_shared<FakeTime>(Instant::fromUnix(kYearStart + kDays * 86400.0), Duration());
    configuration.calendar = calendar();
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    auto store = OdometerStore::create(std::move(configuration));
    // A flush write makes no backup, so the fill measures nothing but rows.
    for (int day = 0; day < kDays; ++day)
        QCoro::waitFor(store->apply(dayDelta(day, random), ApplyReason::flush));
    // The day's backup already exists, as it would after the day's first write.
    QCoro::waitFor(store->apply(thirtySecondDelta(kDays - 1, random), ApplyReason::periodic));

    std::vector<double> milliseconds;
    for (auto _ : state) {
        state.PauseTiming();
        const StoreDelta delta = thirtySecondDelta(kDays - 1, random);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        QCoro::waitFor(store->apply(delta, ApplyReason::periodic));
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    if (!milliseconds.empty()) {
        state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
        state.counters["p90_ms"] = milliseconds[milliseconds.size() * 9 / 10];
    }
}

} // namespace

BENCHMARK(BM_ApplyThirtySecondDeltaToAYearOfRows)
    ->ArgName("memoryFolder")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);
