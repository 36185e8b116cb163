#pragma once
// Turns the data folder into a working database connection, once per launch:
// checks an existing file for damage, repairs it from the newest good backup
// or starts a new one, configures the connection, migrates the schema, makes
// sure the identifying meta rows exist and works out the store's health. It
// never fails: a file of a newer schema opens read-only, and a file that is
// there but cannot be used right now (locked, write-protected, unreadable,
// failing I/O) gives an in-memory database; such a file is never moved,
// replaced or removed, and the store writes what it counted into it once it
// can (OdometerStore). Only a file that is no readable database of ours is
// damage: it is set aside, never deleted.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Totals/StoreHealth.h"
#include "Platform/Instant.h"
#include "AppGroup/Naming/StoreNaming.h"
#include "OdometerStore/SalvageLoss.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>

namespace stridelog {

class FileSystem;
class SQLiteConnection;

class StoreOpener {
public:
    struct Opened {
        std::unique_ptr<SQLiteConnection> db;
        StoreHealth health;
        QUuid installID;
        int64_t schemaVersion = 0;
        // In memory because the file could not be used right now; the store
        // tries the file again later.
        bool fileUnavailable = false;
    };

    // What stands at a path, looked at without opening it (a pipe would
    // block a reader). A symbolic link counts as the regular file it leads
    // to when followedLink() follows it.
    enum class Entry {
        missing,
        regularFile,
        other, // a folder, a pipe, a socket, a device, a link that is not followed
    };
    static Entry entryAt(const QString& path, QString* kind = nullptr);
    // The real path of the file a symbolic link at `path` leads to, when the
    // link and that file belong to this user and the file is a regular one
    // (the user moved the store and linked it back); absent for anything
    // else, a dangling link included.
    static std::optional<QString> followedLink(const QString& path);

    // A field of SQLite's 100-byte header holding a value no store file of
    // ours holds: a changed magic string, file format versions (bytes 18
    // and 19) or schema format (bytes 44 to 47) no SQLite writes, reserved
    // space per page, payload fractions other than SQLite's, a text
    // encoding other than UTF-8, auto-vacuum fields, or a page size other
    // than the one page 1 is laid out in. SQLite would refuse such a file,
    // open it read-only, or read its pages wrong, although it is damage.
    // A magic string more than one byte off (or zeroed, with the rest of
    // the header or not) counts when the pages after it show a database:
    // page 1 a schema page in one page size, the file whole pages of it.
    // Absent when the header is fine, or too short or foreign to judge
    // (SQLite judges those).
    static std::optional<QString> headerDamage(const QString& path);
    // The page size page 1's b-tree is laid out in (its cells, free blocks
    // and fragments fill its content area exactly at that size alone); the
    // stated size when it fits or nothing else does; 0 when neither is one.
    // `file` holds at least page 1.
    static int pageSizeOfPages(const QByteArray& file);
    // The 100 header bytes of a file of `fileSize` bytes starting with
    // `pageOne` (its first 64 KiB or all of it), with every field that has
    // one valid value for a store file set to it, the page size taken from
    // the pages and the page count from the size; empty when it is no
    // SQLite header even so.
    static QByteArray mendedHeader(const QByteArray& pageOne, qint64 fileSize);
    // Whether the file's header differs from its mended form.
    static bool needsMendedHeader(const QString& path);
    // Copies a file with its header mended, so that what its pages still
    // hold can be read. Returns false when the copy could not be made.
    static bool copyWithMendedHeader(const QString& from, const QString& to);

    // What a look at an existing database file found.
    struct FileCheck {
        enum class State {
            good, // a database of ours (or a newer one) that passes its check
            damaged, // no readable database of ours: garbage, truncated, emptied, failing its check
            unavailable, // could not be looked at now: busy, locked, no permission, I/O failing
        };
        State state = State::good;
        QString reason; // why: the damage, or what kept the file from being looked at
    };

    StoreOpener(QString directory, StoreNaming naming, FileSystem& fileSystem, Instant now, DayKey today,
        QString appVersion, int targetVersion);

    // How much of an existing file opening looks at: its header and schema
    // only (the rest is checked once counting runs: checkWhole), or every
    // page as well.
    enum class Depth { header, whole };

    // Never throws.
    Opened open(Depth depth = Depth::whole);
    // After a later check found the file damaged (its connection closed):
    // sets it aside and restores or salvages as opening does. Absent when the
    // file could not be set aside or nothing could be opened. Never throws.
    std::optional<Opened> repairAndOpen();
    // The file as open() makes it usable, without any repair: absent when it
    // is still unusable or damaged (nothing is changed then). Never throws.
    // When nothing stands at the file's place, the newest backup holding
    // history is copied there first (the notice says so).
    std::optional<Opened> openFileIfUsable();

    // The in-memory database, prepared like a file. Stops the process when
    // even that cannot be set up (nothing could be counted at all).
    static Opened makeInMemory(const DayKey& today, const QString& appVersion, int targetVersion);
    // The file opened read-only for a newer schema; throws SQLiteError.
    Opened openReadOnlyNewer();
    // Seeds "tracking_since", "created_by_version" and "install_id" when
    // missing and returns the install id (replacing one that is not a UUID).
    static QUuid ensureMeta(SQLiteConnection& db, const DayKey& today, const QString& appVersion);
    // Looks at an existing file: waits for other writers within the busy
    // bound, then runs "PRAGMA quick_check". Only SQLite's own damage results
    // (corrupt, not a database), a failing check or a file holding no
    // database at all count as damage; any other failure is unavailability.
    // Logs the first integrity messages when the check fails on a file that
    // opened.
    static FileCheck checkFile(const QString& path, Depth depth = Depth::whole);
    // Every page of an open connection's file, and every index against its
    // table ("PRAGMA integrity_check"): good, or damaged with the first
    // messages logged. Busy or I/O failures say nothing about the content and
    // count as good. Never throws.
    static FileCheck checkWhole(SQLiteConnection& db, const QString& name);
    static bool passesQuickCheck(const QString& path) { return checkFile(path).state == FileCheck::State::good; }

    // The four settings every working connection gets.
    static void configure(SQLiteConnection& db);
    // The upsert of a meta row, outside any transaction.
    static void upsertMeta(SQLiteConnection& db, const QString& key, const QString& value);
    // The strict form "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (any case), else null.
    static QUuid parseUUID(const QString& text);
    static QString uuidText(const QUuid& uuid); // upper case, no braces

    // Where the database is opened: its place in the data folder, or the
    // real path of the file a followed link there leads to (SQLite keeps its
    // "-wal", "-shm" and "-journal" files beside that file).
    QString databasePath() const;

    // The moments of a repair, in order: its mark written, the damaged file
    // moved aside, the rebuilt file being written beside the store, written,
    // renamed into the store's place, and its notice committed in the store
    // (the mark goes next). `repairHook`, when set, is called at each; tests
    // stop the process there. The program never sets it.
    enum class RepairPoint { marked, moved, building, built, installed, told };
    static inline void (*repairHook)(RepairPoint) = nullptr;
    // Whether the data folder holds the mark of a repair not yet finished.
    static bool repairUnderWay(const QString& directory, const StoreNaming& naming);

private:
    std::optional<CorruptionNotice> repair(bool& useMemory);
    // Takes up a repair whose mark a killed start left: finishes it when
    // its rebuilt file is in place, else makes it again from the kept copy
    // of the damaged file. Absent when there is no mark.
    std::optional<Opened> resumeRepair();
    static void reachedRepairPoint(RepairPoint point);
    // Writes the notice and the repair's token into the rebuilt file and
    // checks it: whole, and holding `historyRows` history rows.
    bool finishRebuilt(const QString& rebuilt, const CorruptionNotice& notice, int64_t historyRows);
    // Renames the rebuilt file over the database's place, flushed.
    bool installRebuilt(const QString& rebuilt);
    static bool holdsRepairToken(const QString& path, const QString& token);
    // Removes the repair's mark once its notice is in the store.
    void clearRepairMark();
    Opened damagedInMemory();
    // Steps 3 on of opening: the working connection on the file. Throws.
    Opened openFile(const std::optional<CorruptionNotice>& notice);
    // The in-memory database standing in for a file that cannot be used now;
    // the error that led here is dropped without a log line.
    Opened unavailable();
    // The same for something that is no regular file where the database
    // belongs; the user is told.
    Opened notAFile();
    // Copies the newest backup that holds history and passes the quick check
    // to the (missing) database's place; its notice, or nothing when none.
    std::optional<CorruptionNotice> restoreNewestBackup();

    QString directory_;
    StoreNaming naming_;
    FileSystem* fileSystem_;
    Instant now_;
    DayKey today_;
    QString appVersion_;
    int targetVersion_;
    // Rows the last salvage left out (their day or month did not read),
    // written beside its notice under "salvage_left_out".
    int64_t salvageLeftOut_ = 0;
    // What the last salvage cost: pages that did not read, where counts
    // were, or may have been. Written beside its notice under
    // "salvage_unread" ("1" when counts are known to be lost, "possible"
    // when that cannot be told).
    SalvageLoss salvageLoss_ = SalvageLoss::none;
    // What the write-ahead log loses: committed writes SQLite would drop
    // when it opens the file. The log is kept aside first, and the user is
    // told as after a repair.
    SalvageLoss logLoss_ = SalvageLoss::none;
    void checkLog();
    // A repair whose mark stands until its notice is in the store.
    bool repairPending_ = false;
    QString repairTarget_;
    QString repairToken_;
};

// Creates the file empty and private (0600) when it does not exist, and takes
// group and other access away from an existing one. Best effort.
void makePrivateFile(const QString& path);
// Takes group and other access away from an existing folder. Best effort.
void makePrivateDirectory(const QString& path);

} // namespace stridelog
