#pragma once
// The popover's last seven days as a road: one segment per day, as long as
// its share of the week's distance, with a floor so that quiet days stay
// visible; the segments and gaps always fill the width exactly. Pure; any
// thread.
#include <vector>

namespace stridelog::RoadLayout {

inline constexpr double width = 308; // points
inline constexpr double gap = 2;
inline constexpr double minimumWidth = 14;
inline constexpr double height = 12;

struct Segment {
    double x = 0;
    double width = 0;
    double midX() const { return x + width / 2; }
    bool operator==(const Segment&) const = default;
};

// One segment per value, in order. Values that are not finite or not above 0
// count as 0; with nothing counted every segment is equally wide.
std::vector<Segment> segments(const std::vector<double>& values, double width = RoadLayout::width,
    double gap = RoadLayout::gap, double minimumWidth = RoadLayout::minimumWidth);

} // namespace stridelog::RoadLayout
