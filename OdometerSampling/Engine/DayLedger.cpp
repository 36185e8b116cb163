/*
 * Heat gathers in memory and marks its display dirty, adoptStoredGrids folds in what the store
 * held and marks the display loaded, and takeDirtyGrids copies out displays that are both. The row
 * merge stands apart and touches only the breakdown passed in.
 */
#include "OdometerSampling/Engine/DayLedger.h"

#include <optional>

namespace stridelog {

void DayLedger::addHeat(HeatLayer layer, const DisplayKey& display, int cell, std::uint16_t count)
{
    // Checked before the lookup, since operator[] would create a grid and the display would turn
    // dirty for nothing.
    if (count == 0)
        return;
    grids[display][layer].add(cell, count);
    dirty.insert(display);
}

DisplayGrids DayLedger::takeDirtyGrids()
{
    DisplayGrids result;
    for (auto it = dirty.begin(); it != dirty.end();) {
        if (!loaded.contains(*it)) {
            ++it;
            continue;
        }
        const auto found = grids.find(*it);
        if (found != grids.end() && !found->second.empty())
            result.emplace(found->first, found->second);
        // The mark goes but the grids stay, so the next handout carries the whole counts again,
        // not an increment.
        it = dirty.erase(it);
    }
    return result;
}

void DayLedger::adoptStoredGrids(const DisplayGrids& stored, const std::set<DisplayKey>& displays)
{
    for (const DisplayKey& display : displays) {
        // Merging twice would double the stored part: stored 5 and counted 2 make 7, a second pass
        // 12.
        if (loaded.contains(display))
            continue;
        const auto storedDisplay = stored.find(display);
        for (const HeatLayer layer : kAllHeatLayers) {
            const HeatGrid* storedGrid = nullptr;
            if (storedDisplay != stored.end()) {
                const auto g = storedDisplay->second.find(layer);
                if (g != storedDisplay->second.end())
                    storedGrid = &g->second;
            }
            HeatGrid* memoryGrid = nullptr;
            const auto memoryDisplay = grids.find(display);
            if (memoryDisplay != grids.end()) {
                const auto g = memoryDisplay->second.find(layer);
                if (g != memoryDisplay->second.end())
                    memoryGrid = &g->second;
            }
            if (!storedGrid)
                continue; // in-memory grid (if any) stays as it is
            if (!memoryGrid) {
                grids[display][layer] = *storedGrid;
                continue;
            }
            HeatGrid merged = *storedGrid;
            merged.merge(*memoryGrid);
            *memoryGrid = std::move(merged);
        }
        // Reached even when the store held nothing for the display, which frees its in-memory
        // grids for saving.
        loaded.insert(display);
        loading.erase(display);
    }
}

void DayLedger::merge(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keyHours,
    const std::vector<DayStat>& dayStats, const DayKey& day, DayBreakdown& into)
{
    // Stays absent when no row matches the day, so no session differs from one of length 0.
    std::optional<double> longest;
    for (const DayStat& stat : dayStats) {
        if (stat.day == day && (!longest || stat.longestScrollSessionM > *longest))
            longest = stat.longestScrollSessionM;
    }
    into.add(buckets, keyHours, longest);
}

} // namespace stridelog
