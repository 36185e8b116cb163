/*
 * Paints a page's backdrop, its cards and its heading onto a QPainter the caller supplies. The
 * backdrop goes down in layers: a flat colour, a dot grid drawn from a cached cell where the
 * transform permits, then a radial shade over both. A heading is measured first and drawn second:
 * layout() turns the texts into rectangles, and paint() calls it again and draws into them. Both
 * build their text blocks through the same helpers, so measured and drawn sizes agree. The one
 * state kept between calls is the small cache of dot cells.
 */
#include "ORVCoreKitUI/ORVStage.h"

#include <QStringList>

#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVFonts.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orv {

namespace {

// Multiplies the alpha the colour already has instead of replacing it: a theme colour at 0.5 faded
// by 0.35 ends at 0.175.
QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

constexpr double kDotPitch = 18;
constexpr double kDotRadius = 1.1;

// One cell of the dot grid at a device scale: the dot in the middle of an
// 18-point square, drawn as the grid's path draws it. The last few are kept
// (a colour per appearance, a scale per screen).
QPixmap dotCell(const QColor& color, double scale)
{
    struct Cell {
        QRgb color;
        double scale;
        QPixmap pixmap;
    };
    // Colour and scale together are the key, compared exactly. With four cells held, the one
    // inserted first makes room, even if it was used a moment ago.
    static std::vector<Cell> cells;
    for (const Cell& cell : cells) {
        if (cell.color == color.rgba() && cell.scale == scale)
            return cell.pixmap;
    }
    // The product is already whole, as paintDotCells has checked it; lround keeps the conversion
    // to int from truncating.
    const int side = int(std::lround(kDotPitch * scale));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        QPainterPath dot;
        dot.addEllipse(QPointF(kDotPitch / 2, kDotPitch / 2), kDotRadius, kDotRadius);
        painter.fillPath(dot, color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // With the ratio set, the pixmap counts as 18 points wide again whatever the scale.
    pixmap.setDevicePixelRatio(scale);
    if (cells.size() >= 4)
        cells.erase(cells.begin());
    cells.push_back({ color.rgba(), scale, pixmap });
    return pixmap;
}

// The grid as the path would fill it, for a painter that only moves and
// scales by a whole number of device pixels per cell: the cell repeated over
// the cells whose dots lie inside. False when it cannot be drawn so.
bool paintDotCells(QPainter& painter, const QRectF& rect, const QColor& color)
{
    const QTransform device = painter.deviceTransform();
    // One square cell stands for both axes, so turned, sheared, mirrored and unevenly scaled
    // painters are refused.
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0)
        return false;
    const double scale = device.m11();
    const QPointF origin = device.map(rect.topLeft());
    // The cell must fall on whole device pixels, or its dots would sit
    // elsewhere than the path's.
    const double side = kDotPitch * scale;
    // The comparison is exact: at scale 1.5 a cell is 27 pixels and passes, at 1.25 it is 22.5 and
    // the caller falls back to the path, as it does for a corner on a fractional pixel.
    if (side != std::round(side) || origin.x() != std::round(origin.x()) || origin.y() != std::round(origin.y()))
        return false;
    // Counts the dots whose centres lie strictly inside, as dotGrid's loops do: width 45 gives
    // ceil(36 / 18) = 2 (dots at 9 and 27; the one at 45 is on the edge), width 46 gives 3. The
    // last cell may reach past the rectangle, but it is transparent around its dot.
    const double columns = std::ceil((rect.width() - kDotPitch / 2) / kDotPitch);
    const double rows = std::ceil((rect.height() - kDotPitch / 2) / kDotPitch);
    // A rectangle too small for a single dot counts as drawn; false would send the caller to the
    // path for nothing.
    if (columns <= 0 || rows <= 0)
        return true;
    // The cells start at the rectangle's corner: the painter moves there,
    // as a brush's own offset would be taken in the cell's device pixels.
    painter.save();
    painter.translate(rect.topLeft());
    painter.fillRect(QRectF(0, 0, columns * kDotPitch, rows * kDotPitch), QBrush(dotCell(color, scale)));
    painter.restore();
    return true;
}

} // namespace

QPainterPath ORVStageBackground::dotGrid(QSizeF size)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Starting half a pitch in puts each dot in the middle of an 18-point cell, which is what lets
    // dotCell stand in for it.
    for (double y = kDotPitch / 2; y < size.height(); y += kDotPitch) {
        for (double x = kDotPitch / 2; x < size.width(); x += kDotPitch)
            path.addEllipse(QPointF(x, y), kDotRadius, kDotRadius);
    }
    return path;
}

void ORVStageBackground::paintDots(QPainter& painter, const QRectF& rect, const QColor& color)
{
    if (!paintDotCells(painter, rect, color))
        painter.fillPath(dotGrid(rect.size()).translated(rect.topLeft()), color);
}

void ORVStageBackground::paint(QPainter& painter, const QRectF& rect, const ORVColors& colors, ORVColorScheme scheme)
{
    painter.save();
    painter.fillRect(rect, colors.stage.resolve(scheme));
    painter.setRenderHint(QPainter::Antialiasing);

    // Thousands of dots over a window: filled as one path they cost more
    // than the rest of a page together, so the grid is one cell repeated
    // (same pixels), and the path only under a turned or uneven transform.
    paintDots(painter, rect, colors.stageDots.resolve(scheme));

    const QPointF centre(rect.left() + rect.width() * 0.5, rect.top() + rect.height() * 0.4);
    QRadialGradient shade(centre, 900);
    const QColor shadeColor = faded(colors.stageShade.resolve(scheme), 0.35);
    // The same colour at alpha 0, so that only the opacity changes along the ramp.
    QColor clear = shadeColor;
    clear.setAlpha(0);
    shade.setColorAt(0, clear);
    // Two clear stops keep the middle flat for the first 0.29 or so of the radius. Past the radius
    // the gradient's default pad spread holds the last colour, so a large window shows no outer
    // rim.
    shade.setColorAt(260.0 / 900.0, clear);
    shade.setColorAt(1, shadeColor);
    painter.fillRect(rect, shade);
    painter.restore();
}

void ORVStageCard::paint(QPainter& painter, const QRectF& rect, double cornerRadius, const ORVColors& colors,
    ORVColorScheme scheme)
{
    const QColor fill = colors.stageCard.resolve(scheme);
    // Shadows go first: the fill then covers whatever part of them lies under the card.
    paintShadows(painter, rect, cornerRadius, fill, colors, scheme);
    paintFill(painter, rect, cornerRadius, fill);
}

void ORVStageCard::paintShadows(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& fill,
    const ORVColors& colors, ORVColorScheme scheme)
{
    const QColor shade = colors.stageShade.resolve(scheme);
    // The outline is built as in paintFill, so shadows and card share one shape. Both strengths
    // scale the alpha of the theme's shade.
    ORVDrawing::paintShadows(painter, ORVDrawing::continuousRoundedRect(rect, cornerRadius), fill,
        { { faded(shade, 0.32), 12, QPointF(0, 6) }, { faded(shade, 0.18), 2, QPointF(0, 1) } });
}

void ORVStageCard::paintFill(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ORVDrawing::continuousRoundedRect(rect, cornerRadius), fill);
    painter.restore();
}

void ORVStageCard::paintEdge(QPainter& painter, const QRectF& rect, double cornerRadius, ORVColorScheme scheme)
{
    // The primary text colour at 10 %.
    const QColor line = scheme == ORVColorScheme::dark ? QColor::fromRgbF(1, 1, 1, 0.085f)
                                                       : QColor::fromRgbF(0, 0, 0, 0.085f);
    ORVDrawing::strokeInside(painter, rect, cornerRadius, line, 0.5);
}

ORVStageHeading::ORVStageHeading(std::optional<QString> eyebrow, std::optional<QString> headline,
    std::optional<QString> subline, Alignment alignment)
    : eyebrow_(std::move(eyebrow))
    , headline_(std::move(headline))
    , subline_(std::move(subline))
    , alignment_(alignment)
{
}

std::optional<QString> ORVStageHeading::shownEyebrow() const
{
    if (!eyebrow_)
        return std::nullopt;
    return eyebrow_->toUpper();
}

std::optional<QString> ORVStageHeading::spokenHeadline() const
{
    if (!headline_)
        return std::nullopt;
    QString spoken = *headline_;
    // Removes each asterisk, paired or not: "Write to *us.*" is spoken as "Write to us."
    spoken.remove(QLatin1Char('*'));
    return spoken;
}

std::optional<QString> ORVStageHeading::spokenSubline() const
{
    // The same test as in layout(), so nothing is announced that is not drawn.
    if (!subline_ || subline_->isEmpty())
        return std::nullopt;
    return subline_;
}

ORVTextBlock ORVStageHeading::eyebrowBlock(const ORVTheme& theme, ORVColorScheme scheme) const
{
    // Left-aligned under any heading alignment, because layout() gives the text a box of its own
    // between the two rules.
    ORVTextBlock block(shownEyebrow().value_or(QString()), ORVFonts::system(11, QFont::Bold),
        theme.colors.accent.resolve(scheme), Qt::AlignLeft, 1);
    block.setLetterSpacing(2.6);
    return block;
}

ORVTextBlock ORVStageHeading::headlineBlock(const ORVTheme& theme, ORVColorScheme scheme) const
{
    // Trailing headings also centre their lines within the text box; layout() is what moves the
    // box itself to the right.
    return ORVTextBlock::emphasized(headline_.value_or(QString()), theme.typography.display,
        theme.colors.textPrimary.resolve(scheme), theme.colors.accent.resolve(scheme),
        leading() ? Qt::AlignLeft : Qt::AlignHCenter, 3);
}

ORVTextBlock ORVStageHeading::sublineBlock(const ORVTheme& theme, ORVColorScheme scheme) const
{
    return ORVTextBlock(subline_.value_or(QString()), ORVFonts::system(14), theme.colors.textSecondary.resolve(scheme),
        leading() ? Qt::AlignLeft : Qt::AlignHCenter, 3);
}

ORVStageHeading::Layout ORVStageHeading::layout(double width, const ORVTheme& theme, ORVColorScheme scheme) const
{
    Layout out;
    struct Piece {
        // Points into `out`, so a piece's rectangle can be filled in once the widest piece is
        // known.
        std::optional<QRectF>* slot;
        double width;
        double height;
        double top; // padding above
    };
    std::vector<Piece> pieces;
    double eyebrowTextWidth = 0;
    if (eyebrow_) {
        const ORVTextBlock block = eyebrowBlock(theme, scheme);
        // The rules and gaps take 2 * (22 + 12) = 68 points first. In a width of 300 the text gets
        // at most 232; below 68 it gets none and the row stays 68 wide, overhanging the heading.
        eyebrowTextWidth = std::min(block.naturalWidth(), std::max(0.0, width - 2 * (ruleWidth + ruleGap)));
        const double h = std::max(1.0, block.height(std::max(eyebrowTextWidth, 1.0)));
        pieces.push_back({ &out.eyebrowRow, 2 * (ruleWidth + ruleGap) + eyebrowTextWidth, h, 0 });
    }
    if (headline_) {
        const ORVTextBlock block = headlineBlock(theme, scheme);
        const double w = std::min(block.naturalWidth(), width);
        pieces.push_back({ &out.headline, w, block.height(std::max(w, 1.0)), eyebrow_ ? 12.0 : 0.0 });
    }
    // An empty subline is dropped like an absent one, whereas an empty eyebrow or headline that is
    // present still takes its place in the stack.
    if (subline_ && !subline_->isEmpty()) {
        const ORVTextBlock block = sublineBlock(theme, scheme);
        const double frame = std::min(width, sublineMaxWidth);
        const double w = std::min(block.naturalWidth(), frame);
        pieces.push_back({ &out.subline, w, block.height(std::max(w, 1.0)), 8 });
    }
    double stackWidth = 0;
    for (const Piece& p : pieces)
        stackWidth = std::max(stackWidth, p.width);
    // The stack is centred as a block for trailing too; trailing only lines the pieces up on the
    // stack's right edge. In a width of 600 with a widest piece of 400, the stack starts at 100,
    // and a piece 300 wide lands at 150 when centred or 200 when trailing.
    const double stackX = leading() ? 0 : (width - stackWidth) / 2;
    double y = 0;
    for (const Piece& p : pieces) {
        y += p.top;
        double x = stackX;
        if (alignment_ == Alignment::centre)
            x += (stackWidth - p.width) / 2;
        else if (alignment_ == Alignment::trailing)
            x += stackWidth - p.width;
        *p.slot = QRectF(x, y, p.width, p.height);
        y += p.height;
    }
    // Set whenever the row is, which paint() relies on when it dereferences the text's rectangle
    // unchecked.
    if (out.eyebrowRow)
        out.eyebrowText = QRectF(out.eyebrowRow->left() + ruleWidth + ruleGap, out.eyebrowRow->top(), eyebrowTextWidth,
            out.eyebrowRow->height());
    out.height = y;
    return out;
}

void ORVStageHeading::paint(QPainter& painter, const QRectF& rect, const ORVTheme& theme, ORVColorScheme scheme) const
{
    // Just the width of `rect` shapes the layout; the content starts at its top and is not clipped
    // to its height, so callers size the rectangle with height().
    const Layout l = layout(rect.width(), theme, scheme);
    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (l.eyebrowRow) {
        const QColor rule = faded(theme.colors.accent.resolve(scheme), 0.45);
        // Half a point up, so the one-point rule straddles the row's middle.
        const double ruleY = l.eyebrowRow->center().y() - 0.5;
        painter.fillRect(QRectF(l.eyebrowRow->left(), ruleY, ruleWidth, 1), rule);
        painter.fillRect(QRectF(l.eyebrowRow->right() - ruleWidth, ruleY, ruleWidth, 1), rule);
        eyebrowBlock(theme, scheme).paint(painter, *l.eyebrowText);
    }
    if (l.headline)
        headlineBlock(theme, scheme).paint(painter, *l.headline);
    if (l.subline)
        sublineBlock(theme, scheme).paint(painter, *l.subline);
    painter.restore();
}

} // namespace orv
