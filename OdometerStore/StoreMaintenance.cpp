// What the user asks of the store directly: erase everything, delete the
// keyboard counts, set or clear a display's manual diagonal, export the
// hourly counts as CSV and dismiss the repair notice.
#include "OdometerStore/OdometerStore.h"

#include "OdometerStore/CsvExport.h"
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/StoreOpener.h"
#include "OdometerStore/StoreRecovery.h"
#include "OdometerStore/StoreSchema.h"
#include "Platform/Log.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// Has no WHERE: every display row survives an erase, with both its days set to the day of the
// erase.
const QString kResetDisplayDays = QStringLiteral("UPDATE display SET first_seen = ?1, last_seen = ?2");
const QString kSeedMeta = QStringLiteral(
    "INSERT INTO meta VALUES ('tracking_since', ?1), ('created_by_version', ?2), ('install_id', ?3)");
const QString kDeleteKeyChallenges = QStringLiteral("DELETE FROM challenge_result WHERE metric = ?1");
const QString kDeleteKeyBadges = QStringLiteral("DELETE FROM badge_result WHERE category = ?1");
const QString kDisplaySizes = QStringLiteral(
    "SELECT point_width, point_height, pixel_width, pixel_height, reported_width_mm, reported_height_mm\n"
    "FROM display WHERE key = ?1");
// ?1 serves twice: a number is stored and makes the source 'manual', while NULL clears the
// diagonal and puts back the detected source given as ?2.
const QString kSetDiagonal = QStringLiteral(
    "UPDATE display SET manual_diagonal_mm = ?1,\n"
    "                   scale_source = CASE WHEN ?1 IS NULL THEN ?2 ELSE 'manual' END\n"
    "WHERE key = ?3");

constexpr OdometerStore::Needs kWritable { true, 0 };

} // namespace

// Rewrites the database so that deleted rows do not linger in its free pages. In WAL mode the
// rewritten pages land in the log first, so the checkpoint has to come second: it copies them into
// the database file and cuts the log to zero length. VACUUM fails inside a transaction, so callers
// commit before this. The deletion already stands by then, which is why a failure of either step
// is logged and not thrown, and the first does not stop the second.
void OdometerStore::compact(const char* label)
{
    assertCurrent(__func__);
    try {
        db_->execute(QStringLiteral("VACUUM"));
    } catch (const std::exception& error) {
        qCCritical(log::store, "VACUUM after %s failed: %s", label, qUtf8Printable(describeStoreError(error)));
    }
    try {
        db_->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const std::exception& error) {
        qCCritical(log::store, "checkpoint after %s failed: %s", label, qUtf8Printable(describeStoreError(error)));
    }
}

// ---------------------------------------------------------------------------
// Erase

void OdometerStore::eraseRows(SQLiteConnection& db, int64_t version, const DayKey& today, const QUuid& installID)
{
    QStringList tables { QStringLiteral("hour_bucket"), QStringLiteral("key_hour"), QStringLiteral("heat_day"),
        QStringLiteral("day_stat") };
    // These tables exist only from the given schema version on. A DELETE on a missing table would
    // fail and take the whole erase back with it, so at version 2 challenge_result is emptied and
    // badge_result is not named.
    if (version >= 2)
        tables << QStringLiteral("challenge_result");
    if (version >= 3)
        tables << QStringLiteral("badge_result");
    // Must be emptied before the seeding below, a plain INSERT that would collide with the old
    // rows. The repair notice and its salvage details go with it.
    tables << QStringLiteral("meta");
    for (const QString& table : tables)
        db.execute(QStringLiteral("DELETE FROM ") + table);
    db.prepare(kResetDisplayDays)->run({ today.string(), today.string() });
    db.prepare(kSeedMeta)->run({ today.string(), appVersion_, StoreOpener::uuidText(installID) });
}

// The totals are dropped first, so they cannot outlive the rows if a later step throws. The new
// install ID and the cleared notice reach the members only after the commit: a failed transaction
// leaves them agreeing with the unchanged file.
void OdometerStore::eraseEverythingNow(const DayKey& today)
{
    assertCurrent(__func__);
    forgetDayTotals();
    const QUuid newID = QUuid::createUuid();
    inImmediateTransaction(*db_, [&] { eraseRows(*db_, schemaVersion_, today, newID); });
    installID_ = newID;
    health_.corruptionNotice.reset();
    // The file that could not be used gets the same erase when it comes back.
    if (fileUnavailable_)
        memoryChanges_.erasedOn = today;
    returnedFileGrids_.clear();
    compact("erase");
    // Every copy of the erased data goes: dated backups and the quarantined
    // copies of a damaged database alike.
    StoreRecovery(directory_, naming_, *fileSystem_).removeAllBackups();
}

QCoro::Task<void> OdometerStore::eraseEverything(DayKey today)
{
    auto work = [this, today] { eraseEverythingNow(today); };
    co_await operation("eraseEverything(today:)", kWritable, std::move(work));
}

// ---------------------------------------------------------------------------
// Keyboard counts

void OdometerStore::deleteKeyRows(SQLiteConnection& db, int64_t version)
{
    db.execute(QStringLiteral("DELETE FROM key_hour"));
    // Only the 'keys' results go; those of other metrics and categories stay. The version checks
    // keep the statements off tables an older schema does not have.
    if (version >= 2)
        db.prepare(kDeleteKeyChallenges)->run({ QStringLiteral("keys") });
    if (version >= 3)
        db.prepare(kDeleteKeyBadges)->run({ QStringLiteral("keys") });
}

// Rows go first, in one transaction, then the free space that held them, then the backups. If the
// transaction throws, the backups are still there.
void OdometerStore::deleteKeyboardCountsNow()
{
    assertCurrent(__func__);
    forgetDayTotals();
    inImmediateTransaction(*db_, [&] { deleteKeyRows(*db_, schemaVersion_); });
    if (fileUnavailable_)
        memoryChanges_.keyCountsDeleted = true;
    compact("keyboard delete");
    StoreRecovery(directory_, naming_, *fileSystem_).removeAllBackups();
    if (health_.inMemory)
        return;
    // The removed backups still held key presses; one fresh backup without
    // them takes their place.
    try {
        // Clearing the day's mark and writing the backup share one try: if either fails it is only
        // logged, because the counts are already deleted and the caller's request is met.
        db_->execute(QStringLiteral("DELETE FROM meta WHERE key = 'last_backup_day'"));
        writeDailyBackupNow(DayKey(time_->now(), calendar_));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qCCritical(log::store, "backup after keyboard delete failed: %s %s",
            qUtf8Printable(describeStoreError(error)), qUtf8Printable(log::privText(fullErrorDescription(error))));
    }
}

QCoro::Task<void> OdometerStore::deleteKeyboardCounts()
{
    auto work = [this] { deleteKeyboardCountsNow(); };
    co_await operation("deleteKeyboardCounts()", kWritable, std::move(work));
}

// ---------------------------------------------------------------------------
// Manual diagonal

void OdometerStore::setManualDiagonalNow(std::optional<double> diagonalMM, const DisplayKey& display)
{
    // Clearing a manual diagonal needs a source to fall back to, so one is worked out on every
    // call: the latest detected for this display, else one computed from its stored sizes, else
    // fallback. With a diagonal given, the SQL ignores it.
    assertCurrent(__func__);
    ScaleSource detected = ScaleSource::fallback;
    if (const auto found = latestDetectedSource_.constFind(display); found != latestDetectedSource_.constEnd()) {
        detected = *found;
    } else if (const auto sizes = db_->queryFirst(kDisplaySizes, { display.string }, [](Statement& row) {
                   // The arguments are points, millimetres, pixels, while the SELECT lists pixels
                   // before millimetres; hence columns 0 and 1, then 4 and 5, then 2 and 3.
                   // Reordering the SELECT means changing these indexes too.
                   return Odometry::scale(QSizeF(double(row.int64(0)), double(row.int64(1))),
                       QSizeF(row.real(4), row.real(5)), QSizeF(double(row.int64(2)), double(row.int64(3))),
                       std::nullopt)
                       .source;
               })) {
        detected = *sizes;
    }
    const SQLiteValue diagonal = diagonalMM ? SQLiteValue(*diagonalMM) : SQLiteValue::null();
    // A key with no display row matches nothing: the update then changes no row and raises no
    // error.
    db_->prepare(kSetDiagonal)->run({ diagonal, rawValue(detected), display.string });
}

QCoro::Task<void> OdometerStore::setManualDiagonal(std::optional<double> diagonalMM, DisplayKey display)
{
    auto work = [this, diagonalMM, display] { setManualDiagonalNow(diagonalMM, display); };
    // Refused before anything is done, and not logged.
    auto refuse = [diagonalMM] {
        // No value passes, as it means clearing. Zero, negatives and NaN fail the comparison with
        // 0, but infinity would pass it, so isfinite is needed as well.
        if (diagonalMM && !(std::isfinite(*diagonalMM) && *diagonalMM > 0))
            throw StoreError(StoreError::Kind::invalidDiagonal);
    };
    co_await operation("setManualDiagonal(_:for:)", kWritable, std::move(work), std::move(refuse));
}

// ---------------------------------------------------------------------------
// Export and notice

QCoro::Task<void> OdometerStore::exportCSV(QString path)
{
    auto work = [this, path] { CsvExport::write(*db_, path); };
    co_await operation("exportCSV(to:)", {}, std::move(work));
}

QCoro::Task<void> OdometerStore::clearCorruptionNotice()
{
    auto work = [this] {
        // The notice and its three salvage details go in one statement, so the readers below then
        // give 0, none and false. The copy in health_ is cleared afterwards and stays if the
        // delete throws.
        db_->execute(QStringLiteral("DELETE FROM meta WHERE key IN ('corruption_notice', 'salvage_left_out', 'salvage_unread', 'salvage_log')"));
        health_.corruptionNotice.reset();
    };
    co_await operation("clearCorruptionNotice()", kWritable, std::move(work));
}

QCoro::Task<int64_t> OdometerStore::salvageLeftOut()
{
    auto work = [this] {
        const SQLiteValue values[] = { QStringLiteral("salvage_left_out") };
        // The outer optional is empty when there is no row, the inner one when the value is NULL.
        // Text that is no number converts to 0 and a negative one is raised to 0: "12" gives 12,
        // "-3" gives 0.
        if (const auto text = db_->scalarText(StoreSchema::selectMetaValue(), values); text && *text)
            return std::max<int64_t>(0, (**text).toLongLong());
        // Spelled int64_t because both returns of the lambda must deduce the same type; a bare 0
        // would be an int and not compile.
        return int64_t(0);
    };
    co_return co_await operation("salvageLeftOut()", {}, std::move(work));
}

QCoro::Task<SalvageLoss> OdometerStore::salvageLoss()
{
    auto work = [this] {
        const SQLiteValue values[] = { QStringLiteral("salvage_unread") };
        const auto text = db_->scalarText(StoreSchema::selectMetaValue(), values);
        if (!text || !*text)
            return SalvageLoss::none;
        // "1", as earlier versions wrote it too: counts are missing.
        if (**text == QLatin1String("1"))
            return SalvageLoss::known;
        // Any text other than "1" and "possible" counts as no loss.
        return **text == QLatin1String("possible") ? SalvageLoss::possible : SalvageLoss::none;
    };
    co_return co_await operation("salvageLoss()", {}, std::move(work));
}

QCoro::Task<bool> OdometerStore::salvagedLog()
{
    auto work = [this] {
        const SQLiteValue values[] = { QStringLiteral("salvage_log") };
        const auto text = db_->scalarText(StoreSchema::selectMetaValue(), values);
        // A missing row, a NULL and any text but "1" all give false.
        return text && *text && **text == QLatin1String("1");
    };
    co_return co_await operation("salvagedLog()", {}, std::move(work));
}

} // namespace stridelog
