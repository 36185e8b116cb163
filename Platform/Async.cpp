#include "Platform/Async.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QThreadStorage>

namespace stridelog::async {

bool ResumeOn::await_ready() const noexcept { return target_->thread() == QThread::currentThread(); }

void ResumeOn::await_suspend(std::coroutine_handle<> handle) const
{
    QMetaObject::invokeMethod(target_, [handle]() { handle.resume(); }, Qt::QueuedConnection);
}

QObject* currentThreadAnchor()
{
    // QThreadStorage deletes each thread's anchor when that thread ends (the
    // main thread's when the storage itself goes away at exit).
    static QThreadStorage<QObject*> anchors;
    if (!anchors.hasLocalData()) {
        auto* anchor = new QObject;
        anchor->setObjectName(QStringLiteral("stridelog.threadAnchor"));
        anchors.setLocalData(anchor);
    }
    return anchors.localData();
}

ResumeOn resumeOn(QObject* target) { return ResumeOn(target); }

ResumeOn resumeOn(const Actor& actor) { return actor.enter(); }

ResumeOn toMainThread() { return ResumeOn(QCoreApplication::instance()); }

Actor::Actor(const QString& threadName)
{
    setObjectName(threadName);
    thread_.setObjectName(threadName);
    executor_ = new QObject;
    executor_->moveToThread(&thread_);
    moveToThread(&thread_);
    thread_.start();
}

Actor::~Actor() { stop(); }

bool Actor::isRunning() const { return executor_ != nullptr && thread_.isRunning(); }

bool Actor::isCurrent() const { return QThread::currentThread() == &thread_; }

void Actor::stop()
{
    if (executor_ == nullptr)
        return;
    if (isCurrent()) {
        qCWarning(log::platform()) << "actor" << objectName() << "cannot stop itself from its own thread";
        return;
    }
    QThread* const home = QThread::currentThread();
    QObject* const executor = executor_;
    executor_ = nullptr;
    // The last work on the actor's thread: drop calls still queued for the
    // object, hand it back to the owner's thread, discard resumptions that
    // would continue abandoned tasks (with the executor), and end the loop.
    QMetaObject::invokeMethod(
        executor,
        [this, home, executor]() {
            QCoreApplication::removePostedEvents(this);
            moveToThread(home);
            executor->deleteLater();
            thread_.quit();
        },
        Qt::QueuedConnection);
    thread_.wait();
}

} // namespace stridelog::async
