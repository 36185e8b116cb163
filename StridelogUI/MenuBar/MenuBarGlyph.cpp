#include "StridelogUI/MenuBar/MenuBarGlyph.h"

#include "ORVCoreKitUI/ORVDrawing.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace stridelog::MenuBarGlyph {

namespace {

// The arrow on the fine grid; the coarse grid moves it by (+0.4, −0.4).
const std::vector<QPointF>& finePointer()
{
    static const std::vector<QPointF> points { { 10.6, 6.4 }, { 10.6, 14.6 }, { 12.5, 12.8 }, { 13.8, 15.6 },
        { 15.2, 15.0 }, { 13.9, 12.2 }, { 16.5, 12.2 } };
    return points;
}

QPainterPath pointerPath(const Geometry& geometry)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(QPolygonF(QList<QPointF>(geometry.pointer.begin(), geometry.pointer.end())));
    path.closeSubpath();
    return path;
}

// Draws into a device that holds nothing but the glyph: the cut around the
// arrow clears whatever lies beneath it. With an edge, the outline is first
// drawn wider in the edge's colour (the cut then clears that too) and the
// arrow is ringed before it is filled.
void drawLayer(QPainter& painter, Grid grid, const QColor& ink, const std::optional<QColor>& edge = std::nullopt)
{
    const Geometry geometry(grid);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    if (edge) {
        painter.setPen(QPen(*edge, geometry.wall + 2 * edgeWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawPath(outlinePath(geometry));
    }
    painter.setPen(QPen(ink, geometry.wall, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPath(outlinePath(geometry));

    const QPainterPath arrow = pointerPath(geometry);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(QPen(Qt::black, geometry.knockout, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);

    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (edge) {
        painter.setPen(QPen(*edge, 2 * edgeWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.setBrush(*edge);
        painter.drawPath(arrow);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(arrow);
    painter.restore();
}

int pixels(double points, double scale)
{
    return int(std::round(points * scale)); // std::round: halves away from zero
}

// SVG path data of a path: moves, lines and cubic curves in canvas units.
QByteArray pathData(const QPainterPath& path, double scale)
{
    QByteArray data;
    const auto number = [scale](double value) { return QByteArray::number(value / scale, 'f', 3); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            data += (data.isEmpty() ? "M" : " Z M") + number(element.x) + ' ' + number(element.y);
            break;
        case QPainterPath::LineToElement:
            data += " L" + number(element.x) + ' ' + number(element.y);
            break;
        case QPainterPath::CurveToElement:
            data += " C" + number(element.x) + ' ' + number(element.y);
            break;
        case QPainterPath::CurveToDataElement:
            data += ' ' + number(element.x) + ' ' + number(element.y);
            break;
        }
    }
    if (!data.isEmpty())
        data += " Z";
    return data;
}

} // namespace

Grid grid(double scale)
{
    return scale < 1.5 ? Grid::oneX : Grid::twoX;
}

Geometry::Geometry(Grid grid)
{
    const bool fine = grid == Grid::twoX;
    window = fine ? QRectF(1.25, 3.25, 13, 8.5) : QRectF(2, 4, 12, 8);
    cornerRadius = fine ? 2.6 : 2.5;
    wall = fine ? 1.5 : 2;
    dividers = fine ? std::vector<double> { 5.75, 9.75 } : std::vector<double> { 6, 10 };
    dividerTop = fine ? 3.75 : 4;
    dividerBottom = fine ? 11.25 : 12;
    pointer = finePointer();
    if (!fine) {
        for (QPointF& point : pointer)
            point += QPointF(0.4, -0.4);
    }
    knockout = fine ? 2.6 : 2;
}

QPainterPath outlinePath(const Geometry& geometry)
{
    QPainterPath path = orv::ORVDrawing::continuousRoundedRect(geometry.window, geometry.cornerRadius);
    for (double x : geometry.dividers) {
        path.moveTo(x, geometry.dividerTop);
        path.lineTo(x, geometry.dividerBottom);
    }
    return path;
}

void draw(QPainter& painter, Grid grid)
{
    // The cut would clear the painter's own device; it is made in a layer the
    // size of the glyph at the device's scale, which is then laid over it.
    const QTransform transform = painter.deviceTransform();
    const double scale = std::max(std::hypot(transform.m11(), transform.m12()), 0.01);
    QImage layer(std::max(1, pixels(canvas.width(), scale)), std::max(1, pixels(canvas.height(), scale)),
        QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.scale(double(layer.width()) / canvas.width(), double(layer.height()) / canvas.height());
        drawLayer(layerPainter, grid, Qt::black);
    }
    painter.drawImage(QRectF(QPointF(0, 0), canvas), layer);
}

QImage image(double scale, const QColor& ink, const std::optional<QColor>& edge)
{
    const double s = std::isfinite(scale) ? std::max(scale, 1.0) : 1.0;
    QImage result(pixels(canvas.width(), s), pixels(canvas.height(), s), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.scale(s, s);
        drawLayer(painter, grid(s), ink, edge);
    }
    result.setDevicePixelRatio(s);
    return result;
}

QColor panelInk(ColorScheme panelScheme)
{
    return panelScheme == ColorScheme::dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1E, 0x1E, 0x1E);
}

QColor panelEdge(ColorScheme panelScheme)
{
    return panelInk(panelScheme == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark);
}

QColor neutralInk()
{
    return QColor(0x76, 0x76, 0x76);
}

namespace {

QByteArray symbolicSvgIn(bool square, double opacity, const QColor& ink, const std::optional<QColor>& edge);

} // namespace

QByteArray symbolicSvg(double opacity, const QColor& ink, const std::optional<QColor>& edge)
{
    return symbolicSvgIn(false, opacity, ink, edge);
}

QByteArray symbolicIconSvg()
{
    return symbolicSvgIn(true, 1.0, neutralInk(), std::nullopt);
}

namespace {

// The symbolic glyph's outlines, 64 times larger than the canvas, the same
// for every colour, opacity and frame: worked out once (the set operations
// take tens of milliseconds, and the tray writes six variants as the program
// starts).
struct SymbolicShapes {
    std::vector<QPainterPath> edge; // around the glyph, for a panel of the other scheme
    std::vector<QPainterPath> glyph;
};

constexpr double symbolicUp = 64;

const SymbolicShapes& symbolicShapes()
{
    static const SymbolicShapes shapes = [] {
        // The outlines are made 64 times larger: the set operations below turn
        // curves into lines at a fixed absolute tolerance, which at canvas size
        // would cut the rounded corners flat.
        constexpr double up = symbolicUp;
        const Geometry geometry(Grid::twoX);
        const QTransform scaleUp = QTransform::fromScale(up, up);
        QPainterPathStroker wall;
        wall.setWidth(geometry.wall * up);
        wall.setCapStyle(Qt::FlatCap);
        wall.setJoinStyle(Qt::RoundJoin);
        QPainterPathStroker cut;
        cut.setWidth(geometry.knockout * up);
        cut.setCapStyle(Qt::FlatCap);
        cut.setJoinStyle(Qt::RoundJoin);
        const QPainterPath arrow = scaleUp.map(pointerPath(geometry));
        // Strokes become outlines: a host recolouring a symbolic icon refills
        // paths and leaves strokes as they are.
        const QPainterPath body = wall.createStroke(scaleUp.map(outlinePath(geometry)))
                                      .subtracted(cut.createStroke(arrow).united(arrow));
        SymbolicShapes made;
        // Around the glyph: the outline drawn wider, outside the cut, and
        // the arrow ringed.
        QPainterPathStroker wideWall;
        wideWall.setWidth((geometry.wall + 2 * edgeWidth) * up);
        wideWall.setCapStyle(Qt::FlatCap);
        wideWall.setJoinStyle(Qt::RoundJoin);
        QPainterPathStroker ring;
        ring.setWidth(2 * edgeWidth * up);
        ring.setCapStyle(Qt::FlatCap);
        ring.setJoinStyle(Qt::RoundJoin);
        const QPainterPath outline = scaleUp.map(outlinePath(geometry));
        const QPainterPath outerWall = wideWall.createStroke(outline)
                                           .subtracted(wall.createStroke(outline))
                                           .subtracted(cut.createStroke(arrow).united(arrow));
        const QPainterPath ringedArrow = ring.createStroke(arrow).united(arrow);
        // Beside the glyph's shapes only, never under them: a host that
        // dims every path apart (an opacity below 1) would otherwise darken
        // where the two overlap.
        // Simplified, the rings cross nowhere: even-odd filling keeps the
        // holes the glyph's shapes leave in them open.
        for (QPainterPath part : { outerWall.simplified(), ringedArrow.subtracted(arrow).simplified() }) {
            part.setFillRule(Qt::OddEvenFill);
            made.edge.push_back(part);
        }
        made.glyph = { body.simplified(), arrow.simplified() };
        return made;
    }();
    return shapes;
}

QByteArray symbolicSvgIn(bool square, double opacity, const QColor& ink, const std::optional<QColor>& edge)
{
    constexpr double up = symbolicUp;
    const SymbolicShapes& shapes = symbolicShapes();
    const QByteArray alpha = QByteArray::number(std::clamp(opacity, 0.0, 1.0), 'f', 2);
    // The installed symbolic icon is a 16 × 16 square: the 18-point-wide
    // canvas fits its width, centred from top to bottom. The tray's keeps
    // the canvas, as its pixmap does.
    const double fit = square ? iconSide / canvas.width() : 1.0;
    const QTransform toIcon = square
        ? QTransform::fromTranslate(0, (iconSide - canvas.height() * fit) / 2 * up).scale(fit, fit)
        : QTransform();
    QByteArray svg;
    svg += square ? "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
                  : "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"18\" height=\"16\" viewBox=\"0 0 18 16\">\n";
    const QByteArray colour = ink.name(QColor::HexRgb).toLatin1();
    const QByteArray edgeColour = edge ? edge->name(QColor::HexRgb).toLatin1() : QByteArray();
    svg += "<style type=\"text/css\" id=\"current-color-scheme\">.ColorScheme-Text { color:" + colour + "; }";
    if (edge)
        svg += " .ColorScheme-Background { color:" + edgeColour + "; }";
    svg += "</style>\n";
    svg += "<g opacity=\"" + alpha + "\">\n";
    const auto addPath = [&svg, &toIcon, square](const QPainterPath& part, const char* kind, const QByteArray& fill) {
        svg += "<path class=\"" + QByteArray(kind) + "\" style=\"fill:currentColor\" fill=\"" + fill
            + "\" fill-rule=\"" + QByteArray(part.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd") + "\" d=\""
            + pathData(square ? toIcon.map(part) : part, up) + "\"/>\n";
    };
    if (edge) {
        for (const QPainterPath& part : shapes.edge)
            addPath(part, "ColorScheme-Background", edgeColour);
    }
    for (const QPainterPath& part : shapes.glyph)
        addPath(part, "ColorScheme-Text", colour);
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace

} // namespace stridelog::MenuBarGlyph
