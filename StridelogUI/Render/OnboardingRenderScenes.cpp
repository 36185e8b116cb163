/*
 * Passes the fixtures to the welcome tour's own scene builder and returns its list unchanged.
 */
#include "StridelogUI/Render/OnboardingRenderScenes.h"

#include "StridelogUI/Welcome/WelcomeRenderScenes.h"

namespace stridelog::OnboardingRenderScenes {

std::vector<RenderScene> all(const UIFixtures& fixtures)
{
    return WelcomeRenderScenes::scenes(fixtures);
}

} // namespace stridelog::OnboardingRenderScenes
