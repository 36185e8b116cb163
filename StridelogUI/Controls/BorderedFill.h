#pragma once
// The raised face shared by the menu button, the push button and the icon
// button: a capsule or circle filled with the control colour over a faint
// drop shadow and edged with a hairline, or washed in the paused colour.
// Also the up/down chevron of pop-up faces and the label ink of faces.
#include "StridelogUI/Foundation/Theme.h"

#include <QPainterPath>
#include <QRectF>

#include <functional>

class QImage;
class QPainter;

namespace stridelog {

enum class MenuButtonTint { standard, paused };

enum class FaceShape { capsule, circle };

namespace BorderedFill {
// `standard`: control colour, shadow black 0.1 (blur 0.75, 0.5 down), a
// 0.5 stroke inside the edge in the control-stroke colour. `paused`: paused
// colour at 0.22 without shadow, stroke paused at 0.3.
void paint(QPainter& painter, const QRectF& rect, FaceShape shape, MenuButtonTint tint, const StridelogTheme& theme);
} // namespace BorderedFill

namespace ChevronUpDown {
// Two open chevrons: (0,3v)→(3u,0)→(6u,3v) and (0,6v)→(3u,9v)→(6u,6v) with
// u = width / 6, v = height / 9, from the rectangle's top-left.
QPainterPath path(const QRectF& rect);
} // namespace ChevronUpDown

namespace ControlFace {
// Titles and symbols on a standard face: black 0.85 (light) or white 0.86
// (dark), whatever the contrast.
QColor labelInk(const StridelogTheme& theme);
// The primary colour (black, white in the dark scheme) at an opacity:
// hairlines, tracks and chart lines.
QColor primary(const StridelogTheme& theme, double opacity);
// A drawn control's opacity: 1 when enabled, 0.45 when not.
constexpr double opacity(bool enabled) { return enabled ? 1.0 : 0.45; }
// Device pixels per point of what `painter` draws into (an image a widget
// is rendered into, not the widget).
double deviceScale(const QPainter& painter);
// Lowers every colour channel of a premultiplied image by `amount` of full
// scale (a pressed face), keeping transparency as it is.
void lowerBrightness(QImage& image, double amount);
// Draws a face with `draw` at the opacity of `enabled`; a pressed face is
// drawn into a layer 2 points larger than `rect` (room for its shadow),
// darkened by 5 %, shadow and all, then laid down.
void paintFace(QPainter& painter, const QRectF& rect, bool enabled, bool pressed,
    const std::function<void(QPainter&)>& draw);
} // namespace ControlFace

} // namespace stridelog
