/*
 * Covers a grid of 48 by 30 counters laid over a display, from mapping a point to a cell through
 * counting and merging to the stored blob and the layer's JSON form. A blob is a four-byte header
 * followed by a deflate stream of 1440 little-endian 16-bit cells. The codec tests check round
 * trips, the byte layout, blobs from other encoders, and which error a bad blob raises first.
 * Counters stick at 65535 instead of wrapping.
 */
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "Platform/Deflate.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace stridelog;

using stridelog::test::kNaN;
using stridelog::test::kInf;

// ---- Point to cell

struct CellRow {
    const char* name;
    QPointF point;
    // May have a negative width or height; the mapping has to normalise it first.
    QRectF bounds;
    // Empty when the point lies outside the bounds or the bounds cannot be divided into cells.
    std::optional<int> cell;
};

class HeatGridCell : public ::testing::TestWithParam<CellRow> {};

TEST_P(HeatGridCell, MapsPointsInsideTheBounds)
{
    EXPECT_EQ(HeatGrid::cell(GetParam().point, GetParam().bounds), GetParam().cell);
}

// With 48 columns and 30 rows a cell is 30 by 30 points here. The width of 1440 equals the number
// of cells by coincidence.
const QRectF kLaptop(0, 0, 1440, 900);

// An index is row * 48 + column, so the middle point is 15 * 48 + 24 = 744. The far edges belong
// to the display: x = 1440 divides to column 48 and has to be clamped to 47. On the display left
// of the main one, x = -1 lies 1919 points from the left edge, and 1919 / 40 gives column 47. The
// rectangle with negative extent describes that same area. With infinite width a finite offset
// divides to 0, hence column 0, while zero or NaN sizes give no cell.
INSTANTIATE_TEST_SUITE_P(Table, HeatGridCell,
    ::testing::Values(CellRow{"origin", {0, 0}, kLaptop, 0},
        CellRow{"farCornerIsLastCell", {1440, 900}, kLaptop, 1439},
        CellRow{"rightEdgeInsideLastColumn", {1440, 10}, kLaptop, 47},
        CellRow{"justBeyondRightEdge", {1440.5, 10}, kLaptop, std::nullopt},
        CellRow{"aboveTopEdge", {10, -0.001}, kLaptop, std::nullopt},
        CellRow{"middle", {720, 450}, kLaptop, HeatGrid::index(24, 15)},
        CellRow{"rowZeroIsMinimumY", {0, 29.9}, kLaptop, 0},
        CellRow{"secondRow", {0, 30}, kLaptop, 48},
        CellRow{"displayLeftOfMain", {-1, 0}, QRectF(-1920, 0, 1920, 1080), 47},
        CellRow{"negativeExtentIsStandardised", {-1, 0}, QRectF(0, 1080, -1920, -1080), 47},
        CellRow{"zeroWidth", {0, 0}, QRectF(0, 0, 0, 900), std::nullopt},
        CellRow{"zeroHeight", {0, 0}, QRectF(0, 0, 1440, 0), std::nullopt},
        CellRow{"nanWidth", {0, 0}, QRectF(0, 0, kNaN, 900), std::nullopt},
        CellRow{"nanPoint", {kNaN, 10}, kLaptop, std::nullopt},
        CellRow{"infinitePoint", {10, kInf}, kLaptop, std::nullopt},
        CellRow{"infiniteWidthPutsFinitePointsInColumnZero", {10, 10}, QRectF(0, 0, kInf, 900), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Grid operations

TEST(HeatGrid, AddSaturatesAndIgnoresIndexesOutside)
{
    HeatGrid grid;
    grid.add(5, 65535);
    grid.add(5, 1);
    EXPECT_EQ(grid.cells()[5], 65535);
    // 40000 + 40000 is 80000, which would wrap to 14464 in 16 bits. The sum has to be limited
    // before it is narrowed.
    grid.add(6, 40000);
    grid.add(6, 40000);
    EXPECT_EQ(grid.cells()[6], 65535);

    const HeatGrid before = grid;
    // 1440 and -1 are the first indexes past either end; both must leave the grid unchanged.
    grid.add(1440, 1);
    grid.add(-1, 1);
    EXPECT_EQ(grid, before);
}

TEST(HeatGrid, MergingIntoItselfDoublesOrSticksAtTheTop)
{
    HeatGrid grid;
    grid.add(0, 1);
    // 32767 and 32768 sit on either side of the limit: doubled they are 65534, which fits, and
    // 65536, which would wrap to 0.
    grid.add(1, 32767);
    grid.add(2, 32768);
    grid.add(3, 65535);
    HeatGrid copy = grid;
    copy.merge(grid);
    EXPECT_EQ(copy.cells()[0], 2);
    EXPECT_EQ(copy.cells()[1], 65534);
    EXPECT_EQ(copy.cells()[2], 65535);
    EXPECT_EQ(copy.cells()[3], 65535);
    EXPECT_EQ(copy.cells()[4], 0);
}

TEST(HeatGrid, CellsMustNumberExactly1440)
{
    std::vector<std::uint16_t> cells(1439, 1);
    EXPECT_FALSE(HeatGrid::fromCells(cells).has_value());
    // One cell too many, after one too few above. Neither is padded or trimmed to fit.
    cells.resize(1441, 1);
    EXPECT_FALSE(HeatGrid::fromCells(cells).has_value());
    cells.resize(1440);
    cells[7] = 9;
    const auto grid = HeatGrid::fromCells(cells);
    ASSERT_TRUE(grid.has_value());
    EXPECT_EQ(grid->cells()[7], 9);
    // 1439 cells still hold 1 and cell 7 holds 9, so the total is 1448.
    EXPECT_EQ(grid->total(), 1439 + 9);
    EXPECT_EQ(grid->maximum(), 9);
}

TEST(HeatGrid, SubscriptAnswersZeroOutsideTheGrid)
{
    HeatGrid grid;
    grid.add(HeatGrid::index(47, 29), 3);
    // This cell has index 48, exactly where an unchecked (48, 0) would land. The 4 makes such a
    // wrap visible below, where an empty cell would answer 0 by chance.
    grid.add(HeatGrid::index(0, 1), 4);
    EXPECT_EQ(grid.at(47, 29), 3);
    EXPECT_EQ(grid.at(0, 1), 4);
    EXPECT_EQ(grid.at(48, 0), 0) << "column 48 must not wrap into the next row";
    EXPECT_EQ(grid.at(0, 30), 0);
    EXPECT_EQ(grid.at(-1, 1), 0);
    EXPECT_EQ(grid.at(1, -1), 0);
}

TEST(HeatGrid, EmptyTotalsAndLayers)
{
    EXPECT_TRUE(HeatGrid::empty().isEmpty());
    EXPECT_EQ(HeatGrid::empty().cells().size(), 1440u);
    EXPECT_EQ(HeatGrid::empty().maximum(), 0);
    HeatGrid grid;
    for (int i = 0; i < HeatGrid::cellCount; ++i)
        grid.add(i, 65535);
    // A full grid sums to 94,370,400, so the total needs a far wider type than the 16-bit cells.
    EXPECT_EQ(grid.total(), 1440LL * 65535);
    EXPECT_FALSE(grid.isEmpty());

    EXPECT_EQ(heatLayerFromRaw(0), HeatLayer::movement);
    EXPECT_EQ(heatLayerFromRaw(1), HeatLayer::clicks);
    // Unknown raw values give no layer instead of falling back to movement.
    EXPECT_FALSE(heatLayerFromRaw(2).has_value());
    EXPECT_FALSE(heatLayerFromRaw(-1).has_value());
    EXPECT_EQ(kAllHeatLayers[0], HeatLayer::movement);
    EXPECT_EQ(kAllHeatLayers[1], HeatLayer::clicks);
}

// ---- Codec

QByteArray header(int b0, int b1, int b2, int b3)
{
    const char bytes[] = {static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3)};
    // The length is passed explicitly because header bytes may be zero, and a zero would otherwise
    // end the array early.
    return QByteArray(bytes, 4);
}

// Version 1, 48 columns, 30 rows, and a reserved byte that must be 0.
QByteArray validHeader() { return header(0x01, 0x30, 0x1E, 0x00); }

// A well-formed stream that inflates to the given size. Rows built on it with a good header can
// fail for their length alone.
QByteArray payloadOfSize(int bytes) { return stridelog::deflate::compress(QByteArray(bytes, '\x01')); }

TEST(HeatGridCodec, EmptyGridRoundTripsWithTheVersionOneHeader)
{
    const QByteArray blob = HeatGridCodec::encode(HeatGrid());
    ASSERT_GT(blob.size(), 4);
    EXPECT_EQ(blob.left(4), validHeader());
    EXPECT_EQ(HeatGridCodec::decode(blob), HeatGrid());
}

TEST(HeatGridCodec, EverySingleCellGridRoundTrips)
{
    for (int i = 0; i < HeatGrid::cellCount; ++i) {
        HeatGrid grid;
        // 0x1234 has two different bytes, so mixing them up on one side shows, and 0xFFFF is the
        // largest count.
        grid.add(i, static_cast<std::uint16_t>(i % 2 == 0 ? 0x1234 : 0xFFFF));
        ASSERT_EQ(HeatGridCodec::decode(HeatGridCodec::encode(grid)), grid) << "cell " << i;
    }
}

TEST(HeatGridCodec, PayloadIsLittleEndianCellsInIndexOrder)
{
    HeatGrid grid;
    grid.add(0, 0x0102);
    grid.add(1439, 0xA0B0);
    // 2880 is 1440 cells of two bytes. A round trip alone would miss a byte order swapped in both
    // directions, so the raw bytes are checked here.
    const QByteArray raw = stridelog::deflate::decompress(HeatGridCodec::encode(grid).sliced(4), 2880);
    ASSERT_EQ(raw.size(), 2880);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x02);
    EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x01);
    EXPECT_EQ(static_cast<unsigned char>(raw[2878]), 0xB0);
    EXPECT_EQ(static_cast<unsigned char>(raw[2879]), 0xA0);
}

TEST(HeatGridCodec, BlobsFromOtherCompressionSettingsDecode)
{
    HeatGrid grid;
    for (int i = 0; i < HeatGrid::cellCount; i += 7)
        grid.add(i, static_cast<std::uint16_t>(i * 37));
    // Uninitialized is fine because the loop below writes both bytes of all 1440 cells.
    QByteArray raw(2880, Qt::Uninitialized);
    for (int i = 0; i < HeatGrid::cellCount; ++i) {
        raw[2 * i] = static_cast<char>(grid.cells()[static_cast<std::size_t>(i)] & 0xFF);
        raw[2 * i + 1] = static_cast<char>(grid.cells()[static_cast<std::size_t>(i)] >> 8);
    }
    // Level 0 stores the data without compressing it and level 9 compresses hardest. The decoder
    // must accept a valid stream whatever its settings.
    for (int level : {0, 1, 9})
        EXPECT_EQ(HeatGridCodec::decode(QByteArray(validHeader() + stridelog::deflate::compress(raw, -1, level))), grid) << level;
}

// Blobs already stored stay readable: these bytes are a grid as the store
// wrote it before (zlib, level 1), with cells 0, 47, 700 and 1439 set.
TEST(HeatGridCodec, StoredBlobOfAnEarlierEncoderDecodes)
{
    const QByteArray golden = QByteArray::fromHex(
        "01301e00636264a02160a7a1d9a3468f86c068088c86c0d00c81ffff87a6bb475d3d1a02a321301a02a321000a810d0b00");
    HeatGrid expected;
    expected.add(0, 0x0102);
    expected.add(47, 7);
    expected.add(700, 0xFFFF);
    expected.add(1439, 0xA0B0);
    EXPECT_EQ(HeatGridCodec::decode(golden), expected);
    // And what the encoder writes now is the same format: the header, then a
    // raw stream of the little-endian cells that zlib reads back.
    const QByteArray blob = HeatGridCodec::encode(expected);
    EXPECT_EQ(blob.left(4), validHeader());
    // The inflated contents are compared, not the blobs: two encoders may write different streams
    // for the same cells.
    EXPECT_EQ(stridelog::deflate::decompress(blob.sliced(4), 2880),
        stridelog::deflate::decompress(golden.sliced(4), 2880));
}

struct BadBlobRow {
    const char* name;
    QByteArray blob;
    HeatGridCodecError expected;
};

class HeatGridCodecBadBlob : public ::testing::TestWithParam<BadBlobRow> {};

TEST_P(HeatGridCodecBadBlob, FailsWithTheNamedError)
{
    // Caught by hand because EXPECT_THROW checks just the type, while here the case and its
    // numbers count as well.
    try {
        HeatGridCodec::decode(GetParam().blob);
        FAIL() << "decoded a bad blob";
    } catch (const HeatGridCodecError& error) {
        EXPECT_EQ(error, GetParam().expected) << error.what();
    }
}

// The rows fix the order of the checks: length, version, dimensions, then payload. A header with
// everything wrong reports its version, and bad dimensions are reported even with no payload
// behind them. The reserved-byte row carries a good payload, so that byte is its sole fault. Sizes
// must match exactly: 2881 is one byte over, 2878 one cell short, and the 1 MiB row inflates far
// past the limit from a small blob. A byte left over after the stream is an error too.
INSTANTIATE_TEST_SUITE_P(Table, HeatGridCodecBadBlob,
    ::testing::Values(BadBlobRow{"empty", QByteArray(), HeatGridCodecError::truncated()},
        BadBlobRow{"threeBytes", QByteArray("\x01\x30\x1E", 3), HeatGridCodecError::truncated()},
        BadBlobRow{"versionTwo", header(0x02, 0x30, 0x1E, 0x00) + payloadOfSize(2880),
            HeatGridCodecError::unsupportedVersion(2)},
        BadBlobRow{"versionCheckedBeforeDimensions", header(0x00, 0x00, 0x00, 0x07),
            HeatGridCodecError::unsupportedVersion(0)},
        BadBlobRow{"thirtyTwoColumns", header(0x01, 0x20, 0x1E, 0x00), HeatGridCodecError::unsupportedDimensions(32, 30)},
        BadBlobRow{"wrongRows", header(0x01, 0x30, 0x1F, 0x00), HeatGridCodecError::unsupportedDimensions(48, 31)},
        BadBlobRow{"reservedByteSet", header(0x01, 0x30, 0x1E, 0x01) + payloadOfSize(2880),
            HeatGridCodecError::reservedByte()},
        BadBlobRow{"headerOnly", validHeader(), HeatGridCodecError::corruptPayload()},
        BadBlobRow{"inflatesTo2881", QByteArray(validHeader() + payloadOfSize(2881)), HeatGridCodecError::corruptPayload()},
        BadBlobRow{"inflatesTo2878", QByteArray(validHeader() + payloadOfSize(2878)), HeatGridCodecError::corruptPayload()},
        BadBlobRow{"inflatesFarTooMuch", QByteArray(validHeader() + payloadOfSize(1 << 20)), HeatGridCodecError::corruptPayload()},
        BadBlobRow{"extraByteAfterStream", HeatGridCodec::encode(HeatGrid()) + QByteArray(1, '\0'),
            HeatGridCodecError::corruptPayload()},
        BadBlobRow{"streamCutShort", HeatGridCodec::encode(HeatGrid()).chopped(2), HeatGridCodecError::corruptPayload()},
        BadBlobRow{"notDeflate", validHeader() + QByteArray("\xFF\xFF\xFF\xFF", 4), HeatGridCodecError::corruptPayload()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeatGridCodec, ErrorsCompareByCaseAndPayloadAndNameThemselves)
{
    EXPECT_EQ(HeatGridCodecError::unsupportedVersion(2), HeatGridCodecError::unsupportedVersion(2));
    EXPECT_FALSE(HeatGridCodecError::unsupportedVersion(2) == HeatGridCodecError::unsupportedVersion(3));
    // The same two numbers swapped, so a comparison that ignores which is columns and which is
    // rows fails here.
    EXPECT_FALSE(HeatGridCodecError::unsupportedDimensions(32, 30) == HeatGridCodecError::unsupportedDimensions(30, 32));
    EXPECT_FALSE(HeatGridCodecError::truncated() == HeatGridCodecError::reservedByte());
    // The text names the case without its numbers; those are read through columns() and rows().
    EXPECT_STREQ(HeatGridCodecError::unsupportedDimensions(1, 2).what(), "HeatGridCodec.Error.unsupportedDimensions");
    EXPECT_STREQ(HeatGridCodecError::corruptPayload().what(), "HeatGridCodec.Error.corruptPayload");
    EXPECT_EQ(HeatGridCodecError::unsupportedDimensions(32, 30).columns(), 32);
    EXPECT_EQ(HeatGridCodecError::unsupportedDimensions(32, 30).rows(), 30);
}

} // namespace

#include "ActivityModel/HeatGrid/HeatGridJson.h"

namespace {

TEST(HeatLayerJson, IsTheBareRawInteger)
{
    using namespace stridelog::jsoncoding;
    EXPECT_EQ(dump(encodeTree(HeatLayer::clicks)), QByteArray("1"));
    EXPECT_EQ(decodeHeatLayer(Json(0), {}), HeatLayer::movement);
    EXPECT_EQ(decodeHeatLayer(Json(1), {}), HeatLayer::clicks);
    try {
        // The path handed in must come back in the error, so that a reader of a larger document
        // can tell which field was bad.
        decodeHeatLayer(Json(2), {QStringLiteral("layer")});
        FAIL() << "2 names no layer";
    } catch (const JsonDecodingError& error) {
        EXPECT_EQ(error.kind(), JsonDecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.description(), QStringLiteral("Cannot initialize HeatLayer from invalid Int value 2"));
        EXPECT_EQ(error.codingPath(), QStringList{QStringLiteral("layer")});
    }
    // A string holding a digit is not converted to the integer.
    EXPECT_THROW(decodeHeatLayer(Json("1"), {}), JsonDecodingError);
}

} // namespace
