#pragma once
// The pickers sheet: the stage choice controls in the rows of a settings
// section (pop-up in a box and at its own width, segmented picker, titled
// menu, stepper), pill menus (with a symbol, with a fixed title, matching
// no option), the application's icon mark at two sizes and the day picker
// sheet. And the tabbed pane: a settings-style page with its tab bar, an
// accessory above the column and a section of stage controls. Values are
// constants of the scenes; only texts change between languages.
#include "StridelogUI/Render/RenderScene.h"

#include <vector>

namespace stridelog::PickerRenderScenes {

inline constexpr RenderSize sheetSize = RenderSize::fixed(640, 600);
inline constexpr RenderSize paneSize = RenderSize::fixed(940, 560);

std::vector<RenderScene> all();

} // namespace stridelog::PickerRenderScenes
