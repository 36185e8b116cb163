#include "Platform/Deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace stridelog::deflate {

namespace {

// Raw streams: negative window bits tell zlib to write and expect neither
// header nor trailer.
constexpr int kRawWindowBits = -15;

// zlib counts in uInt; inputs larger than that are fed in pieces.
constexpr qsizetype kMaxChunk = std::numeric_limits<uInt>::max() / 2;

} // namespace

DeflateError::DeflateError(DeflateErrorCode code)
    : std::runtime_error(errorName(code))
    , code_(code)
{
}

const char* errorName(DeflateErrorCode code)
{
    switch (code) {
    case DeflateErrorCode::setupFailed: return "DeflateError.setupFailed";
    case DeflateErrorCode::compressFailed: return "DeflateError.compressFailed";
    case DeflateErrorCode::outputTooLarge: return "DeflateError.outputTooLarge";
    case DeflateErrorCode::truncated: return "DeflateError.truncated";
    case DeflateErrorCode::corruptStream: return "DeflateError.corruptStream";
    case DeflateErrorCode::trailingData: return "DeflateError.trailingData";
    }
    return "DeflateError";
}

namespace {

// The smallest window that still sees the whole input (512 bytes to 32 KiB),
// and a hash table in proportion: small blobs then need a few KiB of state
// instead of the ~270 KiB zlib sets up by default.
int windowBitsFor(qsizetype inputSize)
{
    int bits = 9;
    while (bits < 15 && (qsizetype{1} << bits) < inputSize)
        ++bits;
    return bits;
}

int memLevelFor(int windowBits) { return std::clamp(windowBits - 7, 1, 8); }

// zlib streams are costly to set up and cheap to reset, so each thread keeps
// the few it has used (one per parameter set) for its later calls.
struct DeflateStream {
    int level = 0;
    int windowBits = 0;
    z_stream zs{};
    bool ready = false;
    DeflateStream(int level_, int windowBits_)
        : level(level_)
        , windowBits(windowBits_)
    {
        ready = deflateInit2(&zs, level, Z_DEFLATED, -windowBits, memLevelFor(windowBits), Z_DEFAULT_STRATEGY) == Z_OK;
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
    ~DeflateStream()
    {
        if (ready)
            deflateEnd(&zs);
    }
};

z_stream& deflateStream(int level, int windowBits)
{
    thread_local std::vector<std::unique_ptr<DeflateStream>> streams;
    for (auto& s : streams) {
        if (s->level == level && s->windowBits == windowBits) {
            if (deflateReset(&s->zs) != Z_OK)
                throw DeflateError(DeflateErrorCode::setupFailed);
            return s->zs;
        }
    }
    auto s = std::make_unique<DeflateStream>(level, windowBits);
    if (!s->ready)
        throw DeflateError(DeflateErrorCode::setupFailed);
    streams.push_back(std::move(s));
    return streams.back()->zs;
}

struct InflateStream {
    z_stream zs{};
    bool ready = false;
    InflateStream() { ready = inflateInit2(&zs, kRawWindowBits) == Z_OK; }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    ~InflateStream()
    {
        if (ready)
            inflateEnd(&zs);
    }
};

z_stream& inflateStream()
{
    thread_local InflateStream stream;
    if (!stream.ready || inflateReset(&stream.zs) != Z_OK)
        throw DeflateError(DeflateErrorCode::setupFailed);
    return stream.zs;
}

} // namespace

QByteArray compress(QByteArrayView input, qsizetype maxOutput, int level)
{
    z_stream& zs = deflateStream(level, windowBitsFor(input.size()));
    zs.next_in = nullptr;
    zs.avail_in = 0;

    const qsizetype limit = maxOutput < 0 ? std::numeric_limits<qsizetype>::max() / 2 : maxOutput;
    const auto bound = static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(input.size())));
    qsizetype capacity = std::min(limit, bound + 16);
    QByteArray out(capacity, Qt::Uninitialized);

    auto* next = reinterpret_cast<const Bytef*>(input.data());
    qsizetype remaining = input.size();
    qsizetype produced = 0;
    for (;;) {
        if (zs.avail_in == 0 && remaining > 0) {
            const qsizetype chunk = std::min(remaining, kMaxChunk);
            zs.next_in = const_cast<Bytef*>(next);
            zs.avail_in = static_cast<uInt>(chunk);
            next += chunk;
            remaining -= chunk;
        }
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + produced;
        zs.avail_out = static_cast<uInt>(std::min(capacity - produced, kMaxChunk));
        const int status = ::deflate(&zs, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        produced = static_cast<qsizetype>(zs.total_out);
        if (status == Z_STREAM_END)
            break;
        if (status != Z_OK && status != Z_BUF_ERROR)
            throw DeflateError(DeflateErrorCode::compressFailed);
        if (produced == capacity) {
            if (capacity >= limit)
                throw DeflateError(DeflateErrorCode::outputTooLarge);
            capacity = std::min(limit, capacity * 2);
            out.resize(capacity);
        } else if (status == Z_BUF_ERROR && zs.avail_in == 0 && remaining == 0) {
            throw DeflateError(DeflateErrorCode::compressFailed); // no progress possible
        }
    }
    out.truncate(produced);
    return out;
}

QByteArray decompress(QByteArrayView input, qsizetype maxOutput)
{
    z_stream& zs = inflateStream();
    zs.next_in = nullptr;
    zs.avail_in = 0;

    // Grow the buffer as output arrives, never past maxOutput + 1 (one byte
    // more than allowed is how an overlong stream shows itself).
    const qsizetype limit = std::max<qsizetype>(maxOutput, 0) + 1;
    QByteArray out;
    qsizetype capacity = std::min<qsizetype>(limit, std::max<qsizetype>(input.size() * 4, 4096));
    out.resize(capacity);

    auto* next = reinterpret_cast<const Bytef*>(input.data());
    qsizetype remaining = input.size();
    int status = Z_OK;
    qsizetype produced = 0;
    for (;;) {
        if (zs.avail_in == 0 && remaining > 0) {
            const qsizetype chunk = std::min(remaining, kMaxChunk);
            zs.next_in = const_cast<Bytef*>(next);
            zs.avail_in = static_cast<uInt>(chunk);
            next += chunk;
            remaining -= chunk;
        }
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + produced;
        zs.avail_out = static_cast<uInt>(std::min(capacity - produced, kMaxChunk));
        status = ::inflate(&zs, Z_NO_FLUSH);
        produced = static_cast<qsizetype>(zs.total_out);
        if (status == Z_STREAM_END)
            break;
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR)
            throw DeflateError(status == Z_MEM_ERROR ? DeflateErrorCode::setupFailed : DeflateErrorCode::corruptStream);
        if (produced > maxOutput)
            throw DeflateError(DeflateErrorCode::outputTooLarge);
        if (produced == capacity) {
            if (capacity >= limit)
                throw DeflateError(DeflateErrorCode::outputTooLarge);
            capacity = std::min(limit, capacity * 2);
            out.resize(capacity);
            continue;
        }
        // Output room is left, so zlib stopped for want of input.
        if (zs.avail_in == 0 && remaining == 0)
            throw DeflateError(DeflateErrorCode::truncated);
    }
    const bool leftover = zs.avail_in > 0 || remaining > 0;
    if (produced > maxOutput)
        throw DeflateError(DeflateErrorCode::outputTooLarge);
    if (leftover)
        throw DeflateError(DeflateErrorCode::trailingData);
    out.truncate(produced);
    return out;
}

namespace {

// libdeflate's states are set up once per thread and level and reused; the
// compressor's is sized by its level (about 100 KiB at level 1).
struct BlockCompressor {
    int level;
    libdeflate_compressor* state;
    BlockCompressor(int level_, libdeflate_compressor* state_)
        : level(level_)
        , state(state_)
    {
    }
    BlockCompressor(const BlockCompressor&) = delete;
    BlockCompressor& operator=(const BlockCompressor&) = delete;
    ~BlockCompressor() { libdeflate_free_compressor(state); }
};

libdeflate_compressor* blockCompressor(int level)
{
    const int resolved = level < 0 ? 6 : std::min(level, 12);
    thread_local std::vector<std::unique_ptr<BlockCompressor>> compressors;
    for (const auto& c : compressors) {
        if (c->level == resolved)
            return c->state;
    }
    libdeflate_compressor* state = libdeflate_alloc_compressor(resolved);
    if (!state)
        throw DeflateError(DeflateErrorCode::setupFailed);
    compressors.push_back(std::make_unique<BlockCompressor>(resolved, state));
    return state;
}

} // namespace

qsizetype compressInto(QByteArrayView input, std::span<char> out, int level)
{
    const std::size_t written
        = libdeflate_deflate_compress(blockCompressor(level), input.data(), static_cast<std::size_t>(input.size()),
            out.data(), out.size());
    // 0 means the stream did not fit (libdeflate's only failure).
    if (written == 0)
        throw DeflateError(DeflateErrorCode::outputTooLarge);
    return static_cast<qsizetype>(written);
}

qsizetype decompressInto(QByteArrayView input, std::span<char> out)
{
    // zlib, not libdeflate: libdeflate's decoder is lenient and inflates some
    // streams that are no valid DEFLATE (length symbols 286 and 287, code
    // lengths repeated past their table). With no checksum in the stream,
    // refusing those is the only sign a damaged blob gives. On the small
    // blobs this form serves, zlib costs a few microseconds more.
    if (input.size() > kMaxChunk || static_cast<qsizetype>(out.size()) > kMaxChunk)
        throw DeflateError(DeflateErrorCode::outputTooLarge);
    z_stream& zs = inflateStream();
    zs.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(input.data()));
    zs.avail_in = static_cast<uInt>(input.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int status = ::inflate(&zs, Z_FINISH);
    switch (status) {
    case Z_STREAM_END:
        break;
    case Z_MEM_ERROR:
        throw DeflateError(DeflateErrorCode::setupFailed);
    case Z_BUF_ERROR:
        // Out of room while the stream goes on, or out of input before its
        // final block.
        if (zs.avail_out == 0)
            throw DeflateError(DeflateErrorCode::outputTooLarge);
        throw DeflateError(DeflateErrorCode::corruptStream);
    default:
        throw DeflateError(DeflateErrorCode::corruptStream);
    }
    if (zs.avail_in > 0)
        throw DeflateError(DeflateErrorCode::trailingData);
    return static_cast<qsizetype>(zs.total_out);
}

} // namespace stridelog::deflate
