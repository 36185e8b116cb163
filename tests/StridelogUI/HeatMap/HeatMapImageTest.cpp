// The heat-map picture and its cache: ramp colours and opacity, smoothing,
// sampling, the straight alpha that survives a PNG, and the cache's keys and
// insertion-order eviction.
#include "StridelogUI/HeatMap/HeatMapImage.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace stridelog;
using HeatMapImage::RGBA;

namespace {

// Follows a heat map from cell counts to picture: the counts are smoothed, sampled for each pixel,
// scaled by the maximum and turned into a colour and opacity by a 256-entry table. render() gives
// the raw bytes, four to a pixel, and image() gives a QImage that is null when there is nothing to
// draw. HeatRasterCache keeps finished pictures, and its size and computation counters show which
// requests were hits. Expected values are worked out by hand from small grids.
struct TableCase {
    const char* name;
    ContrastLevel contrast;
    int entry;
    RGBA expected;
};

class LookupTable : public testing::TestWithParam<TableCase> { };

TEST_P(LookupTable, EntryHasTheRampColourAndOpacity)
{
    const TableCase& c = GetParam();
    EXPECT_EQ(HeatMapImage::lookupTable(HeatLayer::movement, false, c.contrast)[std::size_t(c.entry)], c.expected);
}

// Colours blend between stops: entry 32 lies 32/85 of the way from 0xCD to 0x4F, which gives 0x9E.
// Opacity climbs separately, by about 2.85 an entry at normal contrast (32 gives 91) and by 4 at
// increased contrast (32 gives 128), so entry 64 is already opaque there. Contrast leaves the
// colour of entry 32 alone.
INSTANTIATE_TEST_SUITE_P(MovementLight, LookupTable,
    testing::Values(TableCase { "Faintest", ContrastLevel::normal, 0, { 0xCD, 0xE8, 0xE6, 0 } },
        TableCase { "Entry32", ContrastLevel::normal, 32, { 0x9E, 0xD4, 0xD0, 91 } },
        TableCase { "SecondStop", ContrastLevel::normal, 85, { 0x4F, 0xB2, 0xAC, 243 } },
        TableCase { "ThirdStop", ContrastLevel::normal, 170, { 0x0E, 0x6B, 0x68, 255 } },
        TableCase { "Hottest", ContrastLevel::normal, 255, { 0x07, 0x34, 0x38, 255 } },
        TableCase { "Entry32Increased", ContrastLevel::increased, 32, { 0x9E, 0xD4, 0xD0, 128 } },
        TableCase { "OpaqueFrom64Increased", ContrastLevel::increased, 64, { 0x6E, 0xBF, 0xBA, 255 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeatMapImage, LayersAndAppearancesHaveTheirOwnRamps)
{
    // The second argument selects the dark appearance. There the hottest colour is nearly white,
    // while the light movement ramp ends in its darkest colour.
    EXPECT_EQ(HeatMapImage::lookupTable(HeatLayer::clicks, true, ContrastLevel::normal)[255],
        (RGBA { 0xFF, 0xF1, 0xE6, 255 }));
    EXPECT_EQ(HeatMapImage::lookupTable(HeatLayer::clicks, false, ContrastLevel::normal)[0],
        (RGBA { 0xF6, 0xDC, 0xC9, 0 }));
    EXPECT_EQ(HeatMapImage::lookupTable(HeatLayer::movement, true, ContrastLevel::normal)[0],
        (RGBA { 0x18, 0x3C, 0x40, 0 }));
}

TEST(HeatMapImage, LegendShowsTheMapsOpacityRamp)
{
    // Stops are an eighth apart, so stop 1 sits at 0.125. That is 31.9 of 255, which rounds to
    // entry 32, and its colour and opacity match the Entry32 row.
    const auto legend = HeatMapImage::legendStops(HeatLayer::movement, false, ContrastLevel::normal);
    EXPECT_EQ(legend[0].color, QColor(0xCD, 0xE8, 0xE6, 0));
    EXPECT_EQ(legend[1].color, QColor(0x9E, 0xD4, 0xD0, 91));
    EXPECT_DOUBLE_EQ(legend[1].location, 0.125);
    EXPECT_EQ(legend[8].color, QColor(0x07, 0x34, 0x38, 255));
}

// Builds a grid from pairs of cell index and count. Cells not named stay at zero, and the order of
// the pairs does not affect the result.
HeatGrid gridWith(std::initializer_list<std::pair<int, std::uint16_t>> cells)
{
    HeatGrid grid;
    for (const auto& [index, count] : cells)
        grid.add(index, count);
    return grid;
}

// The weights are 4/16 for the cell itself, 2/16 for each side and 1/16 for each corner. From 1600
// that gives 400, four times 200 and four times 100, which add up to 1600 again.
TEST(HeatMapImage, OneCellSpreadsAQuarterHereAndLessAround)
{
    const int centre = HeatGrid::index(10, 12);
    const std::vector<double> s = HeatMapImage::smoothed(gridWith({ { centre, 1600 } }).cells());
    ASSERT_EQ(s.size(), std::size_t(HeatGrid::cellCount));
    EXPECT_DOUBLE_EQ(s[std::size_t(centre)], 400);
    for (const int side : { HeatGrid::index(9, 12), HeatGrid::index(11, 12), HeatGrid::index(10, 11),
             HeatGrid::index(10, 13) })
        EXPECT_DOUBLE_EQ(s[std::size_t(side)], 200);
    for (const int corner : { HeatGrid::index(9, 11), HeatGrid::index(11, 13) })
        EXPECT_DOUBLE_EQ(s[std::size_t(corner)], 100);
    // Two columns away is already out of reach: smoothing spreads a count by one cell only.
    EXPECT_DOUBLE_EQ(s[std::size_t(HeatGrid::index(12, 12))], 0);
    EXPECT_EQ(std::max_element(s.begin(), s.end()) - s.begin(), centre);
}

// A corner cell has only four of its nine neighbourhood cells, with weights 4 + 2 + 2 + 1 = 9 of
// 16. Dividing by 16 would turn 7 into 3.9 and fade the map along its borders; dividing by the 9
// used keeps it at 7.
TEST(HeatMapImage, EdgesAreDividedByTheWeightsUsed)
{
    HeatGrid flat;
    for (int i = 0; i < HeatGrid::cellCount; ++i)
        flat.add(i, 7);
    for (const double value : HeatMapImage::smoothed(flat.cells()))
        ASSERT_DOUBLE_EQ(value, 7);
}

// With no counts there is no maximum to scale by. render() still returns a buffer of full size,
// all zero, while image() returns a null picture, so callers of image() have to check for that.
TEST(HeatMapImage, AllZeroGridDrawsNothing)
{
    const HeatGrid zero;
    const std::vector<std::uint8_t> bytes
        = HeatMapImage::render(zero.cells(), HeatLayer::movement, false, ContrastLevel::normal, 48, 30);
    EXPECT_EQ(bytes.size(), std::size_t(48 * 30 * 4));
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(HeatMapImage::image(zero.cells(), HeatLayer::movement, false, ContrastLevel::normal, 48, 30).isNull());
}

TEST(HeatMapImage, SizesBelowOnePixelRenderOneColumnOrRow)
{
    const HeatGrid grid = gridWith({ { HeatGrid::index(24, 15), 50 } });
    // A width of 0 is raised to one column, giving 1 × 30 pixels of four bytes, and a negative
    // height is likewise raised to one row. image() treats such a size differently and returns
    // null even though the grid has counts.
    EXPECT_EQ(HeatMapImage::render(grid.cells(), HeatLayer::clicks, true, ContrastLevel::normal, 0, 30).size(),
        std::size_t(30 * 4));
    EXPECT_EQ(HeatMapImage::render(grid.cells(), HeatLayer::clicks, true, ContrastLevel::normal, 48, -3).size(),
        std::size_t(48 * 4));
    EXPECT_TRUE(HeatMapImage::image(grid.cells(), HeatLayer::clicks, true, ContrastLevel::normal, 0, 30).isNull());
}

TEST(HeatMapImage, HotSpotIsOpaqueAndFarCellsTransparent)
{
    // At 480 x 300 pixel (105, 125) samples the smoothed grid at (10.05,
    // 12.05): 213.89 of the maximum 225, lifted to 0.970, entry 247.
    const HeatGrid grid = gridWith({ { HeatGrid::index(10, 12), 900 } });
    // There are ten pixels to a cell and samples are taken at pixel centres: (105 + 0.5) / 10 -
    // 0.5 = 10.05. Blending 0.95 of the peak with 0.05 of a neighbour at half its height gives a
    // factor of 0.975 in each direction, and 225 × 0.975 × 0.975 = 213.89.
    const QImage picture = HeatMapImage::image(grid.cells(), HeatLayer::movement, false, ContrastLevel::normal,
        HeatMapImage::rasterWidth, HeatMapImage::rasterHeight);
    // This format holds straight alpha: colour bytes are not multiplied by the opacity, so they
    // can be compared with table entries directly.
    ASSERT_EQ(picture.format(), QImage::Format_RGBA8888);
    ASSERT_EQ(picture.size(), QSize(480, 300));
    const auto table = HeatMapImage::lookupTable(HeatLayer::movement, false, ContrastLevel::normal);
    const RGBA& nearHottest = table[247];
    EXPECT_EQ(picture.pixelColor(105, 125), QColor(nearHottest.red, nearHottest.green, nearHottest.blue, 255));
    EXPECT_EQ(picture.pixelColor(400, 40).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
}

TEST(HeatMapImage, TranslucentPixelsKeepTheirColourThroughAPng)
{
    // A wide soft spot: its rim is drawn with partial opacity.
    HeatGrid grid;
    // The counts fall off from 1000 at column 24, row 15, and are cut to whole numbers: nine
    // columns out, 1000 / e leaves 367.
    for (int column = 4; column < 44; ++column)
        for (int row = 3; row < 27; ++row) {
            const double dx = (column - 24) / 9.0;
            const double dy = (row - 15) / 6.0;
            grid.add(HeatGrid::index(column, row), std::uint16_t(1000 * std::exp(-(dx * dx + dy * dy))));
        }
    const QImage picture = HeatMapImage::image(grid.cells(), HeatLayer::movement, false, ContrastLevel::normal,
        HeatMapImage::rasterWidth, HeatMapImage::rasterHeight);
    const auto table = HeatMapImage::lookupTable(HeatLayer::movement, false, ContrastLevel::normal);
    int translucent = -1;
    // Walks right from the opaque middle along one row to the first pixel that is neither clear
    // nor solid. The -1 means none was found, and the assertion after the loop stops the test
    // before it is used as a coordinate.
    for (int x = 240; x < 480 && translucent < 0; ++x) {
        const int alpha = picture.pixelColor(x, 150).alpha();
        if (alpha > 0 && alpha < 255)
            translucent = x;
    }
    ASSERT_GE(translucent, 0);
    const QColor before = picture.pixelColor(translucent, 150);
    // The colour is a ramp entry's, unscaled by its opacity.
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&before](const RGBA& e) {
        return QColor(e.red, e.green, e.blue, e.alpha) == before;
    }));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("heat.png"));
    ASSERT_TRUE(picture.save(path, "PNG"));
    QImage reread(path);
    ASSERT_FALSE(reread.isNull());
    // The PNG reader chooses its own pixel format, so the picture is converted back before
    // comparing. Premultiplied storage would round the colour at low opacity and fail this match.
    EXPECT_EQ(reread.convertToFormat(QImage::Format_RGBA8888).pixelColor(translucent, 150), before);
    // Setting the variable to a folder keeps a copy to look at; the outcome of that save does not
    // affect the test.
    if (const QByteArray keep = qgetenv("STRIDELOG_KEEP_PNG"); !keep.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(keep)).filePath(QStringLiteral("heat-movement-light.png")));
}

struct PixelSizeCase {
    const char* name;
    QSizeF size;
    QSize expected;
};

class HeatPixelSize : public testing::TestWithParam<PixelSizeCase> { };

TEST_P(HeatPixelSize, FollowsTheViewWithinTheCapAndTheGrid)
{
    EXPECT_EQ(HeatMapImage::pixelSize(GetParam().size, 480), GetParam().expected);
}

// A view over the cap shrinks in proportion: 1000 × 500 becomes 480 × 240. A view smaller than the
// grid gets one pixel per cell, 48 × 30, and so does one without height.
INSTANTIATE_TEST_SUITE_P(Sizes, HeatPixelSize,
    testing::Values(PixelSizeCase { "Zero", QSizeF(0, 0), QSize(48, 30) },
        PixelSizeCase { "NoHeight", QSizeF(200, 0), QSize(48, 30) },
        PixelSizeCase { "WithinCap", QSizeF(200, 100), QSize(200, 100) },
        PixelSizeCase { "Capped", QSizeF(1000, 500), QSize(480, 240) },
        PixelSizeCase { "BelowGrid", QSizeF(20, 10), QSize(48, 30) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeatRasterCache, AllZeroGridIsNeitherRenderedNorStored)
{
    HeatRasterCache cache;
    // The temporary grid lives until the end of the whole expression, so its cells stay valid
    // during the call.
    EXPECT_TRUE(cache.image(HeatGrid().cells(), HeatLayer::movement, false, ContrastLevel::normal).isNull());
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.computations(), 0);
}

TEST(HeatRasterCache, KeyIsTheCountsAndTheThreeChoices)
{
    HeatRasterCache cache;
    const HeatGrid grid = gridWith({ { 100, 5 }, { 700, 9 } });
    const QImage first = cache.image(grid.cells(), HeatLayer::movement, false, ContrastLevel::normal);
    EXPECT_EQ(first.size(), QSize(480, 300));
    // The same counts, whichever day or display they came from.
    const HeatGrid sameCounts = gridWith({ { 700, 9 }, { 100, 5 } });
    // QImage copies that share their pixels have the same cacheKey(), so equality shows that the
    // stored picture was handed out and not an identical one drawn again.
    EXPECT_EQ(cache.image(sameCounts.cells(), HeatLayer::movement, false, ContrastLevel::normal).cacheKey(),
        first.cacheKey());
    EXPECT_EQ(cache.computations(), 1);
    // Each of these three calls changes one choice from the first request, so each must miss: 1 +
    // 3 = 4 computations.
    cache.image(grid.cells(), HeatLayer::clicks, false, ContrastLevel::normal);
    cache.image(grid.cells(), HeatLayer::movement, true, ContrastLevel::normal);
    cache.image(grid.cells(), HeatLayer::movement, false, ContrastLevel::increased);
    EXPECT_EQ(cache.computations(), 4);
    EXPECT_EQ(cache.size(), 4u);
}

TEST(HeatRasterCache, NinthKeyEvictsTheFirstInsertedEvenWhenJustUsed)
{
    HeatRasterCache cache;
    std::vector<HeatGrid> grids;
    // Each grid has its one count in a different cell, which makes nine distinct keys.
    for (int i = 0; i < 9; ++i)
        grids.push_back(gridWith({ { 200 + i, 10 } }));
    for (int i = 0; i < 8; ++i)
        cache.image(grids[std::size_t(i)].cells(), HeatLayer::movement, false, ContrastLevel::normal);
    cache.image(grids[0].cells(), HeatLayer::movement, false, ContrastLevel::normal); // a hit
    ASSERT_EQ(cache.computations(), 8);
    cache.image(grids[8].cells(), HeatLayer::movement, false, ContrastLevel::normal);
    EXPECT_EQ(cache.size(), 8u);
    EXPECT_EQ(cache.computations(), 9);
    // Has to come before the request for grid 0. That request stores a ninth key again and pushes
    // out the oldest one, which by then is grid 1.
    cache.image(grids[1].cells(), HeatLayer::movement, false, ContrastLevel::normal); // still held
    EXPECT_EQ(cache.computations(), 9);
    // The counter is what reveals the eviction, because the redrawn picture looks the same as the
    // lost one.
    cache.image(grids[0].cells(), HeatLayer::movement, false, ContrastLevel::normal); // evicted
    EXPECT_EQ(cache.computations(), 10);
}

} // namespace
