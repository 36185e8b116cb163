#include "Platform/Async.h"
#include "Platform/Duration.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace async = stridelog::async;

// A one-shot event an actor coroutine can wait for; opened on the actor's
// thread, so the waiter resumes there. Awaited through a small proxy because
// the compiler may copy an awaitable object.
class Gate {
public:
    struct Wait {
        Gate* gate;
        bool await_ready() const noexcept { return gate->open_; }
        void await_suspend(std::coroutine_handle<> handle) const { gate->waiter_ = handle; }
        void await_resume() const noexcept {}
    };
    Wait wait() { return Wait{this}; }
    void open()
    {
        open_ = true;
        if (auto h = std::exchange(waiter_, nullptr))
            h.resume();
    }

private:
    bool open_ = false;
    std::coroutine_handle<> waiter_;
};

class Journal : public async::Actor {
public:
    Journal()
        : Actor(QStringLiteral("journal"))
    {
    }
    ~Journal() override { stop(); }

    // Logs its start, waits at the gate (if any), logs its end.
    QCoro::Task<int> record(QString name, Gate* gate)
    {
        note(name + QStringLiteral(" start"));
        if (gate) {
            waiting_ = gate;
            co_await gate->wait();
        }
        note(name + QStringLiteral(" end"));
        co_return ++finished_;
    }

    // A read and a write with no await between: never split by another call.
    QCoro::Task<void> increment()
    {
        const int value = counter_;
        counter_ = value + 1;
        onActorThread_ = onActorThread_ && isCurrent();
        co_return;
    }

    QCoro::Task<int> fail()
    {
        throw std::runtime_error("store closed");
        co_return 0;
    }

    // Leaves the actor for the GUI thread and comes back.
    QCoro::Task<QStringList> visitMainThread()
    {
        QStringList where;
        where << (isCurrent() ? QStringLiteral("actor") : QStringLiteral("other"));
        co_await async::toMainThread();
        where << (QThread::currentThread() == QCoreApplication::instance()->thread() ? QStringLiteral("main")
                                                                                       : QStringLiteral("other"));
        co_await enter();
        where << (isCurrent() ? QStringLiteral("actor") : QStringLiteral("other"));
        co_return where;
    }

    void openOnActorThread(Gate& gate)
    {
        QMetaObject::invokeMethod(executor(), [&gate]() { gate.open(); }, Qt::QueuedConnection);
    }

    QStringList notes() const
    {
        QMutexLocker lock(&mutex_);
        return notes_;
    }
    int counter() const { return counter_; }
    bool alwaysOnActorThread() const { return onActorThread_; }

protected:
    // Lets a waiting record() end, so that its frame does not outlive the
    // actor.
    void stopping() override
    {
        if (waiting_)
            std::exchange(waiting_, nullptr)->open();
    }

private:
    void note(const QString& text)
    {
        QMutexLocker lock(&mutex_);
        notes_ << text;
        onActorThread_ = onActorThread_ && isCurrent();
    }

    mutable QMutex mutex_;
    QStringList notes_;
    int finished_ = 0;
    int counter_ = 0;
    bool onActorThread_ = true;
    Gate* waiting_ = nullptr;
};

TEST(Actor, CallsInterleaveOnlyAtAwaits)
{
    Journal journal;
    Gate gate;
    QCoro::Task<int> a = async::call(&journal, &Journal::record, QStringLiteral("A"), &gate);
    QCoro::Task<int> b = async::call(&journal, &Journal::record, QStringLiteral("B"), static_cast<Gate*>(nullptr));

    // B runs to its end while A is suspended at its await on the same actor.
    EXPECT_EQ(QCoro::waitFor(b), 1);
    EXPECT_EQ(journal.notes(), (QStringList{QStringLiteral("A start"), QStringLiteral("B start"), QStringLiteral("B end")}));

    journal.openOnActorThread(gate);
    EXPECT_EQ(QCoro::waitFor(a), 2);
    EXPECT_EQ(journal.notes(), (QStringList{QStringLiteral("A start"), QStringLiteral("B start"), QStringLiteral("B end"),
                                   QStringLiteral("A end")}));
    EXPECT_TRUE(journal.alwaysOnActorThread());
}

QCoro::Task<bool> incrementManyAndReturnHome(Journal* journal, int times)
{
    QThread* const home = QThread::currentThread();
    bool stayedHome = true;
    for (int i = 0; i < times; ++i) {
        co_await async::call(journal, &Journal::increment);
        stayedHome = stayedHome && QThread::currentThread() == home;
    }
    co_return stayedHome;
}

TEST(Actor, CallerResumesOnItsOwnThreadAndStateStaysConsistent)
{
    Journal journal;
    // Two callers on two threads: the GUI thread and another actor.
    class Caller : public async::Actor {
    public:
        Caller()
            : Actor(QStringLiteral("caller"))
        {
        }
        ~Caller() override { stop(); }
        QCoro::Task<bool> run(Journal* journal) { co_return co_await incrementManyAndReturnHome(journal, 200); }
    } caller;

    QCoro::Task<bool> fromCaller = async::call(&caller, &Caller::run, &journal);
    QCoro::Task<bool> fromMain = incrementManyAndReturnHome(&journal, 200);
    EXPECT_TRUE(QCoro::waitFor(fromMain));
    EXPECT_TRUE(QCoro::waitFor(fromCaller));
    EXPECT_EQ(journal.counter(), 400);
    EXPECT_TRUE(journal.alwaysOnActorThread());
}

QCoro::Task<QString> failureSeenAtHome(Journal* journal)
{
    QThread* const home = QThread::currentThread();
    try {
        co_await async::call(journal, &Journal::fail);
    } catch (const std::runtime_error& error) {
        co_return QString::fromUtf8(error.what()) + (QThread::currentThread() == home ? QStringLiteral(" @home")
                                                                                        : QStringLiteral(" @elsewhere"));
    }
    co_return QStringLiteral("no error");
}

TEST(Actor, ExceptionsReachTheCallerOnItsThread)
{
    Journal journal;
    EXPECT_EQ(QCoro::waitFor(failureSeenAtHome(&journal)), QStringLiteral("store closed @home"));
}

TEST(Actor, MainThreadHopAndBack)
{
    Journal journal;
    EXPECT_EQ(QCoro::waitFor(async::call(&journal, &Journal::visitMainThread)),
        (QStringList{QStringLiteral("actor"), QStringLiteral("main"), QStringLiteral("actor")}));
}

// What a caller sees of a task: its value, or the text of its error (named
// apart: waitFor() on a task that throws never returns).
QCoro::Task<QString> outcomeOf(QCoro::Task<int> task)
{
    QThread* const home = QThread::currentThread();
    QString outcome;
    try {
        outcome = QString::number(co_await task);
    } catch (const async::ActorStopped& stopped) {
        outcome = QStringLiteral("stopped: ") + QString::fromUtf8(stopped.what());
    }
    co_return outcome + (QThread::currentThread() == home ? QStringLiteral(" @home") : QStringLiteral(" @elsewhere"));
}

TEST(Actor, StopAnswersTheCallsStillWaitingAndReturnsTheObject)
{
    auto journal = std::make_unique<Journal>();
    Gate never;
    QCoro::Task<int> stuck = async::call(journal.get(), &Journal::record, QStringLiteral("S"), &never);
    QCoro::Task<int> done = async::call(journal.get(), &Journal::record, QStringLiteral("D"), static_cast<Gate*>(nullptr));
    EXPECT_EQ(QCoro::waitFor(done), 1);
    QCoro::Task<QString> stuckOutcome = outcomeOf(std::move(stuck));
    journal->stop();
    EXPECT_FALSE(journal->isRunning());
    EXPECT_EQ(journal->thread(), QThread::currentThread());
    // The caller gets an error it can catch, on its own thread, instead of
    // waiting for ever; the method's wait was released by stopping().
    EXPECT_EQ(QCoro::waitFor(stuckOutcome), QStringLiteral("stopped: actor journal has stopped @home"));
    journal->stop(); // idempotent
    journal.reset();
}

// Makes one call from the thread it starts on and notes when the answer
// arrives. Named for the leak checker: its frame is the one an ended thread
// abandons.
QCoro::Task<void> callFromAThreadThatEnds(Journal* journal, Gate* gate, std::atomic<bool>* answered)
{
    QCoro::Task<int> calling = async::call(journal, &Journal::record, QStringLiteral("T"), gate);
    co_await std::move(calling);
    *answered = true;
}

// A caller whose thread ends while its call still runs on the actor (an
// actor stopped while it awaited another one): the answer that comes later
// has nowhere to go and is dropped, instead of being posted to the object
// that stood for the ended thread, which is gone; the actor goes on.
TEST(Actor, AnAnswerForACallerWhoseThreadHasEndedIsDropped)
{
    Journal journal;
    Gate gate;
    std::atomic<bool> answered = false;
    QThread caller;
    QObject onCaller;
    onCaller.moveToThread(&caller);
    caller.start();
    QMetaObject::invokeMethod(
        &onCaller,
        [&] {
            QCoro::Task<void> calling = callFromAThreadThatEnds(&journal, &gate, &answered);
            Q_UNUSED(calling); // left suspended once its thread ends
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(stridelog::test::eventually([&] { return journal.notes().contains(QStringLiteral("T start")); }));
    caller.quit();
    ASSERT_TRUE(caller.wait());

    journal.openOnActorThread(gate);
    ASSERT_TRUE(stridelog::test::eventually([&] { return journal.notes().contains(QStringLiteral("T end")); }));
    QCoro::Task<int> next = async::call(&journal, &Journal::record, QStringLiteral("U"), static_cast<Gate*>(nullptr));
    EXPECT_EQ(QCoro::waitFor(next), 2);
    EXPECT_FALSE(answered);
}

// Leaves its thread for the lasting one, waits there for `go`, and comes
// back through the home it noted. Named for the leak checker: its frame is
// the one an ended thread abandons.
QCoro::Task<void> workElsewhereForAThreadThatEnds(std::atomic<bool>* go, std::atomic<bool>* done, std::atomic<bool>* back)
{
    const async::ThreadReturn home = async::currentThreadReturn();
    co_await async::resumeOn(async::lastingThreadAnchor());
    while (!*go)
        QThread::yieldCurrentThread();
    *done = true;
    co_await async::resumeAt(home);
    *back = true;
}

// Work that left its thread (the store's opening, while a quit ends the main
// thread) comes back to a thread that has ended: the coroutine stays
// suspended instead of posting to that thread's anchor, which is gone.
TEST(ThreadReturn, ToAThreadThatHasEndedTheCoroutineStaysSuspended)
{
    std::atomic<bool> go = false;
    std::atomic<bool> done = false;
    std::atomic<bool> back = false;
    QThread caller;
    QObject onCaller;
    onCaller.moveToThread(&caller);
    caller.start();
    std::atomic<bool> begun = false;
    QMetaObject::invokeMethod(
        &onCaller,
        [&] {
            QCoro::Task<void> working = workElsewhereForAThreadThatEnds(&go, &done, &back);
            Q_UNUSED(working); // left suspended once its thread ends
            begun = true;
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(stridelog::test::eventually([&] { return bool(begun); }));
    caller.quit();
    ASSERT_TRUE(caller.wait());
    go = true;
    ASSERT_TRUE(stridelog::test::eventually([&] { return bool(done); }));
    // The lasting thread ran on past the return it could not make.
    std::atomic<bool> lastingFree = false;
    QMetaObject::invokeMethod(async::lastingThreadAnchor(), [&] { lastingFree = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(stridelog::test::eventually([&] { return bool(lastingFree); }));
    EXPECT_FALSE(back);
}

// And to a thread that still runs, it comes back there.
TEST(ThreadReturn, ToALivingThreadTheCoroutineContinuesThere)
{
    std::atomic<bool> go = true;
    std::atomic<bool> done = false;
    std::atomic<bool> back = false;
    QCoro::Task<void> working = workElsewhereForAThreadThatEnds(&go, &done, &back);
    ASSERT_TRUE(stridelog::test::eventually([&] { return bool(back); }));
    EXPECT_TRUE(done);
}

// Every way into an actor that has stopped fails with ActorStopped on the
// caller's thread (it used to dereference a null executor).
struct StoppedEntry {
    const char* name;
    std::function<QCoro::Task<int>(Journal*)> enter;
};

class IntoAStoppedActor : public testing::TestWithParam<StoppedEntry> {};

TEST_P(IntoAStoppedActor, FailsWithActorStopped)
{
    Journal journal;
    journal.stop();
    EXPECT_EQ(QCoro::waitFor(outcomeOf(GetParam().enter(&journal))),
        QStringLiteral("stopped: actor journal has stopped @home"));
}

QCoro::Task<int> enterDirectly(Journal* journal)
{
    co_await journal->enter();
    co_return 0;
}

INSTANTIATE_TEST_SUITE_P(Entries, IntoAStoppedActor,
    testing::Values(
        StoppedEntry { "method",
            [](Journal* j) { return async::call(j, &Journal::record, QStringLiteral("late"), static_cast<Gate*>(nullptr)); } },
        StoppedEntry { "function",
            [](Journal* j) { return async::call(*j, []() -> QCoro::Task<int> { co_return 7; }); } },
        StoppedEntry { "enter", [](Journal* j) { return enterDirectly(j); } }),
    [](const testing::TestParamInfo<StoppedEntry>& info) { return std::string(info.param.name); });

TEST(Actor, PostAfterStopIsRefused)
{
    Journal journal;
    journal.stop();
    bool ran = false;
    EXPECT_FALSE(journal.post([&] { ran = true; }));
    EXPECT_FALSE(journal.postAfter(stridelog::Duration::zero(), [&] { ran = true; }));
    EXPECT_FALSE(journal.runAndWait([&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(journal.executor(), nullptr);
}

// The serial work of the support kit's log: queued work runs on the actor in
// order and is done when stop() returns; waiting for work from the actor's
// own thread runs it at once instead of waiting for ever.
TEST(Actor, QueuedWorkRunsInOrderOnTheActorBeforeItStops)
{
    auto journal = std::make_unique<Journal>();
    std::vector<int> order;
    bool allOnActor = true;
    for (int i = 0; i < 50; ++i)
        journal->post([&, i, j = journal.get()] {
            allOnActor = allOnActor && j->isCurrent();
            order.push_back(i);
        });
    bool nested = false;
    ASSERT_TRUE(journal->runAndWait([&, j = journal.get()] {
        allOnActor = allOnActor && j->isCurrent();
        j->runAndWait([&] { nested = true; });
        order.push_back(50);
    }));
    EXPECT_TRUE(nested);
    EXPECT_EQ(order.size(), 51u);
    journal->post([&] { order.push_back(51); });
    journal->stop();
    ASSERT_EQ(order.size(), 52u);
    for (int i = 0; i < 52; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allOnActor);
}

TEST(Actor, RunAndWaitHandsTheWorksExceptionToTheCaller)
{
    Journal journal;
    EXPECT_THROW(journal.runAndWait([] { throw std::runtime_error("disk full"); }), std::runtime_error);
    // The actor goes on working.
    int value = 0;
    EXPECT_TRUE(journal.runAndWait([&] { value = 3; }));
    EXPECT_EQ(value, 3);
}

TEST(Actor, DelayedWorkRunsOnTheActorNotBeforeItsTime)
{
    Journal journal;
    std::atomic<bool> ran = false;
    std::atomic<bool> onActor = false;
    const auto posted = std::chrono::steady_clock::now();
    std::atomic<std::chrono::steady_clock::duration> waited {};
    ASSERT_TRUE(journal.postAfter(stridelog::Duration::milliseconds(120), [&] {
        waited = std::chrono::steady_clock::now() - posted;
        onActor = journal.isCurrent();
        ran = true;
    }));
    ASSERT_TRUE(stridelog::test::eventually([&] { return ran.load(); }));
    EXPECT_TRUE(onActor);
    EXPECT_GE(waited.load(), std::chrono::milliseconds(120));
}

// A delayed work whose time has not come is dropped when the actor stops:
// it neither runs on a half-destroyed owner nor keeps its captures alive.
TEST(Actor, DelayedWorkNotDueIsDroppedAtStop)
{
    auto journal = std::make_unique<Journal>();
    auto capture = std::make_shared<int>(0);
    bool ran = false;
    ASSERT_TRUE(journal->postAfter(stridelog::Duration::seconds(3600), [&ran, capture] { ran = true; }));
    // Known to be armed: work posted after it has run.
    ASSERT_TRUE(journal->runAndWait([] {}));
    journal->stop();
    EXPECT_FALSE(ran);
    EXPECT_EQ(capture.use_count(), 1);
}

#ifndef NDEBUG
TEST(ActorDeathTest, ActorThreadMethodsStopTheProgramWhenCalledElsewhere)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Journal journal;
            journal.assertCurrent("Journal::record");
        },
        "Journal::record runs off the thread of actor journal");
}
#endif

} // namespace
