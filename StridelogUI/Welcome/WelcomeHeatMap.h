#pragma once
// The clicks page's example heat map: nine fixed example clicks, each
// scattered (seeded) into a 48 × 30 count grid like the grids stored for
// real days, the smoothed full map and its busiest spot, the two 256-colour
// palettes and the 160 × 90 image of the clicks revealed so far. Never the
// user's clicks. The fixed values are built once per process (thread-safe);
// an image is made per frame.
#include "StridelogUI/Foundation/UIString.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

namespace WelcomeHeatMap {

inline constexpr int columns = 48;
inline constexpr int rows = 30;
using Grid = std::vector<double>; // rows × columns, row-major, row 0 on top

struct Click {
    double x, y; // fractions of the screen from its top-left
    int count;
    double spread;
};

const std::vector<Click>& clicks();
const std::vector<Grid>& clickGrids();
// Separable 1-4-6-4-1 blur; edge cells average over fewer neighbours.
Grid smoothed(const Grid& grid);
double fullPeak();
const UIString& busiestSpot();
using Palette = std::array<std::array<uint8_t, 4>, 256>; // r, g, b, a
const Palette& palette(bool dark);
// One reveal fraction per click (missing ones count 0); none while no click
// is revealed.
std::optional<QImage> image(const std::vector<double>& reveal, bool dark);

} // namespace WelcomeHeatMap

} // namespace stridelog
