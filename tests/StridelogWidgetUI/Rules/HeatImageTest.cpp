// The heat picture of the large widget: smoothing, full heat, the colour
// table and the sampling of output pixels.
#include "StridelogWidgetUI/Heat/WidgetHeatImage.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

using namespace WidgetHeatImage;

// Checks the path from a grid of counts to a picture: smoothing, the ceiling that stands for full
// heat, the colour table, and the sampled RGBA bytes or QImage. This helper builds the grid the
// other tests feed in, 30 rows of 48 cells stored row by row, so a cell lies at row * 48 + column.
// Unlisted cells are zero, and a repeated index keeps its last value.
std::vector<uint16_t> gridWith(std::initializer_list<std::pair<int, uint16_t>> cells)
{
    std::vector<uint16_t> grid(1440, 0);
    for (const auto& [index, value] : cells)
        grid[size_t(index)] = value;
    return grid;
}

// An all-zero grid, a grid one cell short and a size that is not positive each give an empty
// result, which image turns into a null QImage.
TEST(WidgetHeatImageTest, NoPictureWithoutHeatOrSize)
{
    EXPECT_FALSE(pixels(std::vector<uint16_t>(1440, 0), 10, 10, Tone::light()));
    EXPECT_FALSE(pixels(std::vector<uint16_t>(1439, 5), 10, 10, Tone::light()));
    EXPECT_FALSE(pixels(gridWith({ { 0, 9 } }), 0, 10, Tone::light()));
    EXPECT_FALSE(pixels(gridWith({ { 0, 9 } }), 10, -1, Tone::light()));
    EXPECT_TRUE(image(std::vector<uint16_t>(1440, 0), 10, 10, Tone::dark()).isNull());
}

TEST(WidgetHeatImageTest, OneHotCornerSpreadsAndSetsTheCeiling)
{
    // The numbers match 1-2-1 weights in both directions, rescaled where neighbours fall off the
    // edge. The corner keeps 2/3 * 2/3 = 4/9 of 900, its side neighbour gets 1/4 * 2/3 = 1/6, or
    // 150, and the diagonal cell 1/16, or 56.25.
    const std::vector<double> s = smoothed(gridWith({ { 0, 900 } }));
    EXPECT_DOUBLE_EQ(s[0], 400.0); // 4/9 of the value
    EXPECT_DOUBLE_EQ(s[1], 150.0);
    EXPECT_DOUBLE_EQ(s[48 + 1], 56.25);
    // Four positive values: the 98th percentile is the largest.
    EXPECT_DOUBLE_EQ(*ceiling(s), 400.0);
    // At 48 by 30 each pixel matches one cell. Pixels take four bytes with alpha last, hence the *
    // 4 + 3.
    const std::vector<uint8_t> px = *pixels(gridWith({ { 0, 900 } }), 48, 30, Tone::light());
    EXPECT_EQ(px[3], 255); // the corner itself
    EXPECT_EQ(px[(10 * 48 + 10) * 4 + 3], 0); // far away
}

TEST(WidgetHeatImageTest, CeilingIsAtLeastAQuarterOfTheHottest)
{
    // With 99 ones and a single 100 the 98th percentile would be 1, and nearly the whole grid
    // would show as full heat; a quarter of 100 wins instead.
    std::vector<double> values(100, 1.0);
    values.back() = 100;
    EXPECT_DOUBLE_EQ(*ceiling(values), 25.0);
}

struct TableRow {
    const char* name;
    Tone tone;
    int level;
    Rgba entry;
};

class LookupTableTest : public testing::TestWithParam<TableRow> { };

TEST_P(LookupTableTest, TellingRows)
{
    EXPECT_EQ(lookupTable(GetParam().tone)[size_t(GetParam().level)], GetParam().entry);
}

// The alpha is 0 at level 28, 82 at 64 and 255 at 128 for the shown tones, while the masks stay
// black and differ only in their highest alpha.
INSTANTIATE_TEST_SUITE_P(Rules, LookupTableTest,
    testing::Values(TableRow { "light0", Tone::light(), 0, { 205, 232, 230, 0 } },
        TableRow { "light64", Tone::light(), 64, { 110, 191, 186, 82 } },
        TableRow { "light128", Tone::light(), 128, { 46, 142, 138, 255 } },
        TableRow { "light255", Tone::light(), 255, { 7, 52, 56, 255 } },
        TableRow { "dark64", Tone::dark(), 64, { 24, 113, 118, 82 } },
        TableRow { "dark128", Tone::dark(), 128, { 52, 178, 173, 255 } },
        TableRow { "dark255", Tone::dark(), 255, { 226, 255, 248, 255 } },
        TableRow { "level28Clear", Tone::dark(), 28, { 24, 83, 88, 0 } },
        TableRow { "maskDarkFull", Tone::mask(true), 200, { 0, 0, 0, 230 } },
        TableRow { "maskLightFull", Tone::mask(false), 200, { 0, 0, 0, 200 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetHeatImageTest, LightAndDarkShareEveryAlpha)
{
    // Scattered values from 0 to 210 and a size that is no multiple of 48 by 30 make the samples
    // fall between cells and cover many levels.
    std::vector<uint16_t> grid(1440);
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = uint16_t((i * 37) % 211);
    const std::vector<uint8_t> light = *pixels(grid, 61, 37, Tone::light());
    const std::vector<uint8_t> dark = *pixels(grid, 61, 37, Tone::dark());
    for (size_t i = 3; i < light.size(); i += 4)
        ASSERT_EQ(light[i], dark[i]) << "pixel " << i / 4;
}

TEST(WidgetHeatImageTest, OnePixelSamplesTheCentre)
{
    // The four central cells are hot; one pixel lands between them.
    const std::vector<uint16_t> grid = gridWith({ { 14 * 48 + 23, 500 }, { 14 * 48 + 24, 500 },
        { 15 * 48 + 23, 500 }, { 15 * 48 + 24, 500 } });
    EXPECT_EQ((*pixels(grid, 1, 1, Tone::light()))[3], 255);
}

TEST(WidgetHeatImageTest, PixelsArePremultiplied)
{
    const QImage picture = image(gridWith({ { 5 * 48 + 5, 100 }, { 6 * 48 + 6, 60 } }), 96, 60, Tone::dark());
    ASSERT_FALSE(picture.isNull());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            // A premultiplied channel cannot exceed its alpha; the extra 1 leaves room for
            // rounding.
            ASSERT_LE(qRed(c), qAlpha(c) + 1);
        }
}

} // namespace
} // namespace stridelog
