// stridelog-app-render: the render harness's program with the application's
// own scenes added (the keyboard views, "keyboard/…" and
// "settings/keyboard-…", the key-input guide's panel, "guide/…", the
// leaderboard's boards, sheets and pane, "leaderboard/…") and the
// Widgets page with the desktop widgets' own
// views ("window/widgets…"); the same options as stridelog-render.
#include "Stridelog/Keyboard/InputMonitoringGuide.h"
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/Widgets/WidgetPreview.h"
#include "StridelogUI/Render/RenderTool.h"

int main(int argc, char** argv)
{
    return stridelog::renderToolMain(argc, argv, [](const stridelog::UIFixtures& fixtures) {
        std::vector<stridelog::RenderScene> scenes = stridelog::KeyboardSurfaces().renderScenes(fixtures);
        for (stridelog::RenderScene& scene : stridelog::InputMonitoringGuide::renderScenes())
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::LeaderboardSurfaces(nullptr).renderScenes(fixtures))
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::WidgetPreview::renderScenes(fixtures))
            scenes.push_back(std::move(scene));
        return scenes;
    });
}
