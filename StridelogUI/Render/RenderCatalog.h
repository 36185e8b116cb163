#pragma once
// Every render scene of the interface module, family after family, and the
// contexts a render run walks through.
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <vector>

namespace stridelog::RenderCatalog {

// The screens' families in a fixed order: popover, menu-bar label, main
// window, History, Heat Map, Widgets page, share sheet, and the controls
// sheet last.
std::vector<RenderScene> all(const UIFixtures& fixtures);
// The further families the render programs draw after those: the stage
// pages, the pseudo-localised data pages, the pickers and the tabbed pane.
std::vector<RenderScene> extras(const UIFixtures& fixtures);
// all, then extras: what stridelog-render draws.
std::vector<RenderScene> everything(const UIFixtures& fixtures);

// A context in the fixture calendar with the application's localizer for
// `locale`.
RenderContext context(ColorScheme scheme, ContrastLevel contrast, const Locale& locale, const QString& localeName);
// Light, dark, light with increased contrast, dark with increased contrast.
std::vector<RenderContext> variants(const Locale& locale, const QString& localeName);

} // namespace stridelog::RenderCatalog
