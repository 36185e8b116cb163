#pragma once
// Main-thread work from platform code, and a wait with a bound for the one
// place where the main thread blocks (the flush before the system sleeps).
#include "Platform/Duration.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace stridelog {

namespace MainThread {
// Runs `work` at once when called on the main thread (the application
// object's), else queues it there and returns first. Without an application
// object there is no main thread to queue on: the work runs at once.
void run(std::function<void()> work);
// Always queues, even on the main thread.
void post(std::function<void()> work);
bool isCurrent();
} // namespace MainThread

namespace BoundedWait {
// Runs `operation` on a thread of its own (so it never needs the caller's
// thread to finish) and blocks the calling thread until it ends or `timeout`
// passes; true when it ended in time. A late operation is never cancelled:
// it runs to its end unobserved. An operation that throws counts as ended.
bool run(Duration timeout, std::function<QCoro::Task<void>()> operation);
} // namespace BoundedWait

} // namespace stridelog
