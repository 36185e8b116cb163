#pragma once
// The onboarding family of the render catalogue: the welcome tour's page
// scenes ("welcome/step1-p0" … "welcome/choices-p100"), as the tour builds
// them. Main thread.
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <vector>

namespace stridelog::OnboardingRenderScenes {

std::vector<RenderScene> all(const UIFixtures& fixtures);

} // namespace stridelog::OnboardingRenderScenes
