// The X server going away under connections of ours, in a process where
// others use Xlib too (Qt's X platform sets a connection-loss handler of its
// own that ends the process) and where connections change threads (the
// engine's sources are made and ended on the main thread, used on the
// engine's): nothing ends the process, nothing waits for good, and the
// display watch tells the loss once.
#include "OdometerPlatform/DisplayWatch.h"
#include "OdometerPlatform/X11Connection.h"

#include "TestSupport/Eventually.h"
#include "Support/XTestInput.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace stridelog {
namespace {

std::atomic<int> g_othersHandlerCalls { 0 };

int othersHandler(Display*)
{
    ++g_othersHandlerCalls;
    return 0;
}

// Runs `work` on a thread of its own; false when it did not end in time (the
// thread is then left behind, stuck).
bool endsInTime(std::function<void()> work)
{
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    std::thread thread([&work, done = std::move(done)]() mutable {
        work();
        done.set_value();
    });
    if (ended.wait_for(test::kEventuallyTimeout) != std::future_status::ready) {
        thread.detach();
        return false;
    }
    thread.join();
    return true;
}

// Qt sets its handler after the application's first connection of ours (the
// start's probe): later connections of ours still end quietly, never
// through that handler, which would end the process.
TEST(X11ConnectionLossTest, AHandlerSetByOthersLaterNeverSeesOurLoss)
{
    test::OwnXServer server;
    ASSERT_TRUE(server.isRunning());
    const std::shared_ptr<X11Connection> probe = X11Connection::open(server.name());
    ASSERT_TRUE(probe);
    const XIOErrorHandler before = XSetIOErrorHandler(&othersHandler);
    g_othersHandlerCalls = 0;
    const std::shared_ptr<X11Connection> later = X11Connection::open(server.name());
    ASSERT_TRUE(later);

    server.kill();
    XSync(later->display(), False);
    XSync(probe->display(), False);
    EXPECT_TRUE(later->isLost());
    EXPECT_TRUE(probe->isLost());
    EXPECT_EQ(g_othersHandlerCalls.load(), 0);
    XSetIOErrorHandler(before);
}

// The loss is noticed on the thread that uses the connection; its owner
// closes it on another (that thread still runs: an ended thread's id may
// come back for the next one).
TEST(X11ConnectionLossTest, ALostConnectionClosesOnAnotherThread)
{
    test::OwnXServer server;
    ASSERT_TRUE(server.isRunning());
    std::shared_ptr<X11Connection> connection = X11Connection::open(server.name());
    ASSERT_TRUE(connection);
    server.kill();
    std::promise<void> noticed;
    std::promise<void> release;
    std::thread user([&connection, &noticed, released = release.get_future()]() {
        XSync(connection->display(), False);
        noticed.set_value();
        released.wait();
    });
    ASSERT_EQ(noticed.get_future().wait_for(test::kEventuallyTimeout), std::future_status::ready);
    EXPECT_TRUE(connection->isLost());
    EXPECT_TRUE(endsInTime([&connection]() { connection.reset(); })) << "closing the lost connection never ended";
    release.set_value();
    user.join();
}

TEST(DisplayWatchTest, TellsOnceWhenTheServerGoesAway)
{
    test::OwnXServer server;
    ASSERT_TRUE(server.isRunning());
    std::atomic<int> reports { 0 };
    std::unique_ptr<DisplayWatch> watch = DisplayWatch::start(server.name(), [&reports]() { ++reports; });
    ASSERT_TRUE(watch);
    {
        // An event every client gets whatever it selected (a new keyboard
        // mapping) is no loss.
        const QByteArray name = server.name().toLocal8Bit();
        Display* other = XOpenDisplay(name.constData());
        ASSERT_TRUE(other);
        int perKeycode = 0;
        KeySym* symbols = XGetKeyboardMapping(other, 38, 1, &perKeycode);
        XChangeKeyboardMapping(other, 38, perKeycode, symbols, 1);
        XFree(symbols);
        XSync(other, False);
        XCloseDisplay(other);
    }
    EXPECT_FALSE(watch->isLost());
    EXPECT_EQ(reports.load(), 0);

    server.kill();
    ASSERT_TRUE(test::eventually([&watch]() { return watch->isLost(); }));
    EXPECT_TRUE(test::eventually([&reports]() { return reports.load() == 1; }));
    watch.reset();
    EXPECT_EQ(reports.load(), 1);
}

TEST(DisplayWatchTest, EndsWithoutAReportWhileTheServerRuns)
{
    test::OwnXServer server;
    ASSERT_TRUE(server.isRunning());
    std::atomic<int> reports { 0 };
    std::unique_ptr<DisplayWatch> watch = DisplayWatch::start(server.name(), [&reports]() { ++reports; });
    ASSERT_TRUE(watch);
    watch.reset();
    server.kill();
    EXPECT_EQ(reports.load(), 0);
}

TEST(DisplayWatchTest, AnUnreachableDisplayGivesNoWatch)
{
    test::OwnXServer server;
    ASSERT_TRUE(server.isRunning());
    const QString name = server.name();
    server.kill();
    EXPECT_EQ(DisplayWatch::start(name, []() {}), nullptr);
}

} // namespace
} // namespace stridelog
