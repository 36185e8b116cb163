/*
 * Measures and paints a single line of figures through the same text block setup, so the size a
 * label asks for matches what it draws.
 */
#include "ORVCoreKitUI/ORVFigureLabel.h"

#include "ORVCoreKitUI/ORVTextBlock.h"

#include <QPainter>

#include <cmath>

namespace orv {

namespace {

ORVTextBlock figureBlock(const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment)
{
    // Only the horizontal part of the alignment goes to the block; paintFigure() centres it
    // vertically itself.
    ORVTextBlock block(text, font, color, alignment & Qt::AlignHorizontal_Mask, 1);
    block.setEqualDigits(true);
    return block;
}

} // namespace

void paintFigure(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
    Qt::Alignment alignment)
{
    const ORVTextBlock block = figureBlock(text, font, color, alignment);
    const double height = block.height(rect.width());
    // A block 20 high in a rectangle 30 high starts 5 down; one taller than the rectangle sticks
    // out equally above and below.
    block.paint(painter, QRectF(rect.left(), rect.top() + (rect.height() - height) / 2, rect.width(), height));
}

ORVFigureLabel::ORVFigureLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

QSize ORVFigureLabel::sizeHint() const
{
    const ORVTextBlock block = figureBlock(text(), font(), Qt::black, alignment());
    const QMargins m = contentsMargins();
    // Rounded up so that a fraction of a pixel is not cut off. The huge width keeps the height
    // from depending on the label's present size.
    return QSize(int(std::ceil(block.naturalWidth())) + m.left() + m.right(),
        int(std::ceil(block.height(1e6))) + m.top() + m.bottom());
}

QSize ORVFigureLabel::minimumSizeHint() const
{
    return sizeHint();
}

void ORVFigureLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintFigure(painter, QRectF(contentsRect()), text(), font(), palette().color(QPalette::WindowText), alignment());
}

} // namespace orv
