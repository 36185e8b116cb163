#pragma once
// A wait with a bound for the one place where the main thread blocks (the
// flush before the system sleeps). Main-thread work goes through
// async::onMainThread / postToMainThread.
#include "Platform/Duration.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace stridelog {

namespace BoundedWait {
// Runs `operation` on a thread of its own (so it never needs the caller's
// thread to finish) and blocks the calling thread until it ends or `timeout`
// passes; true when it ended in time. A late operation is never cancelled:
// it runs to its end unobserved. An operation that throws counts as ended.
bool run(Duration timeout, std::function<QCoro::Task<void>()> operation);
} // namespace BoundedWait

} // namespace stridelog
