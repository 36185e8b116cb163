/*
 * Collects the render scenes of the separate scene families into flat lists and builds the
 * contexts they are drawn in. Each list function asks the families for their scenes one after
 * another and moves them into a single vector, so the order of the calls is the order of the
 * result. Nothing is cached: a call builds its scenes anew from the fixtures passed in.
 */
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

namespace {

// Takes the family by value, so a returned temporary costs no copy, and moves its scenes to the
// end of the list in their own order.
void append(std::vector<RenderScene>& scenes, std::vector<RenderScene> family)
{
    for (RenderScene& scene : family)
        scenes.push_back(std::move(scene));
}

} // namespace

std::vector<RenderScene> all(const UIFixtures& fixtures)
{
    std::vector<RenderScene> scenes;
    append(scenes, PopoverRenderScenes::all(fixtures));
    append(scenes, MenuBarRenderScenes::all(fixtures));
    append(scenes, WindowRenderScenes::all(fixtures));
    append(scenes, HistoryRenderScenes::all(fixtures));
    append(scenes, HeatMapRenderScenes::all(fixtures));
    append(scenes, OnboardingRenderScenes::all(fixtures));
    append(scenes, SettingsRenderScenes::all(fixtures));
    append(scenes, WidgetsRenderScenes::all(fixtures));
    append(scenes, ShareRenderScenes::all(fixtures));
    // The sheet of every basic control comes after every other family.
    append(scenes, ComponentsRenderScenes::all());
    return scenes;
}

// Kept apart from all() so that a caller can have the screens' families without these.
std::vector<RenderScene> extras(const UIFixtures& fixtures)
{
    std::vector<RenderScene> scenes;
    append(scenes, StageRenderScenes::all(fixtures));
    append(scenes, WindowRenderScenes::pseudoScenes(fixtures));
    append(scenes, PickerRenderScenes::all());
    append(scenes, SettingsRenderScenes::extras(fixtures));
    return scenes;
}

std::vector<RenderScene> everything(const UIFixtures& fixtures)
{
    std::vector<RenderScene> scenes = all(fixtures);
    append(scenes, extras(fixtures));
    return scenes;
}

// Motion is not a parameter and keeps its default, full. The localizer is built from the same
// locale the context carries, so texts and formats agree; localeName ends up in the image file
// name.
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

// Appearance changes fastest, so the variant names come out as light, dark, light-hc, dark-hc.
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
