#pragma once
// Where a new widget goes on the desktop: a spot inside the screen's
// available area (the screen less its panels) that overlaps no widget
// already there, with a little room around it where there is room. When
// the widgets cover the area so that no free spot is left, the spot that
// overlaps them least, still wholly inside the area. Among equal spots the
// highest comes first, then the leftmost, so widgets fill the desktop in
// rows from its top left corner. And where placed widgets go when the
// screens change under them. Pure; any thread.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace stridelog::FreeSpot {

// Room kept between widgets, and between a widget and the area's edges,
// wherever the area has room for it.
inline constexpr int spacing = 16;

// The top left corner for a widget of `size` in `area`, clear of `others`.
// A widget larger than the area starts at the area's top left corner.
QPoint find(QSize size, const QRect& area, const std::vector<QRect>& others);

// How many pixels `rect` shares with `others`, summed over them.
qint64 overlap(const QRect& rect, const std::vector<QRect>& others);

// Where the placed `widgets` go, in order, once the screens' areas are
// `areas` (after the monitors changed, or at a start on other monitors): a
// widget wholly on the screens stays where it is; any other moves only as
// far as it must to lie wholly inside one area, onto no widget that stays
// or moved before it (where every spot near enough overlaps one, the spot
// that overlaps them least, then the nearest). No areas: nothing moves.
std::vector<QPoint> keepOnScreen(const std::vector<QRect>& widgets, const std::vector<QRect>& areas);

} // namespace stridelog::FreeSpot
