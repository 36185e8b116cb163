#pragma once
// The badge and challenge result protocols for tests of the trackers: it
// wraps an InMemoryStore (usually the same one a RecordingStore wraps for
// the store protocols), records every result write it failed or let
// through, and fails writes and reads on command. Nothing is held: every
// call completes before it returns.
//
// Threads: any. All state sits behind one lock, held only for short sections
// that never suspend and never call the inner store.
#include "OdometerSampling/InMemory/InMemoryStore.h"

#include <QString>

#include <array>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace stridelog {

class RecordingResultStore final : public BadgeResultStoring, public ChallengeResultStoring {
public:
    // One case per read of the two protocols.
    enum class Read { badgeResults, badgesSince, challengeResults, challengesSince };
    static constexpr std::array<Read, 4> allReads { Read::badgeResults, Read::badgesSince, Read::challengeResults,
        Read::challengesSince };

    // A write: the call's name ("saveBadgeResults", "markBadgesSeen", ...)
    // and whether it got through.
    struct ResultWrite {
        QString call;
        bool succeeded = false;
        friend bool operator==(const ResultWrite&, const ResultWrite&) = default;
    };

    // The errors of calls failed on command; any two of one kind are equal.
    class WriteFailed : public std::exception {
    public:
        const char* what() const noexcept override { return "RecordingResultStore.WriteFailed"; }
        friend bool operator==(const WriteFailed&, const WriteFailed&) { return true; }
    };
    class ReadFailed : public std::exception {
    public:
        const char* what() const noexcept override { return "RecordingResultStore.ReadFailed"; }
        friend bool operator==(const ReadFailed&, const ReadFailed&) { return true; }
    };

    explicit RecordingResultStore(std::shared_ptr<InMemoryStore> inner);

    InMemoryStore& inner() const { return *inner_; }

    // --- Controls
    // The next n writes fail (calls add up).
    void failNextWrites(int64_t count);
    // While set, every write fails and the count above is left alone.
    void failAllWrites(bool fail);
    // The next read of that kind (of any kind with none) fails; n such reads,
    // though an entry with n of 0 or less still fails one read. The first
    // matching entry in registration order is used.
    void failNextReads(int64_t count, std::optional<Read> read = std::nullopt);
    // While set, every read fails and the entries above are left alone.
    void failAllReads(bool fail);

    // --- Observers (copies taken under the lock)
    std::vector<ResultWrite> resultWrites() const;
    // Write calls begun.
    int64_t started() const;
    int64_t failedReads() const;

    // --- BadgeResultStoring and ChallengeResultStoring
    QCoro::Task<std::vector<BadgeResult>> badgeResults() override;
    QCoro::Task<void> saveBadgeResults(std::vector<BadgeResult> results) override;
    QCoro::Task<void> markBadgesSeen(QStringList ids) override;
    QCoro::Task<std::optional<DayKey>> badgesSince() override;
    QCoro::Task<DayKey> markBadgesSince(DayKey day) override;
    QCoro::Task<std::vector<ChallengeResult>> challengeResults() override;
    QCoro::Task<void> saveChallengeResult(ChallengeResult result) override;
    QCoro::Task<std::optional<DayKey>> challengesSince() override;
    QCoro::Task<DayKey> markChallengesSince(DayKey day) override;

private:
    struct ReadFailure {
        std::optional<Read> read;
        int64_t count = 0;
    };

    // Counts the write as begun; true when it is to fail (then recorded).
    bool writeFails(const QString& call);
    void recordWrite(const QString& call);
    // Throws ReadFailed when the read is to fail.
    void beforeRead(Read read);

    const std::shared_ptr<InMemoryStore> inner_;

    mutable std::mutex mutex_;
    std::vector<ResultWrite> writes_;
    int64_t failuresLeft_ = 0;
    bool failAll_ = false;
    int64_t started_ = 0;
    std::vector<ReadFailure> readFailures_;
    bool readsFailing_ = false;
    int64_t failedReads_ = 0;
};

} // namespace stridelog
