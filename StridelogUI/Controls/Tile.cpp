/*
 * Draws a value tile in one static pass that needs no widget: card or outline first, then caption
 * row, figure row and optional detail line, with a running y carrying each row's top to the next.
 * The widget itself holds only the model and passes its own rectangle and theme to that pass. The
 * height hint adds up the same paddings, row heights and gaps that the painting uses, so a change
 * to one has to be made in the other as well.
 */
#include "StridelogUI/Controls/Tile.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace stridelog {

namespace {

constexpr double radius = 10;
constexpr double padTop = 9;
constexpr double padSide = 10;
constexpr double columnSpacing = 3;

QFont figureFont(double size)
{
    return StridelogTypography::system(size, QFont::DemiBold);
}

// One line at its place, cut at the tail when it does not fit.
void drawLine(QPainter& painter, const QString& text, const QFont& font, const QColor& color, const QRectF& box)
{
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace

QColor Tile::symbolColor(const Model& model, const StridelogTheme& theme)
{
    // The tint counts only on a filled tile that has one; an outlined tile shows its symbol in
    // secondary ink even when a tint is set.
    if (model.style == Style::filled && model.tint)
        return theme.color(*model.tint);
    return theme.ink(InkLevel::label2);
}

QColor Tile::figureColor(const Model& model, const StridelogTheme& theme)
{
    return theme.ink(model.style == Style::off || model.isDimmed ? InkLevel::label2 : InkLevel::label);
}

double Tile::fittedFigureSize(const QString& value, double width)
{
    // Measured at the full size with the same -0.19 spacing that paint() draws with, so the ratio
    // below matches the drawn text.
    const double natural = StridelogTypography::figureWidth(value, figureFont(figureSize), -0.19);
    // An empty value measures 0 and leaves here, before the division.
    if (natural <= width || natural <= 0)
        return figureSize;
    // A figure 100 wide in a room of 80 gets 19 × 0.8 = 15.2; in a room of 50 it stops at 19 × 0.7
    // = 13.3 and paint() then cuts it.
    return figureSize * std::max(figureMinimumScale, width / natural);
}

void Tile::paint(QPainter& painter, const QRectF& rect, const Model& model, const StridelogTheme& theme)
{
    // The painter belongs to the caller, so its pen, font and render hints are put back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (model.style == Style::filled) {
        painter.fillPath(orv::ORVDrawing::continuousRoundedRect(rect, radius), theme.control(ControlToken::group));
        orv::ORVDrawing::strokeInside(painter, rect, radius, theme.control(ControlToken::groupStroke), 0.5);
    } else {
        orv::ORVDrawing::strokeInside(painter, rect, radius, theme.control(ControlToken::separator), 1);
    }
    const QColor secondary = theme.ink(InkLevel::label2);
    const double left = rect.left() + padSide;
    const double width = rect.width() - 2 * padSide;
    double y = rect.top() + padTop;

    // Caption row: symbol 13 × 13, 5 apart, the name at 11.
    const QFont caption = StridelogTypography::system(11);
    const double captionHeight = std::max(13.0, QFontMetricsF(caption).height());
    // The 13-point box is centred in the row and inset by 1 on each side, so the symbol itself
    // gets 11 × 11.
    Symbols::paint(painter, QRectF(left, y + (captionHeight - 13) / 2, 13, 13).adjusted(1, 1, -1, -1), model.symbol,
        symbolColor(model, theme));
    drawLine(painter, model.name, caption, secondary, QRectF(left + 18, y, width - 18, captionHeight));
    y += captionHeight + columnSpacing;

    // Figure row, 21 high: the figure and the unit on one baseline.
    const QFont unitFont = StridelogTypography::system(11, QFont::Medium);
    // The unit and its gap of 2 are taken off the width first; only the figure has to give way.
    const double unitWidth = model.unit ? QFontMetricsF(unitFont).horizontalAdvance(*model.unit) + 2 : 0;
    const double figureRoom = std::max(0.0, width - unitWidth);
    const double size = fittedFigureSize(model.value, figureRoom);
    const QFont figure = figureFont(size);
    const QFontMetricsF figureMetrics(figure);
    // Centres the ascent and descent of the chosen size in the 21-point row, so a shrunk figure
    // stays in the middle and the row keeps its height.
    const double baseline = y + (figureRowHeight + figureMetrics.ascent() - figureMetrics.descent()) / 2;
    QString value = model.value;
    if (StridelogTypography::figureWidth(value, figure, -0.19) > figureRoom)
        value = figureMetrics.elidedText(value, Qt::ElideRight, figureRoom);
    painter.setPen(figureColor(model, theme));
    const double drawn = StridelogTypography::drawFigure(painter, QPointF(left, baseline), value, figure, -0.19);
    if (model.unit) {
        painter.setFont(unitFont);
        painter.setPen(secondary);
        // Capped at the figure's room, so the unit still ends inside the padding.
        painter.drawText(QPointF(left + std::min(drawn, figureRoom) + 2, baseline), *model.unit);
    }
    y += figureRowHeight + columnSpacing;

    if (model.detail) {
        // Letters tighten, then the line shrinks to 85 %, then it is cut.
        QFont detail = StridelogTypography::system(10.5);
        double natural = QFontMetricsF(detail).horizontalAdvance(*model.detail);
        if (natural > width) {
            detail.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
            natural = QFontMetricsF(detail).horizontalAdvance(*model.detail);
            if (natural > width)
                detail.setPointSizeF(detail.pointSizeF() * std::max(0.85, width / natural));
        }
        // The row height comes from the unshrunk font, so a smaller line stays centred in the same
        // row.
        drawLine(painter, *model.detail, detail, secondary,
            QRectF(left, y, width, QFontMetricsF(StridelogTypography::system(10.5)).height()));
    }
    painter.restore();
}

Tile::Tile(Model model, QWidget* parent)
    : EnvironmentWidget(parent)
    , model_(std::move(model))
{
    setObjectName(QStringLiteral("tile"));
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(model_.a11yLabel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize Tile::sizeHint() const
{
    const double caption = std::max(13.0, QFontMetricsF(StridelogTypography::system(11)).height());
    const double detail = model_.detail ? QFontMetricsF(StridelogTypography::system(10.5)).height() + columnSpacing : 0;
    // With a 13-point caption and no detail this is 9 + 13 + 3 + 21 + 10 = 56.
    return QSize(140, int(std::ceil(padTop + caption + columnSpacing + figureRowHeight + detail + 10)));
}

void Tile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), model_, environment().theme());
}

} // namespace stridelog
