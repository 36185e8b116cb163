/*
 * Draws the tray as a film and then a hairline over the same capsule, between a save and a restore
 * that give the caller its painter state back.
 */
#include "StridelogUI/Controls/GlassTray.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/BorderedFill.h"

#include <QPainter>

namespace stridelog::GlassTray {

void paint(QPainter& painter, const QRectF& rect, const StridelogTheme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(orv::ORVDrawing::capsule(rect), ControlFace::primary(theme, fillOpacity));
    orv::ORVDrawing::strokeInside(painter, rect, rect.height() / 2, ControlFace::primary(theme, strokeOpacity),
        strokeWidth);
    painter.restore();
}

} // namespace stridelog::GlassTray
