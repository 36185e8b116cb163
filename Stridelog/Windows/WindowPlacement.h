#pragma once
// Where a window of ours opens when it is not the main window: centred on
// the screen the pointer is on (the user's screen of the moment), in that
// screen's free area. A window manager's own placement would put it beside
// whatever is open already, often at the screen's edge. Main thread.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace stridelog::WindowPlacement {

// The top left that centres a window of `size` in `available`, kept inside
// it where the window is smaller.
QPoint centredIn(const QRect& available, QSize size);

// Moves `window` (not yet shown) to the centre of the free area of the
// screen under the pointer, else of the primary screen.
void centreOnPointerScreen(QWidget& window);

// From now on `window`, closed and shown again, comes back where it was
// when it closed (wherever the user or the window manager had put it); a
// window manager would otherwise place it anew on every map, beside
// whatever is open then. Its first showing is left to the window manager.
// For the life of the window.
void keepPlaceWhileClosed(QWidget& window);

} // namespace stridelog::WindowPlacement
