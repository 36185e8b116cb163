#pragma once
// The badge views as named render scenes: the art gallery and the cell
// gallery, and the badges page, sheet and overlay scenes, each built from
// fresh fixtures on every render.
//
// Main thread.
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <vector>

namespace stridelog::BadgeRenderScenes {

// "challenges/badge-art" (1400 wide, 800…6000 high) and
// "challenges/badge-cells".
std::vector<RenderScene> galleryScenes();

} // namespace stridelog::BadgeRenderScenes
