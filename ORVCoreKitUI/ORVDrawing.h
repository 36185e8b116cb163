#pragma once
// Drawing helpers shared by the kit's views and the application's: rounded
// rectangles with continuous (smoothly curved) corners, capsules, and soft
// drop shadows of a shape.
#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <initializer_list>

class QPainter;

namespace orv::ORVDrawing {

// A rounded rectangle whose corners ease into the straight edges instead of
// meeting them at a tangent point, the way the desktop draws its continuous
// corners. The radius is capped at half the shorter side; where the smoothing
// does not fit, it is reduced, so a capsule's ends are half circles.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);
// Fully rounded ends along the longer side.
QPainterPath capsule(const QRectF& rect);
QPainterPath circle(const QRectF& rect);

// One drop shadow: `color` (its opacity included) blurred by `radius` points
// and moved by `offset`.
struct Shadow {
    QColor color;
    double radius = 0;
    QPointF offset;
};

// Whether the blurred image of a shape is kept for the next paint: a shape
// that changes on every frame (a selection sliding from one size to
// another) is drawn `once`, since each of its frames would otherwise stay in
// the cache until the cache is full, and none is drawn again.
enum class LayerKeeping { cached, once };

// Fills `path` with `fill` after casting its shadows: the first shadow is cast
// by the fill, each further shadow by the fill together with the shadows
// before it. Blurred images are cached by shape and colours (at most 48 MB).
void fillWithShadows(QPainter& painter, const QPainterPath& path, const QColor& fill,
    std::initializer_list<Shadow> shadows, LayerKeeping keeping = LayerKeeping::cached);
// The shadows alone, as fillWithShadows casts them: filling `path` with
// `fill` afterwards gives the same picture. For views whose shadows fall
// outside their own bounds, painted by the view behind them.
void paintShadows(QPainter& painter, const QPainterPath& path, const QColor& fill,
    std::initializer_list<Shadow> shadows);

// Strokes the continuous rounded rectangle of `rect` and `radius` inside its
// outline: the line lies wholly within the shape.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width);

} // namespace orv::ORVDrawing
