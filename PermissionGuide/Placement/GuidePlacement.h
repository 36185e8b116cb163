#pragma once
// Where the guide panel goes beside the window it follows: below it, above
// it, to its right, to its left, or, when none of these fits, over its lower
// part; 8 points apart from the window and kept 8 points inside the screen's
// available area. Qt's coordinates: y points down, so "below" is the larger
// y. Pure functions; main thread in use.
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace stridelog::GuidePlacement {

struct Screen {
    QRectF frame;
    // The part not covered by panels and docks.
    QRectF visibleFrame;
};

// Which candidate a frame came from (for tests and logs).
enum class Side { below, above, right, left, over };

struct Placed {
    QRectF frame;
    Side side = Side::below;
};

inline constexpr double gap = 8;
inline constexpr double wideMinimum = 380;
inline constexpr double sideWidth = 340;
inline constexpr double overMinimum = 300;

// The first screen whose frame holds the window's centre, else the one it
// overlaps most (ties to the earliest); none without screens.
std::optional<Screen> screen(const QRectF& window, const std::vector<Screen>& screens);

// The panel's frame beside `window`; `height` gives the panel's height for a
// width and is asked only for the widths tried.
Placed place(const QRectF& window, const std::vector<Screen>& screens, const std::function<double(double)>& height);

inline QRectF frame(const QRectF& window, const std::vector<Screen>& screens, const std::function<double(double)>& height)
{
    return place(window, screens, height).frame;
}

} // namespace stridelog::GuidePlacement
