#pragma once
// Figures that must not jump as their digits change: every ASCII digit is set
// on the widest digit's advance. The toolkit cannot switch on a font's
// tabular figures, so both the application and the desktop widgets draw
// their numbers through here.
#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

namespace stridelog::StridelogTypography {

// The width of `text` as drawFigure sets it.
double figureWidth(const QString& text, const QFont& font, double letterSpacing = 0);
// Draws `text` with its baseline starting at `origin`: every ASCII digit on
// the widest digit's advance (centred in it), other characters on their own,
// `letterSpacing` added after each character. Returns the width drawn.
double drawFigure(QPainter& painter, QPointF origin, const QString& text, const QFont& font,
    double letterSpacing = 0);

} // namespace stridelog::StridelogTypography
