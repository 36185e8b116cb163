/*
 * Exercises raw Deflate packing and unpacking in two forms: compress() and decompress(), which
 * return their result, and compressInto() and decompressInto(), which fill a caller's buffer and
 * return the size used. Failures arrive as a DeflateError, which two small helpers turn into a
 * code that tables can compare. The forms must read each other's streams and respect an exact
 * output limit. They differ in one report: input that ends too early is truncated for the first
 * form and corruptStream for the second.
 */
#include "Platform/Deflate.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <random>

namespace {

namespace deflate = stridelog::deflate;
using deflate::DeflateErrorCode;

// Repeatable noise: the C++ standard fixes the sequence of mt19937 for a given seed, so a failing
// input comes back on the next run. Random bytes hardly compress, which the limit tests below
// depend on.
QByteArray pseudoRandomBytes(qsizetype size, unsigned seed)
{
    std::mt19937 generator(seed);
    // The bytes start out undefined; the loop below must write each one before the array is read.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Turns the expected exception into a value. Decoding that succeeds is itself a failure here, and
// an exception of another type passes through to the test runner.
DeflateErrorCode decodeError(const QByteArray& blob, qsizetype maxOutput)
{
    try {
        deflate::decompress(blob, maxOutput);
    } catch (const deflate::DeflateError& error) {
        return error.code();
    }
    // FAIL() would not compile in a function that returns a value, so the failure is recorded and
    // a code is still returned. No table expects setupFailed, so the caller's comparison fails as
    // well.
    ADD_FAILURE() << "decoded without error";
    return DeflateErrorCode::setupFailed;
}

TEST(Deflate, RoundTripsAtEveryLevel)
{
    // Covers the empty input, one long run, a short repeated text and data that does not shrink,
    // which at level 0 packs to more bytes than it started with.
    const QByteArray inputs[] = {QByteArray(), QByteArray(2880, '\0'), QByteArray("hello hello hello hello"),
        pseudoRandomBytes(10000, 7)};
    for (int level : {0, 1, deflate::kDefaultLevel, 9}) {
        for (const QByteArray& input : inputs) {
            // The second argument is the output limit, as the 100-byte test below shows; -1 sets
            // none that these inputs reach.
            const QByteArray packed = deflate::compress(input, -1, level);
            // The limit equals the true size, so each round trip also proves that an exactly full
            // output is accepted, including a limit of 0 for the empty input.
            EXPECT_EQ(deflate::decompress(packed, input.size()), input) << "level " << level << " size " << input.size();
        }
    }
}

TEST(Deflate, StreamIsRawWithoutZlibHeader)
{
    // A zlib stream would start 0x78; a raw stream of fixed Huffman codes for
    // short text starts with the final-block bit and type bits instead.
    const QByteArray packed = deflate::compress(QByteArray("abc"));
    ASSERT_FALSE(packed.isEmpty());
    EXPECT_NE(static_cast<unsigned char>(packed[0]), 0x78);
    // Known raw encoding of "abc" with fixed Huffman codes.
    EXPECT_EQ(deflate::decompress(QByteArray::fromHex("4b4c4a0600"), 3), QByteArray("abc"));
}

TEST(Deflate, OutputLimitIsExact)
{
    const QByteArray input(2880, 'x');
    const QByteArray packed = deflate::compress(input);
    EXPECT_EQ(deflate::decompress(packed, 2880).size(), 2880);
    // One byte less than the data needs is refused with an error; a shortened result is not
    // returned.
    EXPECT_EQ(decodeError(packed, 2879), DeflateErrorCode::outputTooLarge);
}

TEST(Deflate, HostileExpansionStopsAtTheLimit)
{
    // 16 MiB of zeros packs into about 16 KiB; a reader expecting a few KiB
    // must stop instead of inflating it all.
    const QByteArray bomb = deflate::compress(QByteArray(16 * 1024 * 1024, '\0'), -1, 9);
    // Guards the premise: under 32 KiB of input stands for 16 MiB of output, an expansion of more
    // than 512 times. Without it the next check would say little about expansion.
    ASSERT_LT(bomb.size(), 32 * 1024);
    EXPECT_EQ(decodeError(bomb, 4096), DeflateErrorCode::outputTooLarge);
}

struct BadStreamRow {
    const char* name;
    QByteArray blob;
    DeflateErrorCode expected;
};

class DeflateBadStream : public ::testing::TestWithParam<BadStreamRow> {};

TEST_P(DeflateBadStream, IsReportedWithItsCase)
{
    // The limit of 100000 is far above the 43 bytes of the sample text, so outputTooLarge cannot
    // hide the stream error a row is about.
    EXPECT_EQ(decodeError(GetParam().blob, 100000), GetParam().expected);
}

// The tables cut or extend this valid stream, so those rows differ from good input only at the
// end.
QByteArray packedText() { return deflate::compress(QByteArray("the quick brown fox jumps over the lazy dog")); }

// An added zero byte is an error of its own: the stream before it is complete, but callers must
// pass exactly one stream and nothing after it.
INSTANTIATE_TEST_SUITE_P(Table, DeflateBadStream,
    ::testing::Values(BadStreamRow{"empty", QByteArray(), DeflateErrorCode::truncated},
        BadStreamRow{"cutShort", packedText().left(packedText().size() - 3), DeflateErrorCode::truncated},
        BadStreamRow{"extraByteAfterEnd", packedText() + QByteArray(1, '\x00'), DeflateErrorCode::trailingData},
        BadStreamRow{"reservedBlockType", QByteArray::fromHex("07"), DeflateErrorCode::corruptStream},
        BadStreamRow{"zlibWrapped", QByteArray::fromHex("789c4b4c4a0600024d0127"), DeflateErrorCode::corruptStream}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Deflate, CompressRefusesOutputBeyondItsLimit)
{
    const QByteArray noise = pseudoRandomBytes(4000, 3);
    try {
        // 4000 random bytes need about 4000 bytes packed, so a limit of 100 must end in the
        // exception. Returning normally reaches FAIL() on the next line.
        deflate::compress(noise, 100);
        FAIL() << "random bytes cannot fit in 100 bytes";
    } catch (const deflate::DeflateError& error) {
        EXPECT_EQ(error.code(), DeflateErrorCode::outputTooLarge);
    }
}

// The whole-buffer forms write and read the same raw streams as the
// streaming ones, in both directions.
TEST(DeflateBlock, StreamsCrossBetweenTheTwoForms)
{
    const QByteArray inputs[] = {QByteArray(2880, '\0'), QByteArray("hello hello hello hello"),
        pseudoRandomBytes(2880, 5)};
    for (int level : {0, 1, deflate::kDefaultLevel, 9}) {
        for (const QByteArray& input : inputs) {
            // Larger than the biggest packed input, 2880 random bytes plus a little block
            // overhead, so the buffer limit plays no part here.
            std::vector<char> packed(4096);
            const qsizetype size = deflate::compressInto(input, packed, level);
            // Only the first size bytes are the stream. Passing all 4096 would add bytes after the
            // end, which count as trailingData.
            EXPECT_EQ(deflate::decompress(QByteArrayView(packed.data(), size), input.size()), input)
                << "level " << level << " size " << input.size();
            const QByteArray streamed = deflate::compress(input, -1, level);
            // One spare byte lets an output that is too long show up as a wrong size: for 2880
            // bytes, got would be 2881 and the comparison would fail.
            std::vector<char> back(static_cast<std::size_t>(input.size()) + 1);
            const qsizetype got = deflate::decompressInto(streamed, back);
            EXPECT_EQ(QByteArray(back.data(), got), input) << "level " << level << " size " << input.size();
        }
    }
}

// Dynamic-Huffman blocks (255 literals of 8 bits, two of 9, two distance
// codes of 1 bit) written bit by bit: the first valid, the other two with
// code-length repeats that no valid stream holds.
constexpr char kValidDynamic[] = "05e105401000000020a8aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa05ff01";
// A repeat copies the length before it, and the first code length has none before it.
constexpr char kRepeatFirst[] = "05e1054010000000208caaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa6ac17f";
constexpr char kRepeatOverrun[] = "05e105401000000020a8aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac5fc07";

// Serves as the control for the two broken variants: the same kind of block decodes to zero bytes
// without an error, so their refusal comes from the changed code lengths.
TEST(DeflateBlock, HandWrittenDynamicBlockIsValid)
{
    std::vector<char> out(16);
    EXPECT_EQ(deflate::decompressInto(QByteArray::fromHex(kValidDynamic), out), 0);
}

// Counterpart of decodeError() for the buffer form, where the size of the buffer takes the place
// of the output limit.
DeflateErrorCode blockDecodeError(QByteArrayView blob, std::size_t room)
{
    std::vector<char> out(room);
    try {
        deflate::decompressInto(blob, out);
    } catch (const deflate::DeflateError& error) {
        return error.code();
    }
    ADD_FAILURE() << "decoded without error";
    return DeflateErrorCode::setupFailed;
}

struct BadBlockRow {
    const char* name;
    QByteArray blob;
    std::size_t room;
    DeflateErrorCode expected;
};

class DeflateBadBlock : public ::testing::TestWithParam<BadBlockRow> {};

TEST_P(DeflateBadBlock, IsReportedWithItsCase)
{
    EXPECT_EQ(blockDecodeError(GetParam().blob, GetParam().room), GetParam().expected);
}

// Empty and cut-short input count as corruptStream here, unlike in the table above. The rows with
// a room of 1000 hold more than the longest Deflate match, 258 bytes, so a decoder that wrongly
// accepted one bad symbol would not be stopped by the buffer first.
INSTANTIATE_TEST_SUITE_P(Table, DeflateBadBlock,
    ::testing::Values(BadBlockRow{"empty", QByteArray(), 100, DeflateErrorCode::corruptStream},
        BadBlockRow{"cutShort", packedText().left(packedText().size() - 3), 100, DeflateErrorCode::corruptStream},
        BadBlockRow{"extraByteAfterEnd", packedText() + QByteArray(1, '\x00'), 100, DeflateErrorCode::trailingData},
        BadBlockRow{"outputOneByteTooLong", deflate::compress(QByteArray(2881, 'x')), 2880,
            DeflateErrorCode::outputTooLarge},
        BadBlockRow{"reservedBlockType", QByteArray::fromHex("07"), 100, DeflateErrorCode::corruptStream},
        BadBlockRow{"zlibWrapped", QByteArray::fromHex("789c4b4c4a0600024d0127"), 100, DeflateErrorCode::corruptStream},
        // Fixed Huffman: the literal 'a', then length symbol 286 or 287
        // (no valid stream uses them), distance 1, end of block.
        BadBlockRow{"lengthSymbol286", QByteArray::fromHex("4b1c0300"), 1000, DeflateErrorCode::corruptStream},
        BadBlockRow{"lengthSymbol287", QByteArray::fromHex("4b1c0700"), 1000, DeflateErrorCode::corruptStream},
        BadBlockRow{"distanceSymbol30", QByteArray::fromHex("4b043e00"), 1000, DeflateErrorCode::corruptStream},
        // Dynamic Huffman: the code lengths open with "repeat the previous
        // length", or a repeat runs past the last distance code.
        BadBlockRow{"lengthRepeatFirst", QByteArray::fromHex(kRepeatFirst), 1000, DeflateErrorCode::corruptStream},
        BadBlockRow{"lengthRepeatOverrun", QByteArray::fromHex(kRepeatOverrun), 1000,
            DeflateErrorCode::corruptStream}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeflateBlock, CompressRefusesOutputBeyondItsBuffer)
{
    std::vector<char> small(100);
    try {
        // Here the limit is the buffer's own size, 100 bytes, and overrunning it must throw
        // without writing past the end.
        deflate::compressInto(pseudoRandomBytes(4000, 3), small);
        FAIL() << "random bytes cannot fit in 100 bytes";
    } catch (const deflate::DeflateError& error) {
        EXPECT_EQ(error.code(), DeflateErrorCode::outputTooLarge);
    }
}

} // namespace
