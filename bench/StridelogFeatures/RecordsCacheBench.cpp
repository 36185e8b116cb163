// The personal records as the History and Lifetime loads get them through the
// records cache, over the same filled store as the store's own read
// benchmarks (two years of hourly rows on two displays): a warm cache answers
// from memory; a cold one (invalidated before every call) reads the store.
// Each call is timed as a caller sees it (including the blocking wait of the
// benchmark); the warm cache is also timed from inside a coroutine, without
// the wait.
#include "../OdometerStore/StoreReadTiming.h"

#include "StridelogFeatures/History/RecordsCache.h"

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace stridelog;
using namespace stridelog::bench;

namespace {

// A cache over the filled store, which outlives it.
RecordsCache& cache()
{
    static RecordsCache cache(std::shared_ptr<StoreReading>(std::shared_ptr<void>(), &filledStore()));
    return cache;
}

void BM_RecordsCacheWarm(benchmark::State& state)
{
    timeRead(state, [](OdometerStore&) { return cache().records(); });
}

void BM_RecordsCacheCold(benchmark::State& state)
{
    timeRead(state, [](OdometerStore&) {
        cache().invalidate();
        return cache().records();
    });
}

constexpr int kCallsPerRun = 1000;

QCoro::Task<int64_t> awaitWarm(RecordsCache& warm)
{
    int64_t days = 0;
    for (int i = 0; i < kCallsPerRun; ++i) {
        const Records records = co_await warm.records();
        days += records.longestDay ? 1 : 0;
    }
    co_return days;
}

void BM_RecordsCacheWarmAwaited(benchmark::State& state)
{
    RecordsCache& warm = cache();
    QCoro::waitFor(warm.records());
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(awaitWarm(warm)));
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

} // namespace

BENCHMARK(BM_RecordsCacheWarm)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_RecordsCacheWarmAwaited)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordsCacheCold)->Unit(benchmark::kMillisecond)->Iterations(200);
