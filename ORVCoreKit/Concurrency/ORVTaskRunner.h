#pragma once
// Where the kit's background work runs: the network requests of the outbox
// and of the other components, their timers and one-shot delays. In the
// application that is one thread of the kit's own with an event loop; tests
// run the same work on their own thread's event loop instead.
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace stridelog::async {
class Actor;
}

namespace orv {

class ORVTaskRunner {
public:
    // A thread of its own with an event loop, named threadName.
    static std::shared_ptr<ORVTaskRunner> background(const QString& threadName);
    // The calling thread's event loop.
    static std::shared_ptr<ORVTaskRunner> currentThread();
    ~ORVTaskRunner();
    ORVTaskRunner(const ORVTaskRunner&) = delete;
    ORVTaskRunner& operator=(const ORVTaskRunner&) = delete;

    // Ends a background runner's thread: work not yet run is dropped, the
    // stop hooks run on the thread as its last work (to release what tasks
    // still wait for), and later posts do nothing. A task still suspended
    // after the hooks never resumes. Call from another thread than the
    // runner's. Idempotent; nothing for a runner on the calling thread's
    // loop but the stopping flag.
    void stop();
    // True from the start of stop(): a task that fails while its runner
    // stops leaves its state as it was for the next start.
    bool isStopping() const { return stopping_.load(); }
    // Work for the runner's thread when it stops (before its loop ends).
    // Add hooks before the runner is shared between threads.
    void addStopHook(std::function<void()> hook);
    // Debug builds stop the program when called off the runner's thread (a
    // method that touches the runner's state from elsewhere is a data race).
    void assertCurrent(const char* method) const;

    // Runs fn on the runner's thread.
    void post(std::function<void()> fn);
    // Starts the task that factory makes on the runner's thread; nobody waits
    // for it. The factory must hand everything the task needs to it as
    // arguments (captures of a coroutine lambda die with the lambda).
    void spawn(std::function<QCoro::Task<>()> factory);

    // A timer on the runner's thread: first after `first` seconds, then every
    // `interval` seconds when one is given. Stops when the handle goes away.
    class Timer {
    public:
        ~Timer();
        Timer(const Timer&) = delete;
        Timer& operator=(const Timer&) = delete;

    private:
        friend class ORVTaskRunner;
        Timer() = default;
        std::shared_ptr<QPointer<QObject>> timer_;
    };
    std::unique_ptr<Timer> schedule(double first, std::optional<double> interval, std::function<void()> fn);

    // Nothing once a background runner has stopped.
    QObject* executor() const;

private:
    class Thread;
    ORVTaskRunner() = default;
    std::unique_ptr<Thread> actor_;
    QObject* executor_ = nullptr;
    std::atomic<bool> stopping_ { false };
};

} // namespace orv
