// Applying a typical 30-second delta to a store that already holds a year of
// hourly rows: four hour buckets on two displays, two key hours, the main
// display's two heat grids and a day statistic, committed with a full sync.
// Reports the median and the 99th percentile of one apply as the engine makes
// it (hop onto the store's thread, transaction, commit, hop back).
#include "StoreBenchSupport.h"

#include "AppGroup/Files/FileSystem.h"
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

using namespace stridelog::bench;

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
    // Argument 0: a folder on a disk (the real cost, one disk sync per
    // commit; never a memory-backed temporary folder). 1: a memory-backed
    // folder, where the sync is free, which shows what the apply itself costs.
    const bool inMemoryFolder = state.range(0) == 1;
    if (inMemoryFolder && !QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    QString why;
    const QString disk = inMemoryFolder ? QStringLiteral("/dev/shm") : diskFolder(&why);
    if (disk.isEmpty()) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    QTemporaryDir dir(disk + QStringLiteral("/stridelog-bench-XXXXXX"));
    std::mt19937 random(7);
    constexpr int kDays = 365;

    auto store = makeStore(dir.path(), kDays);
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
        state.counters["p99_ms"] = milliseconds[milliseconds.size() * 99 / 100];
    }
}

} // namespace

BENCHMARK(BM_ApplyThirtySecondDeltaToAYearOfRows)
    ->ArgName("memoryFolder")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);
