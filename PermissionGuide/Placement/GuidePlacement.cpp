/*
 * Picks the screen for a window, then tries the places for the panel in a fixed order and returns
 * the first that fits. Each shape has its own width, and the caller's `height` is asked again for
 * each, since wrapped text grows taller as it narrows.
 */
#include "PermissionGuide/Placement/GuidePlacement.h"

#include <algorithm>

namespace stridelog::GuidePlacement {

namespace {

double overlapArea(const QRectF& a, const QRectF& b)
{
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    // Both extents are tested: two negative ones, from rectangles apart both ways, would multiply
    // to a positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

// Centred on the window, kept 8 points inside the area; from its left edge
// when the area is too narrow for both.
double horizontal(const QRectF& window, const QRectF& area, double width)
{
    const double low = area.left() + gap;
    const double high = area.right() - gap - width;
    // `std::clamp` needs its low bound not above its high one, so the narrow case leaves before
    // it.
    if (low > high)
        return low;
    return std::clamp(window.center().x() - width / 2, low, high);
}

// A wanted top edge kept 8 points inside the area; a panel too tall for
// the area keeps its bottom edge 8 points above the area's bottom.
double vertical(double wanted, const QRectF& area, double height)
{
    const double low = area.top() + gap;
    const double high = area.bottom() - gap - height;
    if (low > high)
        return high;
    return std::clamp(wanted, low, high);
}

} // namespace

std::optional<Screen> screen(const QRectF& window, const std::vector<Screen>& screens)
{
    if (screens.empty())
        return std::nullopt;
    const QPointF centre = window.center();
    for (const Screen& candidate : screens)
        if (candidate.frame.contains(centre))
            return candidate;
    const Screen* best = &screens.front();
    // A window that overlaps no screen keeps this first one, as no area is then larger than zero.
    double bestArea = overlapArea(best->frame, window);
    for (const Screen& candidate : screens) {
        const double area = overlapArea(candidate.frame, window);
        if (area > bestArea) {
            best = &candidate;
            bestArea = area;
        }
    }
    return *best;
}

Placed place(const QRectF& window, const std::vector<Screen>& screens, const std::function<double(double)>& height)
{
    const std::optional<Screen> chosen = screen(window, screens);
    // Without a screen the area is built around the window, with 340 points added at each side and
    // 400 above and below.
    const QRectF area = chosen ? chosen->visibleFrame
                               : window.adjusted(-sideWidth, -400, sideWidth, 400);

    // In an area 1000 wide, a window of 200 gives 380, one of 600 gives 600 and one of 1200 gives
    // 984.
    const double w1 = std::min(area.width() - 2 * gap, std::max(wideMinimum, window.width()));
    const double h1 = height(w1);
    const double x1 = horizontal(window, area, w1);
    // Below: the larger y on this desktop.
    if (const double y = window.bottom() + gap; y + h1 <= area.bottom())
        return { QRectF(x1, y, w1, h1), Side::below };
    if (const double y = window.top() - gap - h1; y >= area.top())
        return { QRectF(x1, y, w1, h1), Side::above };

    const double h2 = height(sideWidth);
    // Top edges aligned.
    const double y2 = vertical(window.top(), area, h2);
    if (const double x = window.right() + gap; x + sideWidth <= area.right())
        return { QRectF(x, y2, sideWidth, h2), Side::right };
    if (const double x = window.left() - gap - sideWidth; x >= area.left())
        return { QRectF(x, y2, sideWidth, h2), Side::left };

    // A window of 500 in an area 1000 wide gives 468; one of 310 gives 300, since 278 is below the
    // minimum.
    const double w3 = std::min(area.width() - 2 * gap, std::max(overMinimum, std::min(window.width(), area.width()) - 32));
    const double h3 = height(w3);
    const double bottom = std::min(window.bottom(), area.bottom()) - 16;
    // The panel's bottom edge is wanted 16 points above the lower visible edge of the window;
    // `vertical` may still move it.
    return { QRectF(horizontal(window, area, w3), vertical(bottom - h3, area, h3), w3, h3), Side::over };
}

} // namespace stridelog::GuidePlacement
