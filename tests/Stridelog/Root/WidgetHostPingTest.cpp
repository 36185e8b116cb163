// The widget host's reload ping never holds up its caller (the widget sink's
// thread, where the quit's last snapshot write waits its turn): a host that
// does not answer keeps only the ping's own thread waiting.
#include "Stridelog/Root/WidgetHostPing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace stridelog::test {
namespace {

TEST(WidgetHostPing, AHostThatDoesNotAnswerHoldsUpNobody)
{
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    std::atomic<int> pings { 0 };
    std::promise<void> reached;
    WidgetHostPing ping([&] {
        if (++pings == 1)
            reached.set_value();
        answered.wait();
    });
    ping.request(); // returns although the host has not answered
    reached.get_future().wait();
    EXPECT_TRUE(ping.isUnderWay());
    ping.request(); // dropped: one is under way, and the host reads the file anyway
    answer.set_value();
    while (ping.isUnderWay())
        std::this_thread::yield();
    EXPECT_EQ(pings.load(), 1);
    ping.request();
    while (pings.load() < 2)
        std::this_thread::yield();
    while (ping.isUnderWay())
        std::this_thread::yield();
    EXPECT_EQ(pings.load(), 2);
}

} // namespace
} // namespace stridelog::test
