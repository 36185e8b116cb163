#pragma once
// The file work of a repair and the upkeep of the "Backups" folder: daily
// backups (the three newest days are kept) and quarantined copies of a damaged
// database (the two newest are kept). Every operation goes through the store's
// FileSystem, takes every name from StoreNaming, never throws and ignores file
// errors unless it says otherwise.
#include "AppGroup/Naming/StoreNaming.h"
#include "OdometerStore/SalvageLoss.h"

#include <QString>

#include <cstdint>
#include <optional>

#include <utility>
#include <vector>

namespace stridelog {

class FileSystem;
class SQLiteConnection;

class StoreRecovery {
public:
    struct Backup {
        DayKey day;
        QString fileName;
        friend bool operator==(const Backup&, const Backup&) = default;
    };

    static constexpr int keptBackups = 3;
    static constexpr int keptQuarantines = 2;
    // A file named like a backup followed by one of these belongs to it.
    static const QStringList& sideFileSuffixes();

    // `today` is the day of the clock now: a daily backup is named for
    // yesterday at the latest, so one named for today or later was written
    // while the clock ran ahead (or planted) and does not rank by its name. Without it every name ranks as written.
    StoreRecovery(QString directory, StoreNaming naming, FileSystem& fileSystem,
        std::optional<DayKey> today = std::nullopt);

    QString backupsPath() const;
    QString databasePath() const;

    // A quarantine name for `now` that no file in "Backups" or the data
    // folder has yet (with its "-wal" and "-shm" names): the stamp, then the
    // stamp with ".001", ".002", ... within the same second.
    QString quarantineName(Instant now) const;
    // quarantineAs(quarantineName(now)).
    bool quarantine(Instant now);
    // Moves the database and its "-wal"/"-shm" files into "Backups" under
    // `target`, else (Backups not writable) beside the database under that
    // name, and flushes both folders. No file is ever replaced: a part whose
    // target already exists was kept by an earlier, interrupted call, and
    // the side file standing at its source now is removed (it belongs to a
    // file made since). The database file is never removed; a companion that
    // cannot be moved anywhere is. True when the damaged database is kept
    // under `target` or no longer in the data folder.
    bool quarantineAs(const QString& target);
    // Where the database file quarantined under `target` lies, if anywhere.
    std::optional<QString> keptQuarantine(const QString& target) const;
    // Copies the database and its "-wal" file into "Backups" under a fresh
    // quarantine name for `now`, leaving them in place: the log that SQLite
    // will replay only in part is kept as it was. True when both were copied.
    bool keepCopies(Instant now);
    // Where the last quarantine() put the database file.
    const std::optional<QString>& lastQuarantinePath() const { return lastQuarantinePath_; }
    // Removes the quarantined files of all but the two newest stamps, and
    // never those named `keep` (with its side files).
    void pruneQuarantined(const std::optional<QString>& keep = std::nullopt);
    // The backups in "Backups", newest first. A backup ranks by the day in
    // its name, unless that day is today or later: then by what it holds, as
    // the day before the latest day up to today it holds counts of (last
    // when it holds none), and that is the day it is listed with. Of two on
    // the same day, the one holding more comes first.
    std::vector<Backup> backups() const;
    // Removes the database and its "-wal"/"-shm" files; true when the database
    // file is gone.
    bool removeDatabaseFiles();
    // Removes every backup older than the three newest, with its side files,
    // and every file named like a backup of a day that does not exist
    // ("store-2026-11-31.sqlite"), which no listing would ever reach.
    void pruneBackups();
    // Removes every backup and every quarantined file with their side files
    // (also those set aside in the data folder), logging each removal that
    // fails, so that no copy of erased data stays.
    void removeAllBackups();

    // Rows of counted history (hour, key-hour, heat and day rows) a database
    // holds; a table it lacks or cannot read counts what could be read.
    static int64_t historyRows(SQLiteConnection& db);
    // historyRows of a file read as an unchanging image (backups and
    // quarantined copies); -1 when it is no readable database.
    static int64_t historyRowsOfFile(const QString& path);
    // What a rebuild took over: the history rows read from the damaged file,
    // those the backups added, and the damaged file's rows left out because
    // their day or month key did not read.
    // metDamage: a read of the damaged file met a page that did not read,
    // so rows it held may be lost (not every one of them is in a backup).
    struct Rebuilt {
        int64_t fromDamaged = 0;
        int64_t fromBackups = 0;
        int64_t leftOut = 0;
        bool metDamage = false; // a page of the damaged file did not read
        // What that cost the history: rows known to be lost (no source gave
        // them back), possibly lost (a backup's older row stands in, or
        // nothing tells which rows there were), or nothing.
        SalvageLoss loss = SalvageLoss::none;
    };
    // Builds in `into` (empty, at this build's schema) what a repair keeps:
    // first every row still readable in the damaged database at
    // `damagedPath`, then, from each of `backupPaths` in the order given
    // (newest first), the rows whose key `into` does not hold yet.
    //
    // A row's key is its hour start × display × device, key hour, heat day ×
    // display × layer, day, month, badge, meta key or display key. For a key
    // in both, the damaged file's row is the truth: a backup is a copy of the
    // same file made earlier, and its rows only grow afterwards (hour and key
    // counts are added to, a day's heat grid is replaced by the whole grown
    // grid, a day's longest session is kept when larger), so the later row
    // already holds the earlier one's counts; among backups the newest wins
    // for the same reason. Every row comes from one source: nothing is
    // counted twice. A backup's display is matched by its key, so its rows
    // join that display whatever id it had there.
    //
    // The damaged file is read with its "-wal" log and, behind a header
    // field no SQLite writes, through a copy with that field set right
    // (neither file is changed); a table is read in key order past damaged
    // pages (each range behind one is sought again, and read back from its
    // far end), skipping what cannot be read. Rows whose day or month key
    // does not read are left out, and rows whose display did not survive
    // anywhere are dropped. When the read met damage, a heat grid holding
    // more than its day's counts (their rows were behind the damage) gives
    // way to the newest backup's grid that fits, else it goes; each counts
    // as left out. Never throws.
    static Rebuilt rebuild(const QString& damagedPath, const std::vector<QString>& backupPaths,
        SQLiteConnection& into);
    // rebuild() of the damaged file alone; returns historyRows of `into`.
    static int64_t salvage(const QString& damagedPath, SQLiteConnection& into, int64_t* leftOut = nullptr);

private:
    QString inBackups(const QString& name) const;
    QString inDirectory(const QString& name) const;
    QStringList listBackups() const;
    bool removeIfExists(const QString& path);
    // The name without the first side-file suffix it ends with.
    static QString withoutSideSuffix(const QString& name);

    // A backup's name, the day of a date-shaped text that is no day.
    bool namesNoDay(const QString& name) const;

    QString directory_;
    StoreNaming naming_;
    FileSystem* fileSystem_;
    std::optional<DayKey> today_;
    std::optional<QString> lastQuarantinePath_;
};

} // namespace stridelog
