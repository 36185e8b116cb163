#include "ActivityModel/HeatGrid/HeatGrid.h"

#include "Platform/Deflate.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

constexpr std::uint8_t kColumnsByte = HeatGrid::columns;
constexpr std::uint8_t kRowsByte = HeatGrid::rows;
constexpr qsizetype kHeaderSize = 4;
constexpr qsizetype kPayloadSize = HeatGrid::cellCount * 2; // 2880
// Room the compressor gets; 2880 bytes never deflate to anything near it.
constexpr qsizetype kCompressedCapacity = 3904;
// The fastest level: on grids it packs as small as the default level at a
// fraction of the time (the store encodes every grid it saves).
constexpr int kCompressionLevel = 1;

std::uint16_t saturatingAdd(std::uint16_t a, std::uint16_t b)
{
    const std::uint32_t sum = std::uint32_t{a} + std::uint32_t{b};
    return sum > 0xFFFFu ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>(sum);
}

} // namespace

std::optional<HeatLayer> heatLayerFromRaw(std::int64_t raw)
{
    switch (raw) {
    case 0: return HeatLayer::movement;
    case 1: return HeatLayer::clicks;
    default: return std::nullopt;
    }
}

HeatGrid::HeatGrid()
    : cells_(cellCount, 0)
{
}

std::optional<HeatGrid> HeatGrid::fromCells(std::span<const std::uint16_t> cells)
{
    if (cells.size() != static_cast<std::size_t>(cellCount))
        return std::nullopt;
    HeatGrid grid;
    std::copy(cells.begin(), cells.end(), grid.cells_.begin());
    return grid;
}

const HeatGrid& HeatGrid::empty()
{
    static const HeatGrid grid;
    return grid;
}

std::optional<int> HeatGrid::cell(QPointF point, const QRectF& bounds)
{
    // Standard form: minimum corner, non-negative extent.
    const double width = std::fabs(bounds.width());
    const double height = std::fabs(bounds.height());
    const double minX = std::min(bounds.x(), bounds.x() + bounds.width());
    const double minY = std::min(bounds.y(), bounds.y() + bounds.height());

    if (!(width > 0.0))
        return std::nullopt;
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()) || !(height > 0.0))
        return std::nullopt;
    const double u = (point.x() - minX) / width;
    const double v = (point.y() - minY) / height;
    // Written so that NaN fails too.
    if (!(u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0))
        return std::nullopt;
    const int column = std::min(static_cast<int>(u * columns), columns - 1);
    const int row = std::min(static_cast<int>(v * rows), rows - 1);
    return row * columns + column;
}

std::uint16_t HeatGrid::at(int column, int row) const
{
    if (column < 0 || column >= columns || row < 0 || row >= rows)
        return 0;
    return cells_[static_cast<std::size_t>(index(column, row))];
}

void HeatGrid::add(int cellIndex, std::uint16_t count)
{
    if (cellIndex < 0 || cellIndex >= static_cast<int>(cells_.size()))
        return;
    auto& cell = cells_[static_cast<std::size_t>(cellIndex)];
    cell = saturatingAdd(cell, count);
}

void HeatGrid::merge(const HeatGrid& other)
{
    const std::size_t n = std::min(cells_.size(), other.cells_.size());
    for (std::size_t i = 0; i < n; ++i)
        cells_[i] = saturatingAdd(cells_[i], other.cells_[i]);
}

std::int64_t HeatGrid::total() const
{
    std::int64_t sum = 0;
    for (std::uint16_t c : cells_)
        sum += c;
    return sum;
}

std::uint16_t HeatGrid::maximum() const
{
    return cells_.empty() ? std::uint16_t{0} : *std::max_element(cells_.begin(), cells_.end());
}

bool HeatGrid::isEmpty() const
{
    return std::all_of(cells_.begin(), cells_.end(), [](std::uint16_t c) { return c == 0; });
}

HeatGridCodecError HeatGridCodecError::unsupportedVersion(std::uint8_t version)
{
    return HeatGridCodecError(Kind::unsupportedVersion, version, 0);
}

HeatGridCodecError HeatGridCodecError::unsupportedDimensions(std::uint8_t columns, std::uint8_t rows)
{
    return HeatGridCodecError(Kind::unsupportedDimensions, columns, rows);
}

HeatGridCodecError HeatGridCodecError::truncated() { return HeatGridCodecError(Kind::truncated, 0, 0); }

HeatGridCodecError HeatGridCodecError::reservedByte() { return HeatGridCodecError(Kind::reservedByte, 0, 0); }

HeatGridCodecError HeatGridCodecError::corruptPayload() { return HeatGridCodecError(Kind::corruptPayload, 0, 0); }

const char* HeatGridCodecError::what() const noexcept
{
    switch (kind_) {
    case Kind::unsupportedVersion: return "HeatGridCodec.Error.unsupportedVersion";
    case Kind::unsupportedDimensions: return "HeatGridCodec.Error.unsupportedDimensions";
    case Kind::truncated: return "HeatGridCodec.Error.truncated";
    case Kind::reservedByte: return "HeatGridCodec.Error.reservedByte";
    case Kind::corruptPayload: return "HeatGridCodec.Error.corruptPayload";
    }
    return "HeatGridCodec.Error";
}

namespace HeatGridCodec {

QByteArray encode(const HeatGrid& grid)
{
    std::array<char, kPayloadSize> raw{};
    const auto cells = grid.cells();
    for (std::size_t i = 0; i < cells.size() && i < static_cast<std::size_t>(HeatGrid::cellCount); ++i) {
        raw[2 * i] = static_cast<char>(cells[i] & 0xFF);
        raw[2 * i + 1] = static_cast<char>(cells[i] >> 8);
    }
    // The header, then the stream compressed straight behind it.
    QByteArray blob(kHeaderSize + kCompressedCapacity, Qt::Uninitialized);
    blob[0] = static_cast<char>(version);
    blob[1] = static_cast<char>(kColumnsByte);
    blob[2] = static_cast<char>(kRowsByte);
    blob[3] = '\0';
    try {
        const qsizetype packed = deflate::compressInto(QByteArrayView(raw.data(), kPayloadSize),
            std::span<char>(blob.data() + kHeaderSize, kCompressedCapacity), kCompressionLevel);
        blob.truncate(kHeaderSize + packed);
    } catch (const deflate::DeflateError&) {
        throw HeatGridCodecError::corruptPayload();
    }
    return blob;
}

HeatGrid decode(QByteArrayView blob)
{
    if (blob.size() < kHeaderSize)
        throw HeatGridCodecError::truncated();
    const auto byte = [&](qsizetype i) { return static_cast<std::uint8_t>(blob[i]); };
    if (byte(0) != version)
        throw HeatGridCodecError::unsupportedVersion(byte(0));
    if (byte(1) != kColumnsByte || byte(2) != kRowsByte)
        throw HeatGridCodecError::unsupportedDimensions(byte(1), byte(2));
    if (byte(3) != 0)
        throw HeatGridCodecError::reservedByte();
    if (blob.size() == kHeaderSize)
        throw HeatGridCodecError::corruptPayload();

    // One byte more than a grid needs, so that overlong output shows.
    std::array<char, kPayloadSize + 1> raw;
    qsizetype size = 0;
    try {
        size = deflate::decompressInto(blob.sliced(kHeaderSize), raw);
    } catch (const deflate::DeflateError&) {
        throw HeatGridCodecError::corruptPayload();
    }
    if (size != kPayloadSize)
        throw HeatGridCodecError::corruptPayload();

    std::array<std::uint16_t, HeatGrid::cellCount> cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto low = static_cast<std::uint8_t>(raw[2 * i]);
        const auto high = static_cast<std::uint8_t>(raw[2 * i + 1]);
        cells[i] = static_cast<std::uint16_t>(low + 256 * high);
    }
    return *HeatGrid::fromCells(cells);
}

} // namespace HeatGridCodec

} // namespace stridelog
