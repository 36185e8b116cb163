#include "StridelogFeatures/Badges/BadgeHeatFacts.h"

#include "ActivityModel/HeatGrid/HeatGrid.h"

#include <algorithm>
#include <array>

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
    const auto cells = grid.cells();
    const auto counted = std::count_if(cells.begin(), cells.end(), [](uint16_t cell) { return cell != 0; });
    return static_cast<double>(counted) / kGridCells;
}

bool BadgeHeatFacts::hasAllCorners(const HeatGrid& grid)
{
    const auto cells = grid.cells();
    return std::all_of(kCorners.begin(), kCorners.end(),
        [&](size_t index) { return index < cells.size() && cells[index] != 0; });
}

} // namespace stridelog
