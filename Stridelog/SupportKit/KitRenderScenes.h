#pragma once
// The support kit's views as render scenes, drawn with the application's kit
// theme (for the scene's appearance and contrast) and the kit's texts in the
// scene's language: every shared component, the crash reporter's faces (form,
// crash-loop hold with recovery rows, failed send, sent with a known fix and
// an update, collecting) and the what-is-sent preview (summary, picture, PDF,
// other file, everything). Fixture data only; nothing is sent.
#include "StridelogUI/Render/RenderScene.h"

#include <vector>

namespace stridelog::KitRenderScenes {

std::vector<RenderScene> scenes();

} // namespace stridelog::KitRenderScenes
