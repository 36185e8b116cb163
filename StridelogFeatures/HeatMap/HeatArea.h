#pragma once
// Where on a display a heat-map cell lies: the screen edge the desktop's dock
// or panel takes on that display, and the eleven named areas a cell of the
// 48 x 30 heat grid falls into (nine areas in three bands each way, the dock
// strip and the top row, where the menu bar or top panel sits), with the text
// keys that name an area in the heat map's sentences. Pure; any thread.
#include "ActivityModel/Coding/RawValue.h"

#include <QRectF>
#include <QString>

#include <array>

namespace stridelog {

// The edge a dock or panel occupies on one display. The top edge is never a
// dock: the strip there belongs to the menu bar (a top panel on Linux).
enum class DockEdge { bottom, left, right, hidden };

template <> struct RawValues<DockEdge> {
    static constexpr std::array<std::pair<DockEdge, const char*>, 4> table { {
        { DockEdge::bottom, "bottom" },
        { DockEdge::left, "left" },
        { DockEdge::right, "right" },
        { DockEdge::hidden, "hidden" },
    } };
};

// The dock edge of a display from its whole frame and the part of it left to
// windows (Qt's global screen coordinates, y growing downwards: what
// QScreen::geometry() and QScreen::availableGeometry() give). Tested in this
// order, each needing more than half a point: left (the usable part starts
// right of the frame), right, bottom (the usable part ends above the frame's
// bottom); otherwise hidden. Rectangles of any orientation are normalised.
DockEdge dockEdgeOf(const QRectF& frame, const QRectF& visibleFrame);

// Declaration order is the tie-break order of the area ranking.
enum class HeatArea {
    upperLeft,
    upperCentre,
    upperRight,
    left,
    centre,
    right,
    lowerLeft,
    lowerCentre,
    lowerRight,
    dock,
    menuBar,
};

template <> struct RawValues<HeatArea> {
    static constexpr std::array<std::pair<HeatArea, const char*>, 11> table { {
        { HeatArea::upperLeft, "upperLeft" },
        { HeatArea::upperCentre, "upperCentre" },
        { HeatArea::upperRight, "upperRight" },
        { HeatArea::left, "left" },
        { HeatArea::centre, "centre" },
        { HeatArea::right, "right" },
        { HeatArea::lowerLeft, "lowerLeft" },
        { HeatArea::lowerCentre, "lowerCentre" },
        { HeatArea::lowerRight, "lowerRight" },
        { HeatArea::dock, "dock" },
        { HeatArea::menuBar, "menuBar" },
    } };
};

inline constexpr int kHeatAreaCount = int(RawValues<HeatArea>::table.size());

// The area of a grid cell (column 0-47 from the left, row 0-29 from the top):
// row 0 (or less) is the menu bar; then the dock's strip of one column or row
// along its edge; else rows 1-9 / 10-19 / 20-29 and columns 0-15 / 16-31 /
// 32-47 pick one of the nine areas. Cells outside the grid fall into the
// nearest band.
HeatArea heatAreaOf(int column, int row, DockEdge dock);

// "heatmap.areaOf.<raw value>": the lead area of the summary sentence
// ("upper left" in "Busiest area: upper left of …").
QString areaOfKey(HeatArea area);
// "heatmap.areaThen.<raw value>": each following area ("the upper left").
QString areaThenKey(HeatArea area);

} // namespace stridelog
