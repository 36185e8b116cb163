#pragma once
// Where a window of ours opens when it is not the main window: centred on
// the screen the pointer is on (the user's screen of the moment), in that
// screen's free area. A window manager's own placement would put it beside
// whatever is open already, often at the screen's edge. Main thread.
#include <QMargins>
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

// The size and top left that keep a window whose frame adds `margins`
// inside `available`: as large as it asked for where that fits, else only
// as large as the area (never below `minimum`), moved in as little as
// needed. The geometry is the content's, without the frame.
QRect fittedInto(const QRect& available, const QRect& geometry, const QMargins& margins, QSize minimum);

// At its first showing `window` fits the free area of its screen (the
// desktop's work area, a panel left out): before it maps it is made no
// larger than that area, and once mapped, with the window manager's frame
// known, it is made smaller and moved in where its frame would run past
// the area, as a desktop window fits a smaller screen. Later showings, and
// wherever the user moves or sizes it, are left alone.
void fitWorkAreaAtFirstShowing(QWidget& window);

} // namespace stridelog::WindowPlacement
