#pragma once
// Asks the widget host to reload without holding up the widget sink's
// thread. The host's answer may take up to its time-outs (half a second to
// connect, half a second to answer, more on a loaded machine), and the
// quit's last snapshot write queues behind whatever the sink is doing with
// half a second of its own: a ping waited for inline made that write miss its
// time now and then in the first seconds of a run, while the host starts.
// The ping runs on a short-lived thread of its own instead; one asked for
// while another is under way is dropped (the host also reloads when the
// snapshot file changes). Callable from any thread.
#include <atomic>
#include <functional>
#include <memory>

namespace stridelog {

class WidgetHostPing {
public:
    explicit WidgetHostPing(std::function<void()> ping);
    // Starts a ping unless one is under way; returns at once.
    void request();
    bool isUnderWay() const { return m_state->underWay.load(); }

private:
    struct State {
        std::function<void()> ping;
        std::atomic<bool> underWay { false };
    };
    std::shared_ptr<State> m_state;
};

} // namespace stridelog
