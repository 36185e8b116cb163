/*
 * Pairs a display with the screen at the same top-left corner and hands that screen's full and
 * available frames to `dockEdgeOf`; a display or screen that cannot be found gives `hidden`.
 */
#include "StridelogUI/Foundation/ScreenDockEdges.h"

#include "ActivityModel/Displays/Geometry.h"
#include "ActivityModel/Displays/OdometerDisplay.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace stridelog::ScreenDockEdges {

namespace {

// Screen corners are whole root-window pixels; bounds may carry rounding.
bool sameCorner(const QRectF& a, const QRectF& b)
{
    // Strictly under half a pixel on both axes: 1919.6 matches 1920, 1919.5 does not. Sizes play
    // no part.
    return std::abs(geometry::minX(a) - geometry::minX(b)) < 0.5
        && std::abs(geometry::minY(a) - geometry::minY(b)) < 0.5;
}

} // namespace

DockEdge of(const DisplayKey& key, const std::vector<OdometerDisplay>& attached,
    const std::vector<ScreenFrames>& screens)
{
    const auto display = std::find_if(
        attached.begin(), attached.end(), [&key](const OdometerDisplay& d) { return d.key == key; });
    if (display == attached.end())
        return DockEdge::hidden;
    // The first match wins, so for mirrored screens sharing a corner the order of `screens`
    // decides.
    const auto screen = std::find_if(screens.begin(), screens.end(),
        [&display](const ScreenFrames& s) { return sameCorner(s.frame, display->bounds); });
    if (screen == screens.end())
        return DockEdge::hidden;
    return dockEdgeOf(screen->frame, screen->visibleFrame);
}

std::vector<ScreenFrames> current()
{
    std::vector<ScreenFrames> frames;
    // Without a GUI application the list stays empty, which `of` turns into `hidden`.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return frames;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        frames.push_back(ScreenFrames { QRectF(screen->geometry()), QRectF(screen->availableGeometry()) });
    return frames;
}

DockEdge current(const DisplayKey& key, const std::vector<OdometerDisplay>& attached)
{
    // Screens are read anew on each call, so a changed available area counts at the next one.
    return of(key, attached, current());
}

} // namespace stridelog::ScreenDockEdges
