#pragma once
// The tray item as drawn by the render harness and by panels that show the
// item's image only: the glyph, then the title (13 points, medium, equal-width
// digits) 4 points after it; half opacity while paused. Main thread.
#include "StridelogUI/MenuBar/MenuBarLabel.h"

#include <QColor>
#include <QSizeF>

class QPainter;

namespace stridelog::MenuBarLabelPainter {

// The drawn size: the glyph's 18 × 16, widened by the title when there is one.
QSizeF size(const MenuBarItemContent& content);
// Draws with the top-left corner at the painter's origin, vertically centred
// in `height`, in `ink` (the panel's text colour).
void paint(QPainter& painter, const MenuBarItemContent& content, const QColor& ink, double height);

} // namespace stridelog::MenuBarLabelPainter
