#pragma once
// Coroutine jobs that run one after another on their owner's thread: a job
// starts only when the one before it has ended, so jobs that read the store
// and then write the owner's state never interleave. The chain starts from
// the owner's event loop, never inside the caller of enqueue(); settle()
// waits until no job is queued or running.
//
// The chain is a member of its owner and lives and dies with it. Jobs get
// the owner as a QPointer and must check it after each co_await; a job never
// throws (it reports its own failures). Owner's thread only.
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace stridelog {

template <class Owner>
class JobChain {
public:
    using Job = std::function<QCoro::Task<void>(QPointer<Owner>)>;

    explicit JobChain(Owner* owner)
        : m_owner(owner)
    {
    }
    ~JobChain()
    {
        // Whoever waits to settle is let go: the owner is going.
        m_running = false;
        releaseWaiters();
    }
    JobChain(const JobChain&) = delete;
    JobChain& operator=(const JobChain&) = delete;

    void enqueue(Job job)
    {
        m_jobs.push_back(std::move(job));
        if (m_running)
            return;
        m_running = true;
        QPointer<Owner> self(m_owner);
        JobChain* chain = this;
        QMetaObject::invokeMethod(
            m_owner,
            [self, chain]() {
                QCoro::Task<void> running = run(self, chain);
                Q_UNUSED(running); // runs by itself to its end
            },
            Qt::QueuedConnection);
    }

    QCoro::Task<void> settle()
    {
        struct Emptied {
            std::vector<std::coroutine_handle<>>& waiters;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter) { waiters.push_back(waiter); }
            void await_resume() const noexcept { }
        };
        QPointer<Owner> self(m_owner);
        JobChain* chain = this;
        while (self && chain->m_running) {
            Emptied emptied { chain->m_waiters };
            co_await emptied;
        }
    }

    bool isRunning() const { return m_running; }

private:
    static QCoro::Task<void> run(QPointer<Owner> self, JobChain* chain)
    {
        // The chain is the owner's member: it is there while the owner is.
        while (self && !chain->m_jobs.empty()) {
            const Job job = std::move(chain->m_jobs.front());
            chain->m_jobs.pop_front();
            QCoro::Task<void> running = job(self);
            co_await running;
        }
        if (!self)
            co_return;
        chain->m_running = false;
        chain->releaseWaiters();
    }

    void releaseWaiters()
    {
        std::vector<std::coroutine_handle<>> waiters;
        waiters.swap(m_waiters);
        for (std::coroutine_handle<> waiter : waiters)
            waiter.resume();
    }

    Owner* m_owner;
    std::deque<Job> m_jobs;
    bool m_running = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace stridelog
