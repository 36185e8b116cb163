// What a repair keeps of a damaged store file holding real history: every
// history row the damaged file still yields, with what only the backup holds
// on top, each row once. The files are real SQLite files written the way the
// store writes them (WAL, daily backup by VACUUM INTO, counts that keep
// growing after the backup), then damaged on disk.
#include "OdometerStore/Migrations.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/StoreOpener.h"
#include "OdometerStore/StoreRecovery.h"
#include "StoreFixture.h"
#include "StoreTestSupport.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

const Instant kRepairNow = Instant::fromUnix(1741939509); // 2025-03-14T08:05:09Z
constexpr int64_t kFirstHour = 1738368000; // 2025-02-01T00:00:00Z
constexpr int kHours = 30 * 24; // every hour of thirty days has a row
constexpr int kNewest = 27; // hour rows written after the last backup
constexpr int kInMainFile = 600; // hours checkpointed into the main file before the backup
constexpr int kOnSecondDisplay = 7; // the newest hours are counted on a display the backup never saw

QString dayOf(int hour)
{
    return QDateTime::fromSecsSinceEpoch(kFirstHour + int64_t(hour) * 3600, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd"));
}

// Writes the rows of hours [from, to) as the store would: an hour row and a
// key hour per hour, and the touched days' heat grids (the whole day's grid,
// replaced) and day statistics.
void writeHours(SQLiteConnection& db, int from, int to)
{
    db.execute(QStringLiteral("BEGIN"));
    const auto hourRow = db.prepare(QStringLiteral(
        "INSERT INTO hour_bucket (hour_start, display_id, device, utc_offset, local_day, local_hour, distance_m, "
        "clicks_left, clicks_right, clicks_other, scroll_m, scroll_sessions) VALUES (?1, ?2, 0, 0, ?3, ?4, ?5, ?6, "
        "?7, ?8, ?9, ?10)"));
    const auto keyRow = db.prepare(QStringLiteral(
        "INSERT INTO key_hour (hour_start, utc_offset, local_day, local_hour, key_presses) VALUES (?1, 0, ?2, ?3, ?4)"));
    const auto heatRow = db.prepare(QStringLiteral("INSERT OR REPLACE INTO heat_day VALUES (?1, ?2, ?3, ?4)"));
    const auto dayRow = db.prepare(QStringLiteral("INSERT OR REPLACE INTO day_stat VALUES (?1, ?2)"));
    for (int h = from; h < to; ++h) {
        const int display = h >= kHours - kOnSecondDisplay ? 2 : 1;
        hourRow->run({ kFirstHour + int64_t(h) * 3600, display, dayOf(h), h % 24, 5.0 + (h % 11) * 0.25,
            int64_t(60 + h % 50), int64_t(h % 9), int64_t(h % 3), 0.5 * (h % 4), int64_t(h % 5) });
        keyRow->run({ kFirstHour + int64_t(h) * 3600, dayOf(h), h % 24, int64_t(500 + h % 97) });
        if (h + 1 == to || dayOf(h + 1) != dayOf(h)) {
            for (int layer = 0; layer < 2; ++layer) {
                QByteArray cells(300, char('a' + (h / 24 + layer) % 26));
                cells += QByteArray::number(h);
                heatRow->run({ dayOf(h), display, layer, cells });
            }
            dayRow->run({ dayOf(h), 1.0 + h * 0.01 });
        }
    }
    db.execute(QStringLiteral("COMMIT"));
}

// The rows of one table by primary key, each as the text of all its values,
// with the figure the test sums.
struct TableRows {
    std::map<QString, QString> rows;
    std::map<QString, double> figure;
};

struct TableSpec {
    const char* name;
    const char* key; // primary key columns
    const char* figure; // the summed figure, as SQL over the row
    int columns;
};
const TableSpec kTables[] = {
    { "display", "id", "0", 13 },
    { "hour_bucket", "hour_start, display_id, device", "clicks_left + clicks_right + clicks_other", 12 },
    { "key_hour", "hour_start", "key_presses", 5 },
    { "heat_day", "local_day, display_id, layer", "length(cells)", 4 },
    { "day_stat", "local_day", "longest_scroll_session_m", 2 },
};
const TableSpec& hourTable() { return kTables[1]; }

QString valueText(const SQLiteValue& value)
{
    switch (value.kind()) {
    case SQLiteValue::Kind::integer:
        return QString::number(value.asInteger());
    case SQLiteValue::Kind::real:
        return QString::number(value.asReal(), 'g', 17);
    case SQLiteValue::Kind::text:
        return u'\'' + value.asText() + u'\'';
    case SQLiteValue::Kind::blob:
        return QString::fromLatin1(value.asBlob().toHex());
    case SQLiteValue::Kind::null:
        break;
    }
    return QStringLiteral("NULL");
}

// The key columns first, then the figure, then every column.
QString selectOf(const TableSpec& table)
{
    return QStringLiteral("SELECT %1, %2, * FROM %3")
        .arg(QLatin1String(table.key), QLatin1String(table.figure), QLatin1String(table.name));
}

int keyWidth(const TableSpec& table) { return int(QString::fromLatin1(table.key).split(u',').size()); }

void addRow(const TableSpec& table, Statement& row, TableRows& into)
{
    const int width = keyWidth(table);
    QStringList key;
    for (int i = 0; i < width; ++i)
        key << valueText(row.value(i));
    QStringList all;
    for (int i = width + 1; i < width + 1 + table.columns; ++i)
        all << valueText(row.value(i));
    into.rows[key.join(u'|')] = all.join(u',');
    into.figure[key.join(u'|')] = row.real(width);
}

TableRows dump(SQLiteConnection& db, const TableSpec& table)
{
    TableRows rows;
    Statement select(selectOf(table), db);
    while (select.step())
        addRow(table, select, rows);
    return rows;
}

using Keys = std::vector<std::vector<SQLiteValue>>;

Keys keysOf(SQLiteConnection& db, const TableSpec& table)
{
    Keys keys;
    Statement select(selectOf(table), db);
    while (select.step()) {
        std::vector<SQLiteValue> key;
        for (int i = 0; i < keyWidth(table); ++i)
            key.push_back(select.value(i));
        keys.push_back(std::move(key));
    }
    return keys;
}

// The rows a damaged file still yields: each row of the sound file looked up
// by its key in the damaged one, seeking it from either side (a lookup reads
// only the pages on its path; a key stored in a page above the leaves is
// found from one side only when a leaf beside it is damaged).
TableRows yielded(SQLiteConnection& damaged, const TableSpec& table, const Keys& keys)
{
    TableRows rows;
    QStringList placeholders;
    for (int i = 1; i <= keyWidth(table); ++i)
        placeholders << u'?' + QString::number(i);
    const QString tuple = u'(' + QString::fromLatin1(table.key) + u')';
    const QString values = u'(' + placeholders.join(u',') + u')';
    QString descending = QString::fromLatin1(table.key);
    descending.replace(u',', QStringLiteral(" DESC,"));
    const QString lookups[] = {
        QStringLiteral(" WHERE %1 = %2").arg(tuple, values),
        QStringLiteral(" WHERE %1 <= %2 ORDER BY %3 DESC LIMIT 1").arg(tuple, values, descending),
        QStringLiteral(" WHERE %1 >= %2 ORDER BY %3 LIMIT 1").arg(tuple, values, QString::fromLatin1(table.key)),
    };
    for (const std::vector<SQLiteValue>& key : keys) {
        for (const QString& lookup : lookups) {
            try {
                Statement select(selectOf(table) + lookup, damaged);
                select.bind(key);
                bool same = select.step();
                for (int i = 0; same && i < keyWidth(table); ++i)
                    same = select.value(i) == key[size_t(i)];
                if (same) {
                    addRow(table, select, rows);
                    break;
                }
            } catch (const SQLiteError&) {
            }
        }
    }
    return rows;
}

double sum(const TableRows& rows)
{
    double total = 0;
    for (const auto& [key, figure] : rows.figure)
        total += figure;
    return total;
}

double metres(const TableRows& hourRows)
{
    double total = 0;
    for (const auto& [key, row] : hourRows.rows)
        total += row.split(u',').at(6).toDouble(); // distance_m
    return total;
}

enum class Damage {
    headerByte, // the read version set to a value SQLite refuses to read
    hourPage, // one page of hour rows in the middle overwritten
    heatPage, // one page of heat grids in the middle overwritten
    truncated, // the file cut off after two thirds of its pages
};

struct RepairCase {
    const char* name;
    Damage damage;
    bool newestInLog; // what was written since the last checkpoint is only in the "-wal" file
    bool withBackup;
};

const RepairCase kRepairCases[] = {
    // As filed: the newest hours live only in the damaged file (in its log,
    // as a crash leaves it) and the backup holds more than its main file.
    { "HeaderByteNewestInLogWithBackup", Damage::headerByte, true, true },
    { "HeaderByteNewestInLogNoBackup", Damage::headerByte, true, false },
    { "HeaderByteWithBackup", Damage::headerByte, false, true },
    { "HourPageWithBackup", Damage::hourPage, false, true },
    { "HourPageNoBackup", Damage::hourPage, false, false },
    { "HeatPageWithBackup", Damage::heatPage, false, true },
    { "TruncatedWithBackup", Damage::truncated, false, true },
    { "TruncatedNoBackup", Damage::truncated, false, false },
};

class Repair : public ::testing::TestWithParam<RepairCase> {
public:
    TempDir dir;
    TempDir work; // where the history is written before it is damaged
    FaultyFileSystem fs;
    std::map<std::string, TableRows> sound; // the file before the damage, log included
    std::map<std::string, Keys> soundKeys;
    std::map<std::string, TableRows> inBackup;

    QString dbPath() const { return dir.file(QStringLiteral("store.sqlite")); }
    QString backups() const { return dir.file(QStringLiteral("Backups")); }
    QString backupPath() const { return backups() + QStringLiteral("/store-2025-03-13.sqlite"); }
    QString workPath() const { return work.file(QStringLiteral("store.sqlite")); }

    StoreOpener opener(const QString& folder)
    {
        return StoreOpener(folder, StoreNaming::release(), fs, kRepairNow, *DayKey::fromString(u"2025-03-14"),
            QStringLiteral("1.0.0 (1)"), 3);
    }

    // Thirty days of history. The daily backup is taken 27 hours before the
    // end; afterwards the newest hours are counted, the backup's last hour
    // keeps counting and a second display is seen. The main file holds only
    // what the last checkpoint, before the backup, moved into it; with
    // `newestInLog` the file is copied as a crash leaves it, the rest in its
    // log, else after the last connection moved the log in.
    void writeHistory(bool newestInLog, bool withBackup)
    {
        opener(work.path()).open();
        auto live = std::make_unique<SQLiteConnection>(workPath(), false, false);
        live->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        live->execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        live->execute(QStringLiteral("INSERT INTO display VALUES (1, 'geo:1x1', 'A', 1440, 900, 2880, 1800, 300, "
                                     "190, 'reported', NULL, '2025-02-01', '2025-03-12')"));
        writeHours(*live, 0, kInMainFile);
        live->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const int beforeBackup = kHours - kNewest;
        writeHours(*live, kInMainFile, beforeBackup);
        if (withBackup) {
            QDir().mkpath(backups());
            Statement vacuum(QStringLiteral("VACUUM INTO ?1"), *live);
            vacuum.run({ backupPath() });
        }
        const int64_t lastBackedUpHour = kFirstHour + int64_t(beforeBackup - 1) * 3600;
        live->execute(QStringLiteral("UPDATE hour_bucket SET clicks_left = clicks_left + 40, distance_m = "
                                     "distance_m + 3 WHERE hour_start = %1")
                          .arg(lastBackedUpHour));
        live->execute(QStringLiteral("UPDATE key_hour SET key_presses = key_presses + 200 WHERE hour_start = %1")
                          .arg(lastBackedUpHour));
        live->execute(QStringLiteral("UPDATE display SET last_seen = '2025-03-13' WHERE id = 1"));
        live->execute(QStringLiteral("INSERT INTO display VALUES (2, 'uuid:9F2C1A44-1E0B-4C7E-8E52-3E1D7B0C2A11', "
                                     "'B', 1920, 1080, 1920, 1080, 530, 300, 'reported', NULL, '2025-03-02', "
                                     "'2025-03-02')"));
        writeHours(*live, beforeBackup, kHours);
        for (const TableSpec& table : kTables) {
            sound[table.name] = dump(*live, table);
            soundKeys[table.name] = keysOf(*live, table);
        }
        if (newestInLog) {
            QFile::copy(workPath(), dbPath());
            QFile::copy(workPath() + QStringLiteral("-wal"), dbPath() + QStringLiteral("-wal"));
        } else {
            live.reset();
            QFile::copy(workPath(), dbPath());
        }
        if (withBackup) {
            auto backup = SQLiteConnection::openImage(backupPath());
            for (const TableSpec& table : kTables)
                inBackup[table.name] = dump(*backup, table);
        }
    }

    // Overwrites one page of the table's rows, neither the page of its first
    // nor of its last row, that costs rows of that table alone; false when no
    // page fits.
    bool damagePageOf(const char* tableName)
    {
        const QByteArray good = readBytes(dbPath());
        constexpr qsizetype pageSize = 4096;
        const QString scratch = work.file(QStringLiteral("scratch.sqlite"));
        for (qsizetype page = 1; page < good.size() / pageSize; ++page) {
            QByteArray damaged = good;
            for (qsizetype i = page * pageSize; i < (page + 1) * pageSize; ++i)
                damaged[i] = char(0xA5);
            writeBytes(scratch, damaged);
            auto db = SQLiteConnection::openImage(scratch);
            bool fits = true;
            for (const TableSpec& table : kTables) {
                const Keys& keys = soundKeys[table.name];
                const size_t left = yielded(*db, table, keys).rows.size();
                if (QLatin1String(table.name) != QLatin1String(tableName))
                    fits = fits && left == keys.size();
                else
                    fits = fits && left < keys.size()
                        && yielded(*db, table, { keys.front(), keys.back() }).rows.size() == 2;
            }
            if (fits) {
                writeBytes(dbPath(), damaged);
                return true;
            }
        }
        return false;
    }
};

} // namespace

TEST_P(Repair, KeepsEveryRowTheDamagedFileYieldsWithWhatOnlyTheBackupHolds)
{
    const RepairCase& repairCase = GetParam();
    writeHistory(repairCase.newestInLog, repairCase.withBackup);

    switch (repairCase.damage) {
    case Damage::headerByte: {
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(19));
        file.write("\x07", 1);
        break;
    }
    case Damage::hourPage:
        ASSERT_TRUE(damagePageOf("hour_bucket"));
        break;
    case Damage::heatPage:
        ASSERT_TRUE(damagePageOf("heat_day"));
        break;
    case Damage::truncated: {
        QFile file(dbPath());
        ASSERT_TRUE(file.resize(file.size() / 4096 * 2 / 3 * 4096));
        break;
    }
    }
    const QByteArray faultyBytes = readBytes(dbPath());
    const QByteArray faultyLog = readBytes(dbPath() + QStringLiteral("-wal"));

    // What the damaged file still yields: all of it behind a changed header
    // byte (its pages and log are sound), else what a lookup by key finds.
    // What only the backup holds comes on top; a row in both is the damaged
    // file's, which only grew since the backup was taken.
    std::map<std::string, TableRows> expected;
    int64_t yieldedHistory = 0;
    {
        std::unique_ptr<SQLiteConnection> damaged;
        if (repairCase.damage != Damage::headerByte) {
            damaged = SQLiteConnection::openImage(dbPath());
            // Pages past a cut-off end are missing, not the whole file.
            damaged->execute(QStringLiteral("PRAGMA writable_schema = ON"));
        }
        for (const TableSpec& table : kTables) {
            TableRows rows = damaged ? yielded(*damaged, table, soundKeys[table.name]) : sound[table.name];
            if (&table != &kTables[0])
                yieldedHistory += int64_t(rows.rows.size());
            const TableRows& backup = inBackup[table.name];
            for (const auto& [key, row] : backup.rows) {
                if (rows.rows.emplace(key, row).second)
                    rows.figure[key] = backup.figure.at(key);
            }
            expected[table.name] = std::move(rows);
        }
    }

    StoreOpener::Opened opened = opener(dir.path()).open();
    ASSERT_FALSE(opened.health.inMemory);
    ASSERT_GT(yieldedHistory, 0) << "the damage leaves nothing to take over";
    EXPECT_EQ(opened.health.corruptionNotice, CorruptionNotice::salvaged());
    for (const TableSpec& table : kTables) {
        const TableRows got = dump(*opened.db, table);
        const TableRows& want = expected[table.name];
        EXPECT_EQ(got.rows.size(), want.rows.size()) << table.name << " rows";
        EXPECT_DOUBLE_EQ(sum(got), sum(want)) << table.name << " summed " << table.figure;
        if (&table == &hourTable()) {
            EXPECT_NEAR(metres(got), metres(want), 1e-6) << "hour_bucket metres";
        }
        EXPECT_TRUE(got.rows == want.rows) << table.name << ": the rows differ";
    }

    // The damaged file stays aside unchanged, with its log; no copy made for
    // the salvage is left behind.
    const QStringList aside = QDir(backups()).entryList({ QStringLiteral("store.sqlite.corrupt-*") }, QDir::Files);
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(readBytes(backups() + u'/' + aside.front()) == faultyBytes);
    if (repairCase.newestInLog) {
        EXPECT_TRUE(readBytes(backups() + u'/' + aside.front() + QStringLiteral("-wal")) == faultyLog);
    }
    QStringList expectedNames = aside;
    if (repairCase.withBackup)
        expectedNames << QStringLiteral("store-2025-03-13.sqlite");
    QStringList names = QDir(backups()).entryList(QDir::Files);
    names.sort();
    expectedNames.sort();
    EXPECT_EQ(names, expectedNames);
}

INSTANTIATE_TEST_SUITE_P(StoreFiles, Repair, ::testing::ValuesIn(kRepairCases),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

namespace {

void makeStoreFile(const QString& path, const char* rows)
{
    SQLiteConnection db(path, false, true);
    Migrations::run(db, 3);
    db.execute(QString::fromLatin1(rows));
}

} // namespace

// A backup whose displays carry other ids than the damaged file's: its rows
// join the display of the same key, and a display the damaged file lacks
// comes along under an id of its own.
TEST(RepairRebuild, ABackupsRowsJoinTheDisplayOfTheSameKey)
{
    TempDir dir;
    const QString damaged = dir.file(QStringLiteral("damaged.sqlite"));
    const QString backup = dir.file(QStringLiteral("backup.sqlite"));
    makeStoreFile(damaged,
        "INSERT INTO display VALUES (1, 'geo:A', 'A', 1, 1, 1, 1, 0, 0, 'fallback', NULL, '2025-02-01', '2025-02-01');"
        "INSERT INTO hour_bucket (hour_start, display_id, utc_offset, local_day, local_hour, clicks_left) "
        "VALUES (1738368000, 1, 0, '2025-02-01', 0, 15)");
    makeStoreFile(backup,
        "INSERT INTO display VALUES (1, 'geo:B', 'B', 1, 1, 1, 1, 0, 0, 'fallback', NULL, '2025-02-01', '2025-02-01');"
        "INSERT INTO display VALUES (2, 'geo:A', 'A', 1, 1, 1, 1, 0, 0, 'fallback', NULL, '2025-02-01', '2025-02-01');"
        "INSERT INTO hour_bucket (hour_start, display_id, utc_offset, local_day, local_hour, clicks_left) VALUES "
        "(1738368000, 2, 0, '2025-02-01', 0, 10), (1738371600, 2, 0, '2025-02-01', 1, 20), "
        "(1738375200, 1, 0, '2025-02-01', 2, 30)");

    SQLiteConnection into(QStringLiteral(":memory:"), false, true);
    Migrations::run(into, 3);
    const StoreRecovery::Rebuilt rebuilt = StoreRecovery::rebuild(damaged, { backup }, into);
    EXPECT_EQ(rebuilt.fromDamaged, 1);
    EXPECT_EQ(rebuilt.fromBackups, 2);
    const std::vector<QString> rows = into.query(QStringLiteral("SELECT d.key, h.local_hour, h.clicks_left FROM hour_bucket h "
                                                       "JOIN display d ON d.id = h.display_id ORDER BY h.hour_start"),
        {}, [](Statement& row) { return QStringLiteral("%1 %2 %3").arg(row.text(0)).arg(row.int64(1)).arg(row.int64(2)); });
    EXPECT_EQ(rows,
        (std::vector<QString> { QStringLiteral("geo:A 0 15"), QStringLiteral("geo:A 1 20"), QStringLiteral("geo:B 2 30") }));
    EXPECT_EQ(into.scalarInt64(QStringLiteral("SELECT count(*) FROM display")), 2);
}

// A "-wal" file beside a file whose header says it keeps no log (both format
// versions 1) is not its own: the salvage reads the file alone, never older
// pages from that log over it.
TEST(RepairRebuild, ALogBesideAFileWithoutOneIsNotRead)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("damaged.sqlite"));
    const QString hourRow = QStringLiteral("INSERT INTO hour_bucket (hour_start, display_id, utc_offset, local_day, "
                                           "local_hour, clicks_left) VALUES (1738368000, 1, 0, '2025-02-01', 0, 1)");
    QByteArray staleLog;
    {
        SQLiteConnection db(path, false, true);
        Migrations::run(db, 3);
        db.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        db.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        db.execute(QStringLiteral("INSERT INTO display VALUES (1, 'geo:A', 'A', 1, 1, 1, 1, 0, 0, 'fallback', NULL, "
                                  "'2025-02-01', '2025-02-01')"));
        db.execute(hourRow);
        staleLog = readBytes(path + QStringLiteral("-wal"));
        db.execute(QStringLiteral("UPDATE hour_bucket SET clicks_left = 5"));
        db.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    ASSERT_FALSE(staleLog.isEmpty());
    writeBytes(path + QStringLiteral("-wal"), staleLog);

    SQLiteConnection into(QStringLiteral(":memory:"), false, true);
    Migrations::run(into, 3);
    EXPECT_EQ(StoreRecovery::salvage(path, into), 1);
    EXPECT_EQ(into.scalarInt64(QStringLiteral("SELECT clicks_left FROM hour_bucket")), 5);
}
