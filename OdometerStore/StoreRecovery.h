#pragma once
// The file work of a repair and the upkeep of the "Backups" folder: daily
// backups (the three newest days are kept) and quarantined copies of a damaged
// database (the two newest are kept). Every operation goes through the store's
// FileSystem, takes every name from StoreNaming, never throws and ignores file
// errors unless it says otherwise.
#include "AppGroup/Naming/StoreNaming.h"

#include <QString>

#include <utility>
#include <vector>

namespace stridelog {

class FileSystem;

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
    // quarantine name for `now` (a move that fails removes the source instead).
    // True when the database file is no longer in the data folder.
    bool quarantine(Instant now);
    // Removes the quarantined files of all but the two newest stamps.
    void pruneQuarantined();
    // The backups in "Backups", newest day first.
    std::vector<Backup> backups() const;
    // Removes the database and its "-wal"/"-shm" files; true when the database
    // file is gone.
    bool removeDatabaseFiles();
    // Removes every backup older than the three newest, with its side files.
    void pruneBackups();
    // Removes every backup and every quarantined file with their side files,
    // logging each removal that fails, so that no copy of erased data stays.
    void removeAllBackups();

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
};

} // namespace stridelog
