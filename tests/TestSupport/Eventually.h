#pragma once
// Waiting in a test for something another thread or the event loop brings
// about (a write landing, a signal delivered, a file appearing).
#include <chrono>
#include <functional>

namespace stridelog::test {

// A ceiling for a heavily loaded machine, never a measure of anything: a
// condition that holds ends the wait at once.
inline constexpr std::chrono::milliseconds kEventuallyTimeout { 30'000 };

// Checks `condition`, handles this thread's queued Qt events, and checks
// again until the condition holds (true) or `timeout` has passed (false).
// Between checks it gives the processor away, so the thread it waits for runs
// even on a busy machine.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kEventuallyTimeout);

} // namespace stridelog::test
