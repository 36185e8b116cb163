/*
 * Runs closures one at a time on a thread of its own. async() and asyncAfter() put work into two
 * containers guarded by one mutex and wake run(), which moves delayed tasks that have come due
 * behind the ready ones. Destruction lets the ready tasks finish but drops delayed ones not yet
 * due.
 */
#include "ORVCoreKit/Concurrency/ORVSerialQueue.h"

#include <pthread.h>

namespace orv {

ORVSerialQueue::ORVSerialQueue(QString label)
    : label_(std::move(label))
{
    thread_ = std::thread([this] { run(); });
    // Thread names are limited to 15 bytes: keep the end of the label
    // ("core.log", "core.breadcrumbs" -> "re.breadcrumbs").
    QByteArray name = label_.toUtf8();
    if (name.size() > 15)
        name = name.right(15);
    ::pthread_setname_np(thread_.native_handle(), name.constData());
}

ORVSerialQueue::~ORVSerialQueue()
{
    {
        // Taken so that the flag cannot change between the worker's test of it and its wait, which
        // would lose the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach(); // the last owner let go from inside a task
    else
        thread_.join();
}

void ORVSerialQueue::async(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void ORVSerialQueue::asyncAfter(double seconds, std::function<void()> task)
{
    // Zero, negative and NaN delays all become due at once.
    const auto due = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    {
        std::lock_guard lock(mutex_);
        delayed_.emplace(due, std::move(task));
    }
    wake_.notify_all();
}

void ORVSerialQueue::sync(const std::function<void()>& task)
{
    // Waiting here from the queue's own thread would deadlock, so the task runs inline, ahead of
    // anything queued.
    if (isCurrent()) {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    async([&] {
        task();
        // Held through the notify: the waiter cannot return and destroy these stack variables
        // until the lock is released.
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_all();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

bool ORVSerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == thread_.get_id();
}

void ORVSerialQueue::run()
{
    std::unique_lock lock(mutex_);
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        while (!delayed_.empty() && delayed_.begin()->first <= now) {
            ready_.push_back(std::move(delayed_.begin()->second));
            delayed_.erase(delayed_.begin());
        }
        if (!ready_.empty()) {
            std::function<void()> task = std::move(ready_.front());
            ready_.pop_front();
            // Unlocked while the task runs, so it can itself call async() and other threads can
            // queue work.
            lock.unlock();
            task();
            task = nullptr; // release captures outside the lock
            lock.lock();
            continue;
        }
        // Reached only when nothing is ready, which is why pending tasks still run after stopping_
        // is set.
        if (stopping_)
            return;
        if (delayed_.empty())
            wake_.wait(lock);
        else
            wake_.wait_until(lock, delayed_.begin()->first);
    }
}

} // namespace orv
