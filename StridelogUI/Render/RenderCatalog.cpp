#include "StridelogUI/Render/RenderCatalog.h"

#include "StridelogUI/Render/ComponentsRenderScenes.h"
#include "StridelogUI/Render/HeatMapRenderScenes.h"
#include "StridelogUI/Render/HistoryRenderScenes.h"
#include "StridelogUI/Render/OnboardingRenderScenes.h"
#include "StridelogUI/Render/PickerRenderScenes.h"
#include "StridelogUI/Render/PopoverRenderScenes.h"
#include "StridelogUI/Render/SettingsRenderScenes.h"
#include "StridelogUI/Render/ShareRenderScenes.h"
#include "StridelogUI/Render/StageRenderScenes.h"
#include "StridelogUI/Render/WindowRenderScenes.h"
#include "StridelogUI/WidgetsPage/WidgetsPage.h"

namespace stridelog::RenderCatalog {

std::vector<RenderScene> all(const UIFixtures& fixtures)
{
    std::vector<RenderScene> scenes;
    for (RenderScene& scene : MenuBarRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : PopoverRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : StageRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : WindowRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : HistoryRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : HeatMapRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : OnboardingRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : WindowRenderScenes::pseudoScenes(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : SettingsRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : WidgetsRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : ShareRenderScenes::all(fixtures))
        scenes.push_back(std::move(scene));
    // The sheet of every basic control comes after every other family.
    for (RenderScene& scene : ComponentsRenderScenes::all())
        scenes.push_back(std::move(scene));
    for (RenderScene& scene : PickerRenderScenes::all())
        scenes.push_back(std::move(scene));
    return scenes;
}

RenderContext context(ColorScheme scheme, ContrastLevel contrast, const Locale& locale, const QString& localeName)
{
    RenderContext c;
    c.colorScheme = scheme;
    c.contrast = contrast;
    c.locale = locale;
    c.calendar = FixtureCalendar::calendar();
    c.localizer = Localizer::application(locale);
    c.localeName = localeName;
    return c;
}

std::vector<RenderContext> variants(const Locale& locale, const QString& localeName)
{
    return {
        context(ColorScheme::light, ContrastLevel::normal, locale, localeName),
        context(ColorScheme::dark, ContrastLevel::normal, locale, localeName),
        context(ColorScheme::light, ContrastLevel::increased, locale, localeName),
        context(ColorScheme::dark, ContrastLevel::increased, locale, localeName),
    };
}

} // namespace stridelog::RenderCatalog
