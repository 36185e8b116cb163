#pragma once
// The interface's icons, looked up by symbol name ("keyboard",
// "checkmark.circle.fill") from one single-colour SVG set that the kit and
// the application share, tinted when drawn. A name the set lacks draws
// nothing.
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace orv::ORVSymbolSet {

bool exists(const QString& name);
// The symbol's own aspect (width / height); 1 for an unknown name.
double aspectRatio(const QString& name);
// Draws the symbol fitted into `rect` (aspect kept, centred) in `tint`.
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& tint);

// The symbol as an icon `side` points square for the toolkit's widgets
// (menu entries, pop-up items), drawn at 1× and 2×; a null icon for a name
// the set lacks.
QIcon icon(const QString& name, const QColor& tint, double side = 16);

} // namespace orv::ORVSymbolSet
