/*
 * Measures and draws the tray label from one MenuBarItemContent. size and paint use the same font,
 * canvas width and spacing, so a layout change has to be made in both, or the title no longer fits
 * the space reserved for it.
 */
#include "StridelogUI/MenuBar/MenuBarLabelPainter.h"

#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/MenuBar/MenuBarGlyph.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace stridelog::MenuBarLabelPainter {

namespace {

QFont titleFont()
{
    return StridelogTypography::system(MenuBarLabel::fontSize, QFont::Medium);
}

} // namespace

QSizeF size(const MenuBarItemContent& content)
{
    if (content.isIconOnly())
        return MenuBarGlyph::canvas;
    const QFont font = titleFont();
    const double textWidth = StridelogTypography::figureWidth(content.title, font);
    return { MenuBarGlyph::canvas.width() + MenuBarLabel::spacing + textWidth,
        std::max(MenuBarGlyph::canvas.height(), QFontMetricsF(font).height()) };
}

void paint(QPainter& painter, const MenuBarItemContent& content, const QColor& ink, double height)
{
    painter.save();
    // Multiplies into the opacity the caller has set instead of replacing it: with half opacity
    // for a pause, a painter already at 0.5 draws at 0.25.
    painter.setOpacity(painter.opacity() * (content.isPaused ? MenuBarLabel::pausedOpacity : 1.0));
    const double scale = std::max(1.0, painter.deviceTransform().m11());
    const QImage glyph = MenuBarGlyph::image(scale, ink);
    const double glyphTop = (height - MenuBarGlyph::canvas.height()) / 2;
    painter.drawImage(QRectF(QPointF(0, glyphTop), MenuBarGlyph::canvas), glyph);
    if (!content.isIconOnly()) {
        const QFont font = titleFont();
        const QFontMetricsF metrics(font);
        painter.setPen(ink);
        // Text is placed by its baseline, so half the cap height below the middle centres the
        // capitals: for height 22 and cap height 9 that is 11 + 4.5 = 15.5.
        const double baseline = height / 2 + metrics.capHeight() / 2;
        StridelogTypography::drawFigure(
            painter, QPointF(MenuBarGlyph::canvas.width() + MenuBarLabel::spacing, baseline), content.title, font);
    }
    painter.restore();
}

} // namespace stridelog::MenuBarLabelPainter
