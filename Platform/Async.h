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
// Stopping: once stop() has begun, every call still waiting for its answer
// and every later call fails with ActorStopped on the caller's thread; so does
// `co_await enter()` into a stopped actor. A method suspended on a wait of
// its own (a gate, a reply) is released by the actor's stopping() override,
// which runs on the actor's thread as its last work: release the waits there
// so their coroutines finish and free their frames.
//
// A caller's thread must outlive its calls: an answer that comes after the
// caller's thread has ended (an actor stopped while it awaited another actor)
// is dropped and the caller stays suspended. Stop the actors a thread waits
// on before ending that thread.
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
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace stridelog {
class Duration;
}

namespace stridelog::async {

class Actor;

// What a caller gets from an actor that has stopped (or stops before it
// answers): thrown on the caller's own thread, never a crash or a wait
// without end.
class ActorStopped : public std::runtime_error {
public:
    explicit ActorStopped(const QString& actorName);
};

// Awaitable that continues the coroutine on a given thread: at once when the
// coroutine is already there, else by posting to `target` (an object living on
// that thread, which must outlive the wait). Entering a stopped actor throws
// ActorStopped from the co_await, on the thread the coroutine was on.
class ResumeOn {
public:
    explicit ResumeOn(QObject* target)
        : target_(target)
    {
    }
    explicit ResumeOn(const Actor* actor)
        : actor_(actor)
    {
    }
    bool await_ready() const noexcept;
    bool await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const;

private:
    QObject* target_ = nullptr;
    const Actor* actor_ = nullptr;
};

// An object that lives on the calling thread, made on first use and deleted
// when that thread ends; posting to it runs code on this thread.
QObject* currentThreadAnchor();

ResumeOn resumeOn(QObject* target);
ResumeOn resumeOn(const Actor& actor);
// The GUI thread (the application object's thread).
ResumeOn toMainThread();

// The calling thread, held so that a coroutine that left it can come back
// even when the thread may end meanwhile (a quit while the work ran
// elsewhere): `co_await resumeAt(home)` continues there, or, once that thread
// has ended and its anchor is gone, leaves the coroutine suspended, as the
// thread left it, instead of posting to an object that no longer exists.
class ThreadReturn {
public:
    ThreadReturn();
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept { }

private:
    std::shared_ptr<void> home_;
};
ThreadReturn currentThreadReturn();
inline const ThreadReturn& resumeAt(const ThreadReturn& home) { return home; }

// An object on a thread kept for the whole life of the process: made on first
// use, never ended nor destroyed. A coroutine started there (posted to this
// object) may wait on an actor as long as that takes and still resumes when
// the answer comes, however late. For work whose waiter may give up on it (a
// bounded wait, the quit's last write): begun on a thread that ends once the
// wait is over, it would stay suspended for good, holding what it captured.
QObject* lastingThreadAnchor();

// Plain functions on the GUI thread, for code that is no coroutine: at once
// when called there, else queued there and returning first. Without an
// application object there is no GUI thread to queue on: the work runs at
// once.
void onMainThread(std::function<void()> work);
// Always queues, even on the GUI thread (at once without an application
// object).
void postToMainThread(std::function<void()> work);
bool isMainThread();

namespace detail {

// Where the answers to one thread's calls are posted. A thread can end while
// a call it made is still running on an actor (an actor stopped while it
// awaited another one); its home then takes nothing more, and an answer that
// comes later is dropped rather than posted to an object that is gone.
class ThreadHome;
std::shared_ptr<ThreadHome> currentThreadHome();

// The answer of one call(): set once, by the method's end or by the actor's
// stop, and handed to the caller on the caller's own thread (dropped when
// that thread has ended: nothing can resume there any more).
class CallState {
public:
    explicit CallState(std::shared_ptr<ThreadHome> home)
        : home_(std::move(home))
    {
    }
    virtual ~CallState() = default;
    // The first answer wins; later ones are dropped.
    bool fail(std::exception_ptr failure);

    struct Wait {
        CallState* state;
        bool await_ready() const;
        bool await_suspend(std::coroutine_handle<> handle) const;
        void await_resume() const;
    };
    Wait wait() { return Wait { this }; }

protected:
    // Runs `store` under the lock when no answer was given yet.
    bool settle(const std::function<void()>& store);

private:
    std::mutex mutex_;
    const std::shared_ptr<ThreadHome> home_;
    bool settled_ = false;
    std::exception_ptr failure_;
    std::coroutine_handle<> waiter_;
};

template <typename T>
class CallValue final : public CallState {
public:
    using CallState::CallState;
    bool succeed(T value)
    {
        return settle([&] { value_.emplace(std::move(value)); });
    }
    // The answer, once; after wait() has returned.
    T take() { return std::move(*value_); }

private:
    std::optional<T> value_;
};

template <>
class CallValue<void> final : public CallState {
public:
    using CallState::CallState;
    bool succeed()
    {
        return settle([] {});
    }
    void take() {}
};

// The calls an actor has not answered yet, and whether it still takes calls.
struct OpenCalls {
    std::mutex mutex;
    bool stopped = false;
    QObject* executor = nullptr;
    std::vector<std::shared_ptr<CallState>> calls;
};

} // namespace detail

// An object with its own thread. Derived classes keep their state private and
// touch it only from coroutines and slots that run on that thread.
class Actor : public QObject {
    Q_OBJECT
public:
    // The event loop of the actor's thread: Qt's own, or the lean one of
    // PollEventDispatcher for an actor woken many times a second all day
    // (no GLib, a short timer list).
    enum class Loop { standard, lean };
    // Starts a thread named `threadName` and moves this object onto it.
    explicit Actor(const QString& threadName, Loop loop = Loop::standard);
    ~Actor() override;

    // Ends the thread and brings the object back to the calling thread. Calls
    // not answered yet fail with ActorStopped; then stopping() runs on the
    // actor's thread as its last work. Call it from the owning thread before
    // derived members are destroyed. Idempotent.
    void stop();

    bool isRunning() const;
    // True on the actor's own thread.
    bool isCurrent() const;
    // Debug builds stop the program when called off the actor's thread (a
    // method that touches the actor's state from elsewhere is a data race).
    void assertCurrent(const char* method) const;

    // Runs `work` on the actor's thread; false (and `work` dropped) once the
    // actor has stopped. Work posted before stop() began still runs.
    bool post(std::function<void()> work) const;
    // Runs `work` on the actor's thread once `delay` has passed (at the next
    // turn when it is not positive); false (and `work` dropped) once the
    // actor has stopped. A delayed work whose time has not come when the
    // actor stops is dropped.
    bool postAfter(const Duration& delay, std::function<void()> work) const;
    // Runs `work` on the actor's thread and returns when it has run; at once
    // on that thread (waiting there would never end). False, without running
    // it, once the actor has stopped; what `work` throws is rethrown here.
    // For code that is no coroutine and must
    // see the work done (opening a file, a flush); never from a thread the
    // actor itself waits for.
    bool runAndWait(const std::function<void()>& work) const;
    // The object that stands for this actor's thread when posting work;
    // nullptr once stopped.
    QObject* executor() const;

    // Continue on this actor's thread.
    ResumeOn enter() const { return ResumeOn(this); }

    // Starts a call: false when the actor no longer takes calls.
    bool open(const std::shared_ptr<detail::CallState>& call, std::function<void()> start) const;
    const std::shared_ptr<detail::OpenCalls>& openCalls() const { return open_; }

protected:
    // The actor's last work on its own thread, after the open calls were
    // answered: release waits of your own so that their coroutines end.
    virtual void stopping() {}

private:
    QThread thread_;
    std::shared_ptr<detail::OpenCalls> open_ = std::make_shared<detail::OpenCalls>();
};

namespace detail {

template <typename T>
struct TaskValue;
template <typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};

// Forgets an answered call (the open calls outlive the actor object).
void close(OpenCalls& calls, const CallState* call);

template <typename T, typename Fn>
QCoro::Task<void> runInside(std::shared_ptr<OpenCalls> calls, std::shared_ptr<Fn> fn, std::shared_ptr<CallValue<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await (*fn)();
            state->succeed();
        } else {
            state->succeed(co_await (*fn)());
        }
    } catch (...) {
        state->fail(std::current_exception());
    }
    close(*calls, state.get());
}

} // namespace detail

// Runs fn() (which returns a QCoro::Task) on the actor's thread and resumes
// the caller on its own thread with the result, or rethrows fn's exception
// there; ActorStopped when the actor stops first or has stopped. fn and
// everything it captures by value stay alive until it finishes.
template <typename Fn>
auto call(const Actor& actor, Fn fn) -> QCoro::Task<typename detail::TaskValue<std::invoke_result_t<Fn&>>::type>
{
    using T = typename detail::TaskValue<std::invoke_result_t<Fn&>>::type;
    auto state = std::make_shared<detail::CallValue<T>>(detail::currentThreadHome());
    auto shared = std::make_shared<Fn>(std::move(fn));
    auto start = [calls = actor.openCalls(), shared, state]() {
        // Runs by itself; its frame goes when the method ends.
        QCoro::Task<void> running = detail::runInside<T, Fn>(calls, shared, state);
        Q_UNUSED(running);
    };
    if (!actor.open(state, std::move(start)))
        state->fail(std::make_exception_ptr(ActorStopped(actor.objectName())));
    co_await state->wait();
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return state->take();
}

// call() for a method: `co_await call(store, &Store::count, day)`. The
// arguments are copied into the call, so references the method takes stay
// valid for as long as it runs.
template <typename Object, typename R, typename... Params, typename... Args>
    requires std::is_base_of_v<Actor, Object>
QCoro::Task<R> call(Object* actor, QCoro::Task<R> (Object::*method)(Params...), Args... args)
{
    // The arguments are held by the running method's own frame: the caller
    // may be answered (the actor stopped) while the method still runs.
    auto invoke = [actor, method, args...]() { return (actor->*method)(args...); };
    if constexpr (std::is_void_v<R>) {
        co_await call(*actor, std::move(invoke));
    } else {
        co_return co_await call(*actor, std::move(invoke));
    }
}

} // namespace stridelog::async
