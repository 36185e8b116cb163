#pragma once
// The interface's icons, looked up by symbol name ("keyboard",
// "checkmark.circle.fill") from the application's own single-colour SVG set
// and tinted when drawn. A name the set lacks draws nothing.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace stridelog::Symbols {

bool exists(const QString& name);
// The symbol's own aspect (width / height); 1 for an unknown name.
double aspectRatio(const QString& name);
// Draws the symbol fitted into `rect` (aspect kept, centred) in `tint`.
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& tint);

} // namespace stridelog::Symbols
