#pragma once
// The glowing picture of a day's heat grid on the large widget: the grid
// smoothed, its 98th percentile (at least a quarter of the hottest cell) as
// full heat, each output pixel sampled between the four nearest cells and
// coloured through a 256-entry table. Pure computation on plain arrays; any
// thread.
#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace stridelog {

namespace WidgetHeatImage {

struct Tone {
    enum class Kind { mask, light, dark };
    Kind kind = Kind::light;
    bool darkMask = false; // for mask: drawn on the dark scheme

    static constexpr Tone mask(bool dark) { return { Kind::mask, dark }; }
    static constexpr Tone light() { return { Kind::light, false }; }
    static constexpr Tone dark() { return { Kind::dark, false }; }
    constexpr bool operator==(const Tone& other) const
    {
        return kind == other.kind && (kind != Kind::mask || darkMask == other.darkMask);
    }
};

using Rgba = std::array<uint8_t, 4>;

// 1440 values; all zero for a grid of any other length.
std::vector<double> smoothed(std::span<const uint16_t> cells);
std::array<Rgba, 256> lookupTable(Tone tone);
// Nothing when no smoothed value is positive.
std::optional<double> ceiling(std::span<const double> smoothedValues);
// width × height × 4 bytes, RGBA premultiplied, rows top down; nothing for a
// size that is not positive, a grid not of 1440 cells or one with no heat.
std::optional<std::vector<uint8_t>> pixels(std::span<const uint16_t> cells, int width, int height, Tone tone);
// The pixels as an image (premultiplied RGBA, sRGB), or a null image.
QImage image(std::span<const uint16_t> cells, int width, int height, Tone tone);

} // namespace WidgetHeatImage

} // namespace stridelog
