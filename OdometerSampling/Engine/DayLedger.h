#pragma once
// The engine's running picture of the current local day: the day's totals as
// stored, what this run counted on top, the hourly breakdown, and the heat
// grids per display with the bookkeeping that decides when a grid may be
// saved. A display's grids are handed out for saving only after its stored
// grids were merged in, so a save never overwrites a stored grid with this
// run's partial counts alone.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/DayBreakdown.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Totals/StoreDelta.h"
#include "ActivityModel/Totals/Totals.h"

#include <map>
#include <set>
#include <vector>

namespace stridelog {

// The same shape the store delta carries its grids in.
using DisplayGrids = DisplayHeat;

struct DayLedger {
    DayKey day;
    Totals base; // as stored when seeded, plus what was then on its way to the store
    Totals counted; // counted by this run on top of base
    DayBreakdown hours;
    DisplayGrids grids;
    std::set<DisplayKey> loaded; // stored grids merged in
    std::set<DisplayKey> loading; // stored grids being read
    std::set<DisplayKey> dirty; // changed since last handed out for saving

    explicit DayLedger(DayKey day)
        : day(day)
        , hours(DayBreakdown::empty(std::move(day)))
    {
    }

    // A count of 0 changes nothing; cells outside the grid are ignored and a
    // cell sticks at 65535.
    void addHeat(HeatLayer layer, const DisplayKey& display, int cell, std::uint16_t count);
    // The grids of displays that are dirty and loaded; displays not yet
    // loaded stay dirty.
    DisplayGrids takeDirtyGrids();
    // Merges stored grids into memory for displays not loaded yet; a late
    // answer for a loaded display changes nothing.
    void adoptStoredGrids(const DisplayGrids& stored, const std::set<DisplayKey>& displays);

    // Folds rows into a breakdown with the day's longest matching session.
    static void merge(const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keyHours,
        const std::vector<DayStat>& dayStats, const DayKey& day, DayBreakdown& into);

    friend bool operator==(const DayLedger&, const DayLedger&) = default;
};

} // namespace stridelog
