#include "ORVCoreKitUI/ORVStage.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "ORVCoreKitUI/ORVFonts.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace orv {

namespace {

QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

QPainterPath ORVStageBackground::dotGrid(QSizeF size)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (double y = 9; y < size.height(); y += 18) {
        for (double x = 9; x < size.width(); x += 18)
            path.addEllipse(QPointF(x, y), 1.1, 1.1);
    }
    return path;
}

void ORVStageBackground::paint(QPainter& painter, const QRectF& rect, const ORVColors& colors, ORVColorScheme scheme)
{
    painter.save();
    painter.fillRect(rect, colors.stage.resolve(scheme));
    painter.setRenderHint(QPainter::Antialiasing);

    // The grid is one path, rebuilt only when the size changes.
    static QSizeF cachedSize(-1, -1);
    static QPainterPath cachedGrid;
    if (cachedSize != rect.size()) {
        cachedSize = rect.size();
        cachedGrid = dotGrid(rect.size());
    }
    painter.fillPath(cachedGrid.translated(rect.topLeft()), colors.stageDots.resolve(scheme));

    const QPointF centre(rect.left() + rect.width() * 0.5, rect.top() + rect.height() * 0.4);
    QRadialGradient shade(centre, 900);
    const QColor shadeColor = faded(colors.stageShade.resolve(scheme), 0.35);
    QColor clear = shadeColor;
    clear.setAlpha(0);
    shade.setColorAt(0, clear);
    shade.setColorAt(260.0 / 900.0, clear);
    shade.setColorAt(1, shadeColor);
    painter.fillRect(rect, shade);
    painter.restore();
}

void ORVStageCard::paint(QPainter& painter, const QRectF& rect, double cornerRadius, const ORVColors& colors,
    ORVColorScheme scheme)
{
    const QColor fill = colors.stageCard.resolve(scheme);
    paintShadows(painter, rect, cornerRadius, fill, colors, scheme);
    paintFill(painter, rect, cornerRadius, fill);
}

void ORVStageCard::paintShadows(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& fill,
    const ORVColors& colors, ORVColorScheme scheme)
{
    const QColor shade = colors.stageShade.resolve(scheme);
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

ORVTextBlock ORVStageHeading::eyebrowBlock(const ORVTheme& theme, ORVColorScheme scheme) const
{
    ORVTextBlock block(shownEyebrow().value_or(QString()), ORVFonts::system(11, QFont::Bold),
        theme.colors.accent.resolve(scheme), Qt::AlignLeft, 1);
    block.setLetterSpacing(2.6);
    return block;
}

ORVTextBlock ORVStageHeading::headlineBlock(const ORVTheme& theme, ORVColorScheme scheme) const
{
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
        std::optional<QRectF>* slot;
        double width;
        double height;
        double top; // padding above
    };
    std::vector<Piece> pieces;
    double eyebrowTextWidth = 0;
    if (eyebrow_) {
        const ORVTextBlock block = eyebrowBlock(theme, scheme);
        eyebrowTextWidth = std::min(block.naturalWidth(), std::max(0.0, width - 2 * (ruleWidth + ruleGap)));
        const double h = std::max(1.0, block.height(std::max(eyebrowTextWidth, 1.0)));
        pieces.push_back({ &out.eyebrowRow, 2 * (ruleWidth + ruleGap) + eyebrowTextWidth, h, 0 });
    }
    if (headline_) {
        const ORVTextBlock block = headlineBlock(theme, scheme);
        const double w = std::min(block.naturalWidth(), width);
        pieces.push_back({ &out.headline, w, block.height(std::max(w, 1.0)), eyebrow_ ? 12.0 : 0.0 });
    }
    if (subline_ && !subline_->isEmpty()) {
        const ORVTextBlock block = sublineBlock(theme, scheme);
        const double frame = std::min(width, sublineMaxWidth);
        const double w = std::min(block.naturalWidth(), frame);
        pieces.push_back({ &out.subline, w, block.height(std::max(w, 1.0)), 8 });
    }
    double stackWidth = 0;
    for (const Piece& p : pieces)
        stackWidth = std::max(stackWidth, p.width);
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
    if (out.eyebrowRow)
        out.eyebrowText = QRectF(out.eyebrowRow->left() + ruleWidth + ruleGap, out.eyebrowRow->top(), eyebrowTextWidth,
            out.eyebrowRow->height());
    out.height = y;
    return out;
}

void ORVStageHeading::paint(QPainter& painter, const QRectF& rect, const ORVTheme& theme, ORVColorScheme scheme) const
{
    const Layout l = layout(rect.width(), theme, scheme);
    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (l.eyebrowRow) {
        const QColor rule = faded(theme.colors.accent.resolve(scheme), 0.45);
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
