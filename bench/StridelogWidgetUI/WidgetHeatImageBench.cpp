// The large widget's heat picture at the preview's pixel sizes: the 167 x 100
// (and a 1.6 display's 160 x 100) point screen at 1x, 2x and 3x. It is made
// on every paint of the large widget.
#include "StridelogWidgetUI/Heat/WidgetHeatImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint16_t> busyGrid()
{
    std::vector<uint16_t> grid(1440);
    uint32_t seed = 12345;
    for (uint16_t& cell : grid) {
        seed = seed * 1664525u + 1013904223u;
        cell = uint16_t((seed >> 16) % 400);
    }
    return grid;
}

void pixels(benchmark::State& state)
{
    const std::vector<uint16_t> grid = busyGrid();
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    for (auto _ : state) {
        auto buffer = stridelog::WidgetHeatImage::pixels(grid, width, height, stridelog::WidgetHeatImage::Tone::dark());
        benchmark::DoNotOptimize(buffer);
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}

BENCHMARK(pixels)->Args({ 167, 84 })->Args({ 160, 100 })->Args({ 334, 200 })->Args({ 320, 200 })->Args({ 501, 300 })
    ->Unit(benchmark::kMicrosecond);

} // namespace
