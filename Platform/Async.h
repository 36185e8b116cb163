#pragma once
// Actors and thread hops for coroutines (QCoro::Task).
//
// An actor is an object whose state is touched only on its own thread. Its
// async methods are QCoro::Task<T> coroutines that run on that thread, one
// piece at a time: the code between two co_awaits runs without interruption,
// but while one call is suspended at a co_await, other calls to the same
// actor run. That is the usual actor reentrancy: after an await, re-check any
// state the method read before it.
//
//   class Store : public stridelog::async::Actor {
//   public:
//       Store() : Actor(QStringLiteral("store")) {}
//       ~Store() override { stop(); }            // before members go away
//       QCoro::Task<int> count(QString day);     // runs on the store thread
//   };
//
//   // From any thread with an event loop (the GUI thread, another actor):
//   const int n = co_await stridelog::async::call(store, &Store::count, day);
//   // ...continues on the caller's own thread.
//
// call() hops onto the actor's thread, runs the method there, and hops back
// to the calling thread with its result or exception. Inside an actor method,
// `co_await toMainThread()` moves the rest of the coroutine to the GUI
// thread; `co_await enter()` (or resumeOn(actor)) moves it back.
//
// Writing an awaitable of your own: g++ 12 may copy an awaitable object that
// is co_awaited as an lvalue, so keep its state behind a pointer (co_await a
// small proxy such as `gate.wait()`), never in the awaited object itself.
#include <QObject>
#include <QString>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace stridelog::async {

class Actor;

// Awaitable that continues the coroutine on a given thread: at once when the
// coroutine is already there, else by posting to `target` (an object living on
// that thread, which must outlive the wait).
class ResumeOn {
public:
    explicit ResumeOn(QObject* target)
        : target_(target)
    {
    }
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}

private:
    QObject* target_;
};

// An object that lives on the calling thread, made on first use and deleted
// when that thread ends; posting to it runs code on this thread.
QObject* currentThreadAnchor();

ResumeOn resumeOn(QObject* target);
ResumeOn resumeOn(const Actor& actor);
// The GUI thread (the application object's thread).
ResumeOn toMainThread();

// An object with its own thread. Derived classes keep their state private and
// touch it only from coroutines and slots that run on that thread.
class Actor : public QObject {
    Q_OBJECT
public:
    // Starts a thread named `threadName` and moves this object onto it.
    explicit Actor(const QString& threadName);
    ~Actor() override;

    // Ends the thread: tasks still suspended on it are abandoned (never
    // resumed) and the object comes back to the calling thread. Call it from
    // the owning thread before derived members are destroyed. Idempotent.
    void stop();

    bool isRunning() const;
    // True on the actor's own thread.
    bool isCurrent() const;

    // The object that stands for this actor's thread when posting work.
    QObject* executor() const { return executor_; }

    // Continue on this actor's thread.
    ResumeOn enter() const { return ResumeOn(executor_); }

private:
    QThread thread_;
    QObject* executor_ = nullptr;
};

namespace detail {

template <typename T>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};

} // namespace detail

// Runs fn() (which returns a QCoro::Task) on the actor's thread and resumes
// the caller on its own thread with the result, or rethrows fn's exception
// there. fn and everything it captures by value stay alive until it finishes.
template <typename Fn>
auto call(const Actor& actor, Fn fn) -> QCoro::Task<typename detail::TaskValue<std::invoke_result_t<Fn&>>::type>
{
    using T = typename detail::TaskValue<std::invoke_result_t<Fn&>>::type;
    QObject* const home = currentThreadAnchor();
    co_await actor.enter();
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await fn();
        } catch (...) {
            failure = std::current_exception();
        }
        co_await resumeOn(home);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        try {
            result.emplace(co_await fn());
        } catch (...) {
            failure = std::current_exception();
        }
        co_await resumeOn(home);
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*result);
    }
}

// call() for a method: `co_await call(store, &Store::count, day)`. The
// arguments are copied into the call, so references the method takes stay
// valid for as long as it runs.
template <typename Object, typename R, typename... Params, typename... Args>
    requires std::is_base_of_v<Actor, Object>
QCoro::Task<R> call(Object* actor, QCoro::Task<R> (Object::*method)(Params...), Args... args)
{
    if constexpr (std::is_void_v<R>) {
        co_await call(*actor, [&]() { return (actor->*method)(args...); });
    } else {
        co_return co_await call(*actor, [&]() { return (actor->*method)(args...); });
    }
}

} // namespace stridelog::async
