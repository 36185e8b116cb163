#pragma once
// The application's brand mark: an odometer drum whose tenths wheel is
// rolling, with a pointer arrow in front, drawn from vectors (never the icon
// file) so it is sharp at every size. Drawn on the main thread.
#include <QIcon>
#include <QRectF>

class QPainter;

namespace stridelog::TenthsDrumMark {

// The mark's design square.
inline constexpr double designSide = 1024;

// The design square fitted into `rect`: the largest square that fits,
// centred.
QRectF fittedSquare(const QRectF& rect);

// Draws the mark into the square `fittedSquare(rect)`; nothing for an empty
// rectangle.
void paint(QPainter& painter, const QRectF& rect);

// The mark as the application's icon (16 to 256 pixels square), for windows
// that show whose they are; a null icon without a GUI application.
QIcon icon();

} // namespace stridelog::TenthsDrumMark
