#pragma once
// Which edge of each attached display a dock or panel takes on this desktop.
// A panel reserves a strip along a screen edge (its strut); the window
// manager leaves that strip out of the work area, and Qt reports the rest as
// the screen's available geometry (per monitor where the desktop publishes
// it, else the shared work area clipped to the screen). The heat map names
// the strip along it "the panel"; a top panel is the menu bar's row.
// Main thread (QScreen).
#include "ActivityModel/Displays/DisplayKey.h"
#include "StridelogFeatures/HeatMap/HeatArea.h"

#include <QRectF>

#include <vector>

namespace stridelog {

struct OdometerDisplay;

struct ScreenFrames {
    QRectF frame; // QScreen::geometry()
    QRectF visibleFrame; // QScreen::availableGeometry()
};

namespace ScreenDockEdges {

// The dock edge of the attached display with the key, from the screen that
// starts where the display's bounds start (both keep the root window's
// position of the monitor's top-left corner, whatever the scale factor).
// Hidden when the display is not attached or no screen matches it: a strip
// that cannot be placed is not named.
DockEdge of(const DisplayKey& key, const std::vector<OdometerDisplay>& attached,
    const std::vector<ScreenFrames>& screens);

// The frames of the application's screens now.
std::vector<ScreenFrames> current();

// of() over the current screens.
DockEdge current(const DisplayKey& key, const std::vector<OdometerDisplay>& attached);

} // namespace ScreenDockEdges

} // namespace stridelog
