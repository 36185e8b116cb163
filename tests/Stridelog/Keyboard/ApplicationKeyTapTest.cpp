// The key tap the application is built with, under an X server with XTest
// presses: it reads the raw key events on a thread and a connection of its
// own, so presses reach the mailbox with nobody pumping the engine's
// connection, in the number pressed; switched off it counts nothing, and
// stopping it ends its thread at once.
#include "Stridelog/Launch/LaunchInputs.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerPlatform/KeyCapture.h"
#include "OdometerSampling/Engine/EngineSources.h"
#include "OdometerSampling/Engine/InputMailbox.h"
#include "TestSupport/Eventually.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// Last: Xlib defines words such as Bool and None as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace stridelog {
namespace {

// The names the kernel shows for this process's threads.
QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

void tapKeys(Display* display, int count)
{
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    for (int i = 0; i < count; ++i) {
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
    }
    XFlush(display);
}

TEST(ApplicationKeyTap, CountsOnAThreadOfItsOwnAndEndsWithStop)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X server";
    const std::shared_ptr<const TimeSource> time = std::make_shared<SystemTime>();
    LaunchInput input = LaunchInput::live(time);
    ASSERT_TRUE(input.keyboard);
    const std::shared_ptr<KeyPressSource> tap = input.keyboard->source;
    auto mailbox = std::make_shared<InputMailbox>();
    std::atomic<int> disabled { 0 };
    tap->start(mailbox, [&](TapDisableReason) { ++disabled; });
    EXPECT_TRUE(threadNames().contains(QStringLiteral("tridelog.keytap"))) << threadNames().join(u' ').toStdString();

    // Nobody pumps the engine's connection here: the tap reads its own.
    int64_t counted = 0;
    const auto drained = [&] {
        counted += mailbox->drain().keyPresses;
        return counted;
    };
    tapKeys(display, 5);
    ASSERT_TRUE(test::eventually([&] { return drained() >= 5; })) << counted;

    // Switched off, a press is not counted; on again, each one is.
    auto* keyTap = dynamic_cast<ListenOnlyKeyTap*>(tap.get());
    ASSERT_TRUE(keyTap);
    tap->setEnabled(false);
    ASSERT_TRUE(test::eventually([&] { return keyTap->isSettled(); }));
    tapKeys(display, 1);
    XSync(display, False);
    tap->setEnabled(true);
    ASSERT_TRUE(test::eventually([&] { return keyTap->isSettled(); }));
    tapKeys(display, 3);
    ASSERT_TRUE(test::eventually([&] { return drained() >= 8; })) << counted;
    EXPECT_EQ(counted, 8);
    EXPECT_EQ(disabled.load(), 0);

    tap->stop();
    EXPECT_FALSE(threadNames().contains(QStringLiteral("tridelog.keytap"))) << "the tap's thread outlives stop()";
    tapKeys(display, 2);
    XSync(display, False);
    EXPECT_EQ(mailbox->drain().keyPresses, 0) << "a stopped tap still counts";
    XCloseDisplay(display);
}

} // namespace
} // namespace stridelog
