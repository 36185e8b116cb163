#pragma once
// Waiting for a condition another thread or the event loop makes true:
// polls with a deadline, handling queued Qt events meanwhile.
#include <functional>

namespace stridelog::test {

// True once `condition` holds; false when `timeoutMs` passed first.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

} // namespace stridelog::test
