#pragma once
// The file work of a repair and the upkeep of the "Backups" folder: daily
// backups (the three newest days are kept) and quarantined copies of a damaged
// database (the two newest are kept). Every operation goes through the store's
// FileSystem, takes every name from StoreNaming, never throws and ignores file
// errors unless it says otherwise.
#include "AppGroup/Naming/StoreNaming.h"

#include <QString>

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

    StoreRecovery(QString directory, StoreNaming naming, FileSystem& fileSystem);

    QString backupsPath() const;
    QString databasePath() const;

    // Moves the database and its "-wal"/"-shm" files into "Backups" under the
    // quarantine name for `now`, else (Backups not writable) beside the
    // database under that name. The database file is never removed; a
    // companion that cannot be moved anywhere is. True when the database file
    // is no longer in the data folder.
    bool quarantine(Instant now);
    // Where the last quarantine() put the database file.
    const std::optional<QString>& lastQuarantinePath() const { return lastQuarantinePath_; }
    // Removes the quarantined files of all but the two newest stamps.
    void pruneQuarantined();
    // The backups in "Backups", newest day first.
    std::vector<Backup> backups() const;
    // Removes the database and its "-wal"/"-shm" files; true when the database
    // file is gone.
    bool removeDatabaseFiles();
    // Removes every backup older than the three newest, with its side files,
    // except the one older backup holding the most history when it holds more
    // than each of the three: rotation never trades history for recency.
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
    // Copies every row still readable from the database at `damagedPath`
    // (read as an image) into `into`, table by table in the order references
    // need, each table until its first unreadable row; rows that point at a
    // display that did not survive are dropped, and rows whose day or month
    // key does not read are left out (their number in `leftOut`). Returns
    // historyRows of `into`. Never throws.
    static int64_t salvage(const QString& damagedPath, SQLiteConnection& into, int64_t* leftOut = nullptr);

private:
    QString inBackups(const QString& name) const;
    QString inDirectory(const QString& name) const;
    QStringList listBackups() const;
    bool removeIfExists(const QString& path);
    // The name without the first side-file suffix it ends with.
    static QString withoutSideSuffix(const QString& name);

    QString directory_;
    StoreNaming naming_;
    FileSystem* fileSystem_;
    std::optional<QString> lastQuarantinePath_;
};

} // namespace stridelog
