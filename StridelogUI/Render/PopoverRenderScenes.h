#pragma once
// The tray's render scenes: the menu-bar label for each figure, paused and
// with the largest numbers (200 × 30 on a panel grey), and the popover in
// each state that changes its look (typical, imperial, first run, the three
// pauses, the keyboard states, the store warnings, the login hint, huge
// numbers, pseudo-localised), 340 wide on the popover grey. Each scene draws
// the real label or popover over a live state of its own, built from fixed
// fixture data every time it is drawn; every action does nothing.
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <vector>

namespace stridelog {

struct PausePlan;

namespace MenuBarRenderScenes {
// (30, 30, 34) on a dark panel, (246, 246, 248) on a light one.
QColor background(ColorScheme scheme);
std::vector<RenderScene> all(const UIFixtures& fixtures);
QWidget* view(const RenderContext& context, const UIFixtures& fixtures, const LiveSnapshot& snapshot,
    const PausePlan& pause, MenuBarChoice choice);
} // namespace MenuBarRenderScenes

namespace PopoverRenderScenes {
std::vector<RenderScene> all(const UIFixtures& fixtures);
QWidget* view(const RenderContext& context, const UIFixtures& fixtures, bool imperial,
    const LiveSnapshot& snapshot, const PausePlan& pause, bool showsLoginHint, bool pseudo);
} // namespace PopoverRenderScenes

} // namespace stridelog
