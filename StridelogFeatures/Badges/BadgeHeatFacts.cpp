#include "StridelogFeatures/Badges/BadgeHeatFacts.h"

#include "ActivityModel/HeatGrid/HeatGrid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace stridelog {

namespace {

constexpr double kGridCells = 48.0 * 30.0;
// Row-major index of (column, row): (0, 0), (47, 0), (0, 29), (47, 29).
constexpr std::array<size_t, 4> kCorners { 0, 47, 1392, 1439 };

} // namespace

const BadgeHeatFacts& BadgeHeatFacts::empty()
{
    static const BadgeHeatFacts facts;
    return facts;
}

double BadgeHeatFacts::coverage(const HeatGrid& grid)
{
    // Counted on every live snapshot for each display: four cells at a time.
    // The top bit of a 16-bit lane is set when its cell is not zero (the low
    // fifteen bits plus 0x7FFF carry into it, and never past it); the lanes'
    // bits add up in the lanes of `sums`, emptied before any could overflow.
    const auto cells = grid.cells();
    constexpr uint64_t low = 0x7FFF7FFF7FFF7FFFULL;
    constexpr uint64_t top = 0x8000800080008000ULL;
    const auto laneTotal = [](uint64_t sums) {
        return static_cast<size_t>((sums & 0xFFFF) + ((sums >> 16) & 0xFFFF) + ((sums >> 32) & 0xFFFF) + (sums >> 48));
    };
    size_t counted = 0;
    uint64_t sums = 0;
    size_t inSums = 0;
    size_t i = 0;
    for (; i + 4 <= cells.size(); i += 4) {
        uint64_t lanes = 0;
        std::memcpy(&lanes, cells.data() + i, sizeof lanes);
        sums += ((((lanes & low) + low) | lanes) & top) >> 15;
        if (++inSums == 0xFFFF) {
            counted += laneTotal(sums);
            sums = 0;
            inSums = 0;
        }
    }
    counted += laneTotal(sums);
    for (; i < cells.size(); ++i)
        counted += cells[i] != 0 ? 1 : 0;
    return static_cast<double>(counted) / kGridCells;
}

bool BadgeHeatFacts::hasAllCorners(const HeatGrid& grid)
{
    const auto cells = grid.cells();
    return std::all_of(kCorners.begin(), kCorners.end(),
        [&](size_t index) { return index < cells.size() && cells[index] != 0; });
}

} // namespace stridelog
