/*
 * Places heat-grid cells in named areas of a display. dockEdgeOf reduces two rectangles to one
 * edge, heatAreaOf combines such an edge with a cell, and the resulting area can be turned into a
 * text key.
 */
#include "StridelogFeatures/HeatMap/HeatArea.h"

#include "ActivityModel/Displays/Geometry.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"

#include <algorithm>
#include <cstdint>

namespace stridelog {

namespace {

// Half a point: frames that differ by less are rounding, not a dock.
constexpr double kDockTolerance = 0.5;

// 0, 1 or 2: which third of `count` cells `index` lies in.
int band(int index, int count)
{
    // Without this, index -20 of 48 would give -1 and read outside the table of areas.
    if (index < 0)
        return 0;
    // Of 48 cells, index 15 gives 0, 16 gives 1 and 47 gives 2; the cap holds 48 and above at 2.
    return int(std::min<int64_t>(3 * int64_t(index) / count, 2));
}

} // namespace

DockEdge dockEdgeOf(const QRectF& frame, const QRectF& visibleFrame)
{
    using namespace geometry;
    if (minX(visibleFrame) - minX(frame) > kDockTolerance)
        return DockEdge::left;
    if (maxX(frame) - maxX(visibleFrame) > kDockTolerance)
        return DockEdge::right;
    if (maxY(frame) - maxY(visibleFrame) > kDockTolerance)
        return DockEdge::bottom;
    return DockEdge::hidden;
}

HeatArea heatAreaOf(int column, int row, DockEdge dock)
{
    // Tested before the dock, so the top left corner is menuBar even with a dock on the left.
    if (row <= 0)
        return HeatArea::menuBar;
    switch (dock) {
    case DockEdge::left:
        if (column <= 0)
            return HeatArea::dock;
        break;
    case DockEdge::right:
        if (column >= HeatGrid::columns - 1)
            return HeatArea::dock;
        break;
    case DockEdge::bottom:
        if (row >= HeatGrid::rows - 1)
            return HeatArea::dock;
        break;
    case DockEdge::hidden:
        break;
    }
    static constexpr HeatArea nine[3][3] = {
        { HeatArea::upperLeft, HeatArea::upperCentre, HeatArea::upperRight },
        { HeatArea::left, HeatArea::centre, HeatArea::right },
        { HeatArea::lowerLeft, HeatArea::lowerCentre, HeatArea::lowerRight },
    };
    // Row 12 and column 40 give bands 1 and 2, which is right.
    return nine[band(row, HeatGrid::rows)][band(column, HeatGrid::columns)];
}

QString areaOfKey(HeatArea area)
{
    return QLatin1String("heatmap.areaOf.") + rawText(area);
}

QString areaThenKey(HeatArea area)
{
    return QLatin1String("heatmap.areaThen.") + rawText(area);
}

} // namespace stridelog
