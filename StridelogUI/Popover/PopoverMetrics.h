#pragma once
// The popover's fixed widths and the colours it derives from the theme
// (which look only at its scheme and contrast): rules, the drum wheels'
// outline, the week road's first-run track, the drum's fraction digits and
// the row links. Pure.
#include "StridelogUI/Foundation/Theme.h"

#include <QColor>

namespace stridelog::PopoverMetrics {

inline constexpr double width = 340; // the popover's content
inline constexpr double inset = 16; // each side of its sections
inline constexpr double contentWidth = width - 2 * inset; // the tape and the road

// White on a dark scheme, black on a light one, at an opacity by contrast.
QColor separator(const StridelogTheme& theme);
QColor wheelStroke(const StridelogTheme& theme);
QColor track(const StridelogTheme& theme);
// Opaque teals; on a dark scheme at normal contrast the fraction ink is the
// theme's pointer colour.
QColor fractionInk(const StridelogTheme& theme);
QColor link(const StridelogTheme& theme);

// White on a dark scheme, black on a light one, at `opacity`.
QColor plain(const StridelogTheme& theme, double opacity);
// The pointer colour washed over a face: a lit drum wheel, the tape's
// travelled part (0.15 dark, 0.13 light; 0.17 and 0.16 with increased contrast).
QColor pointerWash(const StridelogTheme& theme);

} // namespace stridelog::PopoverMetrics
