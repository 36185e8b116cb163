#pragma once
// A store for tests of the code that writes and reads through the two store
// protocols (the sampling engine, the screens' loaders, the feature
// trackers; their badge and challenge results go through a
// RecordingResultStore): it wraps an
// InMemoryStore and can fail or hold writes and reads on command, records
// every write it failed or the inner store accepted, and lets its owner wait,
// without polling or sleeping, until a number of write attempts has been
// recorded or a number of reads has been held.
//
// Threads: any number of callers on any threads. All state sits behind one
// lock, held only for short sections that never suspend and never call the
// inner store. A suspended call (held, or waiting for a count) is resumed on
// its own thread through that thread's event loop, and always after the lock
// has been released.
//
// Calls still suspended when the store is destroyed are never resumed: keep
// the store alive until every held call has been released.
#include "OdometerSampling/InMemory/InMemoryStore.h"

#include <QPointer>

#include <array>
#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace stridelog {

class RecordingStore final : public StoreReading, public StoreWriting {
public:
    struct Attempt {
        StoreDelta delta;
        ApplyReason reason = ApplyReason::periodic;
        bool succeeded = false; // false: failed on command
        friend bool operator==(const Attempt&, const Attempt&) = default;
    };

    // One case per read of StoreReading, in the protocol's order.
    enum class Read {
        hours,
        keyHours,
        days,
        lifetime,
        records,
        heat,      // heat(day, ...)
        heatRange, // heat(days, ...)
        displays,
        trackingSince,
        dayStats,
        displayDays,
    };
    static constexpr std::array<Read, 11> allReads { Read::hours, Read::keyHours, Read::days, Read::lifetime,
        Read::records, Read::heat, Read::heatRange, Read::displays, Read::trackingSince, Read::dayStats,
        Read::displayDays };

    // The errors of calls failed on command; any two of one kind are equal.
    class WriteFailed : public std::exception {
    public:
        const char* what() const noexcept override { return "RecordingStore.WriteFailed"; }
        friend bool operator==(const WriteFailed&, const WriteFailed&) { return true; }
    };
    class ReadFailed : public std::exception {
    public:
        const char* what() const noexcept override { return "RecordingStore.ReadFailed"; }
        friend bool operator==(const ReadFailed&, const ReadFailed&) { return true; }
    };

    explicit RecordingStore(std::shared_ptr<InMemoryStore> inner);

    InMemoryStore& inner() const { return *inner_; }

    // --- Controls (never suspend)
    // The next n writes fail (calls add up).
    void failNextWrites(int64_t count);
    // While set, every write fails and the count above is left alone.
    void failAllWrites(bool fail);
    void holdWrites();
    // Resumes every held write, first held first.
    void releaseWrites();
    // The next read of that kind (of any kind with none) fails; n such reads,
    // though an entry with n of 0 or less still fails one read. The first
    // matching entry in registration order is used.
    void failNextReads(int64_t count, std::optional<Read> read = std::nullopt);
    // While set, every read fails and the entries above are left alone.
    void failAllReads(bool fail);
    void holdReads();
    void releaseReads();

    // --- Observers (copies taken under the lock)
    std::vector<Attempt> attempts() const;
    std::vector<Attempt> successfulAttempts() const;
    // Write calls begun, counted before any hold.
    int64_t started() const;
    int64_t failedReads() const;
    // Reads held since creation; releasing does not lower it.
    int64_t heldReadCount() const;

    // --- Waits (never fail; no time-out)
    QCoro::Task<void> waitForAttempts(int64_t count);
    QCoro::Task<void> waitForHeldReads(int64_t count);

    // --- StoreWriting: throws WriteFailed when failed on command.
    QCoro::Task<void> apply(StoreDelta delta, ApplyReason reason) override;

    // --- StoreReading: each passes the read gate (hold, then fail on
    // command with ReadFailed), then forwards to the inner store.
    QCoro::Task<std::vector<HourBucket>> hours(DayKey day) override;
    QCoro::Task<std::vector<KeyHour>> keyHours(DayKey day) override;
    QCoro::Task<std::vector<DayTotal>> days(DayRange range) override;
    QCoro::Task<LifetimeTotals> lifetime() override;
    QCoro::Task<Records> records() override;
    QCoro::Task<std::optional<HeatGrid>> heat(DayKey day, DisplayKey display, HeatLayer layer) override;
    QCoro::Task<std::optional<HeatGrid>> heat(DayRange days, DisplayKey display, HeatLayer layer) override;
    QCoro::Task<std::vector<DisplayRecord>> displays(DayKey seenSince) override;
    QCoro::Task<DayKey> trackingSince() override;
    QCoro::Task<std::vector<DayStat>> dayStats(DayRange range) override;
    QCoro::Task<std::vector<DisplayDay>> displayDays(DayRange range) override;

private:
    // One suspended caller, resumed exactly once on the thread it waits on.
    struct Resumption {
        std::coroutine_handle<> handle;
        QPointer<QObject> home;
        void resume() const;
    };
    using Handle = std::shared_ptr<Resumption>;
    struct CountWaiter {
        int64_t count = 0;
        Handle handle;
    };
    struct ReadFailure {
        std::optional<Read> read;
        int64_t count = 0;
    };

    // Suspends the caller unless `keep` (called under no lock, with the new
    // handle) answers false; `keep` stores the handle where a later call
    // resumes it. The awaitable holds only the callable.
    template <class Keep>
    struct Suspend {
        Keep keep;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> handle) { return keep(makeHandle(handle)); }
        void await_resume() const noexcept {}
    };
    template <class Keep>
    static Suspend<Keep> suspendUnless(Keep keep)
    {
        return Suspend<Keep> { std::move(keep) };
    }
    static Handle makeHandle(std::coroutine_handle<> handle);
    static void resumeAll(const std::vector<Handle>& handles);
    // Takes the waiters whose count is at most `reached`, others keep order.
    static std::vector<Handle> takeReached(std::vector<CountWaiter>& waiters, int64_t reached);

    void record(Attempt attempt);
    // Counts the write as begun, waits while writes are held; true when the
    // write is to fail.
    QCoro::Task<bool> passWriteGate();
    QCoro::Task<void> beforeRead(Read read);

    const std::shared_ptr<InMemoryStore> inner_;

    mutable std::mutex mutex_;
    std::vector<Attempt> attempts_;
    int64_t failuresLeft_ = 0;
    bool failAll_ = false;
    bool held_ = false;
    std::vector<Handle> holdWaiters_;
    std::vector<CountWaiter> attemptWaiters_;
    int64_t started_ = 0;
    std::vector<ReadFailure> readFailures_;
    bool readsFailing_ = false;
    bool readsHeld_ = false;
    std::vector<Handle> heldReads_;
    std::vector<CountWaiter> heldReadWaiters_;
    int64_t heldReadCount_ = 0;
    int64_t failedReads_ = 0;
};

} // namespace stridelog
