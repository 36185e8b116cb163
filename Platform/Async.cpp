#include "Platform/Async.h"

#include "Platform/Duration.h"
#include "Platform/Log.h"
#include "Platform/PollEventDispatcher.h"

#include <QCoreApplication>
#include <QThreadStorage>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <limits>

namespace stridelog::async {

ActorStopped::ActorStopped(const QString& actorName)
    : std::runtime_error("actor " + actorName.toStdString() + " has stopped")
{
}

bool ResumeOn::await_ready() const noexcept
{
    if (actor_)
        return actor_->isCurrent();
    return target_->thread() == QThread::currentThread();
}

bool ResumeOn::await_suspend(std::coroutine_handle<> handle) const
{
    if (actor_) {
        // A stopped actor takes no work: continue at once, and await_resume
        // (not on the actor's thread) throws.
        return actor_->post([handle]() { handle.resume(); });
    }
    QMetaObject::invokeMethod(target_, [handle]() { handle.resume(); }, Qt::QueuedConnection);
    return true;
}

void ResumeOn::await_resume() const
{
    if (actor_ && !actor_->isCurrent())
        throw ActorStopped(actor_->objectName());
}

namespace detail {

class ThreadHome {
public:
    explicit ThreadHome(QObject* anchor)
        : anchor_(anchor)
    {
    }

    // Queues `work` on the thread; false, with `work` dropped, once the
    // thread has ended. Posted under the lock, so the anchor cannot be
    // deleted half way through.
    bool post(std::function<void()> work)
    {
        std::lock_guard lock(mutex_);
        if (!anchor_)
            return false;
        QMetaObject::invokeMethod(anchor_, std::move(work), Qt::QueuedConnection);
        return true;
    }

    // The thread ends: its anchor goes, and nothing is posted to it any more.
    void close()
    {
        std::lock_guard lock(mutex_);
        anchor_ = nullptr;
    }

private:
    std::mutex mutex_;
    QObject* anchor_;
};

} // namespace detail

namespace {

// The object that stands for one thread when posting to it: made on the
// thread's first use, deleted (on that thread) when it ends, closing its home
// first.
class ThreadAnchor final : public QObject {
public:
    ThreadAnchor()
        : home(std::make_shared<detail::ThreadHome>(this))
    {
        setObjectName(QStringLiteral("stridelog.threadAnchor"));
    }
    ~ThreadAnchor() override { home->close(); }

    const std::shared_ptr<detail::ThreadHome> home;
};

ThreadAnchor* currentAnchor()
{
    // QThreadStorage deletes each thread's anchor when that thread ends (the
    // main thread's when the storage itself goes away at exit).
    static QThreadStorage<ThreadAnchor*> anchors;
    if (!anchors.hasLocalData())
        anchors.setLocalData(new ThreadAnchor);
    return anchors.localData();
}

} // namespace

namespace detail {

std::shared_ptr<ThreadHome> currentThreadHome() { return currentAnchor()->home; }

bool CallState::fail(std::exception_ptr failure)
{
    return settle([&] { failure_ = std::move(failure); });
}

bool CallState::settle(const std::function<void()>& store)
{
    std::coroutine_handle<> waiter;
    {
        std::lock_guard lock(mutex_);
        if (settled_)
            return false;
        settled_ = true;
        store();
        waiter = std::exchange(waiter_, nullptr);
    }
    if (waiter && !home_->post([waiter]() { waiter.resume(); })) {
        // The caller's thread ended while it waited: its coroutine can resume
        // nowhere (running it here would run the caller's code on a foreign
        // thread), so it stays suspended, as its thread left it.
        qCWarning(log::platform()) << "an answer was dropped: the thread that made the call has ended";
    }
    return true;
}

bool CallState::Wait::await_ready() const
{
    std::lock_guard lock(state->mutex_);
    return state->settled_;
}

bool CallState::Wait::await_suspend(std::coroutine_handle<> handle) const
{
    std::lock_guard lock(state->mutex_);
    if (state->settled_)
        return false;
    state->waiter_ = handle;
    return true;
}

void CallState::Wait::await_resume() const
{
    if (state->failure_)
        std::rethrow_exception(state->failure_);
}

void close(OpenCalls& calls, const CallState* call)
{
    std::lock_guard lock(calls.mutex);
    std::erase_if(calls.calls, [call](const std::shared_ptr<CallState>& c) { return c.get() == call; });
}

} // namespace detail

QObject* currentThreadAnchor() { return currentAnchor(); }

ThreadReturn::ThreadReturn()
    : home_(currentAnchor()->home)
{
}

bool ThreadReturn::await_suspend(std::coroutine_handle<> handle) const
{
    if (!std::static_pointer_cast<detail::ThreadHome>(home_)->post([handle]() { handle.resume(); }))
        qCWarning(log::platform()) << "a coroutine stays where it is: the thread it came from has ended";
    return true;
}

ThreadReturn currentThreadReturn() { return ThreadReturn(); }

namespace {

class LastingThread {
public:
    LastingThread()
    {
        m_thread.setObjectName(QStringLiteral("com.orvoworks.stridelog.lasting"));
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
    }
    QObject* anchor() { return &m_anchor; }

private:
    QThread m_thread;
    QObject m_anchor;
};

} // namespace

QObject* lastingThreadAnchor()
{
    // Never destroyed: work begun there may still wait at exit, and
    // destroying a running thread would stop the program.
    static LastingThread* const lasting = new LastingThread;
    return lasting->anchor();
}

ResumeOn resumeOn(QObject* target) { return ResumeOn(target); }

ResumeOn resumeOn(const Actor& actor) { return actor.enter(); }

ResumeOn toMainThread() { return ResumeOn(QCoreApplication::instance()); }

bool isMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void onMainThread(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void postToMainThread(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

Actor::Actor(const QString& threadName, Loop loop)
{
    setObjectName(threadName);
    thread_.setObjectName(threadName);
    if (loop == Loop::lean)
        thread_.setEventDispatcher(new PollEventDispatcher);
    open_->executor = new QObject;
    open_->executor->moveToThread(&thread_);
    moveToThread(&thread_);
    thread_.start();
}

Actor::~Actor() { stop(); }

bool Actor::isRunning() const
{
    std::lock_guard lock(open_->mutex);
    return !open_->stopped && thread_.isRunning();
}

bool Actor::isCurrent() const { return QThread::currentThread() == &thread_; }

void Actor::assertCurrent(const char* method) const
{
#ifndef NDEBUG
    if (!isCurrent())
        qFatal("%s runs off the thread of actor %s", method, qPrintable(objectName()));
#else
    Q_UNUSED(method);
#endif
}

QObject* Actor::executor() const
{
    std::lock_guard lock(open_->mutex);
    return open_->executor;
}

bool Actor::post(std::function<void()> work) const
{
    std::lock_guard lock(open_->mutex);
    if (open_->stopped)
        return false;
    // Posted under the lock: nothing lands behind the last work of stop().
    QMetaObject::invokeMethod(open_->executor, std::move(work), Qt::QueuedConnection);
    return true;
}

bool Actor::postAfter(const Duration& delay, std::function<void()> work) const
{
    // QTimer counts whole milliseconds: round up, so the work never runs early.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(delay.waitNanoseconds()));
    const auto milliseconds
        = static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait.count(), std::numeric_limits<int>::max()));
    QObject* const executor = this->executor();
    return post([executor, milliseconds, work = std::move(work)]() mutable {
        // A child of the executor: a timer still waiting when the actor stops
        // goes with the executor, and its work with it.
        auto* timer = new QTimer(executor);
        // A coarse timer may fire up to 5 % early; delayed work never runs
        // before its time.
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, work = std::move(work)]() {
            timer->deleteLater();
            work();
        });
        timer->start(milliseconds);
    });
}

bool Actor::runAndWait(const std::function<void()>& work) const
{
    if (isCurrent()) {
        work();
        return true;
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable signal;
        bool done = false;
        std::exception_ptr failure;
    };
    auto done = std::make_shared<Done>();
    // Work posted before stop() runs before the actor's last work, so an
    // accepted post always finishes and the wait ends.
    const bool posted = post([&work, done]() {
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(done->mutex);
        done->failure = failure;
        done->done = true;
        done->signal.notify_all();
    });
    if (!posted)
        return false;
    std::unique_lock lock(done->mutex);
    done->signal.wait(lock, [&] { return done->done; });
    if (done->failure)
        std::rethrow_exception(done->failure);
    return true;
}

bool Actor::open(const std::shared_ptr<detail::CallState>& call, std::function<void()> start) const
{
    std::lock_guard lock(open_->mutex);
    if (open_->stopped)
        return false;
    open_->calls.push_back(call);
    QMetaObject::invokeMethod(open_->executor, std::move(start), Qt::QueuedConnection);
    return true;
}

void Actor::stop()
{
    if (isCurrent()) {
        qCWarning(log::platform()) << "actor" << objectName() << "cannot stop itself from its own thread";
        return;
    }
    QObject* executor = nullptr;
    QThread* const home = QThread::currentThread();
    {
        std::lock_guard lock(open_->mutex);
        if (open_->stopped)
            return;
        open_->stopped = true;
        executor = std::exchange(open_->executor, nullptr);
        // The last work on the actor's thread, queued behind everything posted
        // so far: answer the open calls, let the actor release its own waits,
        // drop calls still queued for the object, hand it back to the owner's
        // thread and end the loop.
        QMetaObject::invokeMethod(
            executor,
            [this, home, executor]() {
                std::vector<std::shared_ptr<detail::CallState>> unanswered;
                {
                    std::lock_guard lock(open_->mutex);
                    unanswered.swap(open_->calls);
                }
                for (const std::shared_ptr<detail::CallState>& call : unanswered)
                    call->fail(std::make_exception_ptr(ActorStopped(objectName())));
                stopping();
                QCoreApplication::removePostedEvents(this);
                moveToThread(home);
                executor->deleteLater();
                thread_.quit();
            },
            Qt::QueuedConnection);
    }
    thread_.wait();
}

} // namespace stridelog::async
