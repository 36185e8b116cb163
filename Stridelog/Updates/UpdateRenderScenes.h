#pragma once
// Render scenes of the update views and the feedback page, drawn over fixed
// update controls: the Updates section in each of its states ("updates/…"),
// the welcome page's footnote alone and under the tour's last page
// ("updates/welcome-choices"), and the Feedback destination's e-mail page
// ("feedback/unavailable"). Built only by the render programs.
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <vector>

namespace stridelog::UpdateRenderScenes {

std::vector<RenderScene> all(const UIFixtures& fixtures);

} // namespace stridelog::UpdateRenderScenes
