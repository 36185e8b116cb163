/*
 * Builds the tour's example heat map from a fixed list of click clusters and paints it as a small
 * picture. Seeded noise scatters each cluster into its own grid of counts; image() adds these
 * grids weighted by how far each is revealed, smooths the sum and looks up colours. The map of all
 * clusters at full weight supplies the peak that scales each picture and the name of the busiest
 * area. Grids, full map and palettes are computed on first use and then kept.
 */
#include "StridelogUI/Welcome/WelcomeHeatMap.h"

#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Welcome/WelcomeMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stridelog::WelcomeHeatMap {

const std::vector<Click>& clicks()
{
    // Each entry is a centre as fractions of the picture (y grows downwards), a number of points
    // and their spread. The position in the list seeds the cluster's noise and pairs it with an
    // entry of `reveal`, so reordering changes the map.
    static const std::vector<Click> list {
        { 0.24, 0.3, 90, 0.035 },
        { 0.41, 0.17, 40, 0.025 },
        { 0.53, 0.5, 60, 0.05 },
        { 0.5, 0.955, 50, 0.02 },
        { 0.26, 0.33, 70, 0.03 },
        { 0.77, 0.62, 40, 0.03 },
        { 0.88, 0.025, 30, 0.012 },
        { 0.57, 0.47, 35, 0.04 },
        { 0.22, 0.27, 60, 0.03 },
    };
    return list;
}

const std::vector<Grid>& clickGrids()
{
    static const std::vector<Grid> grids = [] {
        std::vector<Grid> result;
        for (size_t i = 0; i < clicks().size(); ++i) {
            const Click& click = clicks()[i];
            Grid grid(size_t(rows * columns), 0.0);
            // A seed per cluster keeps its points the same on every run and independent of the
            // other clusters' counts.
            WelcomeLCG lcg(uint32_t(i + 101));
            for (int k = 0; k < click.count; ++k) {
                const double u1 = lcg.nextUnit();
                const double u2 = lcg.nextUnit();
                // Box-Muller: two uniform numbers give a normally distributed distance and an
                // angle. The logarithm of 0 is infinite, so u1 = 0 takes a fixed radius of about
                // 5.26 spreads instead.
                const double r = u1 == 0 ? 5.256521769756932 * click.spread
                                         : std::sqrt(-2 * std::log(u1)) * click.spread;
                const double theta = 2 * std::numbers::pi * u2;
                const double px = click.x + 1.3 * r * std::cos(theta);
                const double py = click.y + r * std::sin(theta);
                // Points beyond the picture are dropped, not moved to the border, so a cluster
                // near an edge can hold fewer clicks than its count. The test also keeps the cell
                // index inside the grid.
                if (px >= 0 && px < 1 && py >= 0 && py < 1)
                    grid[size_t(int(std::floor(py * rows)) * columns + int(std::floor(px * columns)))] += 1;
            }
            result.push_back(std::move(grid));
        }
        return result;
    }();
    return grids;
}

Grid smoothed(const Grid& grid)
{
    // Blurs along the rows, then along the columns, which equals one 5 by 5 kernel. A lone click
    // of 1 away from the edges keeps 6/16 * 6/16, about 0.14, in its own cell. The grid must have
    // rows * columns cells.
    static const double weights[5] = { 1, 4, 6, 4, 1 };
    Grid pass(grid.size(), 0.0);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            double sum = 0;
            double weight = 0;
            for (int o = -2; o <= 2; ++o) {
                const int c = col + o;
                if (c < 0 || c >= columns)
                    continue;
                sum += weights[o + 2] * grid[size_t(row * columns + c)];
                // Divides by the weights actually used, so borders do not darken: in column 0
                // these are 6 + 4 + 1 = 11 instead of 16.
                weight += weights[o + 2];
            }
            pass[size_t(row * columns + col)] = sum / weight;
        }
    }
    Grid result(grid.size(), 0.0);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            double sum = 0;
            double weight = 0;
            for (int o = -2; o <= 2; ++o) {
                const int r = row + o;
                if (r < 0 || r >= rows)
                    continue;
                sum += weights[o + 2] * pass[size_t(r * columns + col)];
                weight += weights[o + 2];
            }
            result[size_t(row * columns + col)] = sum / weight;
        }
    }
    return result;
}

namespace {
const Grid& fullMap()
{
    static const Grid map = [] {
        Grid sum(size_t(rows * columns), 0.0);
        for (const Grid& grid : clickGrids()) {
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += grid[i];
        }
        return smoothed(sum);
    }();
    return map;
}
} // namespace

double fullPeak()
{
    // Taken from the full map, not from the current picture, so a partly revealed map looks
    // fainter instead of being stretched to full strength.
    static const double peak = *std::max_element(fullMap().begin(), fullMap().end());
    return peak;
}

const UIString& busiestSpot()
{
    static const UIString* spot = [] {
        const Grid& map = fullMap();
        const size_t index = size_t(std::max_element(map.begin(), map.end()) - map.begin());
        // Bands are 10 rows high and 16 columns wide, so the table covers at most 30 rows and 48
        // columns. With 48 columns, cell 500 is row 10, column 20, which is band 1, 1: the centre.
        // On a tie the first cell in row order wins.
        const int rowBand = int(index) / columns / 10;
        const int columnBand = int(index) % columns / 16;
        namespace H = UIStrings::HeatMap;
        static const UIString* table[3][3] = {
            { &H::areaOfUpperLeft, &H::areaOfUpperCentre, &H::areaOfUpperRight },
            { &H::areaOfLeft, &H::areaOfCentre, &H::areaOfRight },
            { &H::areaOfLowerLeft, &H::areaOfLowerCentre, &H::areaOfLowerRight },
        };
        return table[rowBand][columnBand];
    }();
    return *spot;
}

const Palette& palette(bool dark)
{
    static const auto make = [](bool darkScheme) {
        const std::array<HexColor, 8>& ramp = StridelogTheme::heatRamp();
        Palette p {};
        for (int i = 0; i < 256; ++i) {
            const double b = double(i) / 255;
            // Position on the eight-colour ramp, 0 to 7. The dark scheme climbs from 1.96 to 7 as
            // heat rises; the light one descends from 7 to 0.98.
            const double c = darkScheme ? 7 * (0.28 + 0.72 * b) : 7 * (1 - 0.86 * b);
            // Capped at 6 so that k + 1 stays on the ramp; at c = 7 the fraction is 1 and the last
            // colour results.
            const int k = std::min(int(std::floor(c)), 6);
            const double f = c - k;
            const auto channel = [&](int shift) {
                const double lo = double((ramp[size_t(k)].rgb() >> shift) & 0xFF);
                const double hi = double((ramp[size_t(k + 1)].rgb() >> shift) & 0xFF);
                return uint8_t(std::round(lo + f * (hi - lo)));
            };
            // Opacity grows with heat and is full from entry 90 on (0.35 * 255 is 89.25); entry 45
            // gets 129. The colour is not multiplied by it, as the image format expects.
            p[size_t(i)] = { channel(16), channel(8), channel(0), uint8_t(std::round(std::min(b / 0.35, 1.0) * 255)) };
        }
        return p;
    };
    static const Palette light = make(false);
    static const Palette darkPalette = make(true);
    return dark ? darkPalette : light;
}

std::optional<QImage> image(const std::vector<double>& reveal, bool dark)
{
    const std::vector<Grid>& grids = clickGrids();
    bool any = false;
    Grid sum(size_t(rows * columns), 0.0);
    for (size_t i = 0; i < grids.size() && i < reveal.size(); ++i) {
        // Written so that not a number is skipped along with 0 and negatives. Clusters beyond the
        // end of `reveal` stay hidden.
        if (!(reveal[i] > 0))
            continue;
        any = true;
        for (size_t c = 0; c < sum.size(); ++c)
            sum[c] += reveal[i] * grids[i][c];
    }
    if (!any)
        return std::nullopt;
    const Grid map = smoothed(sum);
    QImage picture(160, 90, QImage::Format_RGBA8888);
    if (picture.isNull())
        return std::nullopt;
    // A new QImage has undefined pixels, and the loop below leaves faint ones untouched.
    picture.fill(Qt::transparent);
    const Palette& colours = palette(dark);
    const double peak = fullPeak();
    for (int cy = 0; cy < 90; ++cy) {
        uchar* line = picture.scanLine(cy);
        const double gy = std::clamp((cy + 0.5) / 90 * rows - 0.5, 0.0, double(rows - 1));
        const int y0 = int(std::floor(gy));
        const int y1 = std::min(y0 + 1, rows - 1);
        const double fy = gy - y0;
        for (int cx = 0; cx < 160; ++cx) {
            const double gx = std::clamp((cx + 0.5) / 160 * columns - 0.5, 0.0, double(columns - 1));
            const int x0 = int(std::floor(gx));
            const int x1 = std::min(x0 + 1, columns - 1);
            const double fx = gx - x0;
            const auto at = [&](int r, int c) { return map[size_t(r * columns + c)]; };
            const double top = at(y0, x0) + (at(y0, x1) - at(y0, x0)) * fx;
            const double bottom = at(y1, x0) + (at(y1, x1) - at(y1, x0)) * fx;
            const double sample = top + (bottom - top) * fy;
            // The exponent lifts weak areas: a tenth of the peak becomes about 0.25. The cut at
            // 0.03 then leaves pixels under roughly 0.3 percent of the peak transparent.
            const double t = std::pow(std::max(sample, 0.0) / peak, 0.6);
            if (t < 0.03)
                continue;
            // Reveal values above 1 could push the sample past the peak, so the index is capped at
            // the last entry.
            const auto& entry = colours[size_t(std::min(std::lround(t * 255), 255L))];
            std::copy(entry.begin(), entry.end(), line + cx * 4);
        }
    }
    return picture;
}

} // namespace stridelog::WelcomeHeatMap
