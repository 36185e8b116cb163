// Connections of ours opened and closed on several threads at once, as a
// launch does (the engine's probe, the display list, the activity source):
// the input extension's bookkeeping in Xlib is the process's, and a close on
// one thread while another opened corrupted the heap or read a null list.
#include "OdometerPlatform/X11Connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace stridelog {
namespace {

TEST(X11ConnectionThreadsTest, OpensAndClosesOnManyThreadsAtOnce)
{
    // The last display closed frees the extension's list: every thread's
    // connection is its only one at times.
    constexpr int threads = 6;
    constexpr int rounds = 150;
    std::atomic<int> available { 0 };
    std::atomic<bool> go { false };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < rounds; ++i) {
                if (probeAvailability(QString()) == X11Availability::available)
                    ++available;
            }
        });
    }
    go = true;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(available.load(), threads * rounds);
}

} // namespace
} // namespace stridelog
