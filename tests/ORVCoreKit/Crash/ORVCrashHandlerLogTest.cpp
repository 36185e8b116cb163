/*
 * Feeds literal record texts to the handler log parser and checks what comes back. Two tests take
 * a whole record and look at its fields one by one, above all how frames are tied to images. The
 * parameterised cases compare the entire parsed value with an expected one, which suits short,
 * damaged or incomplete input. The texts are written out by hand, so no process has to crash here.
 */
#include "ORVCoreKit/Crash/ORVCrashHandlerLog.h"
#include "ORVCoreKit/Core/ORVSystem.h"

#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace orv;
using Parsed = ORVCrashHandlerLog::Parsed;

namespace {

const QString kUuidA = QStringLiteral("0a1b2c3d-0000-1111-2222-333344445555");
const QString kUuidB = QStringLiteral("ffffffff-eeee-dddd-cccc-bbbbaaaa9999");

// Builds an expected image. The record's image lines carry no architecture, so the parsed image is
// expected to have that of the running system.
ORVReport::Image image(const char* name, const QString& uuid)
{
    return { QString::fromLatin1(name), uuid, ORVSystem::architecture() };
}

TEST(ORVCrashHandlerLog, SignalRecordGivesTheCrashedThreadWithImagesInOrderOfFirstReference)
{
    const Parsed p = ORVCrashHandlerLog::parse(QStringLiteral("ORVCRASH 1\nsignal 11\ncode 1\naddress 0\ntime 1700000000\n"
                                                              "F 3 1a2b\nF 1 10\nF 3 FF\nF -1 7fff0000\nF 9 20\n"
                                                              "I 1 %1 /usr/lib/libc.so.6\nI 3 %2 /opt/Strid elog/bin/my app\nEND\n")
            .arg(kUuidA, kUuidB));
    EXPECT_EQ(p.signal, 11);
    EXPECT_EQ(p.time, Instant::fromUnix(1700000000));
    EXPECT_FALSE(p.exceptionName);
    ASSERT_TRUE(p.stack);
    ASSERT_EQ(p.stack->threads.size(), 1);
    const auto& thread = p.stack->threads[0];
    EXPECT_EQ(thread.name, QStringLiteral("Crashed thread"));
    EXPECT_TRUE(thread.crashed);
    // The frame outside every image (-1) and the one of an unlisted image (9) are dropped.
    const QList<ORVReport::Stack::Frame> expected { { 0, 0x1a2b, std::nullopt }, { 1, 0x10, std::nullopt }, { 0, 0xff, std::nullopt } };
    EXPECT_EQ(thread.frames, expected);
    // A path with spaces survives: the fourth field keeps the rest of the line.
    EXPECT_EQ(p.images, (QList<ORVReport::Image> { image("my app", kUuidB), image("libc.so.6", kUuidA) }));
}

TEST(ORVCrashHandlerLog, ExceptionAndSignalRecordsShareOneImageListAndOnlyTheExceptionIsCrashed)
{
    const Parsed p = ORVCrashHandlerLog::parse(QStringLiteral("EXCEPTION std::out_of_range\nREASON vector::at: 5 >= 3\nX 2 40\nI 2 %1 /app/stridelog\n"
                                                              "ORVCRASH 1\nsignal 6\ntime 12.5\nF 4 8\nF 2 44\nI 2 %1 /app/stridelog\nI 4 %2 /lib/libc.so.6\nEND\n")
            .arg(kUuidA, kUuidB));
    EXPECT_EQ(p.exceptionName, QStringLiteral("std::out_of_range"));
    EXPECT_EQ(p.exceptionReason, QStringLiteral("vector::at: 5 >= 3"));
    EXPECT_EQ(p.signal, 6);
    EXPECT_EQ(p.time, Instant::fromUnix(12.5));
    ASSERT_TRUE(p.stack);
    ASSERT_EQ(p.stack->threads.size(), 2);
    EXPECT_EQ(p.stack->threads[0].name, QStringLiteral("Last Exception Backtrace"));
    EXPECT_TRUE(p.stack->threads[0].crashed);
    // The signal's thread counts as crashed only when the record has no exception frames, as in
    // the test above.
    EXPECT_FALSE(p.stack->threads[1].crashed);
    // Image 2 is listed in both halves of the record but must appear once. The X line refers to it
    // first, so it is 0 and image 4 is 1, which turns "F 4 8" into { 1, 8 }.
    EXPECT_EQ(p.images, (QList<ORVReport::Image> { image("stridelog", kUuidA), image("libc.so.6", kUuidB) }));
    EXPECT_EQ(p.stack->threads[1].frames, (QList<ORVReport::Stack::Frame> { { 1, 8, std::nullopt }, { 0, 0x44, std::nullopt } }));
}

struct FieldCase {
    const char* name;
    const char* text;
    Parsed expected;
};

class ORVCrashHandlerLogFields : public ::testing::TestWithParam<FieldCase> { };

TEST_P(ORVCrashHandlerLogFields, Parse)
{
    // Compares the whole value, so a case also fails when the parser sets a field the case doesn't
    // mention.
    EXPECT_EQ(ORVCrashHandlerLog::parse(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Starts from a default value, so a case spells out only the fields that differ from it.
Parsed with(std::function<void(Parsed&)> f)
{
    Parsed p;
    f(p);
    return p;
}

// The names become test name suffixes, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ORVCrashHandlerLogFields,
    ::testing::Values(
        FieldCase { "Empty", "", {} },
        FieldCase { "UnreadableSignalResetsIt", "signal 11\nsignal eleven\n", {} },
        FieldCase { "MalformedTimeKeepsTheLastGoodOne", "time 100\ntime soon\n", with([](Parsed& p) { p.time = Instant::fromUnix(100); }) },
        FieldCase { "ReasonWithNothingAfterItIsEmpty", "REASON \n", with([](Parsed& p) { p.exceptionReason = QString(); }) },
        FieldCase { "BareReasonIsEmpty", "REASON\n", with([](Parsed& p) { p.exceptionReason = QString(); }) },
        FieldCase { "BareExceptionUnsetsTheName", "EXCEPTION Foo\nEXCEPTION\n", {} },
        FieldCase { "KeywordsAreCaseSensitive", "Signal 11\nsignal  11\n", with([](Parsed& p) { p.signal = 11; }) },
        // Frames of unlisted images are dropped; their threads stay, empty.
        FieldCase { "FramesWithoutImageLinesAreDropped", "F 0 10\nX 0 20\n", with([](Parsed& p) {
            // The exception's thread comes first even though its X line follows the F line.
            p.stack = ORVReport::Stack { { { QStringLiteral("Last Exception Backtrace"), true, {} }, { QStringLiteral("Crashed thread"), false, {} } } };
        }) },
        // A record cut off by a second crash or power loss mid-write: the
        // half-written frame and image lines are skipped, the rest is kept.
        FieldCase { "TruncatedRecord", "ORVCRASH 1\nsignal 7\ncode 2\naddress dead\ntime 1700000001\nF 0 10\nF 0\nI 0 0a1b2c3d-0000-1111-2222-333344445555",
            with([](Parsed& p) {
                p.signal = 7;
                p.time = Instant::fromUnix(1700000001);
                // "F 0 10" is complete, but the line for image 0 breaks off before its path, so
                // that frame goes too and the thread stays empty.
                p.stack = ORVReport::Stack { { { QStringLiteral("Crashed thread"), true, {} } } };
            }) },
        FieldCase { "GarbageBytes", "\x01\x02 \xff\xfe\nsignal 4\nF x y\nI 0 a\nF 0 zz\nX 1 +1g\n", with([](Parsed& p) { p.signal = 4; }) }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
