/*
 * Runs QtKeychain jobs on one thread of its own and hands their answers back as futures. Reads,
 * writes and removals all go through run, which posts the work to a context object on that thread,
 * where the job's signal and a timer compete to give the answer. The wait functions block the
 * caller until then, and the ORVKeychainItem methods combine both steps. Never wait on the
 * keychain thread itself: its event loop has to keep running for an answer to arrive. isAvailable
 * takes no part in this and asks the session bus directly.
 */
#include "ORVCoreKit/Storage/ORVKeychain.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QMutex>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <functional>
#include <memory>

namespace orv {

namespace {

const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

// Guards the two pointers below, which are set together and cleared together.
QMutex gThreadMutex;
QThread* gThread = nullptr;
QObject* gContext = nullptr; // lives on gThread

// Runs when the application object is destroyed. The mutex is held until the thread has ended, so
// code running on that thread must not call keychainContext: each side would wait for the other.
void stopKeychainThread()
{
    QMutexLocker lock(&gThreadMutex);
    if (!gThread)
        return;
    gThread->quit();
    gThread->wait();
    delete gContext; // its thread has ended: deleting it here is safe
    delete gThread;
    gContext = nullptr;
    gThread = nullptr;
}

// An object on the keychain's thread, which starts with the first call and
// ends with the application.
QObject* keychainContext()
{
    QMutexLocker lock(&gThreadMutex);
    if (!gThread) {
        gThread = new QThread;
        gThread->setObjectName(QStringLiteral("ORVKeychain"));
        gContext = new QObject;
        // Work posted to an object runs on the thread the object belongs to, so this move is what
        // takes the jobs off the caller's thread.
        gContext->moveToThread(gThread);
        gThread->start();
        qAddPostRoutine(stopKeychainThread);
    }
    return gContext;
}

enum class Operation { read, write, remove };

QFuture<ORVKeychainAnswer> run(Operation operation, const QString& service, const QString& account, const QByteArray& data)
{
    // Shared by the job's handler and the timer. If the last holder goes away without an answer,
    // QPromise cancels the future, so a waiting caller wakes up instead of hanging.
    auto promise = std::make_shared<QPromise<ORVKeychainAnswer>>();
    promise->start();
    QFuture<ORVKeychainAnswer> future = promise->future();
    QObject* context = keychainContext();
    // Everything is captured by value because run returns before this executes. The job is created
    // in here so that it belongs to the keychain thread.
    QMetaObject::invokeMethod(context, [promise, operation, service, account, data, context] {
        // One answer per call: the job's, or the time-out's when it comes first.
        auto answered = std::make_shared<bool>(false);
        // The handler and the timer both run on the keychain thread, so the flag needs no lock.
        // Whoever comes second finds it set and its answer is dropped.
        auto finish = [promise, answered](ORVKeychainAnswer answer) {
            if (*answered)
                return;
            *answered = true;
            promise->addResult(std::move(answer));
            promise->finish();
        };
        QKeychain::Job* job = nullptr;
        switch (operation) {
        case Operation::read:
            job = new QKeychain::ReadPasswordJob(service);
            break;
        case Operation::write: {
            auto* write = new QKeychain::WritePasswordJob(service);
            write->setBinaryData(data);
            job = write;
            break;
        }
        case Operation::remove:
            job = new QKeychain::DeletePasswordJob(service);
            break;
        }
        job->setKey(account);
        // The job deletes itself after finished, so the handler must take what it needs from it
        // before returning.
        job->setAutoDelete(true);
        job->setInsecureFallback(false); // never a plain file
        QObject::connect(job, &QKeychain::Job::finished, context, [finish, operation](QKeychain::Job* done) {
            ORVKeychainAnswer answer;
            // Converted by number: the enumerators shared with QKeychain::Error must keep the
            // library's values.
            answer.status = static_cast<ORVKeychainStatus>(done->error());
            if (answer.status == ORVKeychainStatus::success) {
                // The cast holds because a read is the one operation that creates a
                // ReadPasswordJob. Other successes leave data empty.
                if (operation == Operation::read)
                    answer.data = static_cast<QKeychain::ReadPasswordJob*>(done)->binaryData();
            } else {
                answer.message = done->errorString();
            }
            finish(std::move(answer));
        });
        // The job itself stays queued: QtKeychain gives no way to cancel one
        // whose keychain call is still out.
        QTimer::singleShot(ORVKeychain::kTimeoutMs, context, [finish] {
            finish({ ORVKeychainStatus::timedOut, {}, QStringLiteral("The keychain did not answer in time.") });
        });
        job->start();
    });
    return future;
}

} // namespace

QFuture<ORVKeychainAnswer> ORVKeychain::read(const QString& service, const QString& account)
{
    return run(Operation::read, service, account, {});
}

QFuture<ORVKeychainAnswer> ORVKeychain::write(const QString& service, const QString& account, const QByteArray& data)
{
    return run(Operation::write, service, account, data);
}

QFuture<ORVKeychainAnswer> ORVKeychain::remove(const QString& service, const QString& account)
{
    return run(Operation::remove, service, account, {});
}

ORVKeychainAnswer ORVKeychain::wait(QFuture<ORVKeychainAnswer> future)
{
    future.waitForFinished();
    // Must come before result(), which needs a result to exist.
    if (future.isCanceled() || future.resultCount() == 0) // the keychain's thread ended first
        return { ORVKeychainStatus::otherError, {}, QStringLiteral("The keychain is gone.") };
    return future.result();
}

// Setting givenUp ends only the waiting, within about 10 ms; the job goes on. An answer that is
// already there is returned even if the flag is set.
ORVKeychainAnswer ORVKeychain::wait(QFuture<ORVKeychainAnswer> future, const std::atomic<bool>& givenUp)
{
    // QFuture has no wait with a deadline: the answer is looked for in
    // short steps (a blocked call takes up to kTimeoutMs otherwise).
    while (!future.isFinished()) {
        if (givenUp.load())
            return { ORVKeychainStatus::otherError, {}, QStringLiteral("The caller stopped waiting.") };
        QThread::msleep(10);
    }
    return wait(std::move(future));
}

// True when the service is running or the bus can start it on demand. It says nothing about
// whether the keyring is unlocked or a read would succeed.
bool ORVKeychain::isAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kSecretService))
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(kSecretService);
}

QString ORVKeychain::statusName(ORVKeychainStatus status)
{
    switch (status) {
    case ORVKeychainStatus::success: return QStringLiteral("success");
    case ORVKeychainStatus::itemNotFound: return QStringLiteral("itemNotFound");
    case ORVKeychainStatus::couldNotDelete: return QStringLiteral("couldNotDelete");
    case ORVKeychainStatus::deniedByUser: return QStringLiteral("deniedByUser");
    case ORVKeychainStatus::accessDenied: return QStringLiteral("accessDenied");
    case ORVKeychainStatus::noBackend: return QStringLiteral("noBackend");
    case ORVKeychainStatus::notImplemented: return QStringLiteral("notImplemented");
    case ORVKeychainStatus::otherError: return QStringLiteral("otherError");
    case ORVKeychainStatus::timedOut: return QStringLiteral("timedOut");
    }
    // Reached by a number cast from the library that has no enumerator: 42 gives "status 42". With
    // no default above, compilers can warn when a new enumerator is left out.
    return QStringLiteral("status %1").arg(static_cast<std::int32_t>(status));
}

// Blocks the caller. A missing item, a refusal and a time-out all give nullopt; a stored empty
// value gives an empty array instead.
std::optional<QByteArray> ORVKeychainItem::read() const
{
    const ORVKeychainAnswer answer = ORVKeychain::wait(ORVKeychain::read(service, account));
    if (!answer.ok())
        return std::nullopt;
    return answer.data;
}

std::optional<QByteArray> ORVKeychainItem::read(const std::atomic<bool>& givenUp) const
{
    const ORVKeychainAnswer answer = ORVKeychain::wait(ORVKeychain::read(service, account), givenUp);
    if (!answer.ok())
        return std::nullopt;
    return answer.data;
}

bool ORVKeychainItem::write(const QByteArray& data) const
{
    return ORVKeychain::wait(ORVKeychain::write(service, account, data)).ok();
}

bool ORVKeychainItem::remove() const
{
    const ORVKeychainAnswer answer = ORVKeychain::wait(ORVKeychain::remove(service, account));
    // An item that was not there counts as removed, so calling this twice succeeds both times.
    return answer.ok() || answer.status == ORVKeychainStatus::itemNotFound;
}

} // namespace orv
