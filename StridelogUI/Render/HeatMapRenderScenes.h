#pragma once
// The Heat Map page's scenes: whole main windows on the Heat Map tab for a
// set of fixture displays and a grid scattered from hot spots
// (HeatMapFixtures), one display, layer and period each.
#include "ActivityModel/Displays/DisplayKey.h"
#include "StridelogFeatures/HeatMap/HeatMapModel.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <vector>

namespace stridelog {

struct HeatMapSceneSetup {
    int displayCount = 2; // the first N fixture displays
    bool unnamedDisplay = false; // the last offered display has no name
    bool empty = false; // no grid at all
    bool oneArea = false; // the single-spot grid
    DisplayKey selected;
    HeatLayer layer = HeatLayer::movement;
    HeatMapPeriod period = HeatMapPeriod::today();
};

namespace HeatMapRenderScenes {
// The eleven "window/heatmap-…" scenes; the first is the screenshot.
std::vector<RenderScene> all(const UIFixtures& fixtures);
QWidget* makeWindow(const RenderContext& context, const UIFixtures& fixtures, const HeatMapSceneSetup& setup);
} // namespace HeatMapRenderScenes

} // namespace stridelog
