#pragma once
// Every file and folder name of the store, made from the build's file-name
// suffix ("" for release builds, ".dev" for development builds), so that the
// two kinds of build on one machine never read each other's files.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Platform/Instant.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace stridelog {

class StoreNaming {
public:
    explicit StoreNaming(QString suffix = QString())
        : suffix_(std::move(suffix))
    {
    }
    // The suffix of a bundle identifier (".dev" for development builds).
    static StoreNaming forBundleIdentifier(QStringView bundleIdentifier);
    static const StoreNaming& release();
    static const StoreNaming& debug();
    static QString debugSuffix();

    const QString& suffix() const { return suffix_; }

    // In the data folder.
    QString databaseFileName() const;   // "store" + s + ".sqlite"
    QString walFileName() const;        // database + "-wal"
    QString shmFileName() const;        // database + "-shm"
    QString lockFileName() const;       // database + ".lock"
    QString widgetSnapshotFileName() const; // "widget-snapshot" + s + ".json"
    static QString backupsFolder();     // "Backups"
    static QString exportFolder();      // "Export"

    // In "Backups".
    QString backupPrefix() const;                      // "store" + s + "-"
    QString backupFileName(const DayKey& day) const;   // prefix + day + ".sqlite"
    QString quarantinePrefix() const;                  // database + ".corrupt-"
    QString quarantineFileName(QStringView stamp) const;

    // In "Export": "Stridelog-" + text + ".csv".
    static QString exportFileName(QStringView text);

    // The data folder of the shared container: the container itself, with
    // a trailing "/".
    static QString directory(const QString& container);

    // The day of a backup file name: the text between the backup prefix and
    // ".sqlite" when it is a valid day key, else absent.
    std::optional<DayKey> backupDay(QStringView fileName) const;
    // The stamp of a quarantined file or of its "-wal"/"-shm" companion.
    std::optional<QString> quarantineStamp(QStringView fileName) const;
    // "2025-03-14T08-05-09": the instant in UTC; stamps sort in time order.
    static QString quarantineStamp(Instant instant);

    friend bool operator==(const StoreNaming&, const StoreNaming&) = default;

private:
    QString suffix_;
};

} // namespace stridelog
