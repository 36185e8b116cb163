/*
 * Decides from rectangles whether the tray item can be seen. hiddenBand turns the gap between two
 * covered areas into an AuxiliaryArea, the type visibility takes in its list of areas. visibility
 * first sorts out frames that say nothing, then tests the screen and last the areas; the order of
 * its checks decides between unknown and hidden.
 */
#include "StridelogUI/MenuBar/StatusItemGeometry.h"

#include <algorithm>
#include <cmath>

namespace stridelog::StatusItemGeometry {

namespace {

// Edges are read from origin and size, so that the rectangle means the same
// with y upwards as with y downwards.
double minX(const QRectF& r) { return std::min(r.x(), r.x() + r.width()); }
double maxX(const QRectF& r) { return std::max(r.x(), r.x() + r.width()); }
double minY(const QRectF& r) { return std::min(r.y(), r.y() + r.height()); }
double maxY(const QRectF& r) { return std::max(r.y(), r.y() + r.height()); }

bool isEmpty(const QRectF& r) { return r.width() <= 0 || r.height() <= 0; }

bool contains(const QRectF& outer, const QRectF& inner)
{
    return minX(inner) >= minX(outer) && maxX(inner) <= maxX(outer) && minY(inner) >= minY(outer)
        && maxY(inner) <= maxY(outer);
}

// Overlap with an area of its own; rectangles that only touch do not intersect.
bool intersects(const QRectF& a, const QRectF& b)
{
    return std::max(minX(a), minX(b)) < std::min(maxX(a), maxX(b))
        && std::max(minY(a), minY(b)) < std::min(maxY(a), maxY(b));
}

} // namespace

std::optional<AuxiliaryArea> hiddenBand(const QRectF& screen, const std::optional<QRectF>& left,
    const std::optional<QRectF>& right)
{
    if (!left || !right)
        return std::nullopt;
    if (minX(*right) <= maxX(*left))
        return std::nullopt;
    const double height = std::max(std::abs(left->height()), std::abs(right->height()));
    // With y upwards the band hangs down from maxY: on a 1500 × 1000 screen at the origin, areas
    // 32 high that end at x 650 and start at 850 give x 650, y 968, width 200, height 32.
    return AuxiliaryArea { QRectF(maxX(*left), maxY(screen) - height, minX(*right) - maxX(*left), height) };
}

Visibility visibility(const std::optional<QRectF>& item, const std::optional<QRectF>& screen,
    const std::vector<AuxiliaryArea>& areas)
{
    if (!item || !screen)
        return Visibility::unknown;
    if (isEmpty(*screen))
        return Visibility::unknown;
    // Needed before the comparisons below: min and max drop a NaN in second place, so a NaN width
    // could pass as a frame inside the screen.
    if (!std::isfinite(item->width()) || !std::isfinite(item->height()) || !std::isfinite(item->x())
        || !std::isfinite(item->y()))
        return Visibility::unknown;
    // Must precede the width check, which would call this frame hidden on a screen with areas.
    if (item->x() == 0 && item->y() == 0 && item->width() == 0 && item->height() == 0)
        return Visibility::unknown;
    if (item->width() <= 0)
        return areas.empty() ? Visibility::unknown : Visibility::hidden;
    if (isEmpty(*item))
        return Visibility::unknown;
    // An item partly beyond the screen counts as hidden too; one that just touches an edge from
    // inside does not.
    if (!contains(*screen, *item))
        return Visibility::hidden;
    for (const AuxiliaryArea& area : areas) {
        if (intersects(area.rect, *item))
            return Visibility::hidden;
    }
    return Visibility::visible;
}

} // namespace stridelog::StatusItemGeometry
