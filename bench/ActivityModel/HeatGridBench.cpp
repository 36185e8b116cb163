// Heat grids are encoded on every store write (per display and layer) and
// decoded for every heat-map row a screen loads.
#include "ActivityModel/HeatGrid/HeatGrid.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace stridelog;

namespace {

// Every cell set, with the smooth hills and sparse spikes of a real day.
HeatGrid fullGrid()
{
    HeatGrid grid;
    std::uint32_t state = 12345;
    for (int row = 0; row < HeatGrid::rows; ++row) {
        for (int column = 0; column < HeatGrid::columns; ++column) {
            state = state * 1664525u + 1013904223u;
            const int hill = (column - 24) * (column - 24) + (row - 15) * (row - 15);
            const auto count = static_cast<std::uint16_t>(1 + 4000 / (1 + hill) + (state >> 24));
            grid.add(HeatGrid::index(column, row), count);
        }
    }
    return grid;
}

void BM_HeatGridEncode(benchmark::State& state)
{
    const HeatGrid grid = fullGrid();
    for (auto _ : state) {
        QByteArray blob = HeatGridCodec::encode(grid);
        benchmark::DoNotOptimize(blob);
    }
}
BENCHMARK(BM_HeatGridEncode);

void BM_HeatGridDecode(benchmark::State& state)
{
    const QByteArray blob = HeatGridCodec::encode(fullGrid());
    state.counters["blobBytes"] = static_cast<double>(blob.size());
    for (auto _ : state) {
        HeatGrid grid = HeatGridCodec::decode(blob);
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_HeatGridDecode);

// The figure with a target: encode and decode of one full 48 x 30 grid.
void BM_HeatGridEncodeDecode(benchmark::State& state)
{
    const HeatGrid grid = fullGrid();
    for (auto _ : state) {
        HeatGrid back = HeatGridCodec::decode(HeatGridCodec::encode(grid));
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_HeatGridEncodeDecode);

} // namespace
