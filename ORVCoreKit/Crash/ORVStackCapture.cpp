/*
 * Converts code addresses into report stacks whose frames refer to images by position in a list
 * built alongside them. Sampled and freshly walked addresses meet in makeStack, which looks each
 * one up in the crash handler's image table and passes the result to symbolicate. That last step
 * finds images by build-id text instead of table index, so it needs only a stack and its image
 * list. The image table is shared state owned by the crash handler, and the functions here that
 * look images up in it register the images first.
 */
#include "ORVCoreKit/Crash/ORVStackCapture.h"

#include "ORVCoreKit/Crash/ORVCrashHandler.h"
#include "ORVCoreKit/Core/ORVSystem.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <cstring>
#include <dlfcn.h>

namespace orv::ORVStackCapture {

namespace {

QString fileName(const char* path)
{
    if (!path)
        return QStringLiteral("?");
    const char* slash = std::strrchr(path, '/');
    return QString::fromUtf8(slash ? slash + 1 : path);
}

QString uuidText(const uint8_t bytes[16])
{
    // Dashed UUID text takes 36 characters, and fromLatin1 needs the terminating null after them.
    char text[37];
    crash_uuid_text(bytes, text);
    return QString::fromLatin1(text);
}

} // namespace

bool isSystemPath(const char* path)
{
    if (!path)
        return false;
    // Each prefix ends in a slash so that "/usr/libexec/tool" does not pass as "/usr/lib/". The
    // numbers are the lengths of the literals and must change with them.
    return std::strncmp(path, "/usr/lib/", 9) == 0 || std::strncmp(path, "/lib/", 5) == 0 || std::strncmp(path, "/lib64/", 7) == 0
        || std::strncmp(path, "/usr/lib64/", 11) == 0;
}

ORVReport::Image imageRecord(const ORVCrashImage& entry)
{
    return { fileName(entry.path), uuidText(entry.uuid), ORVSystem::architecture() };
}

Capture makeStack(const QList<ORVStackThreadAddresses>& samples)
{
    crash_images_register();
    Capture capture;
    QHash<int32_t, qint64> positions;
    // Samples past the limit are dropped from the end, so a caller with many threads has to put
    // the important ones first.
    for (qsizetype t = 0; t < samples.size() && t < kMaxThreads; ++t) {
        const ORVStackThreadAddresses& sample = samples[t];
        ORVReport::Stack::Thread thread;
        if (!sample.name.isEmpty())
            thread.name = sample.name;
        thread.crashed = sample.crashed;
        for (qsizetype k = 0; k < sample.addresses.size() && k < kMaxAddresses; ++k) {
            uintptr_t address = crash_plain_address(static_cast<uintptr_t>(sample.addresses[k]));
            // After the first entry, addresses are return addresses and point just past a call.
            // Stepping back one byte keeps the lookup inside the calling function even when the
            // call is its last instruction. Zero is left alone because it would wrap to the
            // highest address.
            if (k != 0 && address != 0)
                address -= 1;
            const int32_t index = crash_image_index(address);
            ORVCrashImage entry;
            // An address in no known image yields no frame, so a thread can have fewer frames than
            // addresses.
            if (index < 0 || !crash_image_at(index, &entry))
                continue;
            auto position = positions.constFind(index);
            // Images are numbered in order of first use: table indexes 7, 2, 7 become positions 0,
            // 1, 0.
            if (position == positions.cend()) {
                position = positions.insert(index, capture.images.size());
                capture.images.append(imageRecord(entry));
            }
            // With a header at 0x5000, a return address of 0x5235 was lowered to 0x5234 and is
            // stored as offset 0x234.
            thread.frames.append({ *position, static_cast<quint64>(address - entry.header), std::nullopt });
        }
        capture.stack.threads.append(thread);
    }
    symbolicate(capture.stack, capture.images);
    return capture;
}

Capture captureCurrent(int skipping, const std::optional<QString>& threadName)
{
    crash_images_register();
    uintptr_t buffer[kCrashFrameCapacity];
    // Skip this function's own frame besides the caller's request.
    const int count = crash_current_frames(buffer, kCrashFrameCapacity, 1 + (skipping > 0 ? skipping : 0));
    ORVStackThreadAddresses sample;
    // An empty name, whether given or taken from the thread object, becomes no name at all in
    // makeStack.
    if (threadName) {
        sample.name = *threadName;
    } else if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        sample.name = QStringLiteral("main");
    } else {
        sample.name = QThread::currentThread()->objectName();
    }
    sample.crashed = true;
    for (int i = 0; i < count; ++i)
        sample.addresses.append(buffer[i]);
    return makeStack({ sample });
}

void symbolicate(ORVReport::Stack& stack, const QList<ORVReport::Image>& images)
{
    crash_images_register();
    struct Known {
        uintptr_t header;
        bool system;
    };
    QHash<QString, Known> byUuid;
    const int32_t count = crash_image_count();
    for (int32_t i = 0; i < count; ++i) {
        ORVCrashImage entry;
        if (!crash_image_at(i, &entry) || !entry.live || !entry.path)
            continue;
        byUuid.insert(uuidText(entry.uuid), { entry.header, isSystemPath(entry.path) });
    }
    for (ORVReport::Stack::Thread& thread : stack.threads) {
        for (ORVReport::Stack::Frame& frame : thread.frames) {
            if (frame.s || frame.i < 0 || frame.i >= images.size())
                continue;
            // Only the id being looked up is lower-cased, so a match relies on uuidText giving
            // lower-case keys.
            const auto known = byUuid.constFind(images[frame.i].uuid.toLower());
            if (known == byUuid.cend() || !known->system)
                continue;
            Dl_info info {};
            // The address is rebuilt from where the image is loaded now, which is what dladdr
            // needs.
            const auto address = reinterpret_cast<void*>(known->header + static_cast<uintptr_t>(frame.o));
            // dladdr can find the object and still have no symbol for the address; such a frame
            // stays without one.
            if (::dladdr(address, &info) != 0 && info.dli_sname)
                frame.s = QString::fromUtf8(info.dli_sname);
        }
    }
}

QList<quint64> captureMainThread()
{
    uintptr_t buffer[kCrashFrameCapacity] = {};
    const int count = crash_capture_thread(crash_main_thread(), buffer, kCrashFrameCapacity);
    QList<quint64> addresses;
    for (int i = 0; i < count; ++i)
        addresses.append(buffer[i]);
    return addresses;
}

std::optional<QString> uuid(const QString& imageName)
{
    crash_images_register();
    const int32_t count = crash_image_count();
    for (int32_t i = 0; i < count; ++i) {
        ORVCrashImage entry;
        if (!crash_image_at(i, &entry) || !entry.live)
            continue;
        if (fileName(entry.path) == imageName)
            return uuidText(entry.uuid);
    }
    return std::nullopt;
}

} // namespace orv::ORVStackCapture
