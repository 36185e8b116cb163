#pragma once
// The eight medal outlines in the 120 × 120 design box (origin top-left, y
// down), their inset versions, the per-shape layout metrics the face and the
// empty medal share, and the small path builders behind them. A medal of
// side `size` scales the design by size / 120 (scaledTo).
//
// Pure functions; the cached paths are built once, thread-safely.
#include "Stridelog/Badges/BadgeArtModel.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <span>
#include <vector>

namespace stridelog::BadgeShapes {

struct Metrics {
    double innerInset;
    double ringExtra;
    double glyphBox;
    double glyphCenterY;
    double glyphBoxWithValue;
    double glyphCenterYWithValue;
    double valueAnchorY;
    double labelCenterY; // valueAnchorY − 0.35 × 12.5
};

const Metrics& metrics(BadgeShapeKind shape);

// The outline at `inset` design units (0: the medal's outline).
QPainterPath path(BadgeShapeKind shape, double inset);

// Closed path through the points with corners rounded by quadratic curves
// of `cornerRadius` along each edge; empty for no points.
QPainterPath roundedPolygonPath(std::span<const QPointF> points, double cornerRadius);
// Separate segments, one per four numbers (x0, y0, x1, y1); a trailing
// group of fewer than four is ignored.
QPainterPath segmentsPath(std::span<const double> numbers);

// A design path in `rect`: scaled by rect.width() / 120 on both axes, then
// moved to the rectangle's origin.
QPainterPath scaledTo(const QPainterPath& design, const QRectF& rect);

// The cairn's incentre, (60, 77.4876…).
QPointF cairnIncentre();
// The button's gloss arc and the wheel's grooves (built once).
const QPainterPath& buttonArc();
const QPainterPath& wheelGrooves();

} // namespace stridelog::BadgeShapes
