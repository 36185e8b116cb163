#pragma once
// The kit's feedback, message, gate and privacy screens as render scenes,
// drawn from in-memory fixtures (a feedback component without a backend,
// messages and minimums written out here) with the scene's kit theme and
// texts. Nothing is sent.
#include "StridelogUI/Render/RenderScene.h"

#include <vector>

namespace stridelog::FeedbackRenderScenes {

std::vector<RenderScene> scenes();

} // namespace stridelog::FeedbackRenderScenes
