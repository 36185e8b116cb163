#pragma once
// The activity store: one per process, created once at launch, owning the
// SQLite connection, the single-instance lock and the file locations for the
// life of the process.
//
// Threads: the store is an actor living on its own thread
// "com.orvoworks.stridelog.store". Creation (lock, opening, quick check,
// repair) runs on the creating thread before that thread exists; afterwards
// every call runs there one at a time and resumes the caller on its own
// thread. Only queuedFlushes() and the two locations may be read from any
// thread. The connection is never touched from another thread.
#include "ActivityModel/Catalogs/BadgeResult.h"
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayScale.h"
#include "ActivityModel/Totals/StoreDelta.h"
#include "ActivityModel/Totals/StoreHealth.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerStore/SalvageLoss.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/StoreError.h"
#include "OdometerStore/StoreOpener.h"
#include "AppGroup/Naming/StoreNaming.h"
#include "OdometerStore/StoreReading.h"
#include "OdometerStore/StoreSchema.h"
#include "OdometerStore/StoreWriting.h"
#include "Platform/Async.h"
#include "Platform/Calendar.h"
#include "Platform/Duration.h"

#include <QHash>
#include <QUuid>

#include <functional>
#include <memory>
#include <set>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace stridelog {

class FileSystem;
class SingleInstanceLock;

// Test seams run by apply: beforeWrite before the transaction starts,
// beforeCommit just before the commit. A throw fails the write like a failing
// statement. Absent in the shipped configuration.
struct StoreTestHooks {
    std::function<void()> beforeWrite;
    std::function<void()> beforeCommit;
};

class OdometerStore final : public async::Actor,
                            public StoreWriting,
                            public StoreReading,
                            public BadgeResultStoring,
                            public ChallengeResultStoring {
public:
    // What an operation needs besides an open store.
    struct Needs {
        bool writable = false;
        int64_t schemaVersion = 0;
    };

    struct Configuration {
        QString directory; // the data folder
        StoreNaming naming;
        std::shared_ptr<FileSystem> fileSystem;
        std::shared_ptr<const TimeSource> time;
        Calendar calendar;
        QString appVersion;
        int targetSchemaVersion = StoreSchema::currentVersion; // clamped to 1 ... 3
        // Opening looks at the header and schema only, and every page is
        // checked by checkWholeFile() once counting runs: a launch then
        // costs the same whatever the file's size.
        bool checksPagesLater = false;
        // While counting in memory because the file could not be used: how
        // often the store tries the file again by itself, input or not.
        Duration fileRetryInterval = Duration::seconds(60);
    };

    // Creates the data folder, takes the single-instance lock and opens the
    // database (repairing or falling back as needed: opening never fails).
    // Throws StoreError(anotherInstance) when another process holds the lock,
    // before any database file is opened or changed.
    static std::unique_ptr<OdometerStore> create(Configuration configuration);
    // The same, with the folder, the lock and the opening (the check of
    // every page and any repair) on a thread of its own, so that the calling
    // thread's events go on meanwhile; the store is made on the calling
    // thread once the file is open. Resumes on the calling thread; throws as
    // create() does.
    static QCoro::Task<std::unique_ptr<OdometerStore>> createAside(Configuration configuration);
    ~OdometerStore() override;

    // Any thread.
    QString databaseURL() const;
    QString backupsURL() const;
    const StoreNaming& naming() const { return naming_; }
    // Blocking flushes under way.
    int queuedFlushes() const;

    // Awaitable from any thread with an event loop.
    QCoro::Task<StoreHealth> health();
    // Reads every page of the file and compares every index with its table
    // ("PRAGMA integrity_check", about 30 ms for two years of history) on
    // the store's thread. A file found damaged is set aside and restored or salvaged as
    // at opening, and its notice joins the health; true then. Damage found
    // when the file cannot be set aside leaves the store counting in memory.
    QCoro::Task<bool> checkWholeFile();
    QCoro::Task<QUuid> installID();
    QCoro::Task<int64_t> schemaVersion();
    QCoro::Task<void> setCalendar(Calendar calendar);
    // Checkpoints, closes the connection and releases the lock; every later
    // operation fails with StoreError(closed). Never throws. The application
    // does not call it at quit: the process ends with the connection open.
    QCoro::Task<void> close();
    QCoro::Task<void> apply(StoreDelta delta, ApplyReason reason) override;
    std::optional<std::map<DayKey, DisplayHeat>> takeReturnedFileGrids() override;
    // Writes the dated backup named for the day before `day`.
    QCoro::Task<void> writeDailyBackup(DayKey day);

    // Reads. Each fails with StoreError(closed) after close(), with
    // StoreError(sqlite) when the database fails (logged under the read's
    // name), and never because of one unreadable row: such a row is logged
    // and left out or given a fallback.
    QCoro::Task<std::vector<HourBucket>> hours(DayKey day) override;
    QCoro::Task<std::vector<KeyHour>> keyHours(DayKey day) override;
    QCoro::Task<std::vector<DayTotal>> days(DayRange range) override;
    QCoro::Task<LifetimeTotals> lifetime() override;
    // Reads the lifetime's figures now, on the store's thread, without
    // waiting: the next lifetime() takes them when nothing has changed the
    // database since (this connection's writes, another connection's, the
    // schema), else reads again. For a lifetime() that is sure to follow
    // soon (the engine's as counting starts), while the store is otherwise
    // idle. Failures are dropped: that lifetime() reads and reports them.
    void readLifetimeAhead();
    QCoro::Task<Records> records() override;
    QCoro::Task<std::optional<HeatGrid>> heat(DayKey day, DisplayKey display, HeatLayer layer) override;
    QCoro::Task<std::optional<HeatGrid>> heat(DayRange days, DisplayKey display, HeatLayer layer) override;
    QCoro::Task<HeatReading> heatReading(DayKey day, DisplayKey display, HeatLayer layer) override;
    QCoro::Task<HeatReading> heatReading(DayRange days, DisplayKey display, HeatLayer layer) override;
    QCoro::Task<std::vector<DisplayRecord>> displays(DayKey seenSince) override;
    // The stored day, else today (not written back).
    QCoro::Task<DayKey> trackingSince() override;
    QCoro::Task<std::vector<DayStat>> dayStats(DayRange range) override;
    QCoro::Task<std::vector<DisplayDay>> displayDays(DayRange range) override;

    // Badge and challenge results. Reads need schema 3 (badges) or 2
    // (challenges), else StoreError(schemaTooOld); writes also a writable
    // store, else StoreError(readOnly). A saved badge never changes; a month's
    // level never drops and its reached days, once stored, stay.
    QCoro::Task<std::vector<BadgeResult>> badgeResults() override;
    QCoro::Task<void> saveBadgeResults(std::vector<BadgeResult> results) override;
    QCoro::Task<bool> saveBadgeResultsJudgedInMemory(std::vector<BadgeResult> results) override;
    QCoro::Task<void> markBadgesSeen(QStringList ids) override;
    QCoro::Task<std::optional<DayKey>> badgesSince() override;
    QCoro::Task<DayKey> markBadgesSince(DayKey day) override;
    QCoro::Task<std::vector<ChallengeResult>> challengeResults() override;
    QCoro::Task<void> saveChallengeResult(ChallengeResult result) override;
    QCoro::Task<bool> saveChallengeResultJudgedInMemory(ChallengeResult result) override;
    QCoro::Task<std::optional<DayKey>> challengesSince() override;
    QCoro::Task<DayKey> markChallengesSince(DayKey day) override;

    // Maintenance, in answer to the user.
    // Deletes every count and result, restarts tracking on `today` with a new
    // install id, keeps the displays (first and last seen = today), compacts
    // the file and removes every backup and quarantined copy. Needs a
    // writable store.
    QCoro::Task<void> eraseEverything(DayKey today);
    // Deletes the key hours and what key presses earned (keys challenges and
    // badges), compacts, removes the backups and writes a fresh one for today
    // (not on the in-memory fallback). Needs a writable store.
    QCoro::Task<void> deleteKeyboardCounts();
    // Sets a display's manual diagonal, or clears it (back to the detected
    // source). A diagonal must be finite and above 0, else
    // StoreError(invalidDiagonal). Needs a writable store.
    QCoro::Task<void> setManualDiagonal(std::optional<double> diagonalMM, DisplayKey display);
    // Writes every hourly count as CSV to the file at `path` (replacing a
    // regular file there); also on a read-only store.
    QCoro::Task<void> exportCSV(QString path);
    QCoro::Task<void> clearCorruptionNotice();
    // Rows the repair's salvage left out because their day or month did not
    // read (0 without such a repair); cleared with the notice.
    QCoro::Task<int64_t> salvageLeftOut();
    // What the parts of the damaged file (or its write-ahead log) that did
    // not read cost: counts known to be missing, counts that may be missing,
    // or nothing; cleared with the notice.
    QCoro::Task<SalvageLoss> salvageLoss();
    // Whether the salvage told is that of a damaged write-ahead log (the
    // log of the last writes) rather than of the database file; cleared
    // with the notice.
    QCoro::Task<bool> salvagedLog();

    // The quit flush: applies with reason quit on the store's thread and blocks
    // the calling thread for at most `timeout`. True when the apply
    // finished successfully in time; a late apply still completes. Must not be
    // called on the store's thread.
    bool applyAndWait(StoreDelta delta, Duration timeout);

    // What the store holds only in memory: the counts made while it could
    // not write its file, all lost when the process ends as it is.
    struct MemoryHold {
        bool inMemory = false;
        Totals counts; // zero unless inMemory
        StoreHealth health; // why, when it is so
    };
    // Asked on the store's thread after every call queued before it, from
    // another thread, which waits at most `timeout`: absent without an
    // answer in time. With `tryFileFirst` (the quit's last question) a store
    // counting in memory because its file could not be used tries the file
    // once more first, as a quit write does, whether or not a write came:
    // the counts it holds go into the file when it can be used now.
    std::optional<MemoryHold> memoryHoldAndWait(Duration timeout, bool tryFileFirst = false);

    // Test seams.
    QCoro::Task<void> setHooks(StoreTestHooks hooks);
    QCoro::Task<int64_t> clampedValueTotal();
    QCoro::Task<QHash<DisplayKey, ScaleSource>> latestDetectedSources();

private:
    // The folder made and the lock taken, before any file is opened.
    struct Prepared {
        Configuration configuration;
        std::unique_ptr<SingleInstanceLock> lock;
        int target = 0;
        Instant now;
    };
    static Prepared prepare(Configuration configuration);
    // The opening of a prepared store; any thread, never throws.
    static StoreOpener::Opened openPrepared(const Prepared& prepared);
    static std::unique_ptr<OdometerStore> make(Prepared prepared, StoreOpener::Opened opened);
    OdometerStore(Configuration configuration, std::unique_ptr<SingleInstanceLock> lock, int targetSchemaVersion,
        Instant now, StoreOpener::Opened opened);

    // Runs work on the store's thread and resumes the caller on its own thread
    // with the result or the exception; perform() first fails a closed store.
    template <class Work>
    QCoro::Task<std::invoke_result_t<Work&>> onQueue(Work work);
    template <class Work>
    QCoro::Task<std::invoke_result_t<Work&>> perform(Work work);
    // The frame of every read, result and maintenance operation: a closed
    // store fails at once, then the operation's own refusals (not logged),
    // then the work inside logged() under the operation's name.
    struct NoRefusal {
        void operator()() const { }
    };
    // `refuse` may throw the operation's own refusal after the checks.
    template <class Work, class Refuse = NoRefusal>
    QCoro::Task<std::invoke_result_t<Work&>> operation(const char* name, Needs needs, Work work, Refuse refuse = {});
    // Runs the work; a failure is logged at error level under the name, and a
    // SQLiteError comes out as StoreError(sqlite), any other error unchanged.
    template <class Work>
    std::invoke_result_t<Work&> logged(const char* name, Work& work);
    void check(const Needs& needs) const;
    [[noreturn]] static void logAndRethrow(const char* name, std::exception_ptr error);

    // --- On the store's thread only.
    // `countedAgainstMemory`: the delta was handed over before its writer took
    // the grids the returned file held (see takeReturnedFileGrids()).
    void applyNow(const StoreDelta& delta, ApplyReason reason, bool countedAgainstMemory);
    void writeRows(const StoreDelta& delta, bool countedAgainstMemory);
    bool returnedFileGridsTaken() const;
    void upsertDisplay(const DisplaySighting& sighting);
    int64_t displayID(const DisplayKey& key, const DayKey& day);
    int64_t cachedDisplayID(QHash<DisplayKey, int64_t>& cache, const DisplayKey& key, const DayKey& day);
    void upsertHourBucket(const HourBucket& bucket, int64_t displayID);
    void upsertKeyHour(const KeyHour& keyHour);
    void backupIfDue(const StoreDelta& delta, ApplyReason reason);
    void writeDailyBackupNow(const DayKey& day);
    void reopenAfterCorruption();
    bool checkWholeFileNow();
    void closeNow();
    // While counting in memory because the file could not be used: opens the
    // file again (at most once a minute, and always at quit) and, when it is
    // usable, adds every count held in memory to it in one transaction and
    // goes on with the file. Never throws.
    // `onSchedule`: the store's own retry, due whatever the clock says.
    void writeMemoryToFileIfUsable(ApplyReason reason, bool onSchedule = false);
    // The store's own retry of the file while it counts in memory, every
    // fileRetryInterval_ until the file is usable (or the store closed).
    void scheduleFileRetry();
    // What the in-memory database holds (the counts a quit would lose).
    Totals memoryCounts();
    // After a write while the file cannot be used: one log line of what the
    // memory holds, at most every ten minutes.
    void logMemoryHold();
    // Adds the rows of db_ (the in-memory database) to `file`: counts add,
    // heat grids add cell by cell, longest sessions keep the larger, displays
    // are matched by key. Throws; the caller's transaction keeps it whole.
    void addMemoryRows(SQLiteConnection& file);
    // The file's heat grids of every day since the store began counting in
    // memory, as they were before the counts held in memory were added.
    std::map<DayKey, DisplayHeat> fileGridsSinceMemory(SQLiteConnection& file);
    // Adds the since-marks and badge seen marks of db_ (the in-memory
    // database) to `file` under the rules of every save: a since-mark is
    // written once, a stored badge only becomes seen. The badge and challenge
    // results themselves stay behind: they were judged against the memory's
    // history and since-marks alone, and the trackers judge them again
    // against the file's, which keeps an earlier earned or reached day.
    // Tables the schema `version` lacks are left out. Throws.
    void addMemoryResults(SQLiteConnection& file, int64_t version);
    static std::vector<std::vector<SQLiteValue>> rowsOf(SQLiteConnection& db, const QString& sql, int columns);

    // Reads and results (StoreReads.cpp, StoreResults.cpp).
    std::vector<DayTotal> dayTotals(const QString& whereClause, SQLiteValues values);
    // Every day's totals, from memory (StoreDayTotals.cpp): read with
    // dayTotals() over all days once per connection, then kept current by
    // each write. Throws as dayTotals() when they must be read and cannot be.
    const std::vector<DayTotal>& allDayTotals();
    // The totals of the days of `range` that have rows: from the held totals,
    // or, while they are not held and the range is short, read for the range
    // alone. Throws as dayTotals().
    std::vector<DayTotal> dayTotalsIn(const DayRange& range);
    // After a committed write: the days it touched are read again. Never throws.
    void refreshDayTotals(const StoreDelta& delta);
    // After anything that may have changed rows untracked: read all again on need.
    void forgetDayTotals();
    Records recordsNow();
    HeatReading heatDayNow(const DayKey& day, const DisplayKey& display, HeatLayer layer);
    HeatReading heatRangeNow(const DayRange& days, const DisplayKey& display, HeatLayer layer);
    // The grid of a heat_day row (cells, local_day), absent for NULL or a
    // blob that does not decode: that one is logged, counted in `unreadable`
    // and, once per blob, in the health.
    std::optional<HeatGrid> gridOfRow(Statement& row, const DisplayKey& display, HeatLayer layer, int64_t& unreadable);
    DayKey trackingSinceNow();
    std::optional<DayKey> sinceMark(const QString& key);
    DayKey markSince(const QString& key, const DayKey& day);
    void saveBadgeResultsNow(const std::vector<BadgeResult>& results);
    void saveChallengeResultNow(const ChallengeResult& result);
    // Maintenance (StoreMaintenance.cpp).
    void eraseEverythingNow(const DayKey& today);
    void deleteKeyboardCountsNow();
    // The rows an erase and a keyboard deletion remove, in `db` of schema
    // `version`; the caller holds the transaction.
    void eraseRows(SQLiteConnection& db, int64_t version, const DayKey& today, const QUuid& installID);
    static void deleteKeyRows(SQLiteConnection& db, int64_t version);
    void setManualDiagonalNow(std::optional<double> diagonalMM, const DisplayKey& display);
    // VACUUM and a truncating checkpoint after a large delete; logs, never throws.
    void compact(const char* label);

    // Values the schema's CHECK constraints would refuse are stored as 0;
    // negative, infinite and NaN values count as clamped (not 0 or -0).
    double storedMeasure(double value);
    int64_t storedCount(int64_t value);
    // A display dimension: rounded half away from zero, else as a measure.
    int64_t storedInteger(double value);

public:
    // Pure steps of the apply, exposed for tests.
    static bool hasRowsToWrite(const StoreDelta& delta);
    static std::optional<DayKey> latestDay(const StoreDelta& delta);
    static DayKey dayBefore(const DayKey& day);

private:
    const QString directory_;
    const StoreNaming naming_;
    std::shared_ptr<FileSystem> fileSystem_;
    std::shared_ptr<const TimeSource> time_;
    const QString appVersion_;
    const int targetSchemaVersion_;
    const Duration fileRetryInterval_;
    mutable std::mutex queuedFlushesMutex_;
    int queuedFlushes_ = 0;
    StoreHealth health_;
    // The heat grids found undecodable (day, display, layer), each counted once.
    std::set<QString> unreadableGrids_;
    QUuid installID_;
    int64_t schemaVersion_ = 0;
    std::unique_ptr<SQLiteConnection> db_;
    std::unique_ptr<SingleInstanceLock> lock_;
    Calendar calendar_;
    bool isClosed_ = false;
    bool hasReopenedAfterCorruption_ = false;
    bool fileUnavailable_ = false; // in memory only until the file can be used
    DayKey memorySince_; // the day the store began counting in memory
    // What the user removed while the file could not be used: the file gets
    // the same when it comes back, before the counts held in memory join it.
    struct MemoryChanges {
        std::optional<DayKey> erasedOn;
        bool keyCountsDeleted = false;
    } memoryChanges_;
    // What the file held when it came back (empty until then), added to grids
    // counted against the memory; and the copy a writer takes once.
    std::map<DayKey, DisplayHeat> returnedFileGrids_;
    mutable std::mutex returnedGridsMutex_;
    std::optional<std::map<DayKey, DisplayHeat>> untakenReturnedGrids_;
    bool returnedGridsTaken_ = false;
    std::optional<Instant> lastFileAttempt_;
    std::optional<Instant> lastMemoryHoldLog_;
    QHash<DisplayKey, ScaleSource> latestDetectedSource_;
    StoreTestHooks hooks_;
    int64_t clampedInApply_ = 0;
    int64_t clampedValueTotal_ = 0;
    // The figures of lifetime() without its start day, and what stamps the
    // database they were read from (readLifetimeAhead()).
    struct LifetimeFigures {
        Totals totals;
        int64_t daysTracked = 0;
    };
    struct DatabaseStamp {
        uint64_t serial = 0;
        int64_t changes = 0;
        int64_t dataVersion = 0;
        int64_t schemaVersion = 0;
        bool operator==(const DatabaseStamp&) const = default;
    };
    LifetimeFigures lifetimeFiguresNow();
    DatabaseStamp databaseStampNow();
    std::optional<std::pair<LifetimeFigures, DatabaseStamp>> lifetimeAhead_;
    // Ascending by day; valid while dayTotalsOf_ is db_'s serial (0: none).
    std::vector<DayTotal> dayTotals_;
    uint64_t dayTotalsOf_ = 0;
};

template <class Work>
QCoro::Task<std::invoke_result_t<Work&>> OdometerStore::onQueue(Work work)
{
    using T = std::invoke_result_t<Work&>;
    // Named, not a temporary inside the co_await: g++ 12 destroys temporaries
    // of a co_await full-expression twice.
    auto task = [work = std::move(work)]() mutable -> QCoro::Task<T> {
        if constexpr (std::is_void_v<T>) {
            work();
            co_return;
        } else {
            co_return work();
        }
    };
    if constexpr (std::is_void_v<T>)
        co_await async::call(*this, std::move(task));
    else
        co_return co_await async::call(*this, std::move(task));
}

template <class Work>
QCoro::Task<std::invoke_result_t<Work&>> OdometerStore::perform(Work work)
{
    auto checked = [this, work = std::move(work)]() mutable {
        if (isClosed_)
            throw StoreError(StoreError::Kind::closed);
        return work();
    };
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>)
        co_await onQueue(std::move(checked));
    else
        co_return co_await onQueue(std::move(checked));
}

template <class Work>
std::invoke_result_t<Work&> OdometerStore::logged(const char* name, Work& work)
{
    try {
        return work();
    } catch (...) {
        logAndRethrow(name, std::current_exception());
    }
}

template <class Work, class Refuse>
QCoro::Task<std::invoke_result_t<Work&>> OdometerStore::operation(
    const char* name, Needs needs, Work work, Refuse refuse)
{
    auto framed = [this, name, needs, work = std::move(work), refuse = std::move(refuse)]() mutable {
        if (isClosed_)
            throw StoreError(StoreError::Kind::closed);
        check(needs);
        refuse();
        return logged(name, work);
    };
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>)
        co_await onQueue(std::move(framed));
    else
        co_return co_await onQueue(std::move(framed));
}

} // namespace stridelog
