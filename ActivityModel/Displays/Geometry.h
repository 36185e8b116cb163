#pragma once
// Exact comparisons and containment for the global display coordinates
// (points). Qt's own operator== on QPointF/QSizeF/QRectF is fuzzy; counts and
// stored display rows need exact equality, so the model compares with these.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace stridelog::geometry {

inline bool isFinite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

inline bool exactlyEqual(QPointF a, QPointF b)
{
    return a.x() == b.x() && a.y() == b.y();
}
inline bool exactlyEqual(QSizeF a, QSizeF b)
{
    return a.width() == b.width() && a.height() == b.height();
}
inline bool exactlyEqual(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Edges of a rectangle in standard form (non-negative width and height).
inline double minX(const QRectF& r)
{
    return std::min(r.x(), r.x() + r.width());
}
inline double maxX(const QRectF& r)
{
    return std::max(r.x(), r.x() + r.width());
}
inline double minY(const QRectF& r)
{
    return std::min(r.y(), r.y() + r.height());
}
inline double maxY(const QRectF& r)
{
    return std::max(r.y(), r.y() + r.height());
}

// minX <= x < maxX and minY <= y < maxY: the minimum edges belong to the
// rectangle, the maximum edges to its neighbour.
inline bool containsHalfOpen(const QRectF& r, QPointF p)
{
    return minX(r) <= p.x() && p.x() < maxX(r) && minY(r) <= p.y() && p.y() < maxY(r);
}

} // namespace stridelog::geometry
