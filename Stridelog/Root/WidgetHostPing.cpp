#include "Stridelog/Root/WidgetHostPing.h"

#include <thread>
#include <utility>

namespace stridelog {

WidgetHostPing::WidgetHostPing(std::function<void()> ping)
    : m_state(std::make_shared<State>())
{
    m_state->ping = std::move(ping);
}

void WidgetHostPing::request()
{
    if (m_state->underWay.exchange(true))
        return;
    // Detached: a quit never waits for the host's answer; the thread keeps
    // what it uses alive itself.
    std::thread([state = m_state] {
        state->ping();
        state->underWay.store(false);
    }).detach();
}

} // namespace stridelog
