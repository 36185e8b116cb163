// stridelog-app-render: the render harness's program with the application's
// own scenes added (the keyboard views, "keyboard/…", the support kit's
// views and windows, "kit/…", and
// "settings/keyboard-…") and the Widgets page with the desktop widgets' own
// views ("window/widgets…"); the same options as stridelog-render.
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/SupportKit/FeedbackRenderScenes.h"
#include "Stridelog/SupportKit/KitRenderScenes.h"
#include "Stridelog/Widgets/WidgetPreview.h"
#include "StridelogUI/Render/RenderTool.h"

int main(int argc, char** argv)
{
    return stridelog::renderToolMain(argc, argv, [](const stridelog::UIFixtures& fixtures) {
        std::vector<stridelog::RenderScene> scenes = stridelog::KeyboardSurfaces().renderScenes(fixtures);
        for (stridelog::RenderScene& scene : stridelog::WidgetPreview::renderScenes(fixtures))
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::KitRenderScenes::scenes())
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::FeedbackRenderScenes::scenes())
            scenes.push_back(std::move(scene));
        return scenes;
    });
}
