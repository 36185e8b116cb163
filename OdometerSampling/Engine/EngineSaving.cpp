// The save path: one ordinary write in flight at a time, failed writes
// merged back ahead of newer counts, waits for a quiet engine, and the
// bounded quit flush.
#include "OdometerSampling/Engine/OdometerEngine.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerSampling/Engine/EngineInternals.h"
#include "Platform/Async.h"

#include <QMetaObject>
#include <QSemaphore>

#include <climits>
#include <mutex>

namespace stridelog {

using engine::stronger;

void OdometerEngine::resumeLater(std::coroutine_handle<> handle)
{
    QMetaObject::invokeMethod(executor(), [handle]() { handle.resume(); }, Qt::QueuedConnection);
}

bool OdometerEngine::isSeedHoldingWrites(Duration at) const
{
    return m_currentSeeds > 0 && m_seedStartedAt && at - *m_seedStartedAt < m_configuration.readStallLimit;
}

void OdometerEngine::requestWrite(ApplyReason reason, Duration at)
{
    if (isSeedHoldingWrites(at)) {
        m_deferredWriteReason = stronger(m_deferredWriteReason, reason);
        return;
    }
    const ApplyReason thisReason = *stronger(m_deferredWriteReason, reason);
    m_deferredWriteReason.reset();
    m_unsent.merge(drainUnsaved());
    if (m_unsent.isEmpty())
        return;
    m_requestedReason = stronger(m_requestedReason, thisReason);
    m_lastSaveAttempt = at;
    startWriteIfIdle();
}

void OdometerEngine::saveIfDue(Duration at)
{
    if (isSeedHoldingWrites(at))
        return;
    if (m_deferredWriteReason) {
        requestWrite(*m_deferredWriteReason, at);
        return;
    }
    if (at - m_lastSaveAttempt >= m_configuration.saveInterval && hasUnsavedWork())
        requestWrite(ApplyReason::periodic, at);
}

bool OdometerEngine::hasUnsavedWork() const
{
    if (!m_accumulator.isEmpty() || !m_pendingSightings.empty() || !m_unsent.isEmpty())
        return true;
    for (const DisplayKey& display : m_ledger.dirty) {
        if (m_ledger.loaded.contains(display))
            return true;
    }
    return false;
}

StoreDelta OdometerEngine::drainUnsaved()
{
    StoreDelta delta = m_accumulator.take();
    DisplayGrids grids = m_ledger.takeDirtyGrids();
    if (!grids.empty())
        delta.heat.emplace(m_ledger.day, std::move(grids));
    delta.displays = std::move(m_pendingSightings);
    m_pendingSightings.clear();
    return delta;
}

bool OdometerEngine::isWriteWaitingForReads() const
{
    return !m_writeInFlight && m_requestedReason && !m_unsent.isEmpty();
}

void OdometerEngine::startWriteIfIdle()
{
    if (m_writeInFlight || m_writeHolds > 0 || !m_requestedReason || m_unsent.isEmpty())
        return;
    // A write never runs beside a seed's store read, so each read of a seed
    // either saw a write's rows or was issued before that write began; the
    // next read's turn or the seed's end starts it.
    if (m_seedReadsInFlight > 0)
        return;
    StoreDelta delta = std::move(m_unsent);
    m_unsent = StoreDelta();
    const ApplyReason reason = *m_requestedReason;
    m_requestedReason.reset();
    m_writeInFlight = true;
    runWrite(std::move(delta), reason); // runs on as its own task
}

QCoro::Task<void> OdometerEngine::runWrite(StoreDelta delta, ApplyReason reason)
{
    co_await Yield(this);
    bool succeeded = false;
    try {
        QCoro::Task<void> write = m_store.writing->apply(delta, reason);
        co_await std::move(write);
        succeeded = true;
    } catch (...) {
        // Nothing of it was stored; it goes out again with the next write.
    }
    co_await enter();
    if (succeeded) {
        m_failingSince.reset();
        ++m_commitSerial;
        if (m_seedsInFlight > 0)
            m_commitLog.push_back(CommittedWrite { m_commitSerial, std::move(delta) });
    } else {
        // Older counts first; what was gathered meanwhile merges in, so newer
        // heat grids and sightings win.
        delta.merge(m_unsent);
        m_unsent = std::move(delta);
        if (!m_failingSince)
            m_failingSince = m_time->now();
    }
    // Taken before any other write can start, so every later write carries
    // grids that include what the file held.
    if (std::optional<std::map<DayKey, DisplayHeat>> returned = m_store.writing->takeReturnedFileGrids())
        adoptReturnedFile(*returned);
    m_writeInFlight = false;
    startWriteIfIdle();
    resumeDrainWaiters();
}

void OdometerEngine::resumeDrainWaiters()
{
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(m_drainWaiters);
    for (const std::coroutine_handle<> waiter : waiters)
        resumeLater(waiter);
}

QCoro::Task<void> OdometerEngine::settle()
{
    assertCurrent(__func__);
    while (m_writeInFlight || m_seedsInFlight > 0)
        co_await DrainWait(this);
}

QCoro::Task<void> OdometerEngine::awaitPendingWrites()
{
    assertCurrent(__func__);
    while (m_writeInFlight)
        co_await DrainWait(this);
}

QCoro::Task<void> OdometerEngine::changeStoredData(std::function<QCoro::Task<void>()> change, UnsavedCounts unsaved)
{
    assertCurrent(__func__);
    ++m_writeHolds;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> pending = awaitPendingWrites();
        co_await std::move(pending);
        QCoro::Task<void> changing = change();
        co_await std::move(changing);
    } catch (...) {
        failure = std::current_exception();
    }
    --m_writeHolds;
    if (failure) {
        startWriteIfIdle();
        std::rethrow_exception(failure);
    }
    // The reseed discards before its first suspension, so no write starts
    // in between with counts taken before the change.
    QCoro::Task<void> reseeding = reseed(unsaved);
    co_await std::move(reseeding);
}

StoreDelta OdometerEngine::takeAllUnsaved()
{
    if (const auto finished = m_sessions.finish())
        recordFinishedSession(*finished);
    StoreDelta delta = std::move(m_unsent);
    m_unsent = StoreDelta();
    delta.merge(drainUnsaved());
    m_requestedReason.reset();
    m_deferredWriteReason.reset();
    return delta;
}

namespace {

struct QuitWait {
    std::mutex lock;
    bool succeeded = false;
    QSemaphore done;
};

// Bound to no engine state (it only writes and reports), so it runs on any
// thread.
QCoro::Task<void> writeForQuit(std::shared_ptr<StoreWriting> store, StoreDelta delta, std::shared_ptr<QuitWait> wait)
{
    bool succeeded = false;
    try {
        QCoro::Task<void> write = store->apply(delta, ApplyReason::quit);
        co_await std::move(write);
        succeeded = true;
    } catch (...) {
    }
    if (succeeded) {
        const std::lock_guard guard(wait->lock);
        wait->succeeded = true;
    }
    wait->done.release();
}

} // namespace

bool OdometerEngine::flushForQuit(Duration timeout, Totals* handedOver)
{
    auto wait = std::make_shared<QuitWait>();
    bool nothingToWrite = true;
    Totals handed;
    // The drain runs on the engine's thread; the write itself runs on the
    // store's, so the waiting thread never waits on the engine while the
    // store writes.
    QMetaObject::invokeMethod(
        executor(),
        [this, wait, &nothingToWrite, &handed]() {
            // What came since the last tick waits at the sources (a press the
            // X server sent, scroll and keys in the mailbox) until a tick
            // reads it: the quit that a click chose would lose that click.
            sampleBeforeQuit();
            StoreDelta delta = takeAllUnsaved();
            if (delta.isEmpty())
                return;
            nothingToWrite = false;
            for (const HourBucket& bucket : delta.buckets)
                handed += Totals(bucket);
            for (const KeyHour& keys : delta.keyHours)
                handed += Totals(0, ClickTotals {}, 0, 0, keys.keyPresses);
            // The write waits for its answer on the thread kept for the life
            // of the process, not on this one: a quit that gives up on a
            // store that does not answer stops the engine while the write
            // still waits, and a late answer would then find no thread to
            // resume on, leaving the write (and the counts it holds)
            // suspended for good. Started while this thread waits, so the
            // store queues it before anything the engine sends after it.
            std::shared_ptr<StoreWriting> store = m_store.writing;
            QMetaObject::invokeMethod(
                async::lastingThreadAnchor(),
                [&store, &delta, &wait]() { writeForQuit(std::move(store), std::move(delta), wait); },
                Qt::BlockingQueuedConnection);
        },
        Qt::BlockingQueuedConnection);
    if (handedOver)
        *handedOver = handed;
    if (nothingToWrite)
        return true;
    m_quitWriteLanded = [wait]() {
        const std::lock_guard guard(wait->lock);
        return wait->succeeded;
    };
    const int64_t nanoseconds = timeout.waitNanoseconds();
    if (nanoseconds == std::numeric_limits<int64_t>::max()) {
        wait->done.acquire();
    } else {
        const __int128 milliseconds = std::max<__int128>(0, (nanoseconds + 999'999) / 1'000'000);
        if (!wait->done.tryAcquire(1, static_cast<int>(std::min<__int128>(milliseconds, INT_MAX))))
            return false;
    }
    const std::lock_guard guard(wait->lock);
    return wait->succeeded;
}

bool OdometerEngine::quitWriteLanded() const
{
    return m_quitWriteLanded && m_quitWriteLanded();
}

} // namespace stridelog
