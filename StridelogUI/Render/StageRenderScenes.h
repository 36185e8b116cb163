#pragma once
// Render scenes of the stage page kit: a whole page, sections on a sheet,
// and the opaque and translucent cards.
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <vector>

namespace stridelog::StageRenderScenes {

std::vector<RenderScene> all(const UIFixtures& fixtures);

} // namespace stridelog::StageRenderScenes
