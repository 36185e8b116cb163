#include "OdometerStore/OdometerStore.h"

#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "ActivityModel/Coding/StoredValue.h"
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/SingleInstanceLock.h"
#include "Platform/Log.h"
#include "OdometerStore/StoreOpener.h"
#include "OdometerStore/StoreRecovery.h"
#include "Platform/TimeZone.h"
#include "OdometerStore/StoreSchema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>

#include <algorithm>
#include <cmath>
#include <limits>

namespace stridelog {

namespace {

const QString kUpsertHourBucket = QStringLiteral(
    "INSERT INTO hour_bucket (hour_start, display_id, device, utc_offset, local_day, local_hour,\n"
    "                         distance_m, clicks_left, clicks_right, clicks_other, scroll_m, scroll_sessions)\n"
    "VALUES (?,?,0,?,?,?,?,?,?,?,?,?)\n"
    "ON CONFLICT (hour_start, display_id, device) DO UPDATE SET\n"
    "    distance_m = distance_m + excluded.distance_m,\n"
    "    clicks_left = clicks_left + excluded.clicks_left,\n"
    "    clicks_right = clicks_right + excluded.clicks_right,\n"
    "    clicks_other = clicks_other + excluded.clicks_other,\n"
    "    scroll_m = scroll_m + excluded.scroll_m,\n"
    "    scroll_sessions = scroll_sessions + excluded.scroll_sessions");

const QString kUpsertKeyHour = QStringLiteral(
    "INSERT INTO key_hour (hour_start, utc_offset, local_day, local_hour, key_presses) VALUES (?,?,?,?,?)\n"
    "ON CONFLICT (hour_start) DO UPDATE SET key_presses = key_presses + excluded.key_presses");

const QString kUpsertHeatDay = QStringLiteral(
    "INSERT INTO heat_day (local_day, display_id, layer, cells) VALUES (?,?,?,?)\n"
    "ON CONFLICT (local_day, display_id, layer) DO UPDATE SET cells = excluded.cells");

const QString kUpsertDayStat = QStringLiteral(
    "INSERT INTO day_stat (local_day, longest_scroll_session_m) VALUES (?,?)\n"
    "ON CONFLICT (local_day) DO UPDATE SET longest_scroll_session_m = MAX(longest_scroll_session_m, "
    "excluded.longest_scroll_session_m)");

const QString kUpsertDisplay = QStringLiteral(
    "INSERT INTO display (key, name, point_width, point_height, pixel_width, pixel_height,\n"
    "                     reported_width_mm, reported_height_mm, scale_source, manual_diagonal_mm, first_seen, "
    "last_seen)\n"
    "VALUES (?,?,?,?,?,?,?,?,?,NULL,?,?)\n"
    "ON CONFLICT (key) DO UPDATE SET\n"
    "    name = excluded.name,\n"
    "    point_width = excluded.point_width,  point_height = excluded.point_height,\n"
    "    pixel_width = excluded.pixel_width,  pixel_height = excluded.pixel_height,\n"
    "    reported_width_mm = excluded.reported_width_mm, reported_height_mm = excluded.reported_height_mm,\n"
    "    scale_source = CASE WHEN display.manual_diagonal_mm IS NULL THEN excluded.scale_source ELSE 'manual' END,\n"
    "    last_seen = excluded.last_seen");

const QString kSelectDisplayID = QStringLiteral("SELECT id FROM display WHERE key = ?1");

const HeatGrid* gridIn(
    const std::map<DayKey, DisplayHeat>& grids, const DayKey& day, const DisplayKey& display, HeatLayer layer)
{
    const auto days = grids.find(day);
    if (days == grids.end())
        return nullptr;
    const auto displays = days->second.find(display);
    if (displays == days->second.end())
        return nullptr;
    const auto found = displays->second.find(layer);
    return found == displays->second.end() ? nullptr : &found->second;
}

HeatGrid sum(const HeatGrid& a, const HeatGrid& b)
{
    HeatGrid result = a;
    result.merge(b);
    return result;
}

// The SQLite error inside an exception, if that is what it is.
std::optional<SQLiteError> sqliteErrorOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SQLiteError& sqlite) {
        return sqlite;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and lifecycle

OdometerStore::Prepared OdometerStore::prepare(Configuration configuration)
{
    if (!configuration.fileSystem)
        configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    if (!configuration.time)
        configuration.time = std::make_shared<SystemTime>();
    try {
        configuration.fileSystem->createDirectory(configuration.directory);
    } catch (const std::exception&) {
        // The lock and the opener meet the missing folder in their own way.
    }
    makePrivateDirectory(configuration.directory);

    std::unique_ptr<SingleInstanceLock> lock;
    try {
        lock = std::make_unique<SingleInstanceLock>(
            joinPath(configuration.directory, configuration.naming.lockFileName()));
    } catch (const SingleInstanceLock::Failure& failure) {
        if (failure.kind() == SingleInstanceLock::Failure::Kind::heldElsewhere)
            throw StoreError(StoreError::Kind::anotherInstance);
        qCCritical(log::store, "single-instance lock unavailable (errno %d): opening unguarded",
            int(failure.errorNumber()));
    }

    const int target = std::clamp(configuration.targetSchemaVersion, 1, StoreSchema::currentVersion);
    const Instant now = configuration.time->now();
    return Prepared { std::move(configuration), std::move(lock), target, now };
}

StoreOpener::Opened OdometerStore::openPrepared(const Prepared& prepared)
{
    const Configuration& configuration = prepared.configuration;
    const StoreOpener::Depth depth
        = configuration.checksPagesLater ? StoreOpener::Depth::header : StoreOpener::Depth::whole;
    return StoreOpener(configuration.directory, configuration.naming, *configuration.fileSystem, prepared.now,
        DayKey(prepared.now, configuration.calendar), configuration.appVersion, prepared.target)
        .open(depth);
}

std::unique_ptr<OdometerStore> OdometerStore::make(Prepared prepared, StoreOpener::Opened opened)
{
    std::unique_ptr<OdometerStore> store(new OdometerStore(std::move(prepared.configuration), std::move(prepared.lock),
        prepared.target, prepared.now, std::move(opened)));
    // Only once the object is whole: the retry runs on the store's thread.
    store->post([raw = store.get()] { raw->scheduleFileRetry(); });
    return store;
}

std::unique_ptr<OdometerStore> OdometerStore::create(Configuration configuration)
{
    Prepared prepared = prepare(std::move(configuration));
    StoreOpener::Opened opened = openPrepared(prepared);
    return make(std::move(prepared), std::move(opened));
}

QCoro::Task<std::unique_ptr<OdometerStore>> OdometerStore::createAside(Configuration configuration)
{
    // Held by its home, not its anchor: a quit during the opening ends the
    // caller's thread, whose anchor then goes, and the opening must not
    // post to it afterwards.
    const async::ThreadReturn home = async::currentThreadReturn();
    // The folder, the lock and the opening (which reads the whole file: tens
    // of milliseconds for years of history, more for a repair) on a thread
    // of their own, so that the caller's events (a quit among them) are not
    // held up meanwhile. That thread lives as long as the process, so a quit
    // during the opening never leaves this coroutine waiting on a thread
    // that has gone. The store itself is made on the caller's thread.
    co_await async::resumeOn(async::lastingThreadAnchor());
    std::shared_ptr<Prepared> prepared;
    std::exception_ptr failure;
    try {
        prepared = std::make_shared<Prepared>(prepare(std::move(configuration)));
    } catch (...) {
        failure = std::current_exception();
    }
    std::shared_ptr<StoreOpener::Opened> opened;
    if (prepared)
        opened = std::make_shared<StoreOpener::Opened>(openPrepared(*prepared));
    co_await async::resumeAt(home);
    if (failure)
        std::rethrow_exception(failure);
    co_return make(std::move(*prepared), std::move(*opened));
}

OdometerStore::OdometerStore(Configuration configuration, std::unique_ptr<SingleInstanceLock> lock, int target,
    Instant now, StoreOpener::Opened opened)
    : async::Actor(QStringLiteral("com.orvoworks.stridelog.store"))
    , directory_(std::move(configuration.directory))
    , naming_(std::move(configuration.naming))
    , fileSystem_(std::move(configuration.fileSystem))
    , time_(std::move(configuration.time))
    , appVersion_(std::move(configuration.appVersion))
    , targetSchemaVersion_(target)
    , fileRetryInterval_(configuration.fileRetryInterval)
    , lock_(std::move(lock))
    , calendar_(std::move(configuration.calendar))
{
    db_ = std::move(opened.db);
    health_ = opened.health;
    installID_ = opened.installID;
    schemaVersion_ = opened.schemaVersion;
    fileUnavailable_ = opened.fileUnavailable;
    memorySince_ = DayKey(now, calendar_);
    if (fileUnavailable_)
        lastFileAttempt_ = now;
    // Every day's totals are read when a read first needs them, not here:
    // with years of history that scan would hold up the start of counting.
}

OdometerStore::~OdometerStore()
{
    // Stop the thread before the connection and the lock go away; the
    // connection closes itself and the lock is released as they are destroyed.
    stop();
}

QString OdometerStore::databaseURL() const { return joinPath(directory_, naming_.databaseFileName()); }
QString OdometerStore::backupsURL() const { return joinPath(directory_, StoreNaming::backupsFolder()) + u'/'; }

int OdometerStore::queuedFlushes() const
{
    std::lock_guard guard(queuedFlushesMutex_);
    return queuedFlushes_;
}

QCoro::Task<StoreHealth> OdometerStore::health()
{
    co_return co_await onQueue([this] { return health_; });
}

QCoro::Task<QUuid> OdometerStore::installID()
{
    co_return co_await onQueue([this] { return installID_; });
}

QCoro::Task<int64_t> OdometerStore::schemaVersion()
{
    co_return co_await onQueue([this] { return schemaVersion_; });
}

QCoro::Task<void> OdometerStore::setCalendar(Calendar calendar)
{
    auto work = [this, calendar = std::move(calendar)] { calendar_ = calendar; };
    co_await onQueue(std::move(work));
}

QCoro::Task<void> OdometerStore::close()
{
    co_await onQueue([this] { closeNow(); });
}

QCoro::Task<void> OdometerStore::apply(StoreDelta delta, ApplyReason reason)
{
    // Decided on the writer's thread, where it took (or not yet) the grids
    // of the returned file, not when the store's thread gets to the delta.
    const bool countedAgainstMemory = !returnedFileGridsTaken();
    auto work = [this, delta = std::move(delta), reason, countedAgainstMemory] {
        applyNow(delta, reason, countedAgainstMemory);
    };
    co_await onQueue(std::move(work));
}

std::optional<std::map<DayKey, DisplayHeat>> OdometerStore::takeReturnedFileGrids()
{
    std::lock_guard guard(returnedGridsMutex_);
    if (!untakenReturnedGrids_)
        return std::nullopt;
    returnedGridsTaken_ = true;
    std::optional<std::map<DayKey, DisplayHeat>> grids = std::move(untakenReturnedGrids_);
    untakenReturnedGrids_.reset();
    return grids;
}

bool OdometerStore::returnedFileGridsTaken() const
{
    std::lock_guard guard(returnedGridsMutex_);
    return returnedGridsTaken_;
}

QCoro::Task<void> OdometerStore::writeDailyBackup(DayKey day)
{
    auto work = [this, day = std::move(day)] { writeDailyBackupNow(day); };
    co_await perform(std::move(work));
}

QCoro::Task<void> OdometerStore::setHooks(StoreTestHooks hooks)
{
    auto work = [this, hooks = std::move(hooks)] { hooks_ = hooks; };
    co_await onQueue(std::move(work));
}

QCoro::Task<int64_t> OdometerStore::clampedValueTotal()
{
    co_return co_await onQueue([this] { return clampedValueTotal_; });
}

QCoro::Task<QHash<DisplayKey, ScaleSource>> OdometerStore::latestDetectedSources()
{
    co_return co_await onQueue([this] { return latestDetectedSource_; });
}

bool OdometerStore::applyAndWait(StoreDelta delta, Duration timeout)
{
    if (isCurrent() || !executor())
        return false;
    struct Shared {
        QSemaphore finished;
        std::mutex mutex;
        bool done = false;
    };
    auto shared = std::make_shared<Shared>();
    const bool countedAgainstMemory = !returnedFileGridsTaken();
    {
        std::lock_guard guard(queuedFlushesMutex_);
        ++queuedFlushes_;
    }
    QMetaObject::invokeMethod(
        executor(),
        [this, shared, delta = std::move(delta), countedAgainstMemory] {
            try {
                applyNow(delta, ApplyReason::quit, countedAgainstMemory);
                std::lock_guard guard(shared->mutex);
                shared->done = true;
            } catch (...) {
                // The caller only learns whether the write made it in time.
            }
            {
                std::lock_guard guard(queuedFlushesMutex_);
                --queuedFlushes_;
            }
            shared->finished.release();
        },
        Qt::QueuedConnection);
    if (!shared->finished.tryAcquire(1, std::chrono::nanoseconds(timeout.waitNanoseconds())))
        return false;
    std::lock_guard guard(shared->mutex);
    return shared->done;
}

std::optional<OdometerStore::MemoryHold> OdometerStore::memoryHoldAndWait(Duration timeout, bool tryFileFirst)
{
    if (isCurrent() || !executor())
        return std::nullopt;
    struct Shared {
        QSemaphore finished;
        std::mutex mutex;
        std::optional<MemoryHold> hold;
    };
    auto shared = std::make_shared<Shared>();
    QMetaObject::invokeMethod(
        executor(),
        [this, shared, tryFileFirst] {
            if (tryFileFirst && !isClosed_)
                writeMemoryToFileIfUsable(ApplyReason::quit);
            MemoryHold hold;
            hold.inMemory = !isClosed_ && health_.inMemory;
            hold.health = health_;
            if (hold.inMemory)
                hold.counts = memoryCounts();
            std::lock_guard guard(shared->mutex);
            shared->hold = hold;
            shared->finished.release();
        },
        Qt::QueuedConnection);
    if (!shared->finished.tryAcquire(1, std::chrono::nanoseconds(timeout.waitNanoseconds())))
        return std::nullopt;
    std::lock_guard guard(shared->mutex);
    return shared->hold;
}

Totals OdometerStore::memoryCounts()
{
    assertCurrent(__func__);
    try {
        const auto sums = db_->queryFirst(
            QStringLiteral("SELECT total(distance_m), total(clicks_left), total(clicks_right), "
                           "total(clicks_other), total(scroll_m), total(scroll_sessions) FROM hour_bucket"),
            {}, [](Statement& row) {
                return Totals(row.real(0), ClickTotals { int64_t(row.real(1)), int64_t(row.real(2)), int64_t(row.real(3)) },
                    row.real(4), int64_t(row.real(5)), 0);
            });
        const auto keys = db_->scalarInt64(QStringLiteral("SELECT total(key_presses) FROM key_hour"));
        Totals counts = sums.value_or(Totals());
        counts.keyPresses = keys.value_or(0);
        return counts;
    } catch (const std::exception&) {
        return Totals(); // the memory always reads; counted as empty if not
    }
}

void OdometerStore::closeNow()
{
    assertCurrent(__func__);
    if (isClosed_)
        return;
    if (!db_->isReadOnly()) {
        try {
            db_->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (const SQLiteError&) {
            // Nothing is lost: the log keeps what the checkpoint could not move.
        }
    }
    db_->close();
    if (lock_) {
        lock_->release();
        lock_.reset();
    }
    isClosed_ = true;
}

QCoro::Task<bool> OdometerStore::checkWholeFile()
{
    co_return co_await onQueue([this] { return checkWholeFileNow(); });
}

bool OdometerStore::checkWholeFileNow()
{
    assertCurrent(__func__);
    if (isClosed_ || health_.inMemory || health_.readOnlyNewerSchema || db_->isReadOnly())
        return false;
    QElapsedTimer timer;
    timer.start();
    const StoreOpener::FileCheck check = StoreOpener::checkWhole(*db_, naming_.databaseFileName());
    qCInfo(log::store, "checked every page of %s in %lld ms", qUtf8Printable(naming_.databaseFileName()),
        static_cast<long long>(timer.elapsed()));
    if (check.state != StoreOpener::FileCheck::State::damaged)
        return false;
    // What this session wrote is in the file: closing it moves the log's
    // pages in, so that setting it aside keeps them and a salvage can read them.
    db_->close();
    forgetDayTotals();
    const Instant now = time_->now();
    std::optional<StoreOpener::Opened> opened
        = StoreOpener(directory_, naming_, *fileSystem_, now, DayKey(now, calendar_), appVersion_, targetSchemaVersion_)
              .repairAndOpen();
    if (!opened) {
        qCCritical(log::store, "%s is damaged and could not be set aside: counting in memory",
            qUtf8Printable(naming_.databaseFileName()));
        StoreOpener::Opened memory = StoreOpener::makeInMemory(DayKey(now, calendar_), appVersion_, targetSchemaVersion_);
        db_ = std::move(memory.db);
        schemaVersion_ = memory.schemaVersion;
        health_.inMemory = true;
        memorySince_ = DayKey(now, calendar_);
        return true;
    }
    db_ = std::move(opened->db);
    installID_ = opened->installID;
    schemaVersion_ = opened->schemaVersion;
    health_.corruptionNotice = opened->health.corruptionNotice;
    return true;
}

void OdometerStore::reopenAfterCorruption()
{
    assertCurrent(__func__);
    if (hasReopenedAfterCorruption_ || health_.inMemory)
        return;
    hasReopenedAfterCorruption_ = true;
    const QString path = db_->path();
    db_->close();
    try {
        auto reopened = std::make_unique<SQLiteConnection>(path, false, false);
        StoreOpener::configure(*reopened);
        db_ = std::move(reopened);
    } catch (const std::exception&) {
        StoreOpener::Opened opened
            = StoreOpener::makeInMemory(DayKey(time_->now(), calendar_), appVersion_, targetSchemaVersion_);
        db_ = std::move(opened.db);
        installID_ = opened.installID;
        schemaVersion_ = opened.schemaVersion;
        health_.inMemory = true;
    }
}

// ---------------------------------------------------------------------------
// Applying a delta

void OdometerStore::applyNow(const StoreDelta& delta, ApplyReason reason, bool countedAgainstMemory)
{
    assertCurrent(__func__);
    if (isClosed_)
        throw StoreError(StoreError::Kind::closed);
    if (db_->isReadOnly() || health_.readOnlyNewerSchema)
        throw StoreError(StoreError::Kind::readOnly);
    if (!hasRowsToWrite(delta)) {
        // Nothing new, but what the memory holds may go to the file now.
        writeMemoryToFileIfUsable(reason);
        return;
    }

    clampedInApply_ = 0;
    bool begun = false;
    try {
        if (hooks_.beforeWrite)
            hooks_.beforeWrite();
        db_->execute(QStringLiteral("BEGIN IMMEDIATE"));
        begun = true;
        writeRows(delta, countedAgainstMemory);
        db_->execute(QStringLiteral("COMMIT"));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        forgetDayTotals(); // whatever the rollback left, they are read again
        if (begun)
            rollbackQuietly(*db_);
        if (!health_.failingSince)
            health_.failingSince = time_->now();
        const std::optional<SQLiteError> sqlite = sqliteErrorOf(error);
        health_.lastWriteError = sqlite && sqlite->isCorruption() ? StoreHealth::WriteError::corruption
                                                                  : StoreHealth::WriteError::retryable;
        qCCritical(log::store, "apply failed: %s", qUtf8Printable(describeStoreError(error)));
        if (sqlite) {
            if (sqlite->isCorruption())
                reopenAfterCorruption();
            throw StoreError(*sqlite);
        }
        throw;
    }

    refreshDayTotals(delta);
    health_.failingSince.reset();
    health_.lastWriteError.reset();
    if (clampedInApply_ > 0) {
        qCCritical(log::store, "apply clamped %ld values", long(clampedInApply_));
        clampedValueTotal_ += clampedInApply_;
    }
    logMemoryHold();
    writeMemoryToFileIfUsable(reason);
    backupIfDue(delta, reason);
}

void OdometerStore::logMemoryHold()
{
    assertCurrent(__func__);
    constexpr double kLogSpacingSeconds = 600;
    if (!fileUnavailable_ || !health_.inMemory)
        return;
    const Instant now = time_->now();
    if (lastMemoryHoldLog_ && now >= *lastMemoryHoldLog_ && now - *lastMemoryHoldLog_ < kLogSpacingSeconds)
        return;
    const Totals held = memoryCounts();
    if (held.clicks.total() == 0 && !(held.distanceM > 0))
        return;
    lastMemoryHoldLog_ = now;
    qCInfo(log::store, "holding %lld clicks and %.3f m in memory until %s can be written",
        static_cast<long long>(held.clicks.total()), held.distanceM, qUtf8Printable(naming_.databaseFileName()));
}

void OdometerStore::scheduleFileRetry()
{
    assertCurrent(__func__);
    if (isClosed_ || !fileUnavailable_ || !health_.inMemory)
        return;
    postAfter(fileRetryInterval_, [this] {
        if (isClosed_ || !fileUnavailable_ || !health_.inMemory)
            return;
        writeMemoryToFileIfUsable(ApplyReason::periodic, true);
        scheduleFileRetry();
    });
}

void OdometerStore::writeMemoryToFileIfUsable(ApplyReason reason, bool onSchedule)
{
    assertCurrent(__func__);
    if (!fileUnavailable_ || !health_.inMemory)
        return;
    const Instant now = time_->now();
    if (!onSchedule && reason != ApplyReason::quit && lastFileAttempt_ && now >= *lastFileAttempt_
        && now - *lastFileAttempt_ < fileRetryInterval_.toSeconds())
        return;
    lastFileAttempt_ = now;
    std::optional<StoreOpener::Opened> opened
        = StoreOpener(directory_, naming_, *fileSystem_, now, DayKey(now, calendar_), appVersion_, targetSchemaVersion_)
              .openFileIfUsable();
    if (!opened)
        return;
    std::map<DayKey, DisplayHeat> fileGrids;
    try {
        inImmediateTransaction(*opened->db, [&] {
            if (memoryChanges_.erasedOn)
                eraseRows(*opened->db, opened->schemaVersion, *memoryChanges_.erasedOn, installID_);
            else if (memoryChanges_.keyCountsDeleted)
                deleteKeyRows(*opened->db, opened->schemaVersion);
            fileGrids = fileGridsSinceMemory(*opened->db);
            addMemoryRows(*opened->db);
            addMemoryResults(*opened->db, std::min(schemaVersion_, opened->schemaVersion));
        });
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qCCritical(log::store, "writing the counts held in memory to the file failed: %s",
            qUtf8Printable(describeStoreError(error)));
        return;
    }
    db_ = std::move(opened->db);
    if (!memoryChanges_.erasedOn) {
        installID_ = opened->installID;
        health_.corruptionNotice = opened->health.corruptionNotice;
    }
    schemaVersion_ = opened->schemaVersion;
    health_.inMemory = false;
    health_.fileNotRegular = false;
    fileUnavailable_ = false;
    lastMemoryHoldLog_.reset();
    latestDetectedSource_.clear();
    returnedFileGrids_ = fileGrids;
    {
        std::lock_guard guard(returnedGridsMutex_);
        untakenReturnedGrids_ = std::move(fileGrids);
    }
    qCInfo(log::store, "the store file is usable again: the counts held in memory were written to it");
    if (memoryChanges_.erasedOn || memoryChanges_.keyCountsDeleted) {
        // Backups made before the file went away still hold what was removed.
        compact("deletion held in memory");
        StoreRecovery(directory_, naming_, *fileSystem_).removeAllBackups();
        // The next write makes a fresh backup in their place, not only the
        // next day's.
        try {
            db_->execute(QStringLiteral("DELETE FROM meta WHERE key = 'last_backup_day'"));
        } catch (const std::exception& error) {
            qCCritical(log::store, "backup after deletion held in memory failed: %s",
                qUtf8Printable(describeStoreError(error)));
        }
    }
    memoryChanges_ = {};
}

void OdometerStore::addMemoryRows(SQLiteConnection& file)
{
    assertCurrent(__func__);
    SQLiteConnection& memory = *db_;
    // Displays first, matched by key; the file keeps a manual diagonal the
    // memory does not have and its earliest first day.
    const QString upsertDisplay = QStringLiteral(
        "INSERT INTO display (key, name, point_width, point_height, pixel_width, pixel_height,\n"
        "    reported_width_mm, reported_height_mm, scale_source, manual_diagonal_mm, first_seen, last_seen)\n"
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)\n"
        "ON CONFLICT (key) DO UPDATE SET\n"
        "    name = excluded.name,\n"
        "    point_width = excluded.point_width, point_height = excluded.point_height,\n"
        "    pixel_width = excluded.pixel_width, pixel_height = excluded.pixel_height,\n"
        "    reported_width_mm = excluded.reported_width_mm, reported_height_mm = excluded.reported_height_mm,\n"
        "    manual_diagonal_mm = COALESCE(excluded.manual_diagonal_mm, display.manual_diagonal_mm),\n"
        "    scale_source = CASE WHEN COALESCE(excluded.manual_diagonal_mm, display.manual_diagonal_mm) IS NULL\n"
        "                        THEN excluded.scale_source ELSE 'manual' END,\n"
        "    first_seen = MIN(display.first_seen, excluded.first_seen),\n"
        "    last_seen = MAX(display.last_seen, excluded.last_seen)");
    QHash<int64_t, int64_t> fileIDs; // memory id -> file id
    const auto rows = [&](const QString& sql, int columns) { return rowsOf(memory, sql, columns); };
    for (std::vector<SQLiteValue>& display : rows(
             QStringLiteral("SELECT id, key, name, point_width, point_height, pixel_width, pixel_height, "
                            "reported_width_mm, reported_height_mm, scale_source, manual_diagonal_mm, first_seen, "
                            "last_seen FROM display"),
             13)) {
        const int64_t memoryID = display[0].asInteger();
        file.prepare(upsertDisplay)->run(SQLiteValues(display.data() + 1, display.size() - 1));
        const SQLiteValue key[] = { display[1] };
        if (const auto id = file.queryFirst(kSelectDisplayID, key, [](Statement& row) { return row.int64(0); }))
            fileIDs.insert(memoryID, *id);
    }
    const auto fileID = [&](const SQLiteValue& memoryID) -> SQLiteValue {
        const auto found = fileIDs.constFind(memoryID.asInteger());
        if (found == fileIDs.constEnd())
            throw SQLiteError(1, 1, QStringLiteral("display row missing while writing the counts held in memory"));
        return SQLiteValue(*found);
    };

    for (std::vector<SQLiteValue>& bucket :
        rows(QStringLiteral("SELECT hour_start, display_id, utc_offset, local_day, local_hour, distance_m, "
                            "clicks_left, clicks_right, clicks_other, scroll_m, scroll_sessions FROM hour_bucket"),
            11)) {
        bucket[1] = fileID(bucket[1]);
        file.prepare(kUpsertHourBucket)->run(bucket);
    }
    for (std::vector<SQLiteValue>& keyHour : rows(
             QStringLiteral("SELECT hour_start, utc_offset, local_day, local_hour, key_presses FROM key_hour"), 5))
        file.prepare(kUpsertKeyHour)->run(keyHour);
    for (std::vector<SQLiteValue>& stat :
        rows(QStringLiteral("SELECT local_day, longest_scroll_session_m FROM day_stat"), 2))
        file.prepare(kUpsertDayStat)->run(stat);

    // A heat grid in memory holds only what was counted while the file could
    // not be used: it adds to the file's grid of that day.
    const QString selectHeat
        = QStringLiteral("SELECT cells FROM heat_day WHERE local_day = ?1 AND display_id = ?2 AND layer = ?3");
    for (std::vector<SQLiteValue>& heat :
        rows(QStringLiteral("SELECT local_day, display_id, layer, cells FROM heat_day"), 4)) {
        heat[1] = fileID(heat[1]);
        HeatGrid grid = HeatGridCodec::decode(heat[3].asBlob());
        const SQLiteValue key[] = { heat[0], heat[1], heat[2] };
        if (const auto stored = file.queryFirst(selectHeat, key, [](Statement& row) { return row.blob(0); });
            stored && *stored) {
            try {
                grid.merge(HeatGridCodec::decode(**stored));
            } catch (const std::exception&) {
                // An unreadable stored grid is replaced by what was counted.
            }
        }
        file.prepare(kUpsertHeatDay)->run({ heat[0], heat[1], heat[2], HeatGridCodec::encode(grid) });
    }
}

std::vector<std::vector<SQLiteValue>> OdometerStore::rowsOf(SQLiteConnection& db, const QString& sql, int columns)
{
    return db.query(sql, {}, [columns](Statement& row) {
        std::vector<SQLiteValue> values;
        for (int i = 0; i < columns; ++i)
            values.push_back(row.value(i));
        return values;
    });
}

std::map<DayKey, DisplayHeat> OdometerStore::fileGridsSinceMemory(SQLiteConnection& file)
{
    // The memory may hold a day before the one it began on (a zone change).
    DayKey since = memorySince_;
    const std::optional<QString> earliest = db_->queryFirst(
        QStringLiteral("SELECT MIN(local_day) FROM heat_day"), {}, [](Statement& row) { return row.text(0); });
    if (const std::optional<DayKey> day = earliest ? DayKey::fromString(*earliest) : std::nullopt; day && *day < since)
        since = *day;
    struct Row {
        QString day;
        QString display;
        int64_t layer = 0;
        std::optional<QByteArray> cells;
    };
    const SQLiteValue from[] = { since.string() };
    std::map<DayKey, DisplayHeat> grids;
    for (const Row& row : file.query(QStringLiteral("SELECT h.local_day, d.key, h.layer, h.cells FROM heat_day h "
                                                    "JOIN display d ON d.id = h.display_id WHERE h.local_day >= ?1"),
             from, [](Statement& r) { return Row { r.text(0), r.text(1), r.int64(2), r.blob(3) }; })) {
        const std::optional<DayKey> day = DayKey::fromString(row.day);
        if (!day || !row.cells || (row.layer != rawValue(HeatLayer::movement) && row.layer != rawValue(HeatLayer::clicks)))
            continue;
        try {
            grids[*day][DisplayKey(row.display)][HeatLayer(row.layer)] = HeatGridCodec::decode(*row.cells);
        } catch (const std::exception&) {
            // Replaced by what was counted in memory, so nothing to add back.
        }
    }
    return grids;
}

bool OdometerStore::hasRowsToWrite(const StoreDelta& delta)
{
    if (std::any_of(delta.buckets.begin(), delta.buckets.end(), [](const HourBucket& b) { return !b.isEmpty(); }))
        return true;
    if (std::any_of(delta.keyHours.begin(), delta.keyHours.end(), [](const KeyHour& k) { return k.keyPresses > 0; }))
        return true;
    for (const auto& [day, displays] : delta.heat) {
        for (const auto& [display, layers] : displays) {
            if (!layers.empty())
                return true;
        }
    }
    return !delta.dayStats.empty() || !delta.displays.empty();
}

double OdometerStore::storedMeasure(double value)
{
    return StoredValue::measure(value, clampedInApply_);
}

int64_t OdometerStore::storedCount(int64_t value)
{
    return StoredValue::count(value, clampedInApply_);
}

int64_t OdometerStore::storedInteger(double value)
{
    return StoredValue::integer(value, clampedInApply_);
}

int64_t OdometerStore::cachedDisplayID(QHash<DisplayKey, int64_t>& cache, const DisplayKey& key, const DayKey& day)
{
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const int64_t id = displayID(key, day);
    cache.insert(key, id);
    return id;
}

void OdometerStore::writeRows(const StoreDelta& delta, bool countedAgainstMemory)
{
    assertCurrent(__func__);
    QHash<DisplayKey, int64_t> ids;

    for (const DisplaySighting& sighting : delta.displays)
        upsertDisplay(sighting);

    for (const HourBucket& bucket : delta.buckets) {
        if (bucket.isEmpty())
            continue;
        upsertHourBucket(bucket, cachedDisplayID(ids, bucket.display, bucket.hour.day));
    }

    for (const KeyHour& keyHour : delta.keyHours) {
        if (keyHour.keyPresses > 0)
            upsertKeyHour(keyHour);
    }

    if (!delta.heat.empty()) {
        const std::shared_ptr<Statement> heat = db_->prepare(kUpsertHeatDay);
        for (const auto& [day, displays] : delta.heat) {
            for (const auto& [display, layers] : displays) {
                for (const auto& [layer, grid] : layers) {
                    const int64_t id = cachedDisplayID(ids, display, day);
                    const HeatGrid* returned
                        = countedAgainstMemory ? gridIn(returnedFileGrids_, day, display, layer) : nullptr;
                    const QByteArray blob
                        = returned ? HeatGridCodec::encode(sum(*returned, grid)) : HeatGridCodec::encode(grid);
                    heat->run({ day.string(), id, int64_t(rawValue(layer)), blob });
                }
            }
        }
    }

    if (!delta.dayStats.empty()) {
        const std::shared_ptr<Statement> stat = db_->prepare(kUpsertDayStat);
        for (const DayStat& dayStat : delta.dayStats)
            stat->run({ dayStat.day.string(), storedMeasure(dayStat.longestScrollSessionM) });
    }

    if (hooks_.beforeCommit)
        hooks_.beforeCommit();
}

void OdometerStore::upsertDisplay(const DisplaySighting& sighting)
{
    assertCurrent(__func__);
    ScaleSource source = sighting.detectedSource;
    if (source == ScaleSource::manual) {
        // The stored source is what the display reports by itself; a manual
        // diagonal lives in its own column.
        source = Odometry::scale(sighting.pointSize, sighting.reportedSizeMM, sighting.pixelSize, std::nullopt).source;
    }
    latestDetectedSource_.insert(sighting.key, source);
    db_->prepare(kUpsertDisplay)
        ->run({ sighting.key.string, sighting.name, storedInteger(sighting.pointSize.width()),
            storedInteger(sighting.pointSize.height()), storedInteger(sighting.pixelSize.width()),
            storedInteger(sighting.pixelSize.height()), storedMeasure(sighting.reportedSizeMM.width()),
            storedMeasure(sighting.reportedSizeMM.height()), rawValue(source), sighting.day.string(),
            sighting.day.string() });
}

int64_t OdometerStore::displayID(const DisplayKey& key, const DayKey& day)
{
    const auto select = [&] {
        const SQLiteValue values[] = { key.string };
        return db_->queryFirst(kSelectDisplayID, values, [](Statement& row) { return row.int64(0); });
    };
    if (const auto id = select())
        return *id;
    // Counts for a display never sighted still get a row; its real sizes
    // arrive with its next sighting.
    DisplaySighting placeholder;
    placeholder.key = key;
    placeholder.detectedSource = ScaleSource::fallback;
    placeholder.day = day;
    upsertDisplay(placeholder);
    if (const auto id = select())
        return *id;
    throw SQLiteError(1, 1, QStringLiteral("display row for ") + key.string + QStringLiteral(" missing after insert"));
}

void OdometerStore::upsertHourBucket(const HourBucket& bucket, int64_t displayID)
{
    assertCurrent(__func__);
    db_->prepare(kUpsertHourBucket)
        ->run({ bucket.hour.hourStartUnixSeconds(), displayID, bucket.hour.utcOffset, bucket.hour.day.string(),
            bucket.hour.hour, storedMeasure(bucket.distanceM), storedCount(bucket.clicks.left),
            storedCount(bucket.clicks.right), storedCount(bucket.clicks.other), storedMeasure(bucket.scrollM),
            storedCount(bucket.scrollSessions) });
}

void OdometerStore::upsertKeyHour(const KeyHour& keyHour)
{
    assertCurrent(__func__);
    db_->prepare(kUpsertKeyHour)
        ->run({ keyHour.hour.hourStartUnixSeconds(), keyHour.hour.utcOffset, keyHour.hour.day.string(),
            keyHour.hour.hour, keyHour.keyPresses });
}

// ---------------------------------------------------------------------------
// Daily backup

std::optional<DayKey> OdometerStore::latestDay(const StoreDelta& delta)
{
    std::optional<DayKey> latest;
    const auto consider = [&](const DayKey& day) {
        if (!latest || day > *latest)
            latest = day;
    };
    for (const HourBucket& bucket : delta.buckets)
        consider(bucket.hour.day);
    for (const KeyHour& keyHour : delta.keyHours)
        consider(keyHour.hour.day);
    for (const auto& [day, displays] : delta.heat)
        consider(day);
    for (const DayStat& dayStat : delta.dayStats)
        consider(dayStat.day);
    for (const DisplaySighting& sighting : delta.displays)
        consider(sighting.day);
    return latest;
}

DayKey OdometerStore::dayBefore(const DayKey& day)
{
    static const Calendar utc = Calendar::gregorian(TimeZone::utc());
    return day.adding(-1, utc).value_or(day);
}

void OdometerStore::backupIfDue(const StoreDelta& delta, ApplyReason reason)
{
    assertCurrent(__func__);
    if (health_.inMemory)
        return;
    const std::optional<DayKey> candidate = latestDay(delta);
    std::optional<DayKey> last;
    try {
        const SQLiteValue values[] = { QStringLiteral("last_backup_day") };
        if (const auto text = db_->scalarText(StoreSchema::selectMetaValue(), values); text && *text)
            last = DayKey::fromString(**text);
    } catch (const SQLiteError&) {
        // Counts as no earlier backup.
    }
    if (reason == ApplyReason::flush || reason == ApplyReason::quit || queuedFlushes() > 0 || !candidate)
        return;
    // A day ahead of today was stored while the clock ran ahead: it does not
    // stand for a backup made, or no backup would be made until the clock
    // reaches it again, and a repair then would find only old ones.
    if (last && *last > DayKey(time_->now(), calendar_))
        last.reset();
    if (last && *last >= *candidate)
        return;
    try {
        writeDailyBackupNow(*candidate);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qCCritical(log::store, "daily backup failed: %s %s", qUtf8Printable(describeStoreError(error)),
            qUtf8Printable(log::privText(fullErrorDescription(error))));
    }
}

void OdometerStore::writeDailyBackupNow(const DayKey& day)
{
    assertCurrent(__func__);
    const QString folder = joinPath(directory_, StoreNaming::backupsFolder());
    fileSystem_->createDirectory(folder);
    makePrivateDirectory(folder);

    const QString finalPath = joinPath(folder, naming_.backupFileName(dayBefore(day)));
    const QString temporaryPath = finalPath + QStringLiteral(".tmp");
    if (fileSystem_->fileExists(temporaryPath))
        fileSystem_->removeItem(temporaryPath);

    // VACUUM INTO accepts an empty file: creating it ourselves makes it private
    // and refuses anything planted at that name.
    createEmptyPrivateFile(temporaryPath);
    try {
        Statement vacuum(QStringLiteral("VACUUM INTO ?1"), *db_);
        vacuum.run({ temporaryPath });
    } catch (...) {
        try {
            fileSystem_->removeItem(temporaryPath);
        } catch (const std::exception&) {
        }
        throw;
    }
    syncPath(temporaryPath);

    if (fileSystem_->fileExists(finalPath))
        fileSystem_->removeItem(finalPath);
    fileSystem_->moveItem(temporaryPath, finalPath);
    syncPath(folder);

    StoreOpener::upsertMeta(*db_, QStringLiteral("last_backup_day"), day.string());
    // While a repair is unfinished or not yet told, the backups from before
    // it may be all that holds the history: none goes.
    if (!health_.corruptionNotice && !StoreOpener::repairUnderWay(directory_, naming_))
        StoreRecovery(directory_, naming_, *fileSystem_, DayKey(time_->now(), calendar_)).pruneBackups();
    db_->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

} // namespace stridelog
