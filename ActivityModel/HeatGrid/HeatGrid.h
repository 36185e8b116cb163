#pragma once
// Where on one display activity happened during one local day: a 48 x 30 grid
// of saturating 16-bit counts per layer, and the byte-exact blob the store
// keeps per day, display and layer.
//
// Blob format, version 1:
//   offset 0  version        0x01
//   offset 1  columns        0x30 (48)
//   offset 2  rows           0x1E (30)
//   offset 3  reserved       0x00
//   offset 4  raw DEFLATE (RFC 1951, no zlib header or trailer) of the 1440
//             cells in index order, each a little-endian uint16 (2880 bytes)
#include <QByteArray>
#include <QByteArrayView>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <vector>

namespace stridelog {

// The JSON form and the store's layer column hold the raw integer.
enum class HeatLayer : int {
    movement = 0, // pointer movement samples
    clicks = 1,   // clicks
};

inline constexpr std::array<HeatLayer, 2> kAllHeatLayers{HeatLayer::movement, HeatLayer::clicks};

constexpr int rawValue(HeatLayer layer) { return static_cast<int>(layer); }
// 0 or 1; any other integer names no layer.
std::optional<HeatLayer> heatLayerFromRaw(std::int64_t raw);

class HeatGrid {
public:
    static constexpr int columns = 48;
    static constexpr int rows = 30;
    static constexpr int cellCount = columns * rows; // 1440

    // All 1440 cells zero.
    HeatGrid();
    // A grid holding exactly these cells, or nothing unless there are 1440.
    static std::optional<HeatGrid> fromCells(std::span<const std::uint16_t> cells);
    // The shared all-zero grid.
    static const HeatGrid& empty();

    // The cell of a point inside the display's bounds (both in the same
    // coordinate space; row 0 is the band at the bounds' minimum y). Points on
    // the right or bottom edge belong to the last column or row; points
    // outside, non-finite points and bounds without area give nothing.
    static std::optional<int> cell(QPointF point, const QRectF& bounds);
    // column + row x 48, unchecked.
    static constexpr int index(int column, int row) { return column + row * columns; }

    // The count of a cell, or 0 outside the grid.
    std::uint16_t at(int column, int row) const;
    std::span<const std::uint16_t> cells() const { return cells_; }

    // Adds to one cell, sticking at 65535; an index outside 0..1439 is ignored.
    void add(int cellIndex, std::uint16_t count);
    // Adds another grid cell by cell, sticking at 65535.
    void merge(const HeatGrid& other);

    std::int64_t total() const;
    std::uint16_t maximum() const;
    bool isEmpty() const;

    bool operator==(const HeatGrid& other) const = default;

private:
    std::vector<std::uint16_t> cells_;
};

// Why a blob could not be read (or, for corruptPayload only, written).
// what() is "HeatGridCodec.Error.<case>", the text logs show publicly.
class HeatGridCodecError : public std::exception {
public:
    enum class Kind {
        unsupportedVersion,    // byte 0 is not 1 (payload: that byte)
        unsupportedDimensions, // byte 1 is not 48 or byte 2 is not 30 (payload: both)
        truncated,             // shorter than the 4-byte header
        reservedByte,          // byte 3 is not 0
        corruptPayload,        // missing, undecodable or not exactly 2880 bytes inflated
    };

    static HeatGridCodecError unsupportedVersion(std::uint8_t version);
    static HeatGridCodecError unsupportedDimensions(std::uint8_t columns, std::uint8_t rows);
    static HeatGridCodecError truncated();
    static HeatGridCodecError reservedByte();
    static HeatGridCodecError corruptPayload();

    Kind kind() const { return kind_; }
    std::uint8_t version() const { return a_; }
    std::uint8_t columns() const { return a_; }
    std::uint8_t rows() const { return b_; }
    const char* what() const noexcept override;

    // Equal when the case and its payload are equal.
    bool operator==(const HeatGridCodecError& other) const
    {
        return kind_ == other.kind_ && a_ == other.a_ && b_ == other.b_;
    }

private:
    HeatGridCodecError(Kind kind, std::uint8_t a, std::uint8_t b)
        : kind_(kind)
        , a_(a)
        , b_(b)
    {
    }

    Kind kind_;
    std::uint8_t a_;
    std::uint8_t b_;
};

namespace HeatGridCodec {

inline constexpr std::uint8_t version = 1;

// The version-1 blob of a grid. Throws HeatGridCodecError (corruptPayload)
// only if the compressor fails.
QByteArray encode(const HeatGrid& grid);
// The grid of a blob, or HeatGridCodecError naming the first defect found:
// size, version, dimensions, reserved byte, then payload. Never a partial grid.
HeatGrid decode(QByteArrayView blob);

} // namespace HeatGridCodec

} // namespace stridelog
