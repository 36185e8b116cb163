// The tick adds into hour rows through an index: the cost must not grow with
// the number of rows already held.
#include "OdometerSampling/Engine/HourAccumulator.h"

#include <benchmark/benchmark.h>

using namespace stridelog;

static void BM_HourAccumulatorAdd(benchmark::State& state)
{
    const DayKey day = *DayKey::fromString(u"2026-12-16");
    const DisplayKey display(QStringLiteral("geo:1920x1080"));
    HourAccumulator acc;
    // Rows already held: one per hour on distinct displays.
    for (int64_t i = 0; i < state.range(0); ++i)
        acc.addDistance(1.0, LocalHour(Instant(3600.0 * static_cast<double>(i)), 0, day, i % 24),
            DisplayKey(QStringLiteral("geo:%1x1").arg(i)));
    const LocalHour hour(Instant(-3600.0), 0, day, 23);
    acc.addDistance(0.001, hour, display);
    for (auto _ : state) {
        acc.addDistance(0.001, hour, display);
        acc.addClicks({ 1, 0, 0 }, hour, display);
    }
    benchmark::DoNotOptimize(acc.buckets().data());
}
BENCHMARK(BM_HourAccumulatorAdd)->Arg(1)->Arg(100)->Arg(10000);
