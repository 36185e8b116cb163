#pragma once
// Raw DEFLATE (RFC 1951: no zlib header, no checksum trailer) over zlib.
// Decoding is bounded: callers name the largest output they accept, so a
// hostile or damaged blob cannot make us allocate without limit.
// Each thread keeps its zlib state between calls (setting it up costs far
// more than compressing a small blob), so calls are cheap and thread-safe.
#include <QByteArray>
#include <QByteArrayView>

#include <span>
#include <stdexcept>

namespace stridelog::deflate {

enum class DeflateErrorCode {
    setupFailed,     // zlib could not be initialised
    compressFailed,  // the compressor reported an error
    outputTooLarge,  // the result would exceed the caller's limit
    truncated,       // the stream ends before its final block
    corruptStream,   // the bytes are not a valid DEFLATE stream
    trailingData     // bytes follow the end of the stream
};

class DeflateError : public std::runtime_error {
public:
    explicit DeflateError(DeflateErrorCode code);
    DeflateErrorCode code() const { return code_; }

private:
    DeflateErrorCode code_;
};

const char* errorName(DeflateErrorCode code);

// zlib's levels: 0 (store) to 9 (best); -1 is zlib's default (6).
inline constexpr int kDefaultLevel = -1;

// Compresses in one pass. Throws outputTooLarge when the stream would not fit
// in maxOutput bytes (negative: no limit).
QByteArray compress(QByteArrayView input, qsizetype maxOutput = -1, int level = kDefaultLevel);

// Inflates one complete stream that must use up all of `input`. Throws
// outputTooLarge when it would give more than maxOutput bytes, and truncated,
// corruptStream or trailingData for damaged input.
QByteArray decompress(QByteArrayView input, qsizetype maxOutput);

// Whole-buffer forms for small blobs of known bounds: no allocation, the
// caller's buffer. Compression uses libdeflate (several times faster than
// zlib on a few KiB); decoding uses zlib, which refuses every stream that is
// not valid DEFLATE. The streams are the same raw DEFLATE; either side reads
// the other's.
//
// A raw stream carries no checksum: a damaged byte that still forms valid
// DEFLATE decodes to different data without any error. Callers that must
// notice such damage need a check of their own.

// Compresses `input` into `out`; returns the bytes written. Throws
// outputTooLarge when the stream does not fit. Levels as above (-1: 6).
qsizetype compressInto(QByteArrayView input, std::span<char> out, int level = kDefaultLevel);

// Inflates one complete stream that must use up all of `input` into `out`;
// returns the bytes written. Throws outputTooLarge when the output does not
// fit, corruptStream for truncated input and for any stream that is not valid
// DEFLATE, trailingData when bytes follow the end of the stream.
qsizetype decompressInto(QByteArrayView input, std::span<char> out);

} // namespace stridelog::deflate
