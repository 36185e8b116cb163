/*
 * Turns a grid of 48 by 30 counts into pixels, keeping no state between calls. The image function
 * calls pixels, which blurs the counts with smoothed, takes full heat from ceiling and picks a
 * colour from lookupTable by the ratio of the two. Failure travels back as an empty optional from
 * pixels and as a null image from image, so callers test the result.
 */
#include "StridelogWidgetUI/Heat/WidgetHeatImage.h"

#include "StridelogWidgetUI/Style/WidgetTheme.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>

namespace stridelog::WidgetHeatImage {

namespace {

constexpr int columns = 48;
constexpr int rows = 30;
constexpr size_t cellCount = size_t(columns) * rows;

double roundHalfAway(double value)
{
    return std::round(value); // std::round rounds halves away from zero
}

} // namespace

// A 1-2-1 blur along the rows and then down the columns, divided by the weights within reach so
// that the edges do not darken. A lone 9 in a corner becomes 18 / 3 = 6 after the rows and 12 / 3
// = 4 after the columns.
std::vector<double> smoothed(std::span<const uint16_t> cells)
{
    std::vector<double> out(cellCount, 0.0);
    if (cells.size() != cellCount)
        return out;
    std::vector<double> horizontal(cellCount, 0.0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            double sum = 2.0 * cells[size_t(r * columns + c)];
            double weight = 2;
            if (c >= 1) {
                sum += cells[size_t(r * columns + c - 1)];
                weight += 1;
            }
            if (c <= columns - 2) {
                sum += cells[size_t(r * columns + c + 1)];
                weight += 1;
            }
            horizontal[size_t(r * columns + c)] = sum / weight;
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            double sum = 2.0 * horizontal[size_t(r * columns + c)];
            double weight = 2;
            if (r >= 1) {
                sum += horizontal[size_t((r - 1) * columns + c)];
                weight += 1;
            }
            if (r <= rows - 2) {
                sum += horizontal[size_t((r + 1) * columns + c)];
                weight += 1;
            }
            out[size_t(r * columns + c)] = sum / weight;
        }
    }
    return out;
}

std::optional<double> ceiling(std::span<const double> values)
{
    // Zeros stay out of the ranking: on a mostly idle grid they would pull the percentile down to
    // zero. A NaN fails v > 0 as well, so the sort sees ordered numbers.
    std::vector<double> positive;
    positive.reserve(values.size());
    for (const double v : values)
        if (v > 0)
            positive.push_back(v);
    if (positive.empty())
        return std::nullopt;
    std::sort(positive.begin(), positive.end());
    const size_t n = positive.size();
    // With 101 positive values the index is round(100 * 0.98) = 98; with a single value it is 0.
    const size_t i = std::min(n - 1, size_t(roundHalfAway(double(n - 1) * 0.98)));
    // If the hottest value is 100 and the percentile only 10, the ceiling becomes 25.
    return std::max(positive[i], 0.25 * positive.back());
}

std::array<Rgba, 256> lookupTable(Tone tone)
{
    std::array<Rgba, 256> table {};
    const auto& ramp = tone.kind == Tone::Kind::dark ? WidgetTheme::heatRampDarkHex : WidgetTheme::heatRampLightHex;
    for (int level = 0; level < 256; ++level) {
        const double x = level / 255.0;
        // Opacity is a smoothstep, zero up to x = 0.1 and full from x = 0.5. Level 76 has x =
        // 0.298, which gives 0.495, then 0.493 after the curve, so alpha 126 in the light and dark
        // tones.
        double s = std::clamp((x - 0.1) / 0.4, 0.0, 1.0);
        s = s * s * (3 - 2 * s);
        Rgba entry {};
        if (tone.kind == Tone::Kind::mask) {
            entry[3] = uint8_t(roundHalfAway((tone.darkMask ? 230.0 : 200.0) * s));
        } else {
            const double p = x * 3;
            // The limit of 2 keeps k + 1 at stop 3 or lower. Level 255 has p = 3, so k = 2 and t =
            // 1, which is exactly the last stop.
            const int k = std::min(int(std::floor(p)), 2);
            const double t = p - k;
            for (int channel = 0; channel < 3; ++channel) {
                const int shift = 16 - 8 * channel;
                const double a = double((ramp[size_t(k)] >> shift) & 0xFF);
                const double b = double((ramp[size_t(k + 1)] >> shift) & 0xFF);
                entry[size_t(channel)] = uint8_t(roundHalfAway(a + (b - a) * t));
            }
            entry[3] = uint8_t(roundHalfAway(255 * s));
        }
        table[size_t(level)] = entry;
    }
    return table;
}

std::optional<std::vector<uint8_t>> pixels(std::span<const uint16_t> cells, int width, int height, Tone tone)
{
    if (width <= 0 || height <= 0 || cells.size() != cellCount)
        return std::nullopt;
    const std::vector<double> smooth = smoothed(cells);
    const std::optional<double> top = ceiling(smooth);
    if (!top)
        return std::nullopt;
    const std::array<Rgba, 256> table = lookupTable(tone);
    // Each level's pixel premultiplied once, not once per pixel.
    std::array<Rgba, 256> premultiplied {};
    for (size_t level = 0; level < table.size(); ++level) {
        const Rgba& e = table[level];
        const double alpha = e[3] / 255.0;
        premultiplied[level] = { uint8_t(roundHalfAway(e[0] * alpha)), uint8_t(roundHalfAway(e[1] * alpha)),
            uint8_t(roundHalfAway(e[2] * alpha)), e[3] };
    }
    // Multiplied as size_t, since the product could overflow an int. The zero fill is what skipped
    // pixels keep.
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4, 0);
    // The column sampling is the same on every row.
    std::vector<int> x0s(static_cast<size_t>(width)), x1s(static_cast<size_t>(width));
    std::vector<double> fxs(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Samples at pixel centres. At width 96, x = 1 gives 1.5 / 96 * 48 - 0.5 = 0.25, a quarter
        // of the way from column 0 to column 1. The clamp holds the outer pixels on the edge
        // columns.
        const double gx = std::clamp((x + 0.5) / width * columns - 0.5, 0.0, double(columns - 1));
        const int x0 = int(gx);
        x0s[size_t(x)] = x0;
        x1s[size_t(x)] = std::min(x0 + 1, columns - 1);
        fxs[size_t(x)] = gx - x0;
    }
    for (int y = 0; y < height; ++y) {
        const double gy = std::clamp((y + 0.5) / height * rows - 0.5, 0.0, double(rows - 1));
        const int y0 = int(gy);
        const int y1 = std::min(y0 + 1, rows - 1);
        const double fy = gy - y0;
        const double* row0 = smooth.data() + size_t(y0) * columns;
        const double* row1 = smooth.data() + size_t(y1) * columns;
        uint8_t* line = out.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            const int x0 = x0s[size_t(x)];
            const int x1 = x1s[size_t(x)];
            const double fx = fxs[size_t(x)];
            const double v = (1 - fy) * ((1 - fx) * row0[x0] + fx * row0[x1]) + fy * ((1 - fx) * row1[x0] + fx * row1[x1]);
            double t = v <= 0 ? 0 : v / *top;
            // Up to a tenth of the ceiling the pixel stays transparent, which agrees with the
            // table, where alpha is 0 at those levels.
            if (!(t < 1))
                t = 1;
            else if (t <= 0.1)
                continue;
            const int level = std::min(int(roundHalfAway(255 * t)), 255);
            std::copy_n(premultiplied[size_t(level)].data(), 4, line + size_t(x) * 4);
        }
    }
    return out;
}

QImage image(std::span<const uint16_t> cells, int width, int height, Tone tone)
{
    std::optional<std::vector<uint8_t>> bytes = pixels(cells, width, height, tone);
    if (!bytes)
        return {};
    QImage result(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (result.isNull())
        return {};
    // Copied row by row through scanLine, so nothing depends on the line stride QImage chose.
    for (int y = 0; y < height; ++y)
        std::copy_n(bytes->data() + size_t(y) * size_t(width) * 4, size_t(width) * 4, result.scanLine(y));
    // Tags the image without converting its bytes.
    result.setColorSpace(QColorSpace::SRgb);
    return result;
}

} // namespace stridelog::WidgetHeatImage
