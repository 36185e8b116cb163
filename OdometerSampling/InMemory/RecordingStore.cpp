/*
 * Puts a gate in front of each store call and parks callers there as coroutine handles. A write
 * goes through passWriteGate, then the inner store, then record, which also wakes those waiting
 * for a number of attempts. A read goes through beforeRead and is then forwarded. Both gates wait
 * out a hold first and decide about failure afterwards, so failures ordered during a hold also hit
 * the calls already held. Handles are moved out of their lists under the mutex and resumed after
 * it is released.
 */
#include "OdometerSampling/InMemory/RecordingStore.h"

#include "Platform/Async.h"

#include <QMetaObject>

#include <algorithm>

namespace stridelog {

using Lock = std::lock_guard<std::mutex>;

// The inner store must not be null; it is dereferenced without a check.
RecordingStore::RecordingStore(std::shared_ptr<InMemoryStore> inner)
    : inner_(std::move(inner))
{
}

// ---------------------------------------------------------------------------
// Suspension

void RecordingStore::Resumption::resume() const
{
    // Posted, so the caller carries on on its own thread and never inside the
    // call that released it.
    if (home)
        QMetaObject::invokeMethod(home.data(), [h = handle] { h.resume(); }, Qt::QueuedConnection);
}

// Called while the coroutine suspends, so the anchor belongs to the thread that waits. Another
// thread may release the handle before await_suspend has returned. That is harmless because the
// resumption is queued on the waiting thread, which cannot run it until it is back in its event
// loop. If the anchor is gone by then, the QPointer is null and the coroutine stays suspended.
RecordingStore::Handle RecordingStore::makeHandle(std::coroutine_handle<> handle)
{
    return std::make_shared<Resumption>(Resumption { handle, QPointer<QObject>(async::currentThreadAnchor()) });
}

void RecordingStore::resumeAll(const std::vector<Handle>& handles)
{
    for (const Handle& handle : handles)
        handle->resume();
}

// The caller must hold the mutex and resume the returned handles after unlocking. With waiters for
// 2, 5 and 3 and `reached` at 3, it returns the handles for 2 and 3 and leaves the one for 5.
// Taking them out of the list is what keeps a waiter from being resumed twice.
std::vector<RecordingStore::Handle> RecordingStore::takeReached(std::vector<CountWaiter>& waiters, int64_t reached)
{
    std::vector<Handle> taken;
    std::vector<CountWaiter> left;
    for (CountWaiter& waiter : waiters) {
        if (waiter.count <= reached)
            taken.push_back(std::move(waiter.handle));
        else
            left.push_back(std::move(waiter));
    }
    waiters = std::move(left);
    return taken;
}

// ---------------------------------------------------------------------------
// Controls and observers

void RecordingStore::failNextWrites(int64_t count)
{
    Lock lock(mutex_);
    failuresLeft_ += count;
}

void RecordingStore::failAllWrites(bool fail)
{
    Lock lock(mutex_);
    failAll_ = fail;
}

// Affects writes that have yet to reach the gate; one that has already passed it carries on.
void RecordingStore::holdWrites()
{
    Lock lock(mutex_);
    held_ = true;
}

void RecordingStore::releaseWrites()
{
    std::vector<Handle> released;
    {
        Lock lock(mutex_);
        held_ = false;
        // Clearing the flag and emptying the list in one locked section leaves no gap in which a
        // write could still join a list that has just been released. Released writes do not look
        // at the flag again, so a new holdWrites before they run does not stop them.
        released.swap(holdWaiters_);
    }
    resumeAll(released);
}

void RecordingStore::failNextReads(int64_t count, std::optional<Read> read)
{
    Lock lock(mutex_);
    readFailures_.push_back(ReadFailure { read, count });
}

void RecordingStore::failAllReads(bool fail)
{
    Lock lock(mutex_);
    readsFailing_ = fail;
}

void RecordingStore::holdReads()
{
    Lock lock(mutex_);
    readsHeld_ = true;
}

void RecordingStore::releaseReads()
{
    std::vector<Handle> released;
    {
        Lock lock(mutex_);
        readsHeld_ = false;
        // As with writes, the held reads leave the list in the same locked section that lifts the
        // hold.
        released.swap(heldReads_);
    }
    resumeAll(released);
}

std::vector<RecordingStore::Attempt> RecordingStore::attempts() const
{
    Lock lock(mutex_);
    return attempts_;
}

std::vector<RecordingStore::Attempt> RecordingStore::successfulAttempts() const
{
    Lock lock(mutex_);
    std::vector<Attempt> result;
    std::copy_if(attempts_.begin(), attempts_.end(), std::back_inserter(result),
        [](const Attempt& attempt) { return attempt.succeeded; });
    return result;
}

int64_t RecordingStore::started() const
{
    Lock lock(mutex_);
    return started_;
}

int64_t RecordingStore::failedReads() const
{
    Lock lock(mutex_);
    return failedReads_;
}

int64_t RecordingStore::heldReadCount() const
{
    Lock lock(mutex_);
    return heldReadCount_;
}

// ---------------------------------------------------------------------------
// Waits

QCoro::Task<void> RecordingStore::waitForAttempts(int64_t count)
{
    // The count is checked and the waiter registered under one lock, so an attempt recorded in
    // between cannot be missed. Failed attempts count too, and a count of 0 or less continues at
    // once.
    co_await suspendUnless([this, count](Handle handle) {
        Lock lock(mutex_);
        if (int64_t(attempts_.size()) >= count)
            return false;
        attemptWaiters_.push_back(CountWaiter { count, std::move(handle) });
        return true;
    });
}

QCoro::Task<void> RecordingStore::waitForHeldReads(int64_t count)
{
    co_await suspendUnless([this, count](Handle handle) {
        Lock lock(mutex_);
        if (heldReadCount_ >= count)
            return false;
        heldReadWaiters_.push_back(CountWaiter { count, std::move(handle) });
        return true;
    });
}

// ---------------------------------------------------------------------------
// Writes

void RecordingStore::record(Attempt attempt)
{
    std::vector<Handle> reached;
    {
        Lock lock(mutex_);
        // Added before the waiters are looked up, so the size includes this attempt and a woken
        // waiter finds it in attempts().
        attempts_.push_back(std::move(attempt));
        reached = takeReached(attemptWaiters_, int64_t(attempts_.size()));
    }
    resumeAll(reached);
}

QCoro::Task<bool> RecordingStore::passWriteGate()
{
    {
        Lock lock(mutex_);
        ++started_;
    }
    // The counting lock above is already released here, because a coroutine must not suspend while
    // it holds the mutex.
    co_await suspendUnless([this](Handle handle) {
        Lock lock(mutex_);
        if (!held_)
            return false;
        holdWaiters_.push_back(std::move(handle));
        return true;
    });
    // Decided after the hold: if three writes are held from one thread and failNextWrites(2) is
    // called before releaseWrites, the first two fail and the third goes through. Nothing suspends
    // under this lock, and co_return destroys it before the awaiting apply goes on.
    Lock lock(mutex_);
    if (failAll_)
        co_return true;
    if (failuresLeft_ > 0) {
        --failuresLeft_;
        co_return true;
    }
    co_return false;
}

QCoro::Task<void> RecordingStore::apply(StoreDelta delta, ApplyReason reason)
{
    QCoro::Task<bool> gate = passWriteGate();
    if (co_await gate) {
        // Recorded, and its waiters resumed, before the writer sees the error.
        record(Attempt { std::move(delta), reason, false });
        throw WriteFailed();
    }
    // The delta is passed as a copy because the attempt recorded below still needs it; only the
    // last use moves it.
    QCoro::Task<void> write = inner_->apply(delta, reason);
    co_await write; // an error of the inner store passes on, unrecorded
    record(Attempt { std::move(delta), reason, true });
}


// ---------------------------------------------------------------------------
// Reads

QCoro::Task<void> RecordingStore::beforeRead(Read read)
{
    co_await suspendUnless([this](Handle handle) {
        std::vector<Handle> reached;
        {
            Lock lock(mutex_);
            if (!readsHeld_)
                return false;
            // The read is queued before the waiters are woken, so one that answers by calling
            // releaseReads finds it in the list.
            heldReads_.push_back(std::move(handle));
            ++heldReadCount_;
            reached = takeReached(heldReadWaiters_, heldReadCount_);
        }
        // Outside the inner block, so the mutex is free when the resumptions are posted.
        resumeAll(reached);
        return true;
    });
    bool fails = false;
    {
        Lock lock(mutex_);
        if (readsFailing_) {
            fails = true;
        } else {
            const auto entry = std::find_if(readFailures_.begin(), readFailures_.end(),
                [read](const ReadFailure& failure) { return !failure.read || *failure.read == read; });
            if (entry != readFailures_.end()) {
                // An entry with a count of 2 drops to 1 and stays; the next matching read takes it
                // to 0 and removes it.
                if (--entry->count <= 0)
                    readFailures_.erase(entry);
                fails = true;
            }
        }
        if (fails)
            ++failedReads_;
    }
    if (fails)
        throw ReadFailed();
}

// `kind` picks the failure entries that apply and `call` is the inner read; they are separate
// because both heat overloads share one name. The arguments are by-value coroutine parameters, so
// they outlive a hold. An error from the inner store passes through and is not counted in
// failedReads().
#define STRIDELOG_FORWARD_READ(kind, call)                                                                     \
    QCoro::Task<void> gate = beforeRead(Read::kind);                                                           \
    co_await gate;                                                                                             \
    auto forwarded = inner_->call;                                                                             \
    co_return co_await forwarded;

QCoro::Task<std::vector<HourBucket>> RecordingStore::hours(DayKey day)
{
    STRIDELOG_FORWARD_READ(hours, hours(day))
}

QCoro::Task<std::vector<KeyHour>> RecordingStore::keyHours(DayKey day)
{
    STRIDELOG_FORWARD_READ(keyHours, keyHours(day))
}

QCoro::Task<std::vector<DayTotal>> RecordingStore::days(DayRange range)
{
    STRIDELOG_FORWARD_READ(days, days(range))
}

QCoro::Task<LifetimeTotals> RecordingStore::lifetime()
{
    STRIDELOG_FORWARD_READ(lifetime, lifetime())
}

QCoro::Task<Records> RecordingStore::records()
{
    STRIDELOG_FORWARD_READ(records, records())
}

QCoro::Task<std::optional<HeatGrid>> RecordingStore::heat(DayKey day, DisplayKey display, HeatLayer layer)
{
    STRIDELOG_FORWARD_READ(heat, heat(day, display, layer))
}

// Gated as heatRange, so a failure registered for Read::heat does not touch it.
QCoro::Task<std::optional<HeatGrid>> RecordingStore::heat(DayRange days, DisplayKey display, HeatLayer layer)
{
    STRIDELOG_FORWARD_READ(heatRange, heat(days, display, layer))
}

QCoro::Task<std::vector<DisplayRecord>> RecordingStore::displays(DayKey seenSince)
{
    STRIDELOG_FORWARD_READ(displays, displays(seenSince))
}

// As with the other reads, the inner store journals this one only once it is forwarded, so a held
// or failed read is absent from inner().reads().
QCoro::Task<DayKey> RecordingStore::trackingSince()
{
    STRIDELOG_FORWARD_READ(trackingSince, trackingSince())
}

QCoro::Task<std::vector<DayStat>> RecordingStore::dayStats(DayRange range)
{
    STRIDELOG_FORWARD_READ(dayStats, dayStats(range))
}

QCoro::Task<std::vector<DisplayDay>> RecordingStore::displayDays(DayRange range)
{
    STRIDELOG_FORWARD_READ(displayDays, displayDays(range))
}

#undef STRIDELOG_FORWARD_READ


} // namespace stridelog
