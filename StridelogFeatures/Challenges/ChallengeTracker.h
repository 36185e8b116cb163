#pragma once
// Keeps the current month's challenge evaluated and its result stored:
// gathers the month's stored days and the live total, evaluates them,
// stores the running month's result whenever its level rises (and the
// month's first result at any level), finalises past months once a load
// runs in a later month (and again at the next launch or activation),
// keeps the stored rows it mirrors, and answers which challenge
// notifications are due. The one writer of challenge results and the
// challenges-since day.
//
// Threads: a QObject of the GUI thread, used only there. Store work runs as
// jobs on one chain, one at a time in the order queued, each a coroutine on
// the GUI thread that reaches the tracker through a QPointer and ends once
// the tracker is gone. Live snapshots are evaluated at once, outside the
// chain, and never touch the store. Observers hear of a property only when
// its value changes.
//
// A failed store call ends its job, sets storeFailed and publishes nothing
// the job computed after it; the next evaluation queues a failed save again.
// A month's row belongs to the challenge first stored for it: while key
// counting is switched during a month, the other challenge's progress is
// shown live but never saved into that row, so its level is never credited
// to a challenge that did not reach it.
//
// While the store counts in memory because its file cannot be used (the
// snapshots say so), the month is judged against the memory's history and
// since-marks alone, and saved only as long as the store stays in memory.
// When the file comes back, the month is loaded and judged again from the
// file: its targets, level and reached days are those of the file's history.
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "OdometerStore/StoreReading.h"
#include "Platform/JobChain.h"
#include "StridelogFeatures/Challenges/ChallengeEngine.h"
#include "StridelogFeatures/Challenges/ChallengeHistory.h"
#include "StridelogFeatures/Challenges/ChallengeNotificationPolicy.h"
#include "StridelogFeatures/Challenges/ReloadReason.h"

#include <QObject>
#include <QHash>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace stridelog {

class SettingsStore;
// Forward declared: moc cannot read the clock header.
class TimeSource;

class ChallengeTracker final : public QObject {
    Q_OBJECT
public:
    // The activity store through the two protocols the tracker uses (one
    // object in the application).
    struct Store {
        std::shared_ptr<StoreReading> reading;
        std::shared_ptr<ChallengeResultStoring> challenges;

        template <class T> static Store of(const std::shared_ptr<T>& store) { return Store { store, store }; }
    };
    using EvaluatedCallback = std::function<void(const ChallengeProgress&)>;
    using ResultCallback = std::function<void(ChallengeLevel)>;

    // Starts no work.
    ChallengeTracker(Store store, std::shared_ptr<SettingsStore> settings, std::shared_ptr<const TimeSource> time,
        Calendar calendar, bool keyboardAvailable, QObject* parent = nullptr);
    ~ChallengeTracker() override;

    const std::optional<ChallengeProgress>& current() const { return current_; }
    // The month's day totals as last evaluated: stored days plus today's live
    // total, ascending.
    const std::vector<DayTotal>& monthDays() const { return monthDays_; }
    // The stored rows as the tracker mirrors them, ascending by month.
    const std::vector<ChallengeResult>& results() const { return results_; }
    const std::optional<DayKey>& challengesSince() const { return challengesSince_; }
    const std::optional<DayKey>& trackingSince() const { return trackingSince_; }
    bool storeFailed() const { return storeFailed_; }
    const Calendar& calendar() const { return calendar_; }
    // Takes effect at the next load or evaluation.
    void setCalendar(const Calendar& calendar);
    // Told on the GUI thread after an evaluation whose substance changed
    // (the passing of time within a day alone does not count).
    void setOnEvaluated(EvaluatedCallback callback) { onEvaluated_ = std::move(callback); }
    // Told with the month's level after a past month was finalised.
    void setOnResult(ResultCallback callback) { onResult_ = std::move(callback); }

    bool isEnabled() const;
    bool keyboardOn() const;
    // The later of challengesSince and trackingSince; nothing before a load.
    std::optional<DayKey> countingSince() const;
    // Built afresh on every call.
    ChallengeHistory history() const;

    // Evaluates the snapshot at once (the first snapshot of another day
    // queues a load instead). Never touches the store.
    void receive(const LiveSnapshot& snapshot);
    // Queues a month load for the reason; returns when the chain is empty.
    QCoro::Task<void> reload(ReloadReason reason);
    // Returns when no job is queued or running.
    QCoro::Task<void> settle();
    // Stores a finalised row for every month since challenges started that
    // has none; returns when the chain is empty.
    QCoro::Task<void> completeHistory();

    // What the notification policy says is due now; records nothing.
    std::vector<ChallengeNotification> dueNotifications(ChallengeNotificationAuthorization authorization) const;
    // Adds the notifications' identifiers to the delivered list.
    void markDelivered(const std::vector<ChallengeNotification>& notifications);

    // The store's rule for putting a row into a list of rows.
    static void upsert(const ChallengeResult& row, std::vector<ChallengeResult>& rows);
    // A fresh result joined with the stored row of its month.
    static ChallengeResult merge(const ChallengeResult& fresh, const ChallengeResult& stored);

Q_SIGNALS:
    void currentChanged();
    void monthDaysChanged();
    void resultsChanged();
    void challengesSinceChanged();
    void trackingSinceChanged();
    void storeFailedChanged();
    void calendarChanged();

private:
    using Job = JobChain<ChallengeTracker>::Job;

    void enqueue(Job job);
    void clearMonth();
    // `fileReturned`: queued once a snapshot said the store's file is in use
    // again after the store counted in memory; the reads come from the file.
    static QCoro::Task<void> loadMonth(
        QPointer<ChallengeTracker> self, ReloadReason reason, bool fileReturned = false);
    static QCoro::Task<ChallengeResult> finalise(QPointer<ChallengeTracker> self, Store store,
        ChallengeResult row, Instant now, DayKey tracking, DayKey since, Calendar calendar, bool judgedInMemory);
    // Saves the row; one judged against the memory's history is written only
    // while the store still counts in memory (false once the file is back).
    static QCoro::Task<bool> saveRow(Store store, ChallengeResult row, bool judgedInMemory);
    static QCoro::Task<void> saveCurrent(QPointer<ChallengeTracker> self);
    static QCoro::Task<void> fillMissingMonths(QPointer<ChallengeTracker> self);
    // `snapshotDay`: the held snapshot's day when the caller has it.
    void evaluate(Instant now, std::optional<DayKey> snapshotDay = std::nullopt);
    std::optional<ChallengeResult> storedResult(const MonthKey& month) const;
    // The same row in place: nothing copied.
    const ChallengeResult* storedRow(const MonthKey& month) const;
    // Whether `prepared_` is still what the loaded month, the held days,
    // since-days, stored row, settings and calendar give.
    bool preparedStands(const ChallengeResult* row) const;
    std::optional<PersonalGoal> personalGoal() const;

    void setCurrent(std::optional<ChallengeProgress> progress);
    // `monthDays` for an evaluation of `today` with the live total of
    // today, if any.
    void updateMonthDays(const DayKey& today, const std::optional<DayTotal>& live);
    void setMonthDays(std::vector<DayTotal> days);
    void setResults(std::vector<ChallengeResult> results);
    void setChallengesSince(std::optional<DayKey> day);
    void setTrackingSince(std::optional<DayKey> day);
    void setStoreFailed(bool failed);

    Store store_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<const TimeSource> time_;
    bool keyboardAvailable_;
    // The settings read on every snapshot, as the store last announced them.
    bool enabled_ = false;
    bool keyboardCounting_ = false;
    std::optional<PersonalGoal> personalGoal_;
    Calendar calendar_;
    EvaluatedCallback onEvaluated_;
    ResultCallback onResult_;

    std::optional<ChallengeProgress> current_;
    std::vector<DayTotal> monthDays_;
    std::vector<ChallengeResult> results_;
    std::optional<DayKey> challengesSince_;
    std::optional<DayKey> trackingSince_;
    bool storeFailed_ = false;

    std::vector<DayTotal> storedDays_;
    // Counts every new `storedDays_`.
    uint64_t storedDaysGeneration_ = 0;
    // What `monthDays_` was last built from: the stored days (their
    // generation), the month, today and whether today has an entry, at
    // `todayIndex`. While these stand, a snapshot only changes today's entry,
    // which is then updated in place instead of the list being built and
    // sorted again.
    struct MonthDaysShape {
        uint64_t storedDaysGeneration = 0;
        MonthKey month;
        DayKey today;
        bool hasToday = false;
        size_t todayIndex = 0;
        friend bool operator==(const MonthDaysShape&, const MonthDaysShape&) = default;
    };
    std::optional<MonthDaysShape> monthDaysShape_;
    std::optional<MonthKey> loadedMonth_;
    // The loaded month as the engine takes it apart from today's total and
    // the instant, and what it was made of: while these stand, a snapshot
    // evaluates only what today's figures and the time move.
    struct PreparedFrom {
        uint64_t storedDaysGeneration = 0;
        MonthKey month;
        DayKey trackingSince;
        DayKey challengesSince;
        bool keyboardOn = false;
        std::optional<ChallengeResult> row;
        std::optional<PersonalGoal> personalGoal;
        Calendar calendar;
    };
    std::optional<ChallengeMonth> prepared_;
    std::optional<PreparedFrom> preparedFrom_;
    // Counts every new `prepared_`.
    uint64_t preparedGeneration_ = 0;
    // The latest evaluation, its storage kept from one snapshot to the next,
    // and what it read besides the prepared month: today and today's live
    // totals. A snapshot whose totals give the same figures in the
    // challenge's metric moves only the pace.
    ChallengeProgress evaluated_;
    struct EvaluatedFrom {
        uint64_t preparedGeneration = 0;
        DayKey today;
        std::optional<Totals> live;
    };
    std::optional<EvaluatedFrom> evaluatedFrom_;
    std::optional<DayKey> cachedDay_;
    // Of the latest snapshot, what evaluation reads: its time and today's
    // totals (a whole snapshot, heat grids and all, is not copied for them).
    struct Seen {
        Instant capturedAt;
        Totals today;
        bool storeInMemory = false;
    };
    std::optional<Seen> snapshot_;
    std::optional<ChallengeProgress> lastSubstance_;
    std::optional<MonthKey> pendingRecheck_;
    // The held rows and days may come from the store's memory: a snapshot
    // said the store counts in memory, and no load queued after the file
    // came back has finished since.
    bool judgedInMemory_ = false;
    bool fileReturnQueued_ = false;
    // Months finalised against the memory, with the level told: finalised
    // again from the returned file at that level, a month is not told twice.
    QHash<QString, ChallengeLevel> closedInMemory_;

    JobChain<ChallengeTracker> chain_ { this };
};

} // namespace stridelog
