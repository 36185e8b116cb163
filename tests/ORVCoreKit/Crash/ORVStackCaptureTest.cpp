/*
 * Checks how raw return addresses become stack frames made of an image index and an offset. Most
 * tests feed chosen addresses to makeStack(), one from this program and one from inside abort() in
 * the C library, so that the expected image, offset and name are known beforehand. symbolicate()
 * is then run again on altered results, and the last test captures the running thread itself.
 */
#include "ORVCoreKit/Crash/ORVStackCapture.h"

#include "ORVCoreKit/Crash/ORVCrashHandler.h"

#include "TestSupport/QtPrinters.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

using namespace orv;

namespace {

quint64 addressOf(void* function)
{
    return reinterpret_cast<quint64>(function);
}

// An address inside a C library function, as a return address would be.
quint64 insideLibc()
{
    // makeStack() lowers the addresses after the first by one, so this one becomes abort + 4,
    // which is still inside the function.
    return addressOf(reinterpret_cast<void*>(&::abort)) + 1 + 4;
}

void ownFunction() { }

TEST(ORVStackCapture, ImagesAreNumberedByFirstReferenceAndSharedAcrossThreads)
{
    const quint64 own = addressOf(reinterpret_cast<void*>(&ownFunction));
    // The two threads name the images in opposite order, yet the indexes follow the first thread:
    // the program is 0 and the C library 1 in both. In the second thread own + 1 is lowered to
    // own, so its offset equals that of the exact address in the first.
    const ORVStackCapture::Capture c = ORVStackCapture::makeStack({
        { QStringLiteral("main"), true, { own, insideLibc(), 0, 8 } },
        { QStringLiteral("other"), false, { insideLibc(), own + 1 } },
    });
    ASSERT_EQ(c.images.size(), 2);
    EXPECT_EQ(c.images[0].name, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(c.images[1].name, QStringLiteral("libc.so.6"));
    // 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(c.images[0].uuid.size(), 36);
    EXPECT_EQ(c.images[0].uuid, c.images[0].uuid.toLower());
    ASSERT_EQ(c.stack.threads.size(), 2);
    // 0 and an address in no image are dropped.
    ASSERT_EQ(c.stack.threads[0].frames.size(), 2);
    EXPECT_EQ(c.stack.threads[0].frames[0].i, 0);
    EXPECT_EQ(c.stack.threads[0].frames[1].i, 1);
    // The first address is exact; later ones are lowered by one into their call.
    ORVCrashImage self;
    ASSERT_TRUE(crash_image_at(crash_image_index(own), &self));
    EXPECT_EQ(c.stack.threads[0].frames[0].o, own - self.header);
    EXPECT_EQ(c.stack.threads[1].frames[1].o, own - self.header);
    // A system library's frame gets the name the library exports; the
    // program's own frames get none.
    EXPECT_EQ(c.stack.threads[0].frames[1].s, QStringLiteral("abort"));
    EXPECT_EQ(c.stack.threads[0].frames[0].s, std::nullopt);
    EXPECT_EQ(c.stack.threads[1].frames[0].i, 1);
}

TEST(ORVStackCapture, LimitsOfThreadsAndAddresses)
{
    const quint64 own = addressOf(reinterpret_cast<void*>(&ownFunction));
    QList<ORVStackThreadAddresses> samples;
    // One thread and two addresses more than the limits of 8 and 128 allow.
    for (int t = 0; t < 9; ++t)
        samples.append({ QString(), false, QList<quint64>(130, own) });
    const ORVStackCapture::Capture c = ORVStackCapture::makeStack(samples);
    EXPECT_EQ(c.stack.threads.size(), 8);
    EXPECT_EQ(c.stack.threads[0].frames.size(), 128);
    // An empty name is stored as no name at all.
    EXPECT_FALSE(c.stack.threads[0].name);
}

TEST(ORVStackCapture, SymbolsOnlyForLoadedSystemImagesWithoutOne)
{
    // As the first address this one is taken as it is, so the 1 is subtracted here to reach abort
    // + 4.
    const ORVStackCapture::Capture c = ORVStackCapture::makeStack({ { QStringLiteral("main"), true, { insideLibc() - 1 } } });
    ORVReport::Stack stack = c.stack;
    QList<ORVReport::Image> images = c.images;
    stack.threads[0].frames[0].s = QStringLiteral("kept");
    ORVStackCapture::symbolicate(stack, images);
    EXPECT_EQ(stack.threads[0].frames[0].s, QStringLiteral("kept"));

    // With the name cleared, the changed UUID is what prevents a new one: the image must match the
    // loaded library, not just share its file name.
    stack.threads[0].frames[0].s.reset();
    images[0].uuid = QStringLiteral("00000000-0000-0000-0000-000000000001"); // a version not loaded here
    ORVStackCapture::symbolicate(stack, images);
    EXPECT_EQ(stack.threads[0].frames[0].s, std::nullopt);

    stack.threads[0].frames[0].i = 5; // beyond the image list
    ORVStackCapture::symbolicate(stack, images);
    EXPECT_EQ(stack.threads[0].frames[0].s, std::nullopt);
}

TEST(ORVStackCapture, CurrentThreadAndImageLookups)
{
    const ORVStackCapture::Capture mine = ORVStackCapture::captureCurrent(0);
    ASSERT_EQ(mine.stack.threads.size(), 1);
    EXPECT_EQ(mine.stack.threads[0].name, QStringLiteral("main"));
    EXPECT_TRUE(mine.stack.threads[0].crashed);
    EXPECT_FALSE(mine.stack.threads[0].frames.isEmpty());
    // Skipping more frames than exist leaves the thread in place with an empty frame list.
    EXPECT_TRUE(ORVStackCapture::captureCurrent(100000).stack.threads[0].frames.isEmpty());
    EXPECT_EQ(ORVStackCapture::captureCurrent(0, QStringLiteral("worker")).stack.threads[0].name, QStringLiteral("worker"));

    EXPECT_TRUE(ORVStackCapture::uuid(QStringLiteral("libc.so.6")));
    EXPECT_FALSE(ORVStackCapture::uuid(QStringLiteral("no-such-library.so")));
    // A thread cannot capture itself this way.
    uintptr_t buffer[8];
    // Has to run before crash_main_thread() is used, as it records the calling thread as the main
    // one. The next two calls then ask that thread to capture itself, and both come back empty.
    crash_note_main_thread();
    EXPECT_EQ(crash_capture_thread(crash_main_thread(), buffer, 8), 0);
    EXPECT_TRUE(ORVStackCapture::captureMainThread().isEmpty());
}

} // namespace
