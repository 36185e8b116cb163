// What the window root pays per live snapshot for its sidebar: the values
// built from the snapshot (four formatted distances or counts), and the
// comparison by which the list skips a model equal to the one it shows.
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <benchmark/benchmark.h>

using namespace stridelog;

namespace {

void SidebarModelPerSnapshot(benchmark::State& state)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const std::optional<LiveSnapshot> snapshot = fixtures.live.typical;
    for (auto _ : state) {
        WindowSidebarModel model(snapshot, fixtures.units, fixtures.locale, FeedbackAvailability::ready, 3,
            FeedbackBadge::label(3));
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(SidebarModelPerSnapshot);

void SidebarModelUnchanged(benchmark::State& state)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const std::optional<LiveSnapshot> snapshot = fixtures.live.typical;
    const WindowSidebarModel shown(snapshot, fixtures.units, fixtures.locale, FeedbackAvailability::ready, 3,
        FeedbackBadge::label(3));
    const WindowSidebarModel next = shown;
    for (auto _ : state)
        benchmark::DoNotOptimize(next == shown);
}
BENCHMARK(SidebarModelUnchanged);

} // namespace
