/*
 * Paints the mark back to front in a 1024-unit design square that is scaled to the target
 * rectangle. The tile and its bevel come first, then the recessed window with its three wheels,
 * and the pointer last so that it overlaps them. The digit and pointer paths are built once and
 * shared by all drawings, while gradients and rounded rectangles are made on each call. The icon
 * is a cached set of bitmaps painted by the same routine.
 */
#include "StridelogCards/TenthsDrumMark.h"

#include "ORVCoreKitUI/ORVDrawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace stridelog::TenthsDrumMark {

namespace {

using orv::ORVDrawing::continuousRoundedRect;

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

QLinearGradient vertical(double top, double bottom, std::initializer_list<std::pair<double, QColor>> stops)
{
    QLinearGradient gradient(0, top, 0, bottom);
    for (const auto& [at, color] : stops)
        gradient.setColorAt(at, color);
    return gradient;
}

// The stops are shared by all wheels and span y 380 to 660, the window's full height, so the
// shading of neighbouring wheels lines up.
QLinearGradient wheelGradient(const char* const (&colors)[6])
{
    static constexpr double at[6] = { 0, 0.15, 0.4, 0.56, 0.84, 1 };
    QLinearGradient gradient(0, 380, 0, 660);
    for (int i = 0; i < 6; ++i)
        gradient.setColorAt(at[i], QColor(QLatin1StringView(colors[i])));
    return gradient;
}

// The outlines are made once; every drawing reuses them.
struct Outlines {
    QPainterPath two;
    QPainterPath three;
    QPainterPath one;
    QPainterPath rolling;
    QPainterPath pointer;

    Outlines()
    {
        // cubicTo takes the two control points before the end point.
        two.moveTo(246, 466);
        two.cubicTo(250, 432, 274, 414, 298, 414);
        two.cubicTo(328, 414, 350, 434, 350, 464);
        two.cubicTo(350, 514, 246, 550, 246, 614);
        two.lineTo(352, 614);

        three.moveTo(456, 440);
        three.cubicTo(468, 424, 486, 414, 508, 414);
        three.cubicTo(540, 414, 560, 434, 560, 460);
        three.cubicTo(560, 488, 538, 506, 506, 506);
        three.cubicTo(544, 506, 566, 528, 566, 560);
        three.cubicTo(566, 592, 540, 614, 506, 614);
        three.cubicTo(482, 614, 462, 604, 450, 586);

        one.moveTo(702, 396);
        one.lineTo(738, 368);
        one.lineTo(738, 564);

        // An open arc whose ends lie at y 664 and 660, at or below the window's lower edge of 660.
        // The window's clip cuts it there, so it looks like a digit rolling into view.
        rolling.moveTo(684, 664);
        rolling.cubicTo(688, 630, 712, 614, 738, 614);
        rolling.cubicTo(768, 614, 790, 632, 790, 660);

        // The tip is the origin, so the translation in paint places the tip and the rotation turns
        // the arrow about it.
        pointer.addPolygon(QPolygonF({ { 0, 0 }, { 0, 262 }, { 66, 200 }, { 116, 308 }, { 168, 284 }, { 118, 178 },
            { 210, 178 } }));
        pointer.closeSubpath();
    }
};

// Built on the first call; C++ guarantees that a local static is initialised only once.
const Outlines& outlines()
{
    static const Outlines made;
    return made;
}

void strokeDigit(QPainter& painter, const QPainterPath& path, const QColor& color)
{
    QPen pen(color, 28, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
}

} // namespace

QRectF fittedSquare(const QRectF& rect)
{
    // A 200 × 100 rectangle at the origin gives a side of 100 at x 50, y 0. A negative width or
    // height gives side 0, which paint treats as nothing to draw.
    const double side = std::max(0.0, std::min(rect.width(), rect.height()));
    return QRectF(rect.left() + (rect.width() - side) / 2, rect.top() + (rect.height() - side) / 2, side, side);
}

void paint(QPainter& painter, const QRectF& rect)
{
    const QRectF square = fittedSquare(rect);
    if (square.isEmpty())
        return;
    const Outlines& o = outlines();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving before scaling keeps the offset in the caller's units. From here on coordinates are
    // design units: in a 16-pixel square one unit is 1/64 pixel.
    painter.translate(square.topLeft());
    painter.scale(square.width() / designSide, square.width() / designSide);
    painter.setPen(Qt::NoPen);

    // Tile: only its fill casts the shadow.
    const QPainterPath tile = continuousRoundedRect(QRectF(100, 100, 824, 824), 185.4);
    orv::ORVDrawing::paintShadows(painter, tile, Qt::black, { { black(0.3), 14, QPointF(0, 12) } });
    painter.fillPath(tile, vertical(100, 924,
        { { 0, QColor(0x4A5159) }, { 0.46, QColor(0x2B3036) }, { 1, QColor(0x14171B) } }));

    // Bevel.
    painter.strokePath(continuousRoundedRect(QRectF(101.5, 101.5, 821, 821), 184),
        QPen(QBrush(vertical(100, 924, { { 0, white(0.26) }, { 0.3, white(0) }, { 0.8, black(0) }, { 1, black(0.45) } })),
            3));

    // Raises everything drawn after it by 40 units, the pointer included; the tile and bevel are
    // already painted and stay put.
    painter.translate(0, -40);
    painter.fillPath(continuousRoundedRect(QRectF(176, 356, 672, 328), 70),
        vertical(356, 684, { { 0, QColor(0x040506) }, { 1, QColor(0x15181B) } }));

    const QPainterPath window = continuousRoundedRect(QRectF(200, 380, 624, 280), 46);
    painter.save();
    // Intersecting keeps any clip the caller has set. The inner save and restore limit this clip
    // to the wheels, so the window's outline and the pointer are not cut by it.
    painter.setClipPath(window, Qt::IntersectClip);
    static const char* const silver[6] = { "#727980", "#CDD2D6", "#F3F5F6", "#FBFBFC", "#D9DDE1", "#737A81" };
    static const char* const teal[6] = { "#05403D", "#168E87", "#33C1B7", "#43CFC5", "#18958E", "#053C39" };
    // Three wheels 196 wide with two gaps of 18 fill the window exactly: 200 to 396, 414 to 610
    // and 628 to 824.
    painter.fillRect(QRectF(200, 380, 196, 280), wheelGradient(silver));
    painter.fillRect(QRectF(414, 380, 196, 280), wheelGradient(silver));
    painter.fillRect(QRectF(628, 380, 196, 280), wheelGradient(teal));
    const QColor ink(0x1A1D21);
    strokeDigit(painter, o.two, ink);
    strokeDigit(painter, o.three, ink);
    strokeDigit(painter, o.one, Qt::white);
    strokeDigit(painter, o.rolling, Qt::white);
    // The dividers cover the gaps between the wheels and are drawn after the digits, so they hide
    // any stroke that reaches into a gap.
    painter.fillRect(QRectF(396, 380, 18, 280), QColor(0x08090B));
    painter.fillRect(QRectF(610, 380, 18, 280), QColor(0x08090B));
    // Drawn over the digits too, so the sheen fading out by y 500 lies on the whole window like
    // glass.
    painter.fillRect(QRectF(200, 380, 624, 120), vertical(380, 500, { { 0, white(0.16) }, { 1, white(0) } }));
    painter.restore();
    painter.strokePath(window, QPen(black(0.4), 3));

    // With the earlier shift still in force, the pointer's tip lands at design point (630, 540).
    painter.translate(630, 580);
    painter.rotate(-8);
    painter.scale(0.9, 0.9);
    const QColor pointerInk(0x0E1013);
    orv::ORVDrawing::fillWithShadows(painter, o.pointer, pointerInk, { { black(0.5), 12, QPointF(0, 12) } });
    QPen edge(pointerInk, 18, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    edge.setMiterLimit(10);
    // The stroke is centred on the outline, and the gradient fill that follows covers its inner
    // half. That leaves a rim 9 units wide, or 8.1 after the 0.9 scale.
    painter.strokePath(o.pointer, edge);
    painter.fillPath(o.pointer, vertical(0, 308, { { 0, Qt::white }, { 1, QColor(0xE4E8EB) } }));
    painter.restore();
}

QIcon icon()
{
    // QPixmap needs a GUI application. Returning before the static is reached also means that a
    // call made too early does not fix a null icon for later ones.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QIcon();
    // Made once: themes that carry it compare equal (icons compare by their
    // data), and it outlives every window (never destroyed).
    static const QIcon* const made = [] {
        auto* icon = new QIcon;
        // Each size is painted from the vectors rather than scaled down from a larger bitmap, so
        // small icons get their own antialiasing.
        for (const int side : { 16, 32, 64, 128, 256 }) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            paint(painter, QRectF(0, 0, side, side));
            painter.end();
            icon->addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }();
    return *made;
}

} // namespace stridelog::TenthsDrumMark
