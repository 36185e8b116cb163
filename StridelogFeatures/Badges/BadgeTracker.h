#pragma once
// Keeps every badge's progress current: folds the stored history into a
// badge ledger, gathers heat-map facts from the stored grids, evaluates each
// live snapshot against them, stores each badge once it is earned and marks
// results seen when the user looks. The one writer of badge results, seen
// marks and the badges-since day.
//
// While the store counts in memory because its file cannot be used (the
// snapshots say so), what is earned is judged against the memory's history
// alone and saved only as long as the store stays in memory. When the file
// comes back, everything is judged again against the file's history: a badge
// the file already holds keeps its day, one earned meanwhile gets the day its
// figures crossed, neither is announced a second time.
//
// Threads: a QObject of the GUI thread, used only there. Store work runs as
// jobs on one chain, one at a time in the order queued, each a coroutine on
// the GUI thread that reaches the tracker through a QPointer and stops at its
// next step once the tracker is gone. Live snapshots are evaluated at once,
// outside the chain, and never touch the store. Observers hear of a property
// only when its value changes.
#include "ActivityModel/Catalogs/BadgeResult.h"
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "OdometerStore/StoreReading.h"
#include "Platform/JobChain.h"
#include "StridelogFeatures/Badges/BadgeEngine.h"
#include "StridelogFeatures/Challenges/ReloadReason.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace stridelog {

class SettingsStore;
// Forward declared: moc cannot read the clock header.
class TimeSource;

class BadgeTracker final : public QObject {
    Q_OBJECT
public:
    // The activity store through its three protocols (one object in the
    // application).
    struct Store {
        std::shared_ptr<StoreReading> reading;
        std::shared_ptr<BadgeResultStoring> badges;
        std::shared_ptr<ChallengeResultStoring> challenges;

        template <class T> static Store of(const std::shared_ptr<T>& store)
        {
            return Store { store, store, store };
        }
    };
    using EarnedCallback = std::function<void(const std::vector<BadgeProgress>&)>;

    // The smallest move of a badge's fraction that republishes progress.
    static constexpr double publishStep = 0.005;

    // Starts no work.
    BadgeTracker(Store store, std::shared_ptr<SettingsStore> settings, std::shared_ptr<const TimeSource> time,
        Calendar calendar, bool keyboardAvailable, QObject* parent = nullptr);
    ~BadgeTracker() override;

    // The latest published evaluation, in the engine's order.
    const std::vector<BadgeProgress>& progress() const { return progress_; }
    // The results as the tracker knows them, by id: the stored rows and the
    // badges earned since, saved or waiting to be saved.
    const std::vector<BadgeResult>& results() const { return results_; }
    const std::optional<DayKey>& badgesSince() const { return badgesSince_; }
    // The badges earned live (not retroactively) by the latest evaluation
    // that earned any.
    const std::vector<BadgeProgress>& newlyEarned() const { return newlyEarned_; }
    // A store call of a job failed since the last successful rebuild.
    bool storeFailed() const { return storeFailed_; }
    const Calendar& calendar() const { return calendar_; }
    // Starts no work by itself.
    void setCalendar(const Calendar& calendar);
    // Told on the GUI thread, during the evaluation, with each new
    // newlyEarned list.
    void setOnEarned(EarnedCallback callback) { onEarned_ = std::move(callback); }

    // Badges go on and off with the challenges ("challengesEnabled").
    bool isEnabled() const;
    // Keys are counted: available here and switched on.
    bool keyboardOn() const;
    // Results not seen yet whose badge shows, by earned day, then id.
    std::vector<BadgeResult> unseen() const;
    // The unseen results awarded from totals earned before badges counted.
    std::vector<BadgeResult> revealBatch() const;
    BadgeEngine::Counts counts() const;

    // Evaluates the snapshot at once (a snapshot of a new day queues a
    // rebuild instead). Never touches the store.
    void receive(const LiveSnapshot& snapshot);
    // Queues a rebuild for the reason; returns when the chain is empty.
    QCoro::Task<void> reload(ReloadReason reason);
    // Returns when no job is queued or running.
    QCoro::Task<void> settle();
    // The challenges page shows: a rebuild with heat facts.
    QCoro::Task<void> pageAppeared();
    // The badges tab shows: the unseen results become seen.
    QCoro::Task<void> badgesTabAppeared();

Q_SIGNALS:
    void progressChanged();
    void resultsChanged();
    void badgesSinceChanged();
    void newlyEarnedChanged();
    void storeFailedChanged();
    void calendarChanged();

private:
    using Job = JobChain<BadgeTracker>::Job;

    void enqueue(Job job);
    void clear();
    // `fileReturned`: queued once a snapshot said the store's file is in use
    // again after the store counted in memory; the reads come from the file.
    static QCoro::Task<void> rebuild(
        QPointer<BadgeTracker> self, bool refreshHeat, bool resetHeat, bool fileReturned = false);
    bool needsHeatFacts() const;
    static QCoro::Task<BadgeHeatFacts> loadHeatFacts(
        std::shared_ptr<StoreReading> store, DayKey today, DayKey trackingSince, Calendar calendar);
    // `snapshotDay`: the held snapshot's day when the caller has it.
    void evaluate(Instant at, bool force, std::optional<DayKey> snapshotDay = std::nullopt);
    static double todayHeatCover(const LiveSnapshot& snapshot);
    // Brings the held evaluation to today's figures in the held inputs,
    // deriving again only the entries whose metric's value moved; tells
    // whether any of them is new and whether the list is to be published.
    // False when no metric moved (nothing to do).
    bool followFigures(bool& anyNew, bool& publish);
    static bool hasChanged(const std::vector<BadgeProgress>& from, const std::vector<BadgeProgress>& to);
    // One position of hasChanged(): the earned mark or a publish step.
    static bool movedAStep(const BadgeProgress& from, const BadgeProgress& to);
    // Publishes the held evaluation: the whole list after a full
    // evaluation, else only the entries derived since the last publish.
    void publishEvaluated(bool whole);
    static std::vector<BadgeResult> merge(
        const std::vector<BadgeResult>& fresh, const std::vector<BadgeResult>& held);
    // Queues the save of the results, judged against the memory's history
    // when `judgedInMemory`.
    void queueSave(std::vector<BadgeResult> results, bool judgedInMemory);
    static QCoro::Task<void> save(
        QPointer<BadgeTracker> self, std::vector<BadgeResult> results, bool judgedInMemory);
    static QCoro::Task<void> markUnseenSeen(QPointer<BadgeTracker> self);

    void setProgress(std::vector<BadgeProgress> progress);
    void setResults(std::vector<BadgeResult> results);
    void setBadgesSince(std::optional<DayKey> day);
    void setNewlyEarned(std::vector<BadgeProgress> earned);
    void setStoreFailed(bool failed);

    Store store_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<const TimeSource> time_;
    bool keyboardAvailable_;
    // The two settings as the store last announced them.
    bool challengesEnabled_ = false;
    bool keyboardCounting_ = false;
    Calendar calendar_;
    EarnedCallback onEarned_;

    std::vector<BadgeProgress> progress_;
    std::vector<BadgeResult> results_;
    std::optional<DayKey> badgesSince_;
    std::vector<BadgeProgress> newlyEarned_;
    bool storeFailed_ = false;

    std::optional<BadgeLedger> ledger_;
    std::optional<DayKey> trackingSince_;
    BadgeHeatFacts heat_;
    std::optional<DayKey> cachedDay_;
    // Of the latest snapshot, what evaluation reads: its time, today's
    // totals and how much of a display today's movement covers (a whole
    // snapshot, heat grids and all, is not copied for them).
    struct Seen {
        Instant capturedAt;
        Totals today;
        double heatCover = 0;
        bool storeInMemory = false;
    };
    std::optional<Seen> snapshot_;
    // The inputs of the last evaluation, kept so that a snapshot of the same
    // day copies neither the ledger nor the results: only today's totals and
    // heat cover change in them. They stand while what they were made of
    // does (`Held`; `generation_` counts every new ledger and results list).
    struct Held {
        DayKey todayKey;
        DayKey trackingSince;
        std::optional<DayKey> badgesSince;
        bool keyboardOn = false;
        Calendar calendar;
        uint64_t generation = 0;
        friend bool operator==(const Held&, const Held&) = default;
    };
    std::optional<BadgeInputs> inputs_;
    std::optional<Held> inputsHeld_;
    uint64_t generation_ = 0;
    // needsHeatFacts() as last answered, for the results of that generation.
    mutable std::optional<std::pair<uint64_t, bool>> needsHeatFor_;
    // Each definition's stored result and crossing, looked up by id once for
    // the held inputs rather than on every snapshot.
    BadgeEngine::Lookup lookup_;
    // The latest evaluation of the held inputs, entry by entry as the lookup
    // lists them, and the metric values it took. While the inputs stand, a
    // snapshot derives again only the entries whose metric's value moved.
    // An evaluation that awards anything changes the results and so the
    // held inputs: between two full evaluations nothing in it is new, and
    // the published list has its ids and earned marks with every fraction
    // within a publish step.
    std::vector<BadgeProgress> evaluated_;
    BadgeEngine::MetricValues values_ {};
    // Entries of evaluated_ that may differ from the published list.
    std::vector<char> unpublished_;
    // Earned results whose save has not succeeded yet. They stay in results
    // across rebuilds (with their first day and value) and are saved again,
    // so a badge is neither lost nor announced a second time.
    std::vector<BadgeResult> unsaved_;
    // Ids with a save queued or running: a rebuild saves again only the
    // unsaved results no save is on its way for.
    QSet<QString> savesQueued_;
    // The held ledger and results may come from the store's memory: a
    // snapshot said the store counts in memory, and no rebuild queued after
    // the file came back has finished since.
    bool judgedInMemory_ = false;
    bool fileReturnQueued_ = false;
    // What the tracker held when the file came back, by id: earned again from
    // the file's history, such a badge is not announced again and keeps its
    // seen mark.
    std::map<QString, BadgeResult> earnedInMemory_;

    JobChain<BadgeTracker> chain_ { this };
};

} // namespace stridelog
