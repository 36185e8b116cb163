/*
 * Measures and paints a short status text, with a dot before it whose colour follows the tone.
 * sizeHint() and paintEvent() both start the text at textX() and use the callout font, so a change
 * to either has to be made in both or the text no longer fits.
 */
#include "StridelogUI/Controls/StatusLabel.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace stridelog {

StatusLabel::StatusLabel(QString text, Tone tone, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
    , tone_(tone)
{
    setObjectName(QStringLiteral("statusLabel"));
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StatusLabel::sizeHint() const
{
    // Rounded up, since a fraction lost would clip the last glyph: a 40.2-point text after a dot
    // asks for ceil(14 + 40.2) = 55.
    const QFontMetricsF metrics(StridelogTypography::callout());
    return QSize(int(std::ceil(textX() + metrics.horizontalAdvance(text_))),
        int(std::ceil(std::max(dotSide, metrics.height()))));
}

void StatusLabel::paintEvent(QPaintEvent*)
{
    const StridelogTheme theme = environment().theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (tone_ != Tone::neutral) {
        const QRectF dot(0, height() / 2.0 - dotSide / 2, dotSide, dotSide);
        painter.fillPath(orv::ORVDrawing::circle(dot), tone_ == Tone::positive ? theme.positive() : theme.paused());
        // The outline is added under increased contrast only; otherwise the dot is its fill alone.
        if (theme.contrast() == ContrastLevel::increased)
            orv::ORVDrawing::strokeInside(painter, dot, dotSide / 2, theme.control(ControlToken::controlStroke), 0.5);
    }
    painter.setFont(StridelogTypography::callout());
    painter.setPen(theme.ink(tone_ == Tone::neutral ? InkLevel::label2 : InkLevel::label));
    painter.drawText(QRectF(textX(), 0, width() - textX(), height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        text_);
}

} // namespace stridelog
