#pragma once
// The texts of the tour's keys and consent pages (the example's 9420 key
// presses and about 5 typed pages), and the render scenes of those pages
// ("welcome/step5-p0", "-p50", "-p100", "welcome/consent"), drawn with the
// keyboard provider in their environment as the window has it. Main thread.
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Welcome/WelcomeKeyboardBeat.h"

#include <memory>
#include <vector>

namespace stridelog {

class KeyboardUIProvider;

namespace WelcomeKeyboardStrings {
WelcomeKeyboardBeat beat();
std::vector<RenderScene> scenes(const UIFixtures& fixtures, std::shared_ptr<KeyboardUIProvider> provider);
} // namespace WelcomeKeyboardStrings

} // namespace stridelog
