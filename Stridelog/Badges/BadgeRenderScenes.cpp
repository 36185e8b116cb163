#include "Stridelog/Badges/BadgeRenderScenes.h"

#include "Stridelog/Badges/BadgeArtSheet.h"
#include "Stridelog/Badges/BadgeCell.h"

namespace stridelog::BadgeRenderScenes {

std::vector<RenderScene> galleryScenes()
{
    std::vector<RenderScene> scenes;
    scenes.emplace_back(QStringLiteral("challenges/badge-art"), RenderSize::width(1400, 800, 6000), std::set<RenderFlag> {},
        [](const RenderContext&) -> QWidget* { return new BadgeArtSheet(); });
    scenes.emplace_back(QStringLiteral("challenges/badge-cells"), RenderSize::width(640, 120, 400), std::set<RenderFlag> {},
        [](const RenderContext&) -> QWidget* { return new BadgeCellSheet(); });
    return scenes;
}

} // namespace stridelog::BadgeRenderScenes
