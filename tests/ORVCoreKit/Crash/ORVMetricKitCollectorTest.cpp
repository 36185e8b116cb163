/*
 * Checks how system diagnostics become the kit's own errors, hangs, stacks and attachments. The
 * first test goes through deliver(), which runs one payload through a collector and records what
 * reaches the callback. The other tests call the static jsonAttachment() and stack() directly. For
 * most of the stack tests, frame() and tree() build the call-stack JSON and turn it into text, so
 * that the parsing is exercised along with the choice of path, its direction, the image list and
 * the limits.
 */
#include "ORVCoreKit/Crash/ORVMetricKitCollector.h"

#include "TestSupport/QtPrinters.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;
using json = nlohmann::json;

namespace {

// Holds the arguments of one callback call in the order they arrive, because deliver() fills it by
// position. A new callback argument needs a field at the matching place.
struct Delivery {
    ORVReportKind kind;
    std::optional<ORVReport::ErrorInfo> error;
    std::optional<ORVReport::Hang> hang;
    std::optional<ORVReport::Stack> stack;
    QList<ORVReport::Image> images;
    ORVReport::Attachment attachment;
};

// The callback appends to a local list by reference, and the list is returned straight after the
// payload is handed over. This relies on the collector making its calls before
// didReceiveDiagnosticPayloads() returns.
QList<Delivery> deliver(bool crashes, bool hangs, const ORVDiagnosticPayload& payload)
{
    QList<Delivery> out;
    ORVMetricKitCollector collector(crashes, hangs, [&](auto kind, auto error, auto hang, auto stack, auto images, auto attachment) {
        out.append({ kind, error, hang, stack, images, attachment });
    });
    collector.didReceiveDiagnosticPayloads({ payload });
    return out;
}

// The JSON library reads a list of pairs that start with a string as an object, so this yields one
// frame object. Children are passed in finished, which means a path is built from its innermost
// frame outwards.
json frame(const char* name, const char* uuid, quint64 offset, qint64 samples = 1, json sub = json::array())
{
    return { { "binaryName", name }, { "binaryUUID", uuid }, { "offsetIntoBinaryTextSegment", offset }, { "sampleCount", samples }, { "subFrames", sub } };
}

QByteArray tree(json stacks, std::optional<bool> perThread = std::nullopt)
{
    json t = { { "callStacks", stacks } };
    // The key is left out, not written as null, when no value is given. stack() tells an absent
    // key from a false one: false can reverse a path that an absent key leaves alone.
    if (perThread)
        t["callStackPerThread"] = *perThread;
    return QByteArray::fromStdString(t.dump());
}

TEST(ORVMetricKitCollector, EachDiagnosticBecomesOneDeliveryWithItsNumbersCutTowardZero)
{
    ORVDiagnosticPayload payload;
    // Different numbers show where each one goes: 11 becomes the error code and 1 becomes the name
    // "EXC 1". The second crash has neither, which gives code 0 and no name, while its text is
    // passed on unchanged.
    payload.crashes = { { 11, 1, std::nullopt, {}, "{}" }, { std::nullopt, std::nullopt, QStringLiteral("Namespace SIGNAL"), {}, "{}" } };
    payload.hangs = { { 2.75, {}, "{}" } };
    payload.cpuExceptions = { { 90.9, 180.2, {}, "{}" } };
    payload.diskWriteExceptions = { { 1024.6, {}, "{}" } };

    const QList<Delivery> all = deliver(true, true, payload);
    // A wrong count has to end the test here, since the indexes below would run past the list. The
    // expected order is by kind: two crashes, the hang, CPU, then disk.
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[0].error, ORVReport::ErrorInfo::make(QStringLiteral("MetricKit.Crash"), 11, QStringLiteral("EXC 1"), std::nullopt, true));
    EXPECT_EQ(all[0].attachment.name, QStringLiteral("metrickit-crash.json"));
    EXPECT_EQ(all[1].error, ORVReport::ErrorInfo::make(QStringLiteral("MetricKit.Crash"), 0, std::nullopt, QStringLiteral("Namespace SIGNAL"), true));
    EXPECT_EQ(all[2].kind, ORVReportKind::hang);
    // 2.75 seconds become 2750 milliseconds. The extra parentheses keep the commas inside the
    // braces from being taken as separators of macro arguments.
    EXPECT_EQ(all[2].hang, (ORVReport::Hang { QStringLiteral("app"), 2750, std::nullopt, std::nullopt }));
    EXPECT_EQ(all[3].error, ORVReport::ErrorInfo::make(QStringLiteral("MetricKit.CPUException"), 90, QStringLiteral("CPUException"),
                                QStringLiteral("90 s of CPU time over 180 s."), true));
    EXPECT_EQ(all[4].error, ORVReport::ErrorInfo::make(QStringLiteral("MetricKit.DiskWriteException"), 1024, QStringLiteral("DiskWriteException"),
                                QStringLiteral("1024 MB written in a day."), true));
    EXPECT_EQ(all[4].attachment.type, ORVReport::Attachment::Kind::metrickit);
    EXPECT_EQ(all[4].attachment.contentType, QStringLiteral("application/json"));

    // With the kit's own handler and detector on, only CPU and disk remain.
    const QList<Delivery> some = deliver(false, false, payload);
    ASSERT_EQ(some.size(), 2);
    EXPECT_EQ(some[0].error->domain, QStringLiteral("MetricKit.CPUException"));
}

TEST(ORVMetricKitCollector, AttachmentIsTheRedactedStartOfTheDiagnostic)
{
    QByteArray big = "{\"mail\":\"someone@example.com\",\"pad\":\"" + QByteArray(300'000, 'a') + "\"}";
    const ORVReport::Attachment a = ORVMetricKitCollector::jsonAttachment(big, QStringLiteral("metrickit-cpu.json"));
    EXPECT_TRUE(a.content.startsWith(QLatin1String("{\"mail\":\"(email)\",\"pad\":\"aaa")));
    // The cut comes before the redaction. The first 262,144 bytes are kept, then the 19 bytes of
    // the address are replaced by the 7 of "(email)", which leaves 262,132. Redacting first would
    // let 12 more filler characters in and give the full 262,144.
    EXPECT_EQ(a.content.size(), 262'144 - QByteArray("someone@example.com").size() + QByteArray("(email)").size());
    // A character cut at the limit becomes a replacement character.
    const QByteArray cut = QByteArray(262'143, 'x') + "\xc3\xa9";
    // The limit falls between the two bytes of the accented letter: 262,143 fillers and its first
    // byte fit, the second does not. The lone lead byte is not valid UTF-8 and decodes to U+FFFD.
    EXPECT_TRUE(ORVMetricKitCollector::jsonAttachment(cut, QStringLiteral("n")).content.endsWith(QChar(0xfffd)));
}

TEST(ORVMetricKitCollector, CallStackTreeFollowsTheHeaviestPathInnermostFirst)
{
    // Siblings with 5, 9 and 9 samples: the first 9 leads.
    const json heavy = frame("libsystem_pthread.dylib", "AAAA", 1, 9,
        json::array({ frame("Stridelog", "bbbb", 2, 5), frame("Stridelog", "BBBB", 3, 9, json::array({ frame("Stridelog", "bbbb", 4, 9) })),
            frame("Other", "cccc", 5, 9) }));
    // From the root the path has offsets 1, 3 and 4, as the child with offset 3 is the first of
    // the two with 9 samples. Turned round it reads 4, 3, 1. Images are numbered after that step,
    // which is why the application gets index 0 and the thread library 1, although the library is
    // the root.
    const auto r = ORVMetricKitCollector::stack(tree(json::array({ { { "threadAttributed", false }, { "callStackRootFrames", json::array({ heavy }) } },
        { { "threadAttributed", true }, { "callStackRootFrames", json::array({ frame("Stridelog", "BbBb", 7) }) } } })));
    ASSERT_TRUE(r.stack);
    ASSERT_EQ(r.stack->threads.size(), 2);
    // Rooted in the thread-entry library and ending in the application: reversed.
    EXPECT_EQ(r.stack->threads[0].frames,
        (QList<ORVReport::Stack::Frame> { { 0, 4, std::nullopt }, { 0, 3, std::nullopt }, { 1, 1, std::nullopt } }));
    EXPECT_FALSE(r.stack->threads[0].crashed);
    EXPECT_TRUE(r.stack->threads[1].crashed);
    // UUID texts that differ only in case share one image.
    EXPECT_EQ(r.images, (QList<ORVReport::Image> { { QStringLiteral("Stridelog"), QStringLiteral("bbbb"), r.images[0].arch },
                            { QStringLiteral("libsystem_pthread.dylib"), QStringLiteral("aaaa"), r.images[0].arch } }));
}

TEST(ORVMetricKitCollector, OrientationLimitsAndBadShapes)
{
    // Starts in the application, ends in dyld: kept as it is.
    json chain = frame("dyld", "d", 9);
    chain = frame("Stridelog", "a", 1, 1, json::array({ chain }));
    auto r = ORVMetricKitCollector::stack(tree(json::array({ { { "callStackRootFrames", json::array({ chain }) } } })));
    // value(0) returns a default frame when the list is empty, so a lost frame shows up as a
    // failed comparison and not as an access out of range.
    EXPECT_EQ(r.stack->threads[0].frames.value(0).o, 1u);
    EXPECT_TRUE(r.stack->threads[0].crashed); // none attributed: the first is

    // Neither end an entry library: "callStackPerThread" false reverses, absent keeps.
    json plain = frame("B", "b", 2);
    plain = frame("A", "a", 1, 1, json::array({ plain }));
    const json one = json::array({ { { "callStackRootFrames", json::array({ plain }) } } });
    EXPECT_EQ(ORVMetricKitCollector::stack(tree(one, false)).stack->threads[0].frames.value(0).o, 2u);
    EXPECT_EQ(ORVMetricKitCollector::stack(tree(one)).stack->threads[0].frames.value(0).o, 1u);

    // 10 call stacks give 8 threads; a 300-frame path gives 128 frames.
    json deep = frame("A", "a", 299);
    // Wraps the frame with offset 299 in 299 parents, ending with offset 0 at the root: 300 frames
    // on a single path.
    for (int i = 298; i >= 0; --i)
        deep = frame("A", "a", quint64(i), 1, json::array({ deep }));
    json ten = json::array();
    for (int i = 0; i < 10; ++i)
        ten.push_back({ { "callStackRootFrames", json::array({ deep }) } });
    r = ORVMetricKitCollector::stack(tree(ten, true));
    EXPECT_EQ(r.stack->threads.size(), 8);
    EXPECT_EQ(r.stack->threads[0].frames.size(), 128);

    // Frames without a name, UUID or offset are left out; the thread stays.
    r = ORVMetricKitCollector::stack(tree(json::array({ { { "callStackRootFrames", json::array({ { { "binaryName", "A" }, { "sampleCount", 1 } } }) } } })));
    ASSERT_TRUE(r.stack);
    EXPECT_TRUE(r.stack->threads[0].frames.isEmpty());

    // Text that does not parse, a root that is no object, a call stack that is a number and an
    // empty list all give no stack. That differs from the case above, where a thread without
    // usable frames still counts as a stack.
    for (const QByteArray& bad : { QByteArray("not json"), QByteArray("[]"), QByteArray("{\"callStacks\":[1]}"), QByteArray("{\"callStacks\":[]}") })
        EXPECT_FALSE(ORVMetricKitCollector::stack(bad).stack) << bad.constData();
}

// An offset is an unsigned number, cut toward zero when the platform writes
// it as a floating-point one; only a value no offset can be is left out.
TEST(ORVMetricKitCollector, OffsetsAreCutTowardZeroWhateverTheirForm)
{
    struct Case {
        const char* name;
        json offset;
        // Empty when the frame has to be left out.
        std::optional<quint64> kept;
    };
    // The large value lies below 2^64 but above the largest signed 64-bit number, so reading it as
    // signed would lose it. -0.5 is accepted because cutting toward zero gives 0 before the sign
    // matters, while -5 stays negative and is refused.
    const Case cases[] = {
        { "integer", json(4096), 4096u },
        { "wholeFloat", json(4096.0), 4096u },
        { "fraction", json(4096.9), 4096u },
        { "exponent", json(1e3), 1000u },
        { "aboveTheSignedRange", json(std::uint64_t(18446744073709551000ull)), 18446744073709551000ull },
        { "negativeFractionIsZero", json(-0.5), 0u },
        { "negative", json(-5), std::nullopt },
        { "text", json("4096"), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json f = frame("Stridelog", "a", 0);
        f["offsetIntoBinaryTextSegment"] = c.offset;
        const auto r = ORVMetricKitCollector::stack(tree(json::array({ { { "callStackRootFrames", json::array({ f }) } } })));
        ASSERT_TRUE(r.stack);
        if (c.kept) {
            ASSERT_EQ(r.stack->threads[0].frames.size(), 1);
            EXPECT_EQ(r.stack->threads[0].frames[0].o, *c.kept);
        } else {
            EXPECT_TRUE(r.stack->threads[0].frames.isEmpty());
        }
    }
}

// A tree deeper than the longest path followed still gives its path, cut at
// 4,096 frames: the innermost frame kept is the 4,096th from the root.
TEST(ORVMetricKitCollector, ADeeperTreeGivesItsPathCutAt4096Frames)
{
    for (const int depth : { 4096, 4097, 5000, 20000 }) {
        SCOPED_TRACE(depth);
        // The text is written by hand, so the test itself builds no JSON tree 20,000 levels deep.
        // Each frame's offset is its distance from the root, which lets the result show where the
        // path was cut.
        QByteArray text = R"({"callStackPerThread":false,"callStacks":[{"threadAttributed":true,"callStackRootFrames":[)";
        for (int i = 0; i < depth; ++i)
            text += R"({"binaryName":"A","binaryUUID":"a","sampleCount":1,"offsetIntoBinaryTextSegment":)" + QByteArray::number(i)
                + R"(,"subFrames":[)";
        for (int i = 0; i < depth; ++i)
            text += "]}";
        // Closes the root frame list, the call stack, the list of call stacks and the outer
        // object, in that order.
        text += "]}]}";
        const auto r = ORVMetricKitCollector::stack(text);
        ASSERT_TRUE(r.stack);
        ASSERT_EQ(r.stack->threads.size(), 1);
        // Reversed (no thread entry at either end, not per thread): the
        // innermost frame of the cut path comes first.
        ASSERT_EQ(r.stack->threads[0].frames.size(), ORVMetricKitCollector::kMaxThreadFrames);
        // The offset is 4095 for all four depths: 4096 is just within the limit, and 4097, 5000
        // and 20000 are cut back to it.
        EXPECT_EQ(r.stack->threads[0].frames[0].o, quint64(std::min(depth, int(ORVMetricKitCollector::kMaxPathFrames)) - 1));
    }
}

} // namespace
