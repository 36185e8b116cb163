#pragma once
// Turns the data folder into a working database connection, once per launch:
// checks an existing file for damage, repairs it from the newest good backup
// or starts a new one, configures the connection, migrates the schema, makes
// sure the identifying meta rows exist and works out the store's health. It
// never fails: a file that cannot be used gives an in-memory database instead
// (counting goes on until quit), and a file of a newer schema opens read-only.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Totals/StoreHealth.h"
#include "Platform/Instant.h"
#include "AppGroup/Naming/StoreNaming.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>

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
    };

    StoreOpener(QString directory, StoreNaming naming, FileSystem& fileSystem, Instant now, DayKey today,
        QString appVersion, int targetVersion);

    // Never throws.
    Opened open();

    // The in-memory database, prepared like a file. Stops the process when
    // even that cannot be set up (nothing could be counted at all).
    static Opened makeInMemory(const DayKey& today, const QString& appVersion, int targetVersion);
    // The file opened read-only for a newer schema; throws SQLiteError.
    Opened openReadOnlyNewer();
    // Seeds "tracking_since", "created_by_version" and "install_id" when
    // missing and returns the install id (replacing one that is not a UUID).
    static QUuid ensureMeta(SQLiteConnection& db, const DayKey& today, const QString& appVersion);
    // Whether the file opens and passes "PRAGMA quick_check"; logs the first
    // integrity messages when the check fails on a file that opened.
    static bool passesQuickCheck(const QString& path);

    // The four settings every working connection gets.
    static void configure(SQLiteConnection& db);
    // The upsert of a meta row, outside any transaction.
    static void upsertMeta(SQLiteConnection& db, const QString& key, const QString& value);
    // The strict form "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (any case), else null.
    static QUuid parseUUID(const QString& text);
    static QString uuidText(const QUuid& uuid); // upper case, no braces

    QString databasePath() const;

private:
    std::optional<CorruptionNotice> repair(bool& useMemory);

    QString directory_;
    StoreNaming naming_;
    FileSystem* fileSystem_;
    Instant now_;
    DayKey today_;
    QString appVersion_;
    int targetVersion_;
};

// Creates the file empty and private (0600) when it does not exist, and takes
// group and other access away from an existing one. Best effort.
void makePrivateFile(const QString& path);
// Takes group and other access away from an existing folder. Best effort.
void makePrivateDirectory(const QString& path);

} // namespace stridelog
