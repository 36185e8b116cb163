/*
 * Hands input from the posting threads to the draining one by swapping buffers under a lock. Posts
 * fill m_state; drain() exchanges it for a cleared buffer, so no sample is copied. The buffer
 * handed in becomes the next m_state, which is why drain() reserves room in it first.
 */
#include "OdometerSampling/Engine/InputMailbox.h"

#include <utility>

namespace stridelog {

InputMailbox::InputMailbox(int scrollCapacity)
    : m_capacity(scrollCapacity < 3 ? 2 : scrollCapacity)
{
    m_state.scroll.reserve(static_cast<size_t>(m_capacity));
}

void InputMailbox::post(const ScrollSample& sample)
{
    const std::lock_guard guard(m_lock);
    auto& scroll = m_state.scroll;
    if (scroll.size() < static_cast<size_t>(m_capacity)) {
        scroll.push_back(sample);
    } else {
        // With room for 2, a third sample is merged into the second.
        scroll.back() = scroll.back().merged(sample);
        ++m_state.droppedScroll;
    }
}

void InputMailbox::addKeyPress()
{
    const std::lock_guard guard(m_lock);
    ++m_state.keyPresses;
}

InputMailbox::Pending InputMailbox::drain()
{
    Pending out;
    out.scroll.reserve(static_cast<size_t>(m_capacity));
    drain(out);
    return out;
}

void InputMailbox::drain(Pending& into)
{
    into.clear();
    if (into.scroll.capacity() < static_cast<size_t>(m_capacity))
        into.scroll.reserve(static_cast<size_t>(m_capacity)); // once, before the first swap
    const std::lock_guard guard(m_lock);
    std::swap(into, m_state);
}

} // namespace stridelog
