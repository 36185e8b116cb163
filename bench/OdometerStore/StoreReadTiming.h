#pragma once
// The filled store the read benchmarks share (two years of hourly rows on two
// displays with key hours, heat grids and day statistics, made once per run)
// and the timing of a read as a caller sees it: wall and process processor
// time per call, medians reported as counters.
#include "StoreBenchSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <time.h>
#include <vector>

namespace stridelog::bench {

inline constexpr int kDays = 730;

inline DayKey dayAt(int day)
{
    return DayKey(Instant::fromUnix(kYearStart + day * 86400.0), calendar());
}

// One filled store for every read benchmark of the run.
inline OdometerStore& filledStore()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/stridelog-read-bench-XXXXXX"));
    static std::unique_ptr<OdometerStore> store = [] {
        application();
        // STRIDELOG_BENCH_KEEP=1 keeps the filled store to look at afterwards.
        dir.setAutoRemove(qEnvironmentVariableIntValue("STRIDELOG_BENCH_KEEP") == 0);
        auto filled = makeStore(dir.path(), kDays);
        std::mt19937 random(11);
        // A week per write keeps the fill short; the rows are the same.
        StoreDelta week;
        for (int day = 0; day < kDays; ++day) {
            week.merge(dayDelta(day, random));
            if (day % 7 == 6 || day == kDays - 1) {
                QCoro::waitFor(filled->apply(week, ApplyReason::flush));
                week = StoreDelta();
            }
        }
        return filled;
    }();
    return *store;
}

inline double processCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <class Read>
void timeRead(benchmark::State& state, Read read)
{
    OdometerStore& store = filledStore();
    QCoro::waitFor(read(store)); // warm the statement cache and the page cache
    // Wall time as the caller waits, and the processor time the whole
    // process spent on it (all threads), which a busy machine does not inflate.
    std::vector<double> milliseconds;
    std::vector<double> cpuMilliseconds;
    for (auto _ : state) {
        const double cpuStart = processCpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        auto result = QCoro::waitFor(read(store));
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpuMilliseconds.push_back(processCpuMilliseconds() - cpuStart);
        benchmark::DoNotOptimize(result);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::sort(cpuMilliseconds.begin(), cpuMilliseconds.end());
    if (!milliseconds.empty()) {
        state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
        state.counters["p90_ms"] = milliseconds[milliseconds.size() * 9 / 10];
        state.counters["median_cpu_ms"] = cpuMilliseconds[cpuMilliseconds.size() / 2];
    }
}

} // namespace stridelog::bench
