/*
 * Turns diagnostic payloads into report parts and passes them to a delivery callback, one call per
 * diagnostic. Each diagnostic's call-stack tree is parsed, reduced to its heaviest path per thread
 * and rewritten as frames that point into a shared image list. The raw JSON goes along as a
 * shortened, redacted attachment. A tree that cannot be read leaves the stack and images unset,
 * but the diagnostic is still delivered with its attachment. The two switches govern crashes and
 * hangs only; CPU and disk-write diagnostics are sent regardless.
 */
#include "ORVCoreKit/Crash/ORVMetricKitCollector.h"

#include "Platform/JsonRead.h"

#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVRedactor.h"
#include "ORVCoreKit/Core/ORVSystem.h"
#include "ORVCoreKit/Storage/ORVText.h"

#include <QHash>

#include <nlohmann/json.hpp>

#include <limits>

#include <algorithm>
#include <cmath>

namespace orv {

using json = nlohmann::json;

namespace {

// An empty array passes, so callers that need an element check for that themselves. A null
// pointer, as member returns for an absent key, fails.
bool isArrayOfObjects(const json* value)
{
    return value && value->is_array() && std::all_of(value->begin(), value->end(), [](const json& v) { return v.is_object(); });
}

const json* member(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A missing, non-numeric or non-finite count weighs 0, so the frame can still be chosen when no
// sibling weighs more.
qint64 sampleCount(const json& frame)
{
    const json* count = member(frame, "sampleCount");
    if (!count || !count->is_number())
        return 0;
    const double value = count->get<double>();
    return std::isfinite(value) ? static_cast<qint64>(value) : 0;
}

// Names the images in which threads begin on Apple platforms; stack uses them to tell which end of
// a path is the outer one.
bool isThreadEntry(const json& frame)
{
    const json* name = member(frame, "binaryName");
    if (!name || !name->is_string())
        return false;
    const std::string n = name->get<std::string>();
    return n == "dyld" || n == "libdyld.dylib" || n == "libsystem_pthread.dylib";
}

// Walks down from the roots, taking the child with the highest count at each level; counts of 3,
// 7, 7 choose the second, as ties keep the earlier. A level that is absent, empty or holds a
// non-object ends the path. The pointers refer into the parsed tree, which must outlive the list.
QList<const json*> heaviestPath(const json* roots)
{
    QList<const json*> path;
    const json* level = roots;
    while (isArrayOfObjects(level) && !level->empty() && path.size() < ORVMetricKitCollector::kMaxPathFrames) {
        const json* best = nullptr;
        qint64 bestCount = 0;
        for (const json& frame : *level) {
            const qint64 count = sampleCount(frame);
            if (!best || count > bestCount) {
                best = &frame;
                bestCount = count;
            }
        }
        path.append(best);
        level = member(*best, "subFrames");
    }
    return path;
}

// Cuts toward zero, and turns infinity or NaN into 0, because converting those to an integer is
// undefined.
qint64 wholeNumber(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<qint64>(std::trunc(value));
}

// The frame's offset: an unsigned number, written by the platform as an
// integer or a floating-point number, cut toward zero. A value no unsigned
// 64-bit offset can hold (negative, or past its range) is no offset.
std::optional<quint64> frameOffset(const json* offset)
{
    if (!offset || !offset->is_number())
        return std::nullopt;
    // Tested before the signed case, because is_number_integer is also true for unsigned values
    // and reading a large one as signed would make it negative.
    if (offset->is_number_unsigned())
        return offset->get<quint64>();
    if (offset->is_number_integer()) {
        const qint64 value = offset->get<qint64>();
        return value < 0 ? std::nullopt : std::optional<quint64>(quint64(value));
    }
    // Cutting comes before the range check: 4096.9 becomes 4096, and -0.5 becomes zero and is
    // accepted. The upper bound is exclusive because the largest 64-bit integer has no exact
    // double.
    const double value = std::trunc(offset->get<double>());
    if (!std::isfinite(value) || value < 0 || value >= 18446744073709551616.0)
        return std::nullopt;
    return quint64(value);
}

// Call-stack trees nest one object and one array per frame, far deeper than
// any kit document. The parser works without recursion; what lies deeper
// than the longest path that is followed is left out while it is read, so a
// deeper tree still gives its path, cut at that length.
std::optional<json> parseTree(const QByteArray& bytes)
{
    // Two levels per frame, with room for eight more frames to cover the objects and arrays around
    // the root frames.
    constexpr int kMaxDepth = 2 * (ORVMetricKitCollector::kMaxPathFrames + 8);
    // The app's size limit for any document it reads whole.
    if (!stridelog::json::withinLimits(bytes, std::numeric_limits<int>::max()))
        return std::nullopt;
    json::parser_callback_t limit = [](int depth, json::parse_event_t, json&) { return depth <= kMaxDepth; };
    // The last argument turns exceptions off, so malformed input comes back as a discarded value.
    json value = json::parse(bytes.cbegin(), bytes.cend(), limit, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace

ORVMetricKitCollector::ORVMetricKitCollector(bool reportCrashes, bool reportHangs, Deliver deliver)
    : reportCrashes_(reportCrashes)
    , reportHangs_(reportHangs)
    , deliver_(std::move(deliver))
{
}

ORVMetricKitCollector::StackResult ORVMetricKitCollector::stack(const QByteArray& callStackTree)
{
    StackResult result;
    const std::optional<json> tree = parseTree(callStackTree);
    if (!tree || !tree->is_object())
        return result;
    const json* stacks = member(*tree, "callStacks");
    if (!isArrayOfObjects(stacks) || stacks->empty())
        return result;
    // Stays unset when the key is absent or not a boolean, which is different from false further
    // down.
    std::optional<bool> perThread;
    if (const json* p = member(*tree, "callStackPerThread"); p && p->is_boolean())
        perThread = p->get<bool>();

    // Maps a lower-case UUID to its place in the image list, so threads share one entry per image,
    // whatever the letter case, and the first name seen is kept.
    QHash<QString, qint64> imageIndex;
    ORVReport::Stack out;
    for (size_t s = 0; s < stacks->size() && s < size_t(kMaxThreads); ++s) {
        const json& callStack = (*stacks)[s];
        const json* roots = member(callStack, "callStackRootFrames");
        QList<const json*> path = heaviestPath(isArrayOfObjects(roots) ? roots : nullptr);
        bool reverse = false;
        if (!path.isEmpty()) {
            const bool firstEntry = isThreadEntry(*path.first());
            const bool lastEntry = isThreadEntry(*path.last());
            // The finished path must run from the innermost frame outward. If exactly one end is a
            // thread entry, that end goes last: dyld first and the app last means reversing. If
            // both or neither are, or there is a single frame, only an explicit callStackPerThread
            // of false reverses; an unset value does not compare equal to false.
            if (path.size() > 1 && firstEntry != lastEntry)
                reverse = firstEntry;
            else
                reverse = perThread == false;
        }
        if (reverse)
            std::reverse(path.begin(), path.end());
        ORVReport::Stack::Thread thread;
        for (const json* frame : path) {
            // The limit applies after the path is turned, so the outer frames are the ones cut.
            // Skipped frames do not count toward it.
            if (thread.frames.size() >= kMaxThreadFrames)
                break;
            const json* uuid = member(*frame, "binaryUUID");
            const json* name = member(*frame, "binaryName");
            const std::optional<quint64> offset = frameOffset(member(*frame, "offsetIntoBinaryTextSegment"));
            // A frame lacking its UUID, name or usable offset is left out, and the frames around
            // it close up.
            if (!uuid || !uuid->is_string() || !name || !name->is_string() || !offset)
                continue;
            const QString key = QString::fromStdString(uuid->get<std::string>()).toLower();
            auto index = imageIndex.constFind(key);
            if (index == imageIndex.cend()) {
                // The size is read before the append, so it is the index the new image will get:
                // with two images stored, the third gets 2.
                index = imageIndex.insert(key, result.images.size());
                result.images.append({ QString::fromStdString(name->get<std::string>()), key, ORVSystem::architecture() });
            }
            thread.frames.append({ *index, *offset, std::nullopt });
        }
        const json* attributed = member(callStack, "threadAttributed");
        thread.crashed = attributed && attributed->is_boolean() && attributed->get<bool>();
        // Added even without usable frames, so thread positions match those of the call stacks in
        // the tree.
        out.threads.append(thread);
    }
    // At least one thread should be marked as crashed, so the first stands in when the tree
    // attributes none. The check for empty call stacks above is what lets first be called here.
    if (std::none_of(out.threads.cbegin(), out.threads.cend(), [](const auto& t) { return t.crashed; }))
        out.threads.first().crashed = true;
    result.stack = out;
    return result;
}

ORVReport::Attachment ORVMetricKitCollector::jsonAttachment(const QByteArray& bytes, const QString& name)
{
    // Cut in bytes before decoding, so a long document ends partway and is no longer complete
    // JSON. A character split by the cut decodes to a replacement character.
    const QString text = QString::fromUtf8(bytes.left(kMaxAttachmentBytes));
    return ORVReport::Attachment::text(name, ORVReport::Attachment::Kind::metrickit, ORVRedactor().redact(text), QStringLiteral("application/json"));
}

void ORVMetricKitCollector::didReceiveDiagnosticPayloads(const QList<ORVDiagnosticPayload>& payloads) const
{
    if (!deliver_)
        return;
    // Shared by the four kinds of diagnostic. It captures this, and is only called while this
    // method runs.
    auto send = [this](ORVReportKind kind, std::optional<ORVReport::ErrorInfo> error, std::optional<ORVReport::Hang> hang, const QByteArray& tree,
                    const QByteArray& diagnostic, const char* name) {
        StackResult s = stack(tree);
        deliver_(kind, std::move(error), std::move(hang), std::move(s.stack), std::move(s.images), jsonAttachment(diagnostic, QString::fromLatin1(name)));
    };
    for (const ORVDiagnosticPayload& payload : payloads) {
        if (reportCrashes_) {
            for (const auto& crash : payload.crashes) {
                // Type and message stay unset when the payload lacks them, while a missing signal
                // becomes code 0. An exception type of 1 reads "EXC 1".
                std::optional<QString> type;
                if (crash.exceptionType)
                    type = QStringLiteral("EXC ") + QString::number(*crash.exceptionType);
                std::optional<QString> message;
                if (crash.terminationReason)
                    message = text::prefixCharacters(*crash.terminationReason, 1000);
                send(ORVReportKind::error, ORVReport::ErrorInfo::make(QStringLiteral("MetricKit.Crash"), crash.signal.value_or(0), type, message, true),
                    std::nullopt, crash.callStackTree, crash.json, "metrickit-crash.json");
            }
        }
        if (reportHangs_) {
            for (const auto& hang : payload.hangs) {
                // Seconds become whole milliseconds, so 2.3456 s is reported as 2345.
                send(ORVReportKind::hang, std::nullopt, ORVReport::Hang { QStringLiteral("app"), wholeNumber(hang.durationSeconds * 1000), std::nullopt, std::nullopt },
                    hang.callStackTree, hang.json, "metrickit-hang.json");
            }
        }
        for (const auto& cpu : payload.cpuExceptions) {
            // Whole seconds serve both as the error code and in the text: 80.7 s over 120.2 s
            // gives code 80 and "80 s of CPU time over 120 s."
            const qint64 c = wholeNumber(cpu.totalCPUTimeSeconds);
            const qint64 s = wholeNumber(cpu.totalSampledTimeSeconds);
            const QString message = QString::number(c) + QStringLiteral(" s of CPU time over ") + QString::number(s) + QStringLiteral(" s.");
            send(ORVReportKind::error, ORVReport::ErrorInfo::make(QStringLiteral("MetricKit.CPUException"), c, QStringLiteral("CPUException"), message, true),
                std::nullopt, cpu.callStackTree, cpu.json, "metrickit-cpu.json");
        }
        for (const auto& disk : payload.diskWriteExceptions) {
            // The megabytes are cut the same way, so 1536.8 gives code 1536 and the same number in
            // the message.
            const qint64 m = wholeNumber(disk.totalWritesCausedMegabytes);
            const QString message = QString::number(m) + QStringLiteral(" MB written in a day.");
            send(ORVReportKind::error, ORVReport::ErrorInfo::make(QStringLiteral("MetricKit.DiskWriteException"), m, QStringLiteral("DiskWriteException"), message, true),
                std::nullopt, disk.callStackTree, disk.json, "metrickit-disk.json");
        }
    }
}

} // namespace orv
