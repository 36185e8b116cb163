// stridelog-app-render: the render harness's program with the application's
// own scenes added (the keyboard views, "keyboard/…" and
// "settings/keyboard-…"); the same options as stridelog-render.
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "StridelogUI/Render/RenderTool.h"

int main(int argc, char** argv)
{
    return stridelog::renderToolMain(argc, argv, [](const stridelog::UIFixtures& fixtures) {
        return stridelog::KeyboardSurfaces().renderScenes(fixtures);
    });
}
