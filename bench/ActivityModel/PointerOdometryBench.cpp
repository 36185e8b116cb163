// The odometry step runs for every pointer sample on the engine's tick.
#include "ActivityModel/Displays/PointerOdometry.h"

#include <benchmark/benchmark.h>

using namespace stridelog;

namespace {

DisplayMap twoDisplays()
{
    const auto make = [](std::uint32_t id, const char* uuid, QRectF bounds, QSizeF mm) {
        return OdometerDisplay::withComputedScale(id, DisplayKey::uuid(QString::fromLatin1(uuid)),
            QString::fromLatin1(uuid), bounds, bounds.size() * 2, mm, std::nullopt, false);
    };
    return DisplayMap({ make(1, "laptop", { 0, 0, 1512, 982 }, { 302, 196 }),
        make(2, "monitor", { 1512, 0, 2560, 1440 }, { 597, 336 }) });
}

// One pointer move that crosses from one display to the other: the clipped path.
void BM_OdometryStepAcrossTwoDisplays(benchmark::State& state)
{
    const DisplayMap map = twoDisplays();
    QPointF from(1400, 500);
    QPointF to(1600, 520);
    for (auto _ : state) {
        benchmark::DoNotOptimize(from);
        benchmark::DoNotOptimize(to);
        Odometry::StepOutcome outcome = Odometry::distance(from, to, map);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_OdometryStepAcrossTwoDisplays);

// The common case: a move within one display of a two-display map.
void BM_OdometryStepWithinOneDisplay(benchmark::State& state)
{
    const DisplayMap map = twoDisplays();
    QPointF from(2000, 500);
    QPointF to(2012, 509);
    for (auto _ : state) {
        benchmark::DoNotOptimize(from);
        benchmark::DoNotOptimize(to);
        Odometry::StepOutcome outcome = Odometry::distance(from, to, map);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_OdometryStepWithinOneDisplay);

// What the engine calls per sample: the tracker over a two-display map.
void BM_PointerTrackerRecordAcrossTwoDisplays(benchmark::State& state)
{
    const DisplayMap map = twoDisplays();
    PointerTracker tracker;
    bool right = false;
    for (auto _ : state) {
        right = !right;
        Odometry::StepOutcome outcome = tracker.record(QPointF(right ? 1600 : 1400, 500), map);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_PointerTrackerRecordAcrossTwoDisplays);

} // namespace
