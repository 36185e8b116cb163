#include "Platform/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace stridelog::deflate {

namespace {

// Raw streams: negative window bits tell zlib to write and expect neither
// header nor trailer.
constexpr int kRawWindowBits = -15;
constexpr int kMemLevel = 8;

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

QByteArray compress(QByteArrayView input, qsizetype maxOutput, int level)
{
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, kRawWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw DeflateError(DeflateErrorCode::setupFailed);

    const auto bound = static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(input.size())));
    const qsizetype capacity = maxOutput < 0 ? bound : std::min(bound, maxOutput);
    QByteArray out(capacity, Qt::Uninitialized);

    auto* next = reinterpret_cast<const Bytef*>(input.data());
    qsizetype remaining = input.size();
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(capacity);
    int status = Z_OK;
    do {
        const qsizetype chunk = std::min(remaining, kMaxChunk);
        zs.next_in = const_cast<Bytef*>(next);
        zs.avail_in = static_cast<uInt>(chunk);
        next += chunk;
        remaining -= chunk;
        status = ::deflate(&zs, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
    } while (status == Z_OK && remaining > 0 && zs.avail_in == 0 && zs.avail_out > 0);
    const auto produced = static_cast<qsizetype>(zs.total_out);
    deflateEnd(&zs);

    if (status == Z_STREAM_END) {
        out.truncate(produced);
        return out;
    }
    // Z_OK or Z_BUF_ERROR with no room left: the stream did not fit.
    if ((status == Z_OK || status == Z_BUF_ERROR) && zs.avail_out == 0)
        throw DeflateError(DeflateErrorCode::outputTooLarge);
    throw DeflateError(DeflateErrorCode::compressFailed);
}

QByteArray decompress(QByteArrayView input, qsizetype maxOutput)
{
    z_stream zs{};
    if (inflateInit2(&zs, kRawWindowBits) != Z_OK)
        throw DeflateError(DeflateErrorCode::setupFailed);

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
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
            inflateEnd(&zs);
            throw DeflateError(status == Z_MEM_ERROR ? DeflateErrorCode::setupFailed : DeflateErrorCode::corruptStream);
        }
        if (produced > maxOutput) {
            inflateEnd(&zs);
            throw DeflateError(DeflateErrorCode::outputTooLarge);
        }
        if (produced == capacity) {
            if (capacity >= limit) {
                inflateEnd(&zs);
                throw DeflateError(DeflateErrorCode::outputTooLarge);
            }
            capacity = std::min(limit, capacity * 2);
            out.resize(capacity);
            continue;
        }
        // Output room is left, so zlib stopped for want of input.
        if (zs.avail_in == 0 && remaining == 0) {
            inflateEnd(&zs);
            throw DeflateError(DeflateErrorCode::truncated);
        }
    }
    const bool leftover = zs.avail_in > 0 || remaining > 0;
    inflateEnd(&zs);
    if (produced > maxOutput)
        throw DeflateError(DeflateErrorCode::outputTooLarge);
    if (leftover)
        throw DeflateError(DeflateErrorCode::trailingData);
    out.truncate(produced);
    return out;
}

} // namespace stridelog::deflate
