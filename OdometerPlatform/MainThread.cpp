#include "OdometerPlatform/MainThread.h"

#include "OdometerPlatform/SamplerTimer.h"
#include "Platform/Async.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QSemaphore>

#include <limits>
#include <memory>

namespace stridelog {

namespace BoundedWait {

namespace {

QCoro::Task<void> runSignalling(std::function<QCoro::Task<void>()> operation, std::shared_ptr<QSemaphore> done)
{
    try {
        co_await operation();
    } catch (...) {
    }
    done->release();
}

} // namespace

bool run(Duration timeout, std::function<QCoro::Task<void>()> operation)
{
    auto done = std::make_shared<QSemaphore>(0);
    // On the thread kept for the life of the process, so an operation that
    // outlives its wait still has an event loop to finish on.
    QMetaObject::invokeMethod(
        async::lastingThreadAnchor(),
        [operation = std::move(operation), done]() mutable {
            // The task is left to finish on its own; its frame goes when it ends.
            runSignalling(std::move(operation), done);
        },
        Qt::QueuedConnection);
    const int64_t ns = timeout.waitNanoseconds();
    const int64_t ms = ns / 1'000'000 + (ns % 1'000'000 ? 1 : 0);
    return done->tryAcquire(1, static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max())));
}

} // namespace BoundedWait

} // namespace stridelog
