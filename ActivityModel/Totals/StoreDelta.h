#pragma once
// What the engine hands the store in one write: hourly rows, key hours, the
// day's heat grids, day statistics and display sightings. The engine folds
// each batch into a pending delta with merge() and writes it with a reason.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "ActivityModel/Totals/HourRows.h"

#include <map>
#include <vector>

namespace stridelog {

// Heat grids of one day per display and layer; each grid holds the whole day
// so far, not an increment.
using DisplayHeat = std::map<DisplayKey, std::map<HeatLayer, HeatGrid>>;

// Copies heat grids into `into`. When both hold the same displays and layers
// the grids are assigned in place, reusing their memory; a plain assignment
// of the maps would build every inner map and grid anew. Snapshots copied on
// a steady tick then allocate nothing for their heat.
void assignHeat(DisplayHeat& into, const DisplayHeat& from);

struct StoreDelta {
    std::vector<HourBucket> buckets;
    std::vector<KeyHour> keyHours;
    std::map<DayKey, DisplayHeat> heat;
    std::vector<DayStat> dayStats;
    std::vector<DisplaySighting> displays;

    static const StoreDelta& empty();

    // Folds the other delta in. Rows keep their positions; new ones are
    // appended in the other's order. Buckets add by (hour start, display,
    // device), key hours by hour start, day statistics keep the larger
    // session, heat grids and sightings are replaced by the other's.
    void merge(const StoreDelta& other);
    StoreDelta merging(const StoreDelta& other) const;

    // Nothing worth writing: every row has zero counts and there is no heat
    // grid (even an all-zero one), day statistic or sighting.
    bool isEmpty() const;

    friend bool operator==(const StoreDelta&, const StoreDelta&) = default;
};

} // namespace stridelog
