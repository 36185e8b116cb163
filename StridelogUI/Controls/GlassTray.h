#pragma once
// The translucent capsule tray that toolbar groups and the pill menu sit
// on: a faint film of the primary label colour (dark on light backgrounds,
// light on dark ones) with a hairline inside its edge, 3 points around the
// content it carries.
#include "StridelogUI/Foundation/Theme.h"

#include <QRectF>

class QPainter;

namespace stridelog::GlassTray {

inline constexpr double padding = 3;
inline constexpr double fillOpacity = 0.06;
inline constexpr double strokeOpacity = 0.08;
inline constexpr double strokeWidth = 0.5;

// The tray filling `rect` (content plus padding on every side).
void paint(QPainter& painter, const QRectF& rect, const StridelogTheme& theme);

} // namespace stridelog::GlassTray
