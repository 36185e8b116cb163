/*
 * Turns a grid of counts into RGBA pixels and keeps finished pictures by content. A rendering
 * smooths the counts, finds their peak, samples the smoothed grid at each pixel centre and uses
 * the value's share of the peak to pick an entry of a colour table. The legend takes its colours
 * from the same table, so it matches the map. The cache is asked with borrowed counts; on a miss
 * it renders, then records the key both in a map for lookup and in a queue that decides what
 * leaves first.
 */
#include "StridelogUI/HeatMap/HeatMapImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stridelog {

namespace HeatMapImage {

namespace {

constexpr int W = HeatGrid::columns;
constexpr int H = HeatGrid::rows;

// Where opacity reaches full, as a fraction of the ramp.
double opacityEnd(ContrastLevel contrast)
{
    // The smaller fraction makes faint areas solid sooner: full opacity starts at table entry 64
    // with increased contrast and at entry 90 otherwise.
    return contrast == ContrastLevel::increased ? 0.25 : 0.35;
}

std::uint8_t byteOf(double value)
{
    // Clamped before the cast, since converting an out-of-range double to an integer type is
    // undefined.
    return std::uint8_t(std::clamp(std::round(value), 0.0, 255.0));
}

// One pass of the kernel along a line of `count` values `stride` apart.
void smoothLine(const double* in, double* out, int count, int stride)
{
    for (int i = 0; i < count; ++i) {
        double sum = kernel[1] * in[i * stride];
        double weight = kernel[1];
        if (i >= 1) {
            sum += kernel[0] * in[(i - 1) * stride];
            weight += kernel[0];
        }
        if (i + 1 < count) {
            sum += kernel[2] * in[(i + 1) * stride];
            weight += kernel[2];
        }
        out[i * stride] = sum / weight;
    }
}

} // namespace

// The dark ramps run from dark to light and the light ramps from light to dark, so the hottest
// cells stand out most from the background.
std::array<HexColor, 4> stops(HeatLayer layer, bool dark)
{
    switch (layer) {
    case HeatLayer::clicks:
        return dark ? std::array { HexColor(0x43271A), HexColor(0xA9541F), HexColor(0xFBAE7E), HexColor(0xFFF1E6) }
                    : std::array { HexColor(0xF6DCC9), HexColor(0xE3995F), HexColor(0xA9541F), HexColor(0x5A270A) };
    case HeatLayer::movement:
        break;
    }
    return dark ? std::array { HexColor(0x183C40), HexColor(0x188388), HexColor(0x4FE0D2), HexColor(0xE2FFF8) }
                : std::array { HexColor(0xCDE8E6), HexColor(0x4FB2AC), HexColor(0x0E6B68), HexColor(0x073438) };
}

std::array<RGBA, 256> lookupTable(HeatLayer layer, bool dark, ContrastLevel contrast)
{
    const std::array<HexColor, 4> colours = stops(layer, dark);
    constexpr int n = int(colours.size());
    const double end = opacityEnd(contrast);
    std::array<RGBA, 256> table {};
    for (int i = 0; i < 256; ++i) {
        const double t = double(i) / 255.0;
        const double p = double(n - 1) * t;
        // Capped so that lower + 1 is still a stop: entry 255 has p = 3 and uses stops 2 and 3
        // with f = 1, which is exactly the last colour. Entry 100 has p = 1.18 and lies 0.18 of
        // the way from stop 1 to stop 2.
        const int lower = std::min(n - 2, int(std::floor(p)));
        const double f = p - double(lower);
        const HexColor a = colours[std::size_t(lower)];
        const HexColor b = colours[std::size_t(lower + 1)];
        const auto channel = [f](double from, double to) { return byteOf(((to - from) * f + from) * 255.0); };
        table[std::size_t(i)] = RGBA { channel(a.red(), b.red()), channel(a.green(), b.green()),
            channel(a.blue(), b.blue()), byteOf(std::min(t / end, 1.0) * 255.0) };
    }
    return table;
}

std::vector<double> smoothed(std::span<const std::uint16_t> cells)
{
    // The passes below index by the fixed grid size, so any other count would read out of bounds.
    if (cells.size() != std::size_t(HeatGrid::cellCount))
        return {};
    std::vector<double> values(cells.begin(), cells.end());
    std::vector<double> across(values.size());
    for (int row = 0; row < H; ++row)
        smoothLine(values.data() + row * W, across.data() + row * W, W, 1);
    // Reads the row pass's result and reuses values as the output; neighbours in a column are W
    // apart.
    for (int column = 0; column < W; ++column)
        smoothLine(across.data() + column, values.data() + column, H, W);
    return values;
}

std::vector<std::uint8_t> render(std::span<const std::uint16_t> cells, HeatLayer layer, bool dark,
    ContrastLevel contrast, int width, int height)
{
    const int pixelsWide = std::max(width, 1);
    const int pixelsHigh = std::max(height, 1);
    // Starts fully transparent, so the early returns and the skipped pixels need no writing.
    std::vector<std::uint8_t> bytes(std::size_t(pixelsWide) * std::size_t(pixelsHigh) * 4, 0);
    const std::vector<double> s = smoothed(cells);
    if (s.empty())
        return bytes;
    const double m = *std::max_element(s.begin(), s.end());
    // Also keeps the division by m below from being by zero.
    if (!(m > 0))
        return bytes;
    const std::array<RGBA, 256> table = lookupTable(layer, dark, contrast);

    // The horizontal sampling positions are the same on every row.
    struct Column {
        int x0, x1;
        double fx;
    };
    std::vector<Column> columns(static_cast<std::size_t>(pixelsWide));
    for (int x = 0; x < pixelsWide; ++x) {
        // Maps the pixel centre to grid coordinates where whole numbers are cell centres. At width
        // 480, pixel 5 gives 0.05, while pixels 0 to 4 fall below 0 and are clamped to the first
        // cell.
        const double gx = std::clamp((double(x) + 0.5) / double(pixelsWide) * W - 0.5, 0.0, double(W - 1));
        const int x0 = int(std::floor(gx));
        columns[std::size_t(x)] = Column { x0, std::min(x0 + 1, W - 1), gx - double(x0) };
    }
    for (int y = 0; y < pixelsHigh; ++y) {
        const double gy = std::clamp((double(y) + 0.5) / double(pixelsHigh) * H - 0.5, 0.0, double(H - 1));
        const int y0 = int(std::floor(gy));
        const int y1 = std::min(y0 + 1, H - 1);
        const double fy = gy - double(y0);
        const double* top = s.data() + y0 * W;
        const double* bottom = s.data() + y1 * W;
        std::uint8_t* out = bytes.data() + std::size_t(y) * std::size_t(pixelsWide) * 4;
        for (int x = 0; x < pixelsWide; ++x, out += 4) {
            const Column& c = columns[std::size_t(x)];
            const double v = ((1 - c.fx) * top[c.x0] + c.fx * top[c.x1]) * (1 - fy)
                + ((1 - c.fx) * bottom[c.x0] + c.fx * bottom[c.x1]) * fy;
            // A quarter of the peak becomes 0.435 and picks entry 111; the floor of 0.03 hides
            // what is below about 0.3% of the peak.
            const double q = std::pow(v / m, exponent);
            if (!(q >= visibleThreshold))
                continue;
            const RGBA& colour = table[std::size_t(std::min(std::round(q * 255.0), 255.0))];
            out[0] = colour.red;
            out[1] = colour.green;
            out[2] = colour.blue;
            out[3] = colour.alpha;
        }
    }
    return bytes;
}

QImage image(std::span<const std::uint16_t> cells, HeatLayer layer, bool dark, ContrastLevel contrast, int width,
    int height)
{
    // Rejecting sizes below 1 here matters for the copy below: render would raise them to 1, and
    // its buffer would no longer match width and height.
    if (width <= 0 || height <= 0 || cells.size() != std::size_t(HeatGrid::cellCount)
        || std::all_of(cells.begin(), cells.end(), [](std::uint16_t c) { return c == 0; }))
        return {};
    const std::vector<std::uint8_t> bytes = render(cells, layer, dark, contrast, width, height);
    QImage picture(width, height, QImage::Format_RGBA8888);
    if (picture.isNull())
        return {};
    const std::size_t rowBytes = std::size_t(width) * 4;
    // Copied row by row, as the image decides where each of its rows starts.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), bytes.data() + std::size_t(y) * rowBytes, rowBytes);
    return picture;
}

std::array<LegendStop, 9> legendStops(HeatLayer layer, bool dark, ContrastLevel contrast)
{
    const std::array<RGBA, 256> table = lookupTable(layer, dark, contrast);
    std::array<LegendStop, 9> legend;
    for (int k = 0; k <= 8; ++k) {
        const double location = double(k) * 0.125;
        // The location stays exact while the colour comes from the nearest entry: 0.125 reads
        // entry 32.
        const RGBA& entry = table[std::size_t(std::round(location * 255.0))];
        legend[std::size_t(k)] = LegendStop { QColor(entry.red, entry.green, entry.blue, entry.alpha), location };
    }
    return legend;
}

QSize pixelSize(QSizeF size, int maxWidth)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return QSize(W, H);
    // The grid's minimum is applied last and wins over a smaller maxWidth. A 1000 x 50 view
    // limited to 480 would be 24 high and is raised to 30, so the proportions are not kept there.
    const int width = std::max(W, std::min(maxWidth, int(std::round(size.width()))));
    const int height = std::max(H, int(std::round(size.height() / size.width() * double(width))));
    return QSize(width, height);
}

} // namespace HeatMapImage

HeatRasterCache& HeatRasterCache::shared()
{
    static HeatRasterCache cache;
    return cache;
}

namespace {

// Shared by both hash overloads: a borrowed key must hash like the stored key it equals, or
// lookups would miss.
std::size_t hashKey(std::span<const std::uint16_t> cells, HeatLayer layer, bool dark, ContrastLevel contrast)
{
    // FNV-1a over every count and the three choices.
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    for (const std::uint16_t cell : cells)
        mix(cell);
    mix(std::uint64_t(rawValue(layer)));
    mix(dark ? 1 : 0);
    mix(contrast == ContrastLevel::increased ? 1 : 0);
    return std::size_t(hash);
}

} // namespace

std::size_t HeatRasterCache::KeyHash::operator()(const Key& key) const noexcept
{
    return hashKey(key.cells, key.layer, key.dark, key.contrast);
}

std::size_t HeatRasterCache::KeyHash::operator()(const KeyView& key) const noexcept
{
    return hashKey(key.cells, key.layer, key.dark, key.contrast);
}

bool HeatRasterCache::KeyEqual::operator()(const KeyView& a, const Key& b) const noexcept
{
    // The cheap fields come first, and the four-iterator form also copes with different lengths.
    return a.layer == b.layer && a.dark == b.dark && a.contrast == b.contrast
        && std::equal(a.cells.begin(), a.cells.end(), b.cells.begin(), b.cells.end());
}

QImage HeatRasterCache::image(std::span<const std::uint16_t> cells, HeatLayer layer, bool dark, ContrastLevel contrast)
{
    if (std::all_of(cells.begin(), cells.end(), [](std::uint16_t c) { return c == 0; }))
        return {};
    if (const auto hit = images_.find(KeyView { cells, layer, dark, contrast }); hit != images_.end())
        return hit->second;
    QImage picture = HeatMapImage::image(cells, layer, dark, contrast, HeatMapImage::rasterWidth,
        HeatMapImage::rasterHeight);
    // Nothing is stored or counted for a failure, so the same request tries again next time.
    if (picture.isNull())
        return {};
    ++computations_;
    Key key { std::vector<std::uint16_t>(cells.begin(), cells.end()), layer, dark, contrast };
    // The map takes a copy, so this must come before the key is moved into the queue.
    images_.emplace(key, picture);
    order_.push_back(std::move(key));
    if (order_.size() > std::size_t(capacity)) {
        // Erased before the pop, while the front key still exists to be looked up. One removal is
        // enough, as each miss adds one key.
        images_.erase(order_.front());
        order_.pop_front();
    }
    return picture;
}

} // namespace stridelog
