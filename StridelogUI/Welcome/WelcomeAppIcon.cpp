/*
 * Draws the icon as vector shapes with QPainter. paint() holds the whole drawing, and the image,
 * the SVG document and the widget all call it, so a change there shows in each. It stacks tile,
 * bezel, drums, digits and pointer from back to front, and the order matters because later fills
 * cover earlier ones. applicationIcon() prefers the theme's icon and otherwise wraps a
 * DrawnIconEngine, which calls image() and keeps each size it has drawn.
 */
#include "StridelogUI/Welcome/WelcomeAppIcon.h"

#include "ORVCoreKitUI/ORVDrawing.h"

#include <QBuffer>
#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <map>

namespace stridelog {

namespace {

QColor hex(unsigned rgb, double opacity = 1)
{
    QColor c = QColor::fromRgb(QRgb(0xFF000000u | rgb));
    c.setAlphaF(float(opacity));
    return c;
}
QColor white(double opacity) { return QColor(255, 255, 255, int(std::lround(opacity * 255))); }
QColor black(double opacity) { return QColor(0, 0, 0, int(std::lround(opacity * 255))); }

// A rounded rectangle with continuous corners: each corner's curve eases
// into the straight edges over about 1.28 × the radius.
QPainterPath continuous(const QRectF& r, double radius)
{
    // Half the shorter side caps the curve, so two corners on one side cannot overlap. The tile's
    // radius of 185.4 gives 237.7 units of curve, under its cap of 412; the opening's 46 gives 59,
    // under a cap of 140.
    const double k = std::min(radius * 1.28195, std::min(r.width(), r.height()) / 2);
    QPainterPath p;
    const double l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    p.moveTo(l + k, t);
    p.lineTo(rr - k, t);
    p.cubicTo(rr - k * 0.33, t, rr, t + k * 0.33, rr, t + k);
    p.lineTo(rr, b - k);
    p.cubicTo(rr, b - k * 0.33, rr - k * 0.33, b, rr - k, b);
    p.lineTo(l + k, b);
    p.cubicTo(l + k * 0.33, b, l, b - k * 0.33, l, b - k);
    p.lineTo(l, t + k);
    p.cubicTo(l, t + k * 0.33, l + k * 0.33, t, l + k, t);
    p.closeSubpath();
    return p;
}

QLinearGradient vertical(double y0, double y1, std::initializer_list<std::pair<double, QColor>> stops)
{
    // Only y matters, as both ends share x = 0. Stops run from 0 to 1 between y0 and y1: in the
    // tile's gradient from 100 to 924, the stop at 0.46 falls at about y = 479.
    QLinearGradient g(0, y0, 0, y1);
    for (const auto& [at, color] : stops)
        g.setColorAt(at, color);
    return g;
}

// The blurred drop shadows a shape casts, in the painter's space, drawn
// under the shape: the first cast by the shape, each further one by the
// shape with the shadows before it.
void shadows(QPainter& painter, const QPainterPath& shape, std::initializer_list<orv::ORVDrawing::Shadow> cast)
{
    orv::ORVDrawing::paintShadows(painter, shape, Qt::black, cast);
}

} // namespace

namespace WelcomeAppIcon {

void paint(QPainter& painter, const QRectF& frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame.topLeft());
    painter.scale(frame.width() / 1024, frame.height() / 1024);

    // 1. Tile with its two shadows.
    const QPainterPath tile = continuous(QRectF(100, 100, 824, 824), 185.4);
    shadows(painter, tile, { { black(0.3), 14, QPointF(0, 12) }, { black(0.22), 2, QPointF(0, 2) } });
    painter.fillPath(tile, vertical(100, 924, { { 0, hex(0x4A5159) }, { 0.46, hex(0x2B3036) }, { 1, hex(0x14171B) } }));
    // 2. Top glow.
    QRadialGradient glow(QPointF(512, 96), 560);
    glow.setColorAt(0, white(0.12));
    glow.setColorAt(1, white(0));
    painter.fillPath(tile, glow);
    // 3. Rim.
    painter.setPen(QPen(QBrush(vertical(101.5, 922.5,
                                  { { 0, white(0.26) }, { 0.3, white(0) }, { 0.8, black(0) }, { 1, black(0.45) } })),
        3));
    painter.setBrush(Qt::NoBrush);
    // The path lies 1.5 units inside the tile, half the pen's width, so on the left the stroke
    // covers 100 to 103 and does not spill over the edge. The bezel's edge below is inset the same
    // way.
    painter.drawPath(continuous(QRectF(101.5, 101.5, 821, 821), 184));

    // Moves everything that follows up by 40 units, gradients included: the bezel, given at y =
    // 356, appears at 316.
    painter.translate(0, -40);
    // 4-5. Bezel and its edge.
    painter.fillPath(continuous(QRectF(176, 356, 672, 328), 70),
        vertical(356, 684, { { 0, hex(0x040506) }, { 1, hex(0x15181B) } }));
    painter.setPen(QPen(QBrush(vertical(357.5, 682.5, { { 0, black(0.75) }, { 0.55, black(0.2) }, { 1, white(0.16) } })),
        3));
    painter.drawPath(continuous(QRectF(177.5, 357.5, 669, 325), 68.5));
    // 6. The opening; 7-11 inside it.
    const QPainterPath opening = continuous(QRectF(200, 380, 624, 280), 46);
    painter.save();
    // The SVG generator (the icon installed for the icon theme) writes no
    // clip: there the shapes are cut to the opening themselves.
    const bool clips = !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::SVG;
    if (clips)
        painter.setClipPath(opening, Qt::IntersectClip);
    const auto fillInside = [&](const QRectF& rect, const QBrush& brush) {
        if (clips) {
            painter.fillRect(rect, brush);
            return;
        }
        QPainterPath shape;
        shape.addRect(rect);
        painter.fillPath(shape.intersected(opening), brush);
    };
    const auto strokeInside = [&](const QPainterPath& line, const QPen& pen) {
        if (clips) {
            painter.setPen(pen);
            painter.drawPath(line);
            return;
        }
        // A stroke cannot be intersected with an area, so it is first turned into its outline,
        // with width, caps and joins from the pen; that outline is then cut and filled.
        QPainterPathStroker outline(pen);
        painter.fillPath(outline.createStroke(line).intersected(opening), pen.brush());
    };
    const QLinearGradient lightDrum = vertical(380, 660,
        { { 0, hex(0x727980) }, { 0.15, hex(0xCDD2D6) }, { 0.4, hex(0xF3F5F6) }, { 0.56, hex(0xFBFBFC) },
            { 0.84, hex(0xD9DDE1) }, { 1, hex(0x737A81) } });
    const QLinearGradient tealDrum = vertical(380, 660,
        { { 0, hex(0x05403D) }, { 0.15, hex(0x168E87) }, { 0.4, hex(0x33C1B7) }, { 0.56, hex(0x43CFC5) },
            { 0.84, hex(0x18958E) }, { 1, hex(0x053C39) } });
    // Three drums of 196 units and two gaps of 18 fill the opening exactly: 3 × 196 + 2 × 18 =
    // 624. The gaps are painted after the digits.
    fillInside(QRectF(200, 380, 196, 280), lightDrum);
    fillInside(QRectF(414, 380, 196, 280), lightDrum);
    fillInside(QRectF(628, 380, 196, 280), tealDrum);
    QPen digitPen(hex(0x1A1D21), 28, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    digitPen.setMiterLimit(10);
    painter.setBrush(Qt::NoBrush);
    QPainterPath two;
    two.moveTo(246, 466);
    two.cubicTo(250, 432, 274, 414, 298, 414);
    two.cubicTo(328, 414, 350, 434, 350, 464);
    two.cubicTo(350, 514, 246, 550, 246, 614);
    two.lineTo(352, 614);
    strokeInside(two, digitPen);
    QPainterPath three;
    three.moveTo(456, 440);
    three.cubicTo(468, 424, 486, 414, 508, 414);
    three.cubicTo(540, 414, 560, 434, 560, 460);
    three.cubicTo(560, 488, 538, 506, 506, 506);
    three.cubicTo(544, 506, 566, 528, 566, 560);
    three.cubicTo(566, 592, 540, 614, 506, 614);
    three.cubicTo(482, 614, 462, 604, 450, 586);
    strokeInside(three, digitPen);
    digitPen.setColor(Qt::white);
    // This digit starts at y = 368, above the opening's top at 380, and the one after it at 664,
    // below the bottom at 660. Cut to the opening, they make the third drum look caught between
    // two digits.
    QPainterPath one;
    one.moveTo(702, 396);
    one.lineTo(738, 368);
    one.lineTo(738, 564);
    strokeInside(one, digitPen);
    QPainterPath next;
    next.moveTo(684, 664);
    next.cubicTo(688, 630, 712, 614, 738, 614);
    next.cubicTo(768, 614, 790, 632, 790, 660);
    strokeInside(next, digitPen);
    // Darkens top and bottom so the flat drums read as round. It follows the digits so that they
    // are shaded too, and precedes the gaps, which escape it; the last gloss covers drums and gaps
    // alike.
    fillInside(QRectF(200, 380, 624, 280),
        vertical(380, 660, { { 0, black(0.42) }, { 0.14, black(0) }, { 0.9, black(0) }, { 1, black(0.22) } }));
    fillInside(QRectF(396, 380, 18, 280), hex(0x08090B));
    fillInside(QRectF(610, 380, 18, 280), hex(0x08090B));
    fillInside(QRectF(200, 380, 624, 120), vertical(380, 500, { { 0, white(0.16) }, { 1, white(0) } }));
    // Drops the clip but not the 40-unit shift, which was set before the save. The edge stroke
    // then shows its full width, and the pointer can reach below the opening.
    painter.restore();
    // 12. Opening edge.
    painter.setPen(QPen(black(0.4), 3));
    painter.drawPath(opening);
    // 13. Pointer.
    painter.translate(630, 580);
    // Points are scaled, then turned counterclockwise, then moved, the reverse of the calls. The
    // arrow's tip is its origin, so turn and scale leave it at (630, 580), which is y = 540 on the
    // tile.
    painter.rotate(-8);
    painter.scale(0.9, 0.9);
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    for (const QPointF& p : { QPointF(0, 262), QPointF(66, 200), QPointF(116, 308), QPointF(168, 284),
             QPointF(118, 178), QPointF(210, 178) })
        arrow.lineTo(p);
    arrow.closeSubpath();
    // Fill and stroke are drawn in the shadowed context: each casts its
    // shadow, the stroke's falling over the fill drawn before it.
    shadows(painter, arrow, { { black(0.5), 12, QPointF(0, 12) } });
    painter.fillPath(arrow, vertical(0, 308, { { 0, white(1) }, { 1, hex(0xE4E8EB) } }));
    QPen edge(hex(0x0E1013), 18, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    edge.setMiterLimit(10);
    QPainterPathStroker outline(edge);
    shadows(painter, outline.createStroke(arrow), { { black(0.5), 12, QPointF(0, 12) } });
    painter.strokePath(arrow, edge);
    painter.restore();
}

QImage image(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the soft shadows blend with what lies below them,
    // so the ground must be cleared first.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(0, 0, side, side));
    return picture;
}

QByteArray scalableSvg()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(1024, 1024));
    generator.setViewBox(QRect(0, 0, 1024, 1024));
    generator.setTitle(QStringLiteral("Stridelog"));
    {
        // The painter must be gone before the buffer is read: its end is what makes the generator
        // finish the document.
        QPainter painter(&generator);
        paint(painter, QRectF(0, 0, 1024, 1024));
    }
    return buffer.data();
}

namespace {

// The icon of a copy that is not installed, drawn at the size asked when it
// is first shown (a program that never opens a window never draws it),
// each size once.
class DrawnIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Takes the shorter side, so 48 × 32 gives a 32-pixel square, and at least 1, as an image
        // of side 0 is null and cannot be painted on. Mode and state are ignored: a disabled icon
        // looks the same.
        const int side = std::max(1, std::min(size.width(), size.height()));
        auto found = drawn_.find(side);
        if (found == drawn_.end())
            found = drawn_.emplace(side, QPixmap::fromImage(image(side))).first;
        return found->second;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Must reduce the size as pixmap() does, so that the size announced is the size drawn.
        const int side = std::max(1, std::min(size.width(), size.height()));
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return { QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64), QSize(128, 128) };
    }
    // The copy takes the drawn pixmaps along; QPixmap shares its data, so nothing is drawn again.
    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }
    QString key() const override { return QStringLiteral("StridelogDrawnIcon"); }

private:
    std::map<int, QPixmap> drawn_;
};

} // namespace

QIcon applicationIcon()
{
    const QString name = QString::fromLatin1(themeName);
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    // Not installed (a build run from its folder): drawn here.
    return QIcon(new DrawnIconEngine);
}

} // namespace WelcomeAppIcon

WelcomeAppIconView::WelcomeAppIconView(QWidget* parent)
    : QWidget(parent)
{
    // The tile covers 824 of 1024 units each way; a filled background would show in the margin and
    // around the corners.
    setAttribute(Qt::WA_TranslucentBackground);
}

void WelcomeAppIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WelcomeAppIcon::paint(painter, QRectF(rect()));
}

} // namespace stridelog
