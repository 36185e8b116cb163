/*
 * Runs closures, coroutines and timers on one Qt event loop, either that of a thread it owns or
 * that of the thread that created it. Work reaches the loop as queued calls on the executor
 * object. A set actor_ marks the owning kind; without one, executor_ is used directly and stop()
 * only raises the flag.
 */
#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"

#include "Platform/Async.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orv {

namespace {

// Rounds up so a short positive delay never becomes 0: 0.0004 s gives 1 ms. Negative and NaN
// values give 0, and the cap keeps the cast within int.
int milliseconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return static_cast<int>(std::min(std::ceil(seconds * 1000.0), 2'000'000'000.0));
}

} // namespace

class ORVTaskRunner::Thread final : public stridelog::async::Actor {
public:
    using Actor::Actor;
    // Stops here because hooks and the stopping() override are gone by the time the base
    // destructor runs.
    ~Thread() override { stop(); }
    std::vector<std::function<void()>> hooks;

protected:
    void stopping() override
    {
        for (const std::function<void()>& hook : hooks)
            hook();
    }
};

std::shared_ptr<ORVTaskRunner> ORVTaskRunner::background(const QString& threadName)
{
    std::shared_ptr<ORVTaskRunner> runner(new ORVTaskRunner);
    runner->actor_ = std::make_unique<Thread>(threadName);
    runner->executor_ = runner->actor_->executor();
    return runner;
}

std::shared_ptr<ORVTaskRunner> ORVTaskRunner::currentThread()
{
    std::shared_ptr<ORVTaskRunner> runner(new ORVTaskRunner);
    runner->executor_ = stridelog::async::currentThreadAnchor();
    return runner;
}

ORVTaskRunner::~ORVTaskRunner()
{
    stop();
}

void ORVTaskRunner::stop()
{
    // Set first, so hooks and tasks that run during the stop already see isStopping().
    stopping_.store(true);
    if (actor_)
        actor_->stop();
}

void ORVTaskRunner::addStopHook(std::function<void()> hook)
{
    // A runner without its own thread drops the hook.
    if (actor_)
        actor_->hooks.push_back(std::move(hook));
}

void ORVTaskRunner::assertCurrent(const char* method) const
{
    if (actor_) {
        actor_->assertCurrent(method);
        return;
    }
#ifndef NDEBUG
    if (executor_ && executor_->thread() != QThread::currentThread())
        qFatal("%s called off its task runner's thread", method);
#else
    Q_UNUSED(method);
#endif
}

QObject* ORVTaskRunner::executor() const
{
    // The actor forgets its executor when it stops (the object goes with the
    // thread), so a stopped runner hands out nothing to post to.
    return actor_ ? actor_->executor() : executor_;
}

void ORVTaskRunner::post(std::function<void()> fn)
{
    QObject* target = executor();
    if (!target)
        return;
    // Queued even from the runner's own thread, so fn never runs inside post().
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

void ORVTaskRunner::spawn(std::function<QCoro::Task<>()> factory)
{
    post([factory = std::move(factory)] {
        // The task runs on by itself; its frame goes away when it finishes.
        QCoro::Task<> task = factory();
        Q_UNUSED(task);
    });
}

ORVTaskRunner::Timer::~Timer()
{
    // Queued to the timer's thread, so dropping the handle inside fn does not destroy the timer in
    // mid-callback.
    if (QObject* timer = timer_ ? timer_->data() : nullptr)
        QMetaObject::invokeMethod(timer, &QObject::deleteLater, Qt::QueuedConnection);
}

std::unique_ptr<ORVTaskRunner::Timer> ORVTaskRunner::schedule(double first, std::optional<double> interval, std::function<void()> fn)
{
    std::unique_ptr<Timer> handle(new Timer);
    handle->timer_ = std::make_shared<QPointer<QObject>>();
    auto slot = handle->timer_;
    QObject* executor = this->executor();
    // The caller still gets a handle, but no timer stands behind it.
    if (!executor)
        return handle;
    QMetaObject::invokeMethod(
        executor,
        [slot, executor, first, interval, fn = std::move(fn)] {
            if (slot.use_count() == 1)
                return; // the handle went away before the timer was made
            auto* timer = new QTimer(executor);
            timer->setTimerType(Qt::CoarseTimer);
            timer->setSingleShot(true);
            timer->setInterval(milliseconds(first));
            QObject::connect(timer, &QTimer::timeout, timer, [timer, interval, fn] {
                // The first timeout turns the single-shot timer into a repeating one. With first
                // 0.5 and interval 2 it restarts at 2000 ms; later ticks find it active at that
                // interval and leave it alone.
                if (interval) {
                    timer->setSingleShot(false);
                    if (timer->interval() != milliseconds(*interval) || !timer->isActive())
                        timer->start(milliseconds(*interval));
                }
                fn();
            });
            *slot = timer;
            timer->start();
        },
        Qt::QueuedConnection);
    return handle;
}

} // namespace orv
