#pragma once
// A heat grid as a picture: the counts are smoothed, taken relative to the
// grid's own maximum, lifted by an exponent so faint areas show, cut to
// transparent below a floor, and coloured through a 256-entry ramp chosen by
// layer, appearance and contrast; opacity grows over the ramp's first part.
// Pixels are RGBA with straight (not premultiplied) alpha, red first.
//
// HeatRasterCache keeps the last eight pictures at one fixed size (until the
// main window closes), keyed by the counts and the three styling choices, so
// redrawing the screen does not render again. Main thread only (no lock).
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "StridelogUI/Foundation/Theme.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <unordered_map>
#include <vector>

namespace stridelog {

namespace HeatMapImage {

inline constexpr int rasterWidth = 480; // 10 pixels per grid column
inline constexpr int rasterHeight = 300; // 10 pixels per grid row
inline constexpr double exponent = 0.6;
inline constexpr double visibleThreshold = 0.03;
inline constexpr std::array<double, 3> kernel { 1, 2, 1 };

struct RGBA {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0; // straight
    friend bool operator==(const RGBA&, const RGBA&) = default;
};

struct LegendStop {
    QColor color;
    double location = 0;
    friend bool operator==(const LegendStop&, const LegendStop&) = default;
};

// The four colours of the ramp, faint to hot; the contrast does not change them.
std::array<HexColor, 4> stops(HeatLayer layer, bool dark);
// 256 entries: colours interpolated between the stops, opacity growing
// linearly to full over the first 0.35 (normal) or 0.25 (increased) of the ramp.
std::array<RGBA, 256> lookupTable(HeatLayer layer, bool dark, ContrastLevel contrast);
// The [1, 2, 1] smoothing across then down, each divided by the weights used
// (so edges are not darkened). Empty unless there are exactly 1440 cells.
std::vector<double> smoothed(std::span<const std::uint16_t> cells);
// max(width, 1) x max(height, 1) pixels, 4 bytes each, row after row from
// the top, sampling the smoothed grid bilinearly at each pixel centre. All
// transparent for an all-zero grid.
std::vector<std::uint8_t> render(std::span<const std::uint16_t> cells, HeatLayer layer, bool dark,
    ContrastLevel contrast, int width, int height);
// The rendering as an image (Format_RGBA8888, straight alpha); a null image
// when the size is not positive or every cell is 0.
QImage image(std::span<const std::uint16_t> cells, HeatLayer layer, bool dark, ContrastLevel contrast, int width,
    int height);
// Nine stops at 0, 0.125, ... 1 for a left-to-right legend gradient, with the
// same opacity ramp as the map.
std::array<LegendStop, 9> legendStops(HeatLayer layer, bool dark, ContrastLevel contrast);
// The pixel size to render a view of `size` points at, at most `maxWidth`
// wide and never below the grid's 48 x 30.
QSize pixelSize(QSizeF size, int maxWidth);

} // namespace HeatMapImage

class HeatRasterCache {
public:
    static constexpr int capacity = 8;

    struct Key {
        std::vector<std::uint16_t> cells;
        HeatLayer layer = HeatLayer::movement;
        bool dark = false;
        ContrastLevel contrast = ContrastLevel::normal;
        friend bool operator==(const Key&, const Key&) = default;
    };

    // The process's cache for the heat-map screen.
    static HeatRasterCache& shared();

    HeatRasterCache() = default;
    HeatRasterCache(const HeatRasterCache&) = delete;
    HeatRasterCache& operator=(const HeatRasterCache&) = delete;

    // The 480 x 300 picture of the grid, rendered on a miss. A null image for
    // an all-zero grid, which is never stored. Eviction follows insertion:
    // the ninth key drops the oldest inserted, however recently it was used.
    QImage image(std::span<const std::uint16_t> cells, HeatLayer layer, bool dark, ContrastLevel contrast);

    // Pictures rendered so far (one per miss that gave a picture).
    std::int64_t computations() const { return computations_; }
    std::size_t size() const { return order_.size(); }

private:
    // A key over borrowed cells: a lookup copies no counts.
    struct KeyView {
        std::span<const std::uint16_t> cells;
        HeatLayer layer;
        bool dark;
        ContrastLevel contrast;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const Key& key) const noexcept;
        std::size_t operator()(const KeyView& key) const noexcept;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const Key& a, const Key& b) const noexcept { return a == b; }
        bool operator()(const KeyView& a, const Key& b) const noexcept;
        bool operator()(const Key& a, const KeyView& b) const noexcept { return (*this)(b, a); }
    };

    std::unordered_map<Key, QImage, KeyHash, KeyEqual> images_;
    std::deque<Key> order_; // oldest first
    std::int64_t computations_ = 0;
};

} // namespace stridelog
