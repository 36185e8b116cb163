#pragma once
// What the Heat Map screen shows: the heat grid of one display for one period
// and layer with its three busiest named areas (HeatMapModel), and the
// screen's whole model: the displays offered, the one picked, its map, the
// chosen day written out and the dock edge the areas were named with
// (HeatMapScreenModel). Both are plain values built by pure functions or by
// loads that await the store's reads one after another; between loads the
// screen model takes today's grid from the live snapshot without a store
// read. Any thread (the loads run in the calling task).
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "ActivityModel/Totals/StoreDelta.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/HeatMap/HeatArea.h"
#include "StridelogFeatures/HeatMap/HeatDisplayOption.h"
#include "StridelogFeatures/HeatMap/HeatMapPeriod.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class StoreReading;
struct DisplayRecord;
struct OdometerDisplay;

struct HeatMapModel {
    // How many days back a display that is not attached stays pickable.
    static constexpr int64_t displayHistoryDays = 90;
    // How many areas the ranking names.
    static constexpr int topAreaCount = 3;

    HeatMapPeriod period = HeatMapPeriod::today();
    HeatLayer layer = HeatLayer::movement;
    std::optional<HeatGrid> grid; // absent: the store holds none for the period
    std::vector<HeatArea> topAreas; // busiest first, at most 3
    bool isEmpty = true; // no grid, or every cell 0
    // Stored grids of the period that could not be decoded and are left out
    // of `grid` (the screen says so).
    int64_t unreadableGrids = 0;

    // The map of a grid; the areas are named with the dock's strip. `today`
    // does not change the map (a period's days are read before).
    HeatMapModel(HeatMapPeriod period, HeatLayer layer, std::optional<HeatGrid> grid, const DayKey& today,
        DockEdge dock);

    // The areas with any count, by their summed counts, largest first; equal
    // sums keep the areas' declaration order. At most 3; none for an all-zero
    // grid.
    static std::vector<HeatArea> topAreasOf(const HeatGrid& grid, DockEdge dock);

    // The stored grid of the period: one day's grid, or the cell-wise sum of
    // the days of a rolling period. A store error is passed on.
    static QCoro::Task<HeatMapModel> load(StoreReading& store, DisplayKey display, HeatMapPeriod period,
        HeatLayer layer, DayKey today, Calendar calendar, DockEdge dock);

    // The displays to offer from stored records: those seen within the last
    // 90 days or attached now, the first record of a key only, attached ones
    // first, each group in the records' order.
    static std::vector<HeatDisplayOption> displayOptions(const std::vector<DisplayRecord>& records,
        const std::vector<DisplayKey>& connected, const DayKey& today, const Calendar& calendar);

    friend bool operator==(const HeatMapModel&, const HeatMapModel&) = default;
};

// Today's live grids per display and layer (LiveSnapshot::heat).
using LiveHeatGrids = DisplayHeat;

struct HeatMapScreenModel {
    // Up to this many displays are offered as segments, more in a menu.
    static constexpr int segmentedDisplayLimit = 3;

    std::vector<HeatDisplayOption> displays; // attached ones first
    std::optional<HeatDisplayOption> selected; // absent only when displays is empty
    HeatMapModel map;
    std::optional<QString> chosenDayText; // present only for a chosen day
    DockEdge dock = DockEdge::bottom;

    // The placeholder shown before the first load (equal to empty()).
    HeatMapScreenModel();
    // Selects the first display whose key is `selected`, else the first
    // display, else none; stores everything else as given.
    HeatMapScreenModel(std::vector<HeatDisplayOption> displays, const std::optional<DisplayKey>& selected,
        HeatMapModel map, std::optional<QString> chosenDayText, DockEdge dock);

    // No displays, no selection, today's movement map without a grid, no
    // chosen-day text, dock at the bottom. Made once.
    static const HeatMapScreenModel& empty();

    bool showsSegmentedDisplayPicker() const { return displays.size() <= size_t(segmentedDisplayLimit); }
    HeatPeriodChoice periodChoice() const { return heatPeriodChoice(map.period); }

    struct SummaryAreas {
        HeatArea lead;
        std::vector<HeatArea> then; // 0 to 2 areas
        bool operator==(const SummaryAreas&) const = default;
    };
    // The busiest area and the ones after it; absent when the map names none.
    std::optional<SummaryAreas> summaryAreas() const;

    // displayOptions() of the records and the attached displays' keys, then
    // every attached display the records lack, attached ones first.
    static std::vector<HeatDisplayOption> options(const std::vector<DisplayRecord>& records,
        const std::vector<OdometerDisplay>& connected, const DayKey& today, const Calendar& calendar);

    // A chosen day written out with weekday, month and day in the locale's
    // order ("Tuesday, March 3"), in the calendar's zone; absent for the other
    // periods and for a key that forms no date.
    static std::optional<QString> chosenDayTextFor(
        const HeatMapPeriod& period, const Calendar& calendar, const Locale& locale);

    // Reads the displays seen within 90 days, picks the display, and takes its
    // grid: the live grid for the period `today` when the snapshot has one for
    // the display and layer, else the stored grid of the period (none is read
    // without a display). A failing read ends the load with its error.
    static QCoro::Task<HeatMapScreenModel> load(StoreReading& store, std::vector<OdometerDisplay> connected,
        std::optional<DisplayKey> selected, HeatMapPeriod period, HeatLayer layer, DayKey today,
        Calendar calendar, Locale locale, DockEdge dock, LiveHeatGrids liveGrids);

    // The model with today's map replaced by the live grid of the selected
    // display and layer; unchanged for another period, without a selection or
    // a live grid, or when the live grid equals the shown one. `today` does
    // not change the result: the period `today` always means the live day.
    HeatMapScreenModel showingLive(const LiveHeatGrids& liveGrids, const DayKey& today) const;

    friend bool operator==(const HeatMapScreenModel&, const HeatMapScreenModel&) = default;
};

} // namespace stridelog
