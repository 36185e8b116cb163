#pragma once
// Every render scene of the interface module, family after family, and the
// contexts a render run walks through.
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <vector>

namespace stridelog::RenderCatalog {

std::vector<RenderScene> all(const UIFixtures& fixtures);

// A context in the fixture calendar with the application's localizer for
// `locale`.
RenderContext context(ColorScheme scheme, ContrastLevel contrast, const Locale& locale, const QString& localeName);
// Light, dark, light with increased contrast, dark with increased contrast.
std::vector<RenderContext> variants(const Locale& locale, const QString& localeName);

} // namespace stridelog::RenderCatalog
