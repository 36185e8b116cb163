/*
 * Passes badge and challenge result calls through a gate before they reach the inner store. A
 * write first asks writeFails, which counts it and journals it if it is to fail; otherwise it is
 * forwarded, and recordWrite adds the success entry afterwards. A read goes through beforeRead,
 * which either throws or lets the inner store answer. Gates, counters and journal share one mutex,
 * which is released before the inner store is called.
 */
#include "OdometerSampling/InMemory/RecordingResultStore.h"

#include <algorithm>
#include <utility>

namespace stridelog {

using Lock = std::lock_guard<std::mutex>;

// The pointer must not be null, since inner() and the forwarded calls dereference it unchecked.
RecordingResultStore::RecordingResultStore(std::shared_ptr<InMemoryStore> inner)
    : inner_(std::move(inner))
{
}

void RecordingResultStore::failNextWrites(int64_t count)
{
    Lock lock(mutex_);
    failuresLeft_ += count;
}

void RecordingResultStore::failAllWrites(bool fail)
{
    Lock lock(mutex_);
    failAll_ = fail;
}

void RecordingResultStore::failNextReads(int64_t count, std::optional<Read> read)
{
    Lock lock(mutex_);
    readFailures_.push_back(ReadFailure { read, count });
}

void RecordingResultStore::failAllReads(bool fail)
{
    Lock lock(mutex_);
    readsFailing_ = fail;
}

std::vector<RecordingResultStore::ResultWrite> RecordingResultStore::resultWrites() const
{
    Lock lock(mutex_);
    return writes_;
}

int64_t RecordingResultStore::started() const
{
    Lock lock(mutex_);
    return started_;
}

int64_t RecordingResultStore::failedReads() const
{
    Lock lock(mutex_);
    return failedReads_;
}

bool RecordingResultStore::writeFails(const QString& call)
{
    Lock lock(mutex_);
    ++started_;
    bool fails = failAll_;
    if (!fails && failuresLeft_ > 0) {
        --failuresLeft_;
        fails = true;
    }
    // A failed write gets its entry under the same lock that decided it. A successful one gets it
    // later, from recordWrite, so started() can be ahead of the journal while a write is inside
    // the inner store.
    if (fails)
        writes_.push_back(ResultWrite { call, false });
    return fails;
}

void RecordingResultStore::recordWrite(const QString& call)
{
    Lock lock(mutex_);
    writes_.push_back(ResultWrite { call, true });
}

void RecordingResultStore::beforeRead(Read read)
{
    Lock lock(mutex_);
    if (readsFailing_) {
        ++failedReads_;
        throw ReadFailed();
    }
    // With the entries {badgesSince, 2} and then {any kind, 1}, a badgeResults read skips the
    // first and uses up the second. Three badgesSince reads would instead use the first entry
    // twice and then the second.
    const auto entry = std::find_if(readFailures_.begin(), readFailures_.end(),
        [read](const ReadFailure& failure) { return !failure.read || *failure.read == read; });
    if (entry == readFailures_.end())
        return;
    // Erasing invalidates the iterator, so nothing after this may touch the entry.
    if (--entry->count <= 0)
        readFailures_.erase(entry);
    ++failedReads_;
    throw ReadFailed();
}

QCoro::Task<std::vector<BadgeResult>> RecordingResultStore::badgeResults()
{
    // This runs inside the coroutine, so ReadFailed reaches the caller when the task is awaited,
    // and the inner store never sees the read.
    beforeRead(Read::badgeResults);
    QCoro::Task<std::vector<BadgeResult>> forwarded = inner_->badgeResults();
    co_return co_await std::move(forwarded);
}

QCoro::Task<std::optional<DayKey>> RecordingResultStore::badgesSince()
{
    beforeRead(Read::badgesSince);
    QCoro::Task<std::optional<DayKey>> forwarded = inner_->badgesSince();
    co_return co_await std::move(forwarded);
}

QCoro::Task<std::vector<ChallengeResult>> RecordingResultStore::challengeResults()
{
    beforeRead(Read::challengeResults);
    QCoro::Task<std::vector<ChallengeResult>> forwarded = inner_->challengeResults();
    co_return co_await std::move(forwarded);
}

QCoro::Task<std::optional<DayKey>> RecordingResultStore::challengesSince()
{
    beforeRead(Read::challengesSince);
    QCoro::Task<std::optional<DayKey>> forwarded = inner_->challengesSince();
    co_return co_await std::move(forwarded);
}

QCoro::Task<void> RecordingResultStore::saveBadgeResults(std::vector<BadgeResult> results)
{
    const QString call = QStringLiteral("saveBadgeResults");
    if (writeFails(call))
        throw WriteFailed();
    QCoro::Task<void> forwarded = inner_->saveBadgeResults(std::move(results));
    co_await std::move(forwarded);
    // Reached only when the inner call ended without an exception. An error there leaves the write
    // counted in started() but without a journal entry.
    recordWrite(call);
}

QCoro::Task<void> RecordingResultStore::markBadgesSeen(QStringList ids)
{
    const QString call = QStringLiteral("markBadgesSeen");
    if (writeFails(call))
        throw WriteFailed();
    QCoro::Task<void> forwarded = inner_->markBadgesSeen(std::move(ids));
    co_await std::move(forwarded);
    recordWrite(call);
}

QCoro::Task<DayKey> RecordingResultStore::markBadgesSince(DayKey day)
{
    const QString call = QStringLiteral("markBadgesSince");
    if (writeFails(call))
        throw WriteFailed();
    QCoro::Task<DayKey> forwarded = inner_->markBadgesSince(std::move(day));
    // Held in a local so that the success entry exists before the caller receives the day the
    // inner store answered.
    DayKey stored = co_await std::move(forwarded);
    recordWrite(call);
    co_return stored;
}

QCoro::Task<void> RecordingResultStore::saveChallengeResult(ChallengeResult result)
{
    const QString call = QStringLiteral("saveChallengeResult");
    if (writeFails(call))
        throw WriteFailed();
    // No lock is held across this call, so with writers on several threads the journal order can
    // differ from the order in which the inner store took the writes.
    QCoro::Task<void> forwarded = inner_->saveChallengeResult(std::move(result));
    co_await std::move(forwarded);
    recordWrite(call);
}

QCoro::Task<DayKey> RecordingResultStore::markChallengesSince(DayKey day)
{
    const QString call = QStringLiteral("markChallengesSince");
    if (writeFails(call))
        throw WriteFailed();
    QCoro::Task<DayKey> forwarded = inner_->markChallengesSince(std::move(day));
    DayKey stored = co_await std::move(forwarded);
    recordWrite(call);
    co_return stored;
}

} // namespace stridelog
