// stridelog-app-render: the render harness's program with the application's
// own scenes added (the keyboard views, "keyboard/…" and
// "settings/keyboard-…") and the Widgets page with the desktop widgets' own
// views ("window/widgets…"); the same options as stridelog-render.
#include "Stridelog/Badges/BadgeRenderScenes.h"
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Widgets/WidgetPreview.h"
#include "StridelogUI/Render/RenderTool.h"

int main(int argc, char** argv)
{
    return stridelog::renderToolMain(argc, argv, [](const stridelog::UIFixtures& fixtures) {
        std::vector<stridelog::RenderScene> scenes = stridelog::KeyboardSurfaces().renderScenes(fixtures);
        for (stridelog::RenderScene& scene : stridelog::WidgetPreview::renderScenes(fixtures))
            scenes.push_back(std::move(scene));
        using namespace stridelog::BadgeRenderScenes;
        for (auto* list : { &galleryScenes })
            for (stridelog::RenderScene& scene : (*list)())
                scenes.push_back(std::move(scene));
        for (auto* list : { &pageScenes, &sheetScenes, &overlayScenes })
            for (stridelog::RenderScene& scene : (*list)(fixtures))
                scenes.push_back(std::move(scene));
        return scenes;
    });
}
