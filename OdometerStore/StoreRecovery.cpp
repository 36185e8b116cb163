#include "OdometerStore/StoreRecovery.h"

#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/StoreOpener.h"
#include "OdometerStore/StoreError.h"
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Platform/Log.h"

#include <algorithm>
#include <set>

namespace stridelog {

namespace {

// The tables holding what was counted, whose rows make up a store's history.
const char* const kHistoryTables[] = { "hour_bucket", "key_hour", "heat_day", "day_stat" };
// Every table a salvage copies, displays before the rows that refer to them.
const char* const kSalvagedTables[]
    = { "meta", "display", "hour_bucket", "key_hour", "heat_day", "day_stat", "challenge_result", "badge_result" };

QStringList columnsOf(SQLiteConnection& db, const QString& table)
{
    QStringList columns;
    for (QString& name : db.query(QStringLiteral("SELECT name FROM pragma_table_info(?1)"), { table },
             [](Statement& row) { return row.text(0); }))
        columns << std::move(name);
    return columns;
}

// The key columns of the salvaged tables that hold a day or a month: a row
// whose key does not read as one (a changed byte in its text) would file its
// counts under no day, or take them out of the day they belong to.
struct KeyColumn {
    const char* table;
    const char* column;
    bool month;
};
const KeyColumn kSalvageKeys[] = {
    { "hour_bucket", "local_day", false },
    { "key_hour", "local_day", false },
    { "heat_day", "local_day", false },
    { "day_stat", "local_day", false },
    { "challenge_result", "month", true },
    { "badge_result", "earned_day", false },
};

bool keyReads(const SQLiteValue& value, bool month)
{
    if (value.kind() != SQLiteValue::Kind::text)
        return false;
    return month ? MonthKey::fromString(value.asText()).has_value() : DayKey::fromString(value.asText()).has_value();
}

// Copies the rows of one table until the first one that cannot be read. The
// target's own columns are read by name, so a table the damaged file lacks,
// or holds in another shape, copies nothing. Rows whose day or month key
// does not read are left out and counted in `leftOut`.
void salvageTable(SQLiteConnection& from, SQLiteConnection& into, const QString& table, int64_t& leftOut)
{
    const QStringList columns = columnsOf(into, table);
    if (columns.isEmpty())
        return;
    QStringList quoted;
    for (const QString& column : columns)
        quoted << u'"' + column + u'"';
    const QString list = quoted.join(u',');
    std::unique_ptr<Statement> select;
    try {
        select = std::make_unique<Statement>(QStringLiteral("SELECT %1 FROM \"%2\"").arg(list, table), from);
    } catch (const SQLiteError&) {
        return;
    }
    const std::shared_ptr<Statement> insert = into.prepare(QStringLiteral("INSERT OR IGNORE INTO \"%1\" (%2) VALUES (%3)")
            .arg(table, list, QStringList(columns.size(), QStringLiteral("?")).join(u',')));
    std::vector<std::pair<int, bool>> keys;
    for (const KeyColumn& key : kSalvageKeys) {
        if (table == QLatin1String(key.table)) {
            const int at = int(columns.indexOf(QLatin1String(key.column)));
            if (at >= 0)
                keys.emplace_back(at, key.month);
        }
    }
    std::vector<SQLiteValue> values(size_t(columns.size()));
    try {
        while (select->step()) {
            for (int i = 0; i < columns.size(); ++i)
                values[size_t(i)] = select->value(i);
            if (std::any_of(keys.begin(), keys.end(),
                    [&](const std::pair<int, bool>& key) { return !keyReads(values[size_t(key.first)], key.second); })) {
                ++leftOut;
                continue;
            }
            try {
                insert->run(values);
            } catch (const SQLiteError&) {
                // A row the schema refuses (a damaged value) is left behind.
            }
        }
    } catch (const SQLiteError&) {
        // The rest of this table lies behind a damaged page.
    }
}

} // namespace

const QStringList& StoreRecovery::sideFileSuffixes()
{
    static const QStringList suffixes { QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
        QStringLiteral(".tmp") };
    return suffixes;
}

StoreRecovery::StoreRecovery(QString directory, StoreNaming naming, FileSystem& fileSystem)
    : directory_(std::move(directory))
    , naming_(std::move(naming))
    , fileSystem_(&fileSystem)
{
}

QString StoreRecovery::backupsPath() const { return joinPath(directory_, StoreNaming::backupsFolder()); }
QString StoreRecovery::databasePath() const { return inDirectory(naming_.databaseFileName()); }
QString StoreRecovery::inBackups(const QString& name) const { return joinPath(backupsPath(), name); }
QString StoreRecovery::inDirectory(const QString& name) const { return joinPath(directory_, name); }

QStringList StoreRecovery::listBackups() const
{
    try {
        return fileSystem_->contentsOfDirectory(backupsPath());
    } catch (const std::exception&) {
        return {};
    }
}

bool StoreRecovery::removeIfExists(const QString& path)
{
    if (!fileSystem_->fileExists(path))
        return true;
    try {
        fileSystem_->removeItem(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString StoreRecovery::withoutSideSuffix(const QString& name)
{
    for (const QString& suffix : sideFileSuffixes()) {
        if (name.endsWith(suffix))
            return name.left(name.size() - suffix.size());
    }
    return name;
}

bool StoreRecovery::quarantine(Instant now)
{
    const QString target = naming_.quarantineFileName(StoreNaming::quarantineStamp(now));
    const std::pair<QString, QString> moves[] = {
        { naming_.databaseFileName(), target },
        { naming_.walFileName(), target + QStringLiteral("-wal") },
        { naming_.shmFileName(), target + QStringLiteral("-shm") },
    };
    lastQuarantinePath_.reset();
    for (const auto& [sourceName, targetName] : moves) {
        const QString source = inDirectory(sourceName);
        if (!fileSystem_->fileExists(source))
            continue;
        const bool isDatabase = sourceName == naming_.databaseFileName();
        // Into Backups, else beside the database under the same name (a
        // Backups folder that cannot be written must not cost the file).
        bool moved = false;
        for (const QString& destination : { inBackups(targetName), inDirectory(targetName) }) {
            // A quarantine in the same second as an earlier one replaces it.
            removeIfExists(destination);
            try {
                fileSystem_->moveItem(source, destination);
                makePrivateFile(destination); // whatever made it, only its owner reads it now
                moved = true;
                if (isDatabase)
                    lastQuarantinePath_ = destination;
                break;
            } catch (const std::exception&) {
            }
        }
        // The database itself is never removed. A companion that cannot be
        // moved anywhere goes, so that it cannot be read as part of the new
        // file that takes the database's place.
        if (!moved && !isDatabase)
            removeIfExists(source);
    }
    return !fileSystem_->fileExists(databasePath());
}

void StoreRecovery::pruneQuarantined()
{
    const QStringList names = listBackups();
    std::set<QString, std::greater<>> stamps;
    for (const QString& name : names) {
        if (const auto stamp = naming_.quarantineStamp(name))
            stamps.insert(*stamp);
    }
    if (int(stamps.size()) <= keptQuarantines)
        return;
    const std::set<QString> old(std::next(stamps.begin(), keptQuarantines), stamps.end());
    for (const QString& name : names) {
        const auto stamp = naming_.quarantineStamp(name);
        if (stamp && old.count(*stamp))
            removeIfExists(inBackups(name));
    }
}

std::vector<StoreRecovery::Backup> StoreRecovery::backups() const
{
    std::vector<Backup> found;
    for (const QString& name : listBackups()) {
        if (auto day = naming_.backupDay(name))
            found.push_back({ std::move(*day), name });
    }
    std::sort(found.begin(), found.end(), [](const Backup& a, const Backup& b) { return a.day > b.day; });
    return found;
}

bool StoreRecovery::removeDatabaseFiles()
{
    for (const QString& name : { naming_.databaseFileName(), naming_.walFileName(), naming_.shmFileName() })
        removeIfExists(inDirectory(name));
    return !fileSystem_->fileExists(databasePath());
}

int64_t StoreRecovery::historyRows(SQLiteConnection& db)
{
    int64_t rows = 0;
    for (const char* table : kHistoryTables) {
        try {
            Statement count(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table), db);
            if (count.step())
                rows += count.int64(0);
        } catch (const SQLiteError&) {
            // A missing or unreadable table adds nothing.
        }
    }
    return rows;
}

int64_t StoreRecovery::historyRowsOfFile(const QString& path)
{
    try {
        const std::unique_ptr<SQLiteConnection> db = SQLiteConnection::openImage(path);
        Statement schema(QStringLiteral("SELECT count(*) FROM sqlite_master"), *db);
        schema.step();
        return historyRows(*db);
    } catch (const SQLiteError&) {
        return -1;
    }
}

int64_t StoreRecovery::salvage(const QString& damagedPath, SQLiteConnection& into, int64_t* leftOut)
{
    int64_t unreadKeys = 0;
    try {
        const std::unique_ptr<SQLiteConnection> from = SQLiteConnection::openImage(damagedPath);
        for (const char* table : kSalvagedTables)
            salvageTable(*from, into, QLatin1String(table), unreadKeys);
        into.execute(QStringLiteral("DELETE FROM hour_bucket WHERE display_id NOT IN (SELECT id FROM display);"
                                    "DELETE FROM heat_day WHERE display_id NOT IN (SELECT id FROM display)"));
    } catch (const SQLiteError&) {
        // Whatever was copied before the failure stays.
    }
    if (unreadKeys > 0)
        qCCritical(log::store, "salvage left out %lld rows whose day or month could not be read",
            static_cast<long long>(unreadKeys));
    if (leftOut)
        *leftOut = unreadKeys;
    return historyRows(into);
}

void StoreRecovery::pruneBackups()
{
    const std::vector<Backup> all = backups();
    if (int(all.size()) <= keptBackups)
        return;
    // The richest older backup survives when no kept one holds as much.
    int64_t keptHistory = -1;
    for (auto it = all.begin(); it != all.begin() + keptBackups; ++it)
        keptHistory = std::max(keptHistory, historyRowsOfFile(inBackups(it->fileName)));
    std::optional<QString> richest;
    int64_t richestHistory = keptHistory;
    for (auto it = all.begin() + keptBackups; it != all.end(); ++it) {
        const int64_t history = historyRowsOfFile(inBackups(it->fileName));
        if (history > richestHistory) {
            richest = it->fileName;
            richestHistory = history;
        }
    }
    if (richest) {
        qCCritical(log::store, "kept %s: it holds more history (%ld rows) than the newer backups (%ld)",
            qUtf8Printable(*richest), long(richestHistory), long(keptHistory));
    }
    std::set<QString> remove;
    for (auto it = all.begin() + keptBackups; it != all.end(); ++it) {
        if (it->fileName != richest)
            remove.insert(it->fileName);
    }
    for (const QString& name : listBackups()) {
        if (remove.count(withoutSideSuffix(name)))
            removeIfExists(inBackups(name));
    }
}

void StoreRecovery::removeAllBackups()
{
    const auto remove = [this](const QString& name, const QString& path) {
        try {
            fileSystem_->removeItem(path);
        } catch (const std::exception& error) {
            qCCritical(log::store, "could not remove %s: %s", qUtf8Printable(name),
                qUtf8Printable(describeStoreError(error)));
        }
    };
    // Quarantined copies that could only be set aside in the data folder go too.
    QStringList inFolder;
    try {
        inFolder = fileSystem_->contentsOfDirectory(directory_);
    } catch (const std::exception&) {
    }
    for (const QString& name : inFolder) {
        if (naming_.quarantineStamp(name))
            remove(name, inDirectory(name));
    }
    for (const QString& name : listBackups()) {
        if (naming_.quarantineStamp(name) || naming_.backupDay(withoutSideSuffix(name)))
            remove(name, inBackups(name));
    }
}

} // namespace stridelog
