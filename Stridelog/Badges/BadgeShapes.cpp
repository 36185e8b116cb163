/*
 * Builds the medal outlines as Qt paths and holds the layout numbers that go with each shape.
 * path() picks a construction by shape and shrinks it by the inset; the hexagon, diamond and
 * triangle pass their corners to roundedPolygonPath, which takes edge directions from unit().
 * scaledTo() then brings a design path to the rectangle it is drawn in. Fixed geometry sits in
 * function-local statics, built on first use and shared afterwards.
 */
#include "Stridelog/Badges/BadgeShapes.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace stridelog::BadgeShapes {

namespace {

constexpr double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// Coincident points give a zero vector instead of a division by zero; the rounding then starts or
// ends on the corner itself.
QPointF unit(QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    return length > 0 ? d / length : QPointF();
}

} // namespace

const Metrics& metrics(BadgeShapeKind shape)
{
    // Rows are picked by the enumerator's number, so their order has to follow BadgeShapeKind.
    static constexpr std::array<Metrics, 8> table { {
        { 8, 6, 46, 66, 34, 54, 94, 89.625 }, // stone
        { 8, 6, 48, 60, 32, 45, 85, 80.625 }, // button
        { 8, 6, 44, 60, 32, 42, 88, 83.625 }, // wheel
        { 9, 5, 42, 53, 30, 40, 80, 75.625 }, // cap
        { 8, 6, 46, 60, 32, 44, 86, 81.625 }, // cell
        { 7, 6, 40, 60, 26, 47, 80, 75.625 }, // waypoint
        { 8, 6, 38, 74, 30, 62, 98, 93.625 }, // cairn
        { 6, 6, 44, 56, 38, 50, 98, 93.625 }, // drum
    } };
    return table[static_cast<size_t>(shape)];
}

QPainterPath roundedPolygonPath(std::span<const QPointF> points, double cornerRadius)
{
    QPainterPath result;
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k) {
        const QPointF corner = points[k];
        // Adding n before taking 1 away keeps the unsigned index from wrapping at k = 0, where the
        // previous point is the last one.
        const QPointF previous = points[(k + n - 1) % n];
        const QPointF next = points[(k + 1) % n];
        const QPointF a = corner + unit(corner, previous) * cornerRadius;
        const QPointF b = corner + unit(corner, next) * cornerRadius;
        if (k == 0)
            result.moveTo(a);
        else
            result.lineTo(a);
        result.quadTo(corner, b);
    }
    result.closeSubpath();
    return result;
}

QPainterPath segmentsPath(std::span<const double> numbers)
{
    QPainterPath result;
    for (size_t i = 0; i + 3 < numbers.size(); i += 4) {
        result.moveTo(numbers[i], numbers[i + 1]);
        result.lineTo(numbers[i + 2], numbers[i + 3]);
    }
    return result;
}

QPainterPath scaledTo(const QPainterPath& design, const QRectF& rect)
{
    const double k = rect.width() / 120.0;
    QTransform transform;
    // QTransform applies the later call to the points first: they are scaled, then moved. Swapped,
    // the offset would be scaled too. In a rectangle 60 wide at (10, 20), (60, 60) lands on (40,
    // 50).
    transform.translate(rect.x(), rect.y());
    transform.scale(k, k);
    return transform.map(design);
}

QPointF cairnIncentre()
{
    static const QPointF incentre = [] {
        const QPointF apex(60, 8), right(114, 110), left(6, 110);
        // Each corner is weighted by the length of the side opposite it: the apex by the base,
        // 108, the two lower corners by a slanted side, about 115.41.
        const double base = 108;
        const double side = std::hypot(54.0, 102.0);
        return (apex * base + right * side + left * side) / (base + 2 * side);
    }();
    return incentre;
}

const QPainterPath& buttonArc()
{
    static const QPainterPath arc = [] {
        QPainterPath p;
        const QPointF centre(64, 51.5);
        const double radius = 34;
        const double start = -0.9420000403794636;
        const double sweep = 0.5969978631723585;
        // The path has to stand on the arc's first point, about (84, 24), or arcTo would first
        // draw a line to it.
        p.moveTo(centre + QPointF(std::cos(start), std::sin(start)) * radius);
        // Qt measures angles counter-clockwise on screen; these run clockwise.
        p.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -degrees(start),
            -degrees(sweep));
        return p;
    }();
    return arc;
}

const QPainterPath& wheelGrooves()
{
    static const QPainterPath grooves = [] {
        QPainterPath p;
        for (int k = 0; k < 11; ++k) {
            const double y = 14 + 9.4 * k;
            p.moveTo(30, y);
            p.lineTo(90, y);
        }
        return p;
    }();
    return grooves;
}

QPainterPath path(BadgeShapeKind shape, double i)
{
    QPainterPath p;
    switch (shape) {
    case BadgeShapeKind::stone: {
        // The bottom corners tighten with the inset but stay at 4 or more: 12 at inset 0, 7.2 at
        // 8, and 4 from about 13.3 on.
        const double c = std::max(4.0, 12 - 0.6 * i);
        const double r = 40 - i;
        p.moveTo(20 + i, 52);
        p.arcTo(QRectF(60 - r, 52 - r, 2 * r, 2 * r), 180, -180); // over the top
        p.lineTo(100 - i, 110 - i - c);
        p.quadTo(100 - i, 110 - i, 100 - i - c, 110 - i);
        p.lineTo(20 + i + c, 110 - i);
        p.quadTo(20 + i, 110 - i, 20 + i, 110 - i - c);
        p.closeSubpath();
        return p;
    }
    case BadgeShapeKind::button: {
        const double r = 49 - i;
        p.addEllipse(QRectF(60 - r, 60 - r, 2 * r, 2 * r));
        return p;
    }
    case BadgeShapeKind::wheel:
        p.addRoundedRect(QRectF(27 + i, 7 + i, 66 - 2 * i, 106 - 2 * i), 33 - i, 33 - i);
        return p;
    case BadgeShapeKind::cap: {
        // Only an inset of exactly 0 gives the outer square. Any other gives the top face, which
        // shrinks at half the rate: inset 9 is the face at full size (82 × 78, radius 17), inset
        // 14 makes j 2.5 and the face 77 × 73.
        if (i == 0) {
            p.addRoundedRect(QRectF(10, 10, 100, 100), 24, 24);
            return p;
        }
        // The keycap's top face sits above the middle of the outline.
        const double j = (i - 9) / 2;
        const double radius = std::max(6.0, 17 - j);
        p.addRoundedRect(QRectF(19 + j, 14 + j, 82 - 2 * j, 78 - 2 * j), radius, radius);
        return p;
    }
    case BadgeShapeKind::cell: {
        std::array<QPointF, 6> corners;
        const double r = 53 - i;
        for (int k = 0; k < 6; ++k) {
            const double theta = (-90.0 + 60.0 * k) * std::numbers::pi / 180.0;
            corners[size_t(k)] = QPointF(60 + r * std::cos(theta), 60 + r * std::sin(theta));
        }
        return roundedPolygonPath(corners, 11 - 0.3 * i);
    }
    case BadgeShapeKind::waypoint: {
        // The points move 1.3 per unit of inset because the slanted edges then move about 0.92.
        const double d = 1.3 * i;
        const std::array<QPointF, 4> corners { QPointF(60, 5 + d), QPointF(115 - d, 60), QPointF(60, 115 - d),
            QPointF(5 + d, 60) };
        return roundedPolygonPath(corners, 13 - 0.4 * i);
    }
    case BadgeShapeKind::cairn: {
        const QPointF incentre = cairnIncentre();
        // Scaling about the incentre moves all three edges in by the same distance. At inset 8, t
        // is about 0.754 and the base rises from 110 to 102. The inset has to stay below the
        // inradius, about 32.5, where the triangle shrinks to a point.
        const double inradius = 110 - incentre.y();
        const double t = (inradius - i) / inradius;
        const std::array<QPointF, 3> corners { incentre + (QPointF(60, 8) - incentre) * t,
            incentre + (QPointF(114, 110) - incentre) * t, incentre + (QPointF(6, 110) - incentre) * t };
        return roundedPolygonPath(corners, 16 * t);
    }
    case BadgeShapeKind::drum: {
        const double radius = std::max(6.0, 17 - 0.6 * i);
        p.addRoundedRect(QRectF(17 + i, 4 + i, 86 - 2 * i, 112 - 2 * i), radius, radius);
        return p;
    }
    }
    return p;
}

} // namespace stridelog::BadgeShapes
