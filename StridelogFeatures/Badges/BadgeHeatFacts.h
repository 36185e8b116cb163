#pragma once
// Heat-map facts some badges are judged on: the share of a day's screen the
// pointer covered, the share over the last 30 days and whether all four
// corners were clicked within a week. Gathered by the badge tracker from the
// stored grids, folded into the badge ledger. A plain value.
#include "ActivityModel/Calendar/CalendarKeys.h"

#include <map>

namespace stridelog {

class HeatGrid;

struct BadgeHeatFacts {
    std::map<DayKey, double> coverByDay; // share 0...1 of each day's grid
    double cover30d = 0; // share 0...1 over the last 30 days
    bool cornersHit7d = false; // the four corner cells within the last 7 days

    // No days, a 30-day cover of 0, no corners; made once.
    static const BadgeHeatFacts& empty();

    // Cells with a count over the fixed 1440 cells of a grid.
    static double coverage(const HeatGrid& grid);
    // The top-left, top-right, bottom-left and bottom-right cells all count.
    static bool hasAllCorners(const HeatGrid& grid);

    friend bool operator==(const BadgeHeatFacts&, const BadgeHeatFacts&) = default;
};

} // namespace stridelog
