// stridelog-app-render: the render harness's program with the application's
// own scenes added (the keyboard views, "keyboard/…" and
// "settings/keyboard-…", the key-input guide's panel, "guide/…", the support
// kit's views and windows, "kit/…"; the challenge screens, "month…" and
// "challenges/…"; the leaderboard's boards, sheets and pane, "leaderboard/…")
// and the Widgets page with the desktop widgets' own views
// ("app/widgets…"; the harness's "window/widgets…" keep their skeletons),
// the update views ("updates/…") and the Feedback
// destination's e-mail page ("feedback/unavailable"); the popover, the main
// window's data pages and History drawn with the keyboard provider the
// application installs (the popover's keys tile comes from it too) (the Today keys box, the keys metric, its record and the keys-off
// card come from it); the same options as stridelog-render.
#include "Stridelog/Challenges/ChallengeRenderScenes.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "Stridelog/Keyboard/InputMonitoringGuide.h"
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/SupportKit/FeedbackRenderScenes.h"
#include "Stridelog/SupportKit/KitRenderScenes.h"
#include "Stridelog/Updates/UpdateRenderScenes.h"
#include "Stridelog/Widgets/WidgetPreview.h"
#include "StridelogUI/Render/HistoryRenderScenes.h"
#include "StridelogUI/Render/PopoverRenderScenes.h"
#include "StridelogUI/Render/RenderTool.h"
#include "StridelogUI/Render/WindowRenderScenes.h"

#include "ProgramVersion.h"

int main(int argc, char** argv)
{
    const stridelog::RenderToolName name { QStringLiteral("stridelog-app-render"), QStringLiteral(STRIDELOG_VERSION_TEXT) };
    return stridelog::renderToolMain(argc, argv, name, [](const stridelog::UIFixtures& fixtures) {
        std::vector<stridelog::RenderScene> scenes = stridelog::KeyboardSurfaces().renderScenes(fixtures);
        // The window as the application shows it, keyboard included.
        const std::shared_ptr<stridelog::KeyboardUIProvider> keyboard
            = std::make_shared<stridelog::KeyboardSurfaces>([](const stridelog::KeyboardAlert&) { return 0; });
        std::vector<stridelog::RenderScene> windows = stridelog::WindowRenderScenes::all(fixtures);
        // The popover too: its keys tile comes from the provider, so the
        // catalogue's popover scenes alone draw none.
        for (stridelog::RenderScene& scene : stridelog::PopoverRenderScenes::all(fixtures))
            windows.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::HistoryRenderScenes::all(fixtures))
            windows.push_back(std::move(scene));
        for (const stridelog::RenderScene& scene : windows) {
            scenes.emplace_back(scene.id(), scene.size(), scene.flags(),
                [scene, keyboard](const stridelog::RenderContext& context) {
                    return stridelog::KeyboardSurfaces::withProvider(scene.make(context), keyboard);
                });
        }
        for (stridelog::RenderScene& scene : stridelog::InputMonitoringGuide::renderScenes())
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::LeaderboardSurfaces(nullptr).renderScenes(fixtures))
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::WidgetPreview::renderScenes(fixtures))
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::KitRenderScenes::scenes())
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::ChallengesSurfaces(std::nullopt).renderScenes(fixtures))
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::ChallengeRenderScenes::extras(fixtures))
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::UpdateRenderScenes::all(fixtures))
            scenes.push_back(std::move(scene));
        for (stridelog::RenderScene& scene : stridelog::FeedbackRenderScenes::scenes())
            scenes.push_back(std::move(scene));
        return scenes;
    });
}
