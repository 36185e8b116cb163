#pragma once
// Everything the store protocols serve, kept in memory: hour buckets, key
// hours, heat grids, day statistics, displays, monthly challenge results and
// earned badges with their since-marks. The sampling engine, the feature
// trackers and the screens run against it through the same protocols as
// against the SQLite store, without a database file. It never touches the
// disk and never throws.
//
// It follows the SQLite store's rules wherever both exist (values the
// database would refuse are stored as 0, rows group, merge and order alike),
// so a test against it says what the real store would do. Two journals let
// the code driving it look back: the names of the protocol reads it served,
// and every delta applied with its reason.
//
// Threads: any. Every call takes one lock for its whole run and never
// suspends, so each write is atomic with respect to every read and write, and
// the journals list calls in the order they were served. The protocol
// coroutines complete before they return.
#include "ActivityModel/Catalogs/BadgeResult.h"
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ActivityModel/Displays/DisplayScale.h"
#include "OdometerStore/StoreReading.h"
#include "OdometerStore/StoreWriting.h"
#include "Platform/Calendar.h"

#include <QStringList>

#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace stridelog {

class InMemoryStore final : public StoreReading,
                            public StoreWriting,
                            public ChallengeResultStoring,
                            public BadgeResultStoring {
public:
    // One entry of the write journal.
    struct Applied {
        StoreDelta delta;
        ApplyReason reason = ApplyReason::periodic;
        friend bool operator==(const Applied&, const Applied&) = default;
    };

    // The calendar groups days into weeks for the best-week record; without
    // one there is no best week.
    explicit InMemoryStore(DayKey trackingSince, std::optional<Calendar> calendar = std::nullopt);

    // --- Journals
    // The protocol reads served, by name ("hours", "heatRange", "badgeResults", ...).
    QStringList reads() const;
    // Entries with that name; with none, all entries.
    int64_t readCount(const std::optional<QString>& name = std::nullopt) const;
    void resetReads();
    // Every apply, with the delta as passed in, including deltas with nothing
    // to store.
    std::vector<Applied> applied() const;

    // --- Writes
    QCoro::Task<void> apply(StoreDelta delta, ApplyReason reason) override;
    void applyNow(const StoreDelta& delta, ApplyReason reason);
    // Merges one sighting into the display table (as apply does).
    void upsertDisplay(const DisplaySighting& sighting);
    // Sets (or with none, clears) a display's manual diagonal; the scale
    // source becomes manual, or `fallback` when cleared. A display never
    // sighted gets a record with an empty name, zero sizes and the tracking day.
    void setManualDiagonal(std::optional<double> diagonalMM, const DisplayKey& key, ScaleSource fallback);
    // Empties the counts and results, clears both since-marks, keeps the
    // displays with first and last seen set to `today`, and starts tracking
    // on `today`. The journals stay.
    void eraseEverything(const DayKey& today);
    // Removes the key hours, the keys challenge results and the keys badges.
    void deleteKeyboardCounts();

    // --- StoreReading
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

    // --- Results
    QCoro::Task<std::vector<ChallengeResult>> challengeResults() override;
    QCoro::Task<void> saveChallengeResult(ChallengeResult result) override;
    QCoro::Task<std::optional<DayKey>> challengesSince() override;
    QCoro::Task<DayKey> markChallengesSince(DayKey day) override;
    QCoro::Task<std::vector<BadgeResult>> badgeResults() override;
    QCoro::Task<void> saveBadgeResults(std::vector<BadgeResult> results) override;
    QCoro::Task<void> markBadgesSeen(QStringList ids) override;
    QCoro::Task<std::optional<DayKey>> badgesSince() override;
    QCoro::Task<DayKey> markBadgesSince(DayKey day) override;

    // --- Inspection (no journal entry)
    // Per-day totals of every day with a bucket or key hour, earliest first.
    std::vector<DayTotal> dayTotals() const;
    // Every stored row, by hour start, then display key.
    std::vector<HourBucket> allBuckets() const;
    std::vector<KeyHour> allKeyHours() const;
    std::optional<double> dayStat(const DayKey& day) const;
    // Values stored as 0 because they were negative, infinite or NaN.
    int64_t clampedValueTotal() const;

private:
    using Lock = std::lock_guard<std::mutex>;

    // Under the lock.
    void journal(const char* name);
    void upsertDisplayLocked(const DisplaySighting& sighting);
    std::vector<DayTotal> dayTotalsLocked(const DayRange* range) const;
    std::vector<HourBucket> hoursLocked(const DayKey& day) const;
    Records recordsLocked() const;

    mutable std::mutex mutex_;
    std::unordered_map<HourBucket::Key, HourBucket> bucketRows_;
    std::map<Instant, KeyHour> keyRows_;
    std::map<DayKey, DisplayHeat> heatRows_;
    std::map<DayKey, double> dayStatRows_;
    std::map<DisplayKey, DisplayRecord> displayRows_;
    DayKey tracking_;
    const std::optional<Calendar> calendar_;
    std::map<MonthKey, ChallengeResult> challengeRows_;
    std::optional<DayKey> challengesSince_;
    std::map<QString, BadgeResult> badgeRows_;
    std::optional<DayKey> badgesSince_;
    QStringList reads_;
    std::vector<Applied> applied_;
    int64_t clampedValueTotal_ = 0;
};

} // namespace stridelog
