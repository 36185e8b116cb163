#include "OdometerStore/StoreRecovery.h"

#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/SQLiteConnection.h"
#include "OdometerStore/Salvage/PageSalvage.h"
#include "OdometerStore/StoreOpener.h"
#include "OdometerStore/StoreError.h"
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "Platform/Calendar.h"
#include "Platform/Log.h"
#include "Platform/TimeZone.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <utility>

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

// The primary key columns of a table, in key order.
QStringList keyColumnsOf(SQLiteConnection& db, const QString& table)
{
    QStringList key;
    for (QString& name : db.query(QStringLiteral("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk"),
             { table }, [](Statement& row) { return row.text(0); }))
        key << std::move(name);
    return key;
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

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << u'"' + name + u'"';
    return quoted.join(u',');
}

// A value of a table's first key column further on: hour starts and ids by
// an integer step, day texts by days; absent for other keys.
std::optional<SQLiteValue> keyAhead(const SQLiteValue& from, int doubling)
{
    if (from.kind() == SQLiteValue::Kind::integer) {
        const int64_t step = int64_t(1) << doubling;
        if (from.asInteger() > std::numeric_limits<int64_t>::max() - step)
            return std::nullopt;
        return SQLiteValue(from.asInteger() + step);
    }
    if (from.kind() == SQLiteValue::Kind::text && doubling < 22) {
        const QDate day = QDate::fromString(from.asText(), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            return SQLiteValue(day.addDays(int64_t(1) << doubling).toString(QStringLiteral("yyyy-MM-dd")));
    }
    return std::nullopt;
}

// Reads every row of one table that the file's pages still yield, in key
// order, handing each to `take` (at most once). A step that fails leaves the
// rest of that range behind a damaged page: the read seeks on at keys
// further and further ahead until a seek works, reads back from there to the
// damage, and goes on; where no seek works, the table is read back from its
// end. What cannot be read is skipped, and metDamage() says so.
class ReachableRows {
public:
    using Take = std::function<void(std::vector<SQLiteValue>&)>;

    ReachableRows(SQLiteConnection& from, const QString& table, const QStringList& columns, Take take)
        : from_(from)
        , take_(std::move(take))
        , values_(size_t(columns.size()))
    {
        QStringList key = keyColumnsOf(from, table);
        if (key.isEmpty())
            key << QStringLiteral("rowid");
        for (const QString& column : key) {
            keyAt_.push_back(int(columns.indexOf(column)));
            if (keyAt_.back() < 0)
                keyAt_.back() = int(columns.size() + keyAt_.size() - 1); // selected after the columns
        }
        QStringList selected = columns;
        for (size_t i = 0; i < keyAt_.size(); ++i) {
            if (keyAt_[i] >= columns.size())
                selected << key[qsizetype(i)];
        }
        values_.resize(size_t(selected.size()));
        select_ = QStringLiteral("SELECT %1 FROM \"%2\"").arg(quotedList(selected), table);
        firstKey_ = u'"' + key.front() + u'"';
        keyTuple_ = u'(' + quotedList(key) + u')';
        QStringList placeholders;
        for (qsizetype i = 0; i < key.size(); ++i)
            placeholders << u'?' + QString::number(i + 1);
        keyPlaceholders_ = u'(' + placeholders.join(u',') + u')';
        order_ = QStringLiteral(" ORDER BY ") + quotedList(key);
        orderBack_ = QStringLiteral(" ORDER BY ") + quotedList(key).replace(u',', QStringLiteral(" DESC,"))
            + QStringLiteral(" DESC");
        columnCount_ = int(columns.size());
    }

    void readAll()
    {
        std::optional<std::vector<SQLiteValue>> last;
        for (;;) {
            // On from the last row read, to the end or to the next damage.
            const QString after = last ? QStringLiteral(" WHERE %1 > %2").arg(keyTuple_, keyPlaceholders_) : QString();
            if (drain(select_ + after + order_, last ? *last : std::vector<SQLiteValue> {}, last))
                return;
            if (!last) {
                readBackFromTheEnd(std::nullopt);
                return;
            }
            // Seek past the damage.
            bool resumed = false;
            for (int doubling = 0; doubling < 63 && !resumed; ++doubling) {
                const std::optional<SQLiteValue> ahead = keyAhead(last->front(), doubling);
                if (!ahead)
                    break;
                std::unique_ptr<Statement> seek;
                bool hasRow = false;
                try {
                    seek = std::make_unique<Statement>(
                        select_ + QStringLiteral(" WHERE %1 >= ?1").arg(firstKey_) + order_, from_);
                    seek->bind(std::vector<SQLiteValue> { *ahead });
                    hasRow = seek->step();
                } catch (const SQLiteError&) {
                    metDamage_ = true;
                    continue;
                }
                resumed = true;
                // Between the damage and the key sought, read backwards.
                std::vector<SQLiteValue> between = *last;
                between.push_back(*ahead);
                std::optional<std::vector<SQLiteValue>> ignored;
                drain(select_
                        + QStringLiteral(" WHERE %1 > %2 AND %3 < ?%4")
                              .arg(keyTuple_, keyPlaceholders_, firstKey_, QString::number(between.size()))
                        + orderBack_,
                    between, ignored, true);
                if (!hasRow)
                    return;
                if (drainFrom(*seek, last, true))
                    return;
            }
            if (!resumed) {
                readBackFromTheEnd(last);
                return;
            }
        }
    }

    // A step or a seek met a page that did not read: rows may lie behind it.
    bool metDamage() const { return metDamage_; }

private:
    void readBackFromTheEnd(const std::optional<std::vector<SQLiteValue>>& after)
    {
        std::optional<std::vector<SQLiteValue>> ignored;
        const QString where = after ? QStringLiteral(" WHERE %1 > %2").arg(keyTuple_, keyPlaceholders_) : QString();
        drain(select_ + where + orderBack_, after ? *after : std::vector<SQLiteValue> {},
            ignored, true);
    }

    // Runs one read to its end; true when it got there, false at a failed
    // step (or when it could not be prepared). `last` is the key of the last
    // row handed on.
    bool drain(const QString& sql, const std::vector<SQLiteValue>& binds, std::optional<std::vector<SQLiteValue>>& last,
        bool descending = false)
    {
        std::unique_ptr<Statement> select;
        try {
            select = std::make_unique<Statement>(sql, from_);
            select->bind(binds);
        } catch (const SQLiteError& error) {
            if (error.isCorruption())
                metDamage_ = true;
            return false;
        }
        return drainFrom(*select, last, false, descending);
    }

    // Hands on the rows of a stepped statement; with `onRow` the statement
    // already stands on a row.
    bool drainFrom(Statement& select, std::optional<std::vector<SQLiteValue>>& last, bool onRow,
        bool descending = false)
    {
        try {
            while (onRow || select.step()) {
                onRow = false;
                for (size_t i = 0; i < values_.size(); ++i)
                    values_[i] = select.value(int(i));
                if (!descending) {
                    std::vector<SQLiteValue> key;
                    for (const int at : keyAt_)
                        key.push_back(values_[size_t(at)]);
                    last = std::move(key);
                }
                std::vector<SQLiteValue> row(values_.begin(), values_.begin() + columnCount_);
                take_(row);
            }
            return true;
        } catch (const SQLiteError&) {
            metDamage_ = true;
            return false;
        }
    }

    SQLiteConnection& from_;
    bool metDamage_ = false;
    Take take_;
    std::vector<SQLiteValue> values_;
    std::vector<int> keyAt_; // where each key column stands among the selected values
    int columnCount_ = 0;
    QString select_;
    QString firstKey_;
    QString keyTuple_;
    QString keyPlaceholders_;
    QString order_;
    QString orderBack_;
};

// The damaged file opened for reading, with what its "-wal" log still holds
// and, behind a header field no SQLite writes, through a copy with that field
// set right. A copy is made only when one of these needs it, beside the
// damaged file, and removed again; the damaged file itself is never changed.
class DamagedSource {
public:
    explicit DamagedSource(const QString& damagedPath)
        : copy_(damagedPath + QStringLiteral(".salvage"))
        , pages_(damagedPath)
    {
        const QString log = damagedPath + QStringLiteral("-wal");
        // A log is read unless the header plainly says the file keeps none
        // (both format versions 1: a log beside it is not its own).
        const bool hasLog = QFileInfo(log).size() > 0 && !saysRollbackJournal(damagedPath);
        const bool headerDamaged = StoreOpener::needsMendedHeader(damagedPath);
        if (!hasLog && !headerDamaged) {
            db_ = openForReading(damagedPath);
            return;
        }
        removeCopies();
        const bool copied = headerDamaged ? StoreOpener::copyWithMendedHeader(damagedPath, copy_)
                                          : QFile::copy(damagedPath, copy_);
        if (!copied) {
            removeCopies();
            db_ = openForReading(damagedPath);
            return;
        }
        QFile::setPermissions(copy_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        pages_ = copy_;
        if (hasLog && QFile::copy(log, copy_ + QStringLiteral("-wal"))) {
            // The log is read only by a file that says it has one.
            setFileFormat(2);
            try {
                auto db = std::make_unique<SQLiteConnection>(copy_, false, false);
                db->execute(QStringLiteral("PRAGMA writable_schema = ON"));
                db->scalarInt64(QStringLiteral("SELECT count(*) FROM sqlite_master"));
                db_ = std::move(db);
                logged_ = true;
                return;
            } catch (const SQLiteError&) {
            }
            for (const char* side : { "-wal", "-shm" })
                QFile::remove(copy_ + QLatin1String(side));
        }
        setFileFormat(1);
        db_ = openForReading(copy_);
    }
    ~DamagedSource()
    {
        db_.reset();
        removeCopies();
    }
    DamagedSource(const DamagedSource&) = delete;
    DamagedSource& operator=(const DamagedSource&) = delete;

    SQLiteConnection* db() const { return db_.get(); }

    // The file whose pages hold what the damaged file and its log hold: the
    // copy read with the log once the log is copied back into it (SQLite
    // copies pages whole, without reading the trees they belong to).
    const QString& pagesPath() const
    {
        if (logged_ && db_) {
            try {
                db_->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            } catch (const SQLiteError&) {
                // The file as it was copied: the pages the log held less.
            }
        }
        return pages_;
    }

private:
    // An unchanging image; pages past a cut-off end read as missing rather
    // than making the whole file unreadable.
    static std::unique_ptr<SQLiteConnection> openForReading(const QString& path)
    {
        try {
            std::unique_ptr<SQLiteConnection> db = SQLiteConnection::openImage(path);
            db->execute(QStringLiteral("PRAGMA writable_schema = ON"));
            return db;
        } catch (const SQLiteError&) {
            return nullptr;
        }
    }
    static bool saysRollbackJournal(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(18))
            return false;
        return file.read(2) == QByteArrayView("\x01\x01", 2);
    }
    // The header's file format versions (1 rollback journal, 2 WAL).
    void setFileFormat(char version) const
    {
        QFile file(copy_);
        if (file.open(QIODevice::ReadWrite) && file.size() >= 100 && file.seek(18)) {
            const char versions[2] = { version, version };
            file.write(versions, 2);
        }
    }
    void removeCopies() const
    {
        if (!copy_.isEmpty()) {
            for (const char* side : { "", "-wal", "-shm", "-journal" })
                QFile::remove(copy_ + QLatin1String(side));
        }
    }

    QString copy_;
    QString pages_;
    bool logged_ = false;
    std::unique_ptr<SQLiteConnection> db_;
};

// The display ids of a backup as `into` knows them, by display key.
using DisplayIds = std::map<int64_t, int64_t>;

// Takes over a backup's displays: one whose key `into` knows maps to that
// row; another keeps its id when free, else gets a new one.
void takeDisplays(SQLiteConnection& backup, SQLiteConnection& into, DisplayIds& ids)
{
    const QStringList columns = columnsOf(into, QStringLiteral("display"));
    const int idAt = int(columns.indexOf(QStringLiteral("id")));
    const int keyAt = int(columns.indexOf(QStringLiteral("key")));
    if (idAt < 0 || keyAt < 0)
        return;
    const std::shared_ptr<Statement> insert = into.prepare(QStringLiteral("INSERT INTO display (%1) VALUES (%2)")
            .arg(quotedList(columns), QStringList(columns.size(), QStringLiteral("?")).join(u',')));
    ReachableRows(backup, QStringLiteral("display"), columns, [&](std::vector<SQLiteValue>& row) {
        if (row[size_t(idAt)].kind() != SQLiteValue::Kind::integer)
            return;
        const int64_t id = row[size_t(idAt)].asInteger();
        try {
            if (const auto known = into.queryFirst(QStringLiteral("SELECT id FROM display WHERE key = ?1"),
                    { row[size_t(keyAt)] }, [](Statement& r) { return r.int64(0); })) {
                ids[id] = *known;
                return;
            }
            const SQLiteValue idValue[] = { id };
            if (into.scalarInt64(QStringLiteral("SELECT count(*) FROM display WHERE id = ?1"), idValue).value_or(0) > 0)
                row[size_t(idAt)] = SQLiteValue::null();
            insert->run(row);
            ids[id] = into.scalarInt64(QStringLiteral("SELECT last_insert_rowid()")).value_or(id);
        } catch (const SQLiteError&) {
            // A display row the schema refuses is left behind, with its rows.
        }
    }).readAll();
}

// Copies the rows of one table that `into` does not hold yet. Rows whose day
// or month key does not read are left out (counted in `leftOut` when given);
// with `displayIds`, a row's display id is mapped, and a row of a display
// that was not taken over is left behind.
void takeRows(SQLiteConnection& from, SQLiteConnection& into, const QString& table, int64_t* leftOut,
    const DisplayIds* displayIds, bool* metDamage = nullptr)
{
    const QStringList columns = columnsOf(into, table);
    if (columns.isEmpty())
        return;
    const std::shared_ptr<Statement> insert = into.prepare(QStringLiteral("INSERT OR IGNORE INTO \"%1\" (%2) VALUES (%3)")
            .arg(table, quotedList(columns), QStringList(columns.size(), QStringLiteral("?")).join(u',')));
    std::vector<std::pair<int, bool>> keys;
    for (const KeyColumn& key : kSalvageKeys) {
        if (table == QLatin1String(key.table)) {
            const int at = int(columns.indexOf(QLatin1String(key.column)));
            if (at >= 0)
                keys.emplace_back(at, key.month);
        }
    }
    const int displayAt = table == QLatin1String("display") ? -1 : int(columns.indexOf(QStringLiteral("display_id")));
    ReachableRows rows(from, table, columns, [&](std::vector<SQLiteValue>& row) {
        if (std::any_of(keys.begin(), keys.end(),
                [&](const std::pair<int, bool>& key) { return !keyReads(row[size_t(key.first)], key.second); })) {
            if (leftOut)
                ++*leftOut;
            return;
        }
        if (displayIds && displayAt >= 0) {
            const SQLiteValue& id = row[size_t(displayAt)];
            const auto mapped = id.kind() == SQLiteValue::Kind::integer ? displayIds->find(id.asInteger())
                                                                           : displayIds->end();
            if (mapped == displayIds->end())
                return;
            row[size_t(displayAt)] = mapped->second;
        }
        try {
            insert->run(row);
        } catch (const SQLiteError&) {
            // A row the schema refuses (a damaged value) is left behind.
        }
    });
    rows.readAll();
    if (metDamage && rows.metDamage())
        *metDamage = true;
}

// Takes the rows the damaged file's pages hold that `into` does not hold
// yet: those of pages the reads from the tables' roots could not reach (a
// root or an interior page lost) and of a file SQLite could not open. A row
// whose day or month does not read is left out, and counted when it comes
// from a page no root reached (one a root reaches the table's own read
// counted already).
// The tables whose pages did not all read are added to `damaged`.
void takePageRows(const QString& pagesPath, SQLiteConnection& into, int64_t* leftOut, std::set<QString>& damaged)
{
    PageSalvage::Found found;
    try {
        found = PageSalvage::readFile(pagesPath, PageSalvage::shapesOf(into));
    } catch (const SQLiteError&) {
        return;
    }
    for (const QString& tree : found.incomplete) {
        if (std::any_of(std::begin(kSalvagedTables), std::end(kSalvagedTables),
                [&](const char* table) { return tree == QLatin1String(table); }))
            damaged.insert(tree);
    }
    for (const char* name : kSalvagedTables) {
        const QString table = QLatin1String(name);
        const auto rows = found.rows.find(table);
        if (rows == found.rows.end())
            continue;
        const QStringList columns = columnsOf(into, table);
        if (columns.isEmpty())
            continue;
        std::vector<std::pair<int, bool>> keys;
        for (const KeyColumn& key : kSalvageKeys) {
            if (table == QLatin1String(key.table)) {
                const int at = int(columns.indexOf(QLatin1String(key.column)));
                if (at >= 0)
                    keys.emplace_back(at, key.month);
            }
        }
        const std::shared_ptr<Statement> insert
            = into.prepare(QStringLiteral("INSERT OR IGNORE INTO \"%1\" (%2) VALUES (%3)")
                               .arg(table, quotedList(columns), QStringList(columns.size(), QStringLiteral("?")).join(u',')));
        const size_t reached = found.reached[table];
        for (size_t i = 0; i < rows->second.size(); ++i) {
            const std::vector<SQLiteValue>& row = rows->second[i];
            if (row.size() != size_t(columns.size()))
                break;
            if (std::any_of(keys.begin(), keys.end(),
                    [&](const std::pair<int, bool>& key) { return !keyReads(row[size_t(key.first)], key.second); })) {
                if (leftOut && i >= reached)
                    ++*leftOut;
                continue;
            }
            try {
                insert->run(row);
            } catch (const SQLiteError&) {
                // A row the schema refuses (a damaged value) is left behind.
            }
        }
    }
}

bool gridReads(const std::optional<QByteArray>& cells)
{
    if (!cells)
        return false;
    try {
        HeatGridCodec::decode(*cells);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A heat grid `into` holds (day, display id, layer) that does not decode.
struct GridKey {
    QString day;
    int64_t display = 0;
    int64_t layer = 0;
};

std::vector<GridKey> unreadableGrids(SQLiteConnection& into)
{
    struct Row {
        GridKey key;
        std::optional<QByteArray> cells;
    };
    std::vector<GridKey> keys;
    for (Row& row : into.query(QStringLiteral("SELECT local_day, display_id, layer, cells FROM heat_day"), {},
             [](Statement& r) { return Row { GridKey { r.text(0), r.int64(1), r.int64(2) }, r.blob(3) }; })) {
        if (!gridReads(row.cells))
            keys.push_back(std::move(row.key));
    }
    return keys;
}

// The newest heat grid that reads wins: one of the damaged file's that does
// not decode gives way to the backup's grid of that key when that one does.
// Returns how many gave way; those left `unreadable`.
int64_t replaceUnreadableGrids(
    SQLiteConnection& backup, SQLiteConnection& into, const DisplayIds& ids, std::vector<GridKey>& unreadable)
{
    int64_t replaced = 0;
    for (auto it = unreadable.begin(); it != unreadable.end();) {
        std::optional<int64_t> backupDisplay;
        for (const auto& [inBackup, inInto] : ids) {
            if (inInto == it->display)
                backupDisplay = inBackup;
        }
        std::optional<QByteArray> cells;
        if (backupDisplay) {
            try {
                cells = backup
                            .queryFirst(QStringLiteral("SELECT cells FROM heat_day WHERE local_day = ?1 AND display_id = ?2 "
                                                       "AND layer = ?3"),
                                { it->day, *backupDisplay, it->layer }, [](Statement& row) { return row.blob(0); })
                            .value_or(std::nullopt);
            } catch (const SQLiteError&) {
            }
        }
        if (!gridReads(cells)) {
            ++it;
            continue;
        }
        try {
            into.prepare(QStringLiteral("UPDATE heat_day SET cells = ?1 WHERE local_day = ?2 AND display_id = ?3 AND "
                                        "layer = ?4"))
                ->run({ *cells, it->day, it->display, it->layer });
            ++replaced;
            it = unreadable.erase(it);
        } catch (const SQLiteError&) {
            ++it;
        }
    }
    return replaced;
}

// A click grid draws each click of its display's day once; a pointer grid
// gains at most one per tick (at most 90,000 an hour, as the store's reads
// allow) of an hour in which the pointer moved.
constexpr double kGridTicksPerHour = 90'000;

bool gridFits(const QByteArray& cells, int64_t layer, int64_t clicks, int64_t movingHours)
{
    int64_t total = 0;
    try {
        total = HeatGridCodec::decode(cells).total();
    } catch (const std::exception&) {
        return true; // a grid that does not decode is said apart
    }
    if (layer == rawValue(HeatLayer::clicks))
        return total <= clicks;
    return double(total) <= kGridTicksPerHour * double(movingHours);
}

// Makes every heat grid of `into` fit the counts it holds for its day: a
// grid holding more gives way to the newest backup's grid of that day that
// fits, else it goes. Returns how many grids changed. `clicksShort` is set
// when a click grid holds more clicks than its day's rows: the file's own
// count of that day says clicks were there that no source gave back (a
// backup's grid never exceeds the rows it holds, and `into` holds at least
// those).
int64_t fitGridsToCounts(SQLiteConnection& into, const std::vector<QString>& backupPaths, bool& clicksShort)
{
    int64_t changed = 0;
    try {
        std::map<std::pair<QString, int64_t>, int64_t> clicks;
        std::map<QString, int64_t> movingHours;
        into.query(QStringLiteral("SELECT local_day, display_id, total(clicks_left + clicks_right + clicks_other) "
                                  "FROM hour_bucket GROUP BY local_day, display_id"),
            {}, [&](Statement& row) {
                clicks[{ row.text(0), row.int64(1) }] = int64_t(row.real(2));
                return 0;
            });
        into.query(QStringLiteral("SELECT local_day, count(*) FROM hour_bucket WHERE distance_m > 0 GROUP BY local_day"),
            {}, [&](Statement& row) {
                movingHours[row.text(0)] = row.int64(1);
                return 0;
            });
        struct Grid {
            QString day;
            int64_t display = 0;
            int64_t layer = 0;
            std::optional<QByteArray> cells;
            QString displayKey;
        };
        std::vector<Grid> misfits;
        for (Grid& grid : into.query(
                 QStringLiteral("SELECT h.local_day, h.display_id, h.layer, h.cells, d.key FROM heat_day h "
                                "JOIN display d ON d.id = h.display_id"),
                 {}, [](Statement& r) { return Grid { r.text(0), r.int64(1), r.int64(2), r.blob(3), r.text(4) }; })) {
            const auto found = clicks.find({ grid.day, grid.display });
            if (grid.cells
                && !gridFits(*grid.cells, grid.layer, found == clicks.end() ? 0 : found->second, movingHours[grid.day])) {
                if (grid.layer == rawValue(HeatLayer::clicks))
                    clicksShort = true;
                misfits.push_back(std::move(grid));
            }
        }
        for (const Grid& grid : misfits) {
            const auto found = clicks.find({ grid.day, grid.display });
            const int64_t dayClicks = found == clicks.end() ? 0 : found->second;
            std::optional<QByteArray> replacement;
            for (const QString& path : backupPaths) {
                try {
                    const std::unique_ptr<SQLiteConnection> backup = SQLiteConnection::openImage(path);
                    const std::optional<QByteArray> cells
                        = backup
                              ->queryFirst(QStringLiteral("SELECT h.cells FROM heat_day h JOIN display d ON d.id = "
                                                          "h.display_id WHERE h.local_day = ?1 AND d.key = ?2 AND "
                                                          "h.layer = ?3"),
                                  { grid.day, grid.displayKey, grid.layer }, [](Statement& row) { return row.blob(0); })
                              .value_or(std::nullopt);
                    if (cells && gridReads(cells) && gridFits(*cells, grid.layer, dayClicks, movingHours[grid.day])) {
                        replacement = cells;
                        break;
                    }
                } catch (const SQLiteError&) {
                }
            }
            try {
                if (replacement)
                    into.prepare(QStringLiteral("UPDATE heat_day SET cells = ?1 WHERE local_day = ?2 AND display_id = "
                                                "?3 AND layer = ?4"))
                        ->run({ *replacement, grid.day, grid.display, grid.layer });
                else
                    into.prepare(QStringLiteral("DELETE FROM heat_day WHERE local_day = ?1 AND display_id = ?2 AND "
                                                "layer = ?3"))
                        ->run({ grid.day, grid.display, grid.layer });
                ++changed;
            } catch (const SQLiteError&) {
            }
        }
    } catch (const SQLiteError&) {
    }
    return changed;
}

// A history table whose day index holds every row's key (an index on a
// table without rowid carries the table's primary key), so that the keys of
// rows that did not read are known when the index still reads.
struct KeyIndex {
    const char* table;
    const char* index;
    const char* key;
    const char* match;
};
const KeyIndex kKeyIndexes[] = {
    { "hour_bucket", "hour_bucket_day", "hour_start, display_id, device",
        "hour_start = ?1 AND display_id = ?2 AND device = ?3" },
    { "key_hour", "key_hour_day", "hour_start", "hour_start = ?1" },
};

using RowKey = std::vector<SQLiteValue>;

// The keys the damaged file's index holds; nothing when it does not read to
// its end.
std::optional<std::vector<RowKey>> indexedKeys(SQLiteConnection& damaged, const KeyIndex& index)
{
    try {
        Statement select(QStringLiteral("SELECT %1 FROM \"%2\" INDEXED BY \"%3\"")
                             .arg(QLatin1String(index.key), QLatin1String(index.table), QLatin1String(index.index)),
            damaged);
        const int columns = int(QLatin1String(index.key).count(u',')) + 1;
        std::vector<RowKey> keys;
        while (select.step()) {
            RowKey key;
            for (int i = 0; i < columns; ++i)
                key.push_back(select.value(i));
            keys.push_back(std::move(key));
        }
        return keys;
    } catch (const SQLiteError&) {
        return std::nullopt;
    }
}

// Of `keys`, those `into` holds no row of.
std::vector<RowKey> keysNotHeld(SQLiteConnection& into, const KeyIndex& index, const std::vector<RowKey>& keys)
{
    Statement find(
        QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2").arg(QLatin1String(index.table), QLatin1String(index.match)), into);
    std::vector<RowKey> missing;
    for (const RowKey& key : keys) {
        find.reset();
        find.bind(key);
        if (!find.step())
            missing.push_back(key);
    }
    return missing;
}

} // namespace

namespace {

// What the damage cost the history. Rows of an indexed table that did not
// read are known by their keys: one no source gave back is lost, one a
// backup gave back may hold less than the damaged file did. A damaged
// history table without such an index, or whose index did not read either,
// may have lost rows. Damage elsewhere (meta, badges, challenges) costs no
// counts.
SalvageLoss lossOf(SQLiteConnection& into, const std::set<QString>& damagedTables,
    const std::map<QString, std::optional<std::vector<RowKey>>>& unread)
{
    SalvageLoss loss = SalvageLoss::none;
    for (const char* table : kHistoryTables) {
        if (!damagedTables.count(QLatin1String(table)) && !unread.count(QLatin1String(table)))
            continue;
        const auto keys = unread.find(QLatin1String(table));
        if (keys == unread.end() || !keys->second) {
            loss = std::max(loss, SalvageLoss::possible);
            continue;
        }
        if (keys->second->empty())
            continue;
        for (const KeyIndex& index : kKeyIndexes) {
            if (QLatin1String(index.table) != QLatin1String(table))
                continue;
            try {
                if (!keysNotHeld(into, index, *keys->second).empty())
                    return SalvageLoss::known;
            } catch (const SQLiteError&) {
            }
            loss = std::max(loss, SalvageLoss::possible);
        }
    }
    return loss;
}

} // namespace

StoreRecovery::Rebuilt StoreRecovery::rebuild(const QString& damagedPath, const std::vector<QString>& backupPaths,
    SQLiteConnection& into)
{
    Rebuilt rebuilt;
    // The tables whose read met damage, and for an indexed history table
    // the keys of its rows that did not read (absent: not known).
    std::set<QString> damagedTables;
    std::map<QString, std::optional<std::vector<RowKey>>> unread;
    try {
        const DamagedSource damaged(damagedPath);
        for (const char* table : kSalvagedTables) {
            if (!damaged.db())
                break;
            bool met = false;
            try {
                takeRows(*damaged.db(), into, QLatin1String(table), &rebuilt.leftOut, nullptr, &met);
            } catch (const SQLiteError& error) {
                // A table whose shape cannot be read adds nothing; the others still can.
                if (error.isCorruption())
                    met = true;
            }
            if (met) {
                rebuilt.metDamage = true;
                damagedTables.insert(QLatin1String(table));
            }
        }
        // Then what only the pages still hold (a table's root or an interior
        // page lost), before anything of a backup: rows of the damaged file.
        const size_t damagedBefore = damagedTables.size();
        takePageRows(damaged.pagesPath(), into, &rebuilt.leftOut, damagedTables);
        rebuilt.metDamage = rebuilt.metDamage || damagedTables.size() > damagedBefore;
        // A display that did not read takes its hour rows with it.
        for (const KeyIndex& index : kKeyIndexes) {
            const QString table = QLatin1String(index.table);
            if (!damagedTables.count(table) && !(table == QLatin1String("hour_bucket") && damagedTables.count(QStringLiteral("display"))))
                continue;
            std::optional<std::vector<RowKey>> keys = damaged.db() ? indexedKeys(*damaged.db(), index) : std::nullopt;
            if (keys) {
                try {
                    keys = keysNotHeld(into, index, *keys);
                } catch (const SQLiteError&) {
                    keys.reset();
                }
            }
            unread[table] = std::move(keys);
        }
        rebuilt.fromDamaged = historyRows(into);
    } catch (const SQLiteError&) {
        // Whatever was copied before the failure stays.
        rebuilt.metDamage = true;
        damagedTables.insert(QStringLiteral("hour_bucket"));
    }
    std::vector<GridKey> unreadable;
    try {
        unreadable = unreadableGrids(into);
    } catch (const SQLiteError&) {
    }
    for (const QString& path : backupPaths) {
        try {
            const std::unique_ptr<SQLiteConnection> backup = SQLiteConnection::openImage(path);
            DisplayIds ids;
            takeDisplays(*backup, into, ids);
            // Said as left out: the day shows the backup's older grid.
            if (!unreadable.empty())
                rebuilt.leftOut += replaceUnreadableGrids(*backup, into, ids, unreadable);
            for (const char* table : kSalvagedTables) {
                if (QLatin1String(table) == QLatin1String("display"))
                    continue;
                try {
                    takeRows(*backup, into, QLatin1String(table), nullptr, &ids);
                } catch (const SQLiteError&) {
                }
            }
        } catch (const SQLiteError&) {
            // A backup that cannot be read adds what was read before.
        }
    }
    try {
        // A row of a display no source still holds would point at nothing.
        into.execute(QStringLiteral("DELETE FROM hour_bucket WHERE display_id NOT IN (SELECT id FROM display);"
                                    "DELETE FROM heat_day WHERE display_id NOT IN (SELECT id FROM display)"));
    } catch (const SQLiteError&) {
    }
    // Rows lost behind the damage leave a day's heat grids holding more than
    // its counts: such a grid gives way to a backup's that fits, or goes.
    bool clicksShort = false;
    if (rebuilt.metDamage)
        rebuilt.leftOut += fitGridsToCounts(into, backupPaths, clicksShort);
    rebuilt.loss = clicksShort ? SalvageLoss::known : lossOf(into, damagedTables, unread);
    const int64_t history = historyRows(into);
    rebuilt.fromDamaged = std::min(rebuilt.fromDamaged, history);
    rebuilt.fromBackups = history - rebuilt.fromDamaged;
    if (rebuilt.leftOut > 0)
        qCCritical(log::store, "salvage left out %lld rows whose day or month could not be read",
            static_cast<long long>(rebuilt.leftOut));
    return rebuilt;
}

int64_t StoreRecovery::salvage(const QString& damagedPath, SQLiteConnection& into, int64_t* leftOut)
{
    const Rebuilt rebuilt = rebuild(damagedPath, {}, into);
    if (leftOut)
        *leftOut = rebuilt.leftOut;
    return historyRows(into);
}

const QStringList& StoreRecovery::sideFileSuffixes()
{
    static const QStringList suffixes { QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal"),
        QStringLiteral(".tmp") };
    return suffixes;
}

StoreRecovery::StoreRecovery(QString directory, StoreNaming naming, FileSystem& fileSystem, std::optional<DayKey> today)
    : directory_(std::move(directory))
    , naming_(std::move(naming))
    , fileSystem_(&fileSystem)
    , today_(std::move(today))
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

QString StoreRecovery::quarantineName(Instant now) const
{
    // Every damaged file keeps its own copy: a second repair within the same
    // second (a start killed during its repair and started again) takes the
    // next free name instead of replacing the first, which may be the only
    // copy of the history. The numbers sort after the bare stamp.
    const QString stamp = StoreNaming::quarantineStamp(now);
    const auto taken = [this](const QString& name) {
        for (const QString& side : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
            if (fileSystem_->fileExists(inBackups(name + side)) || fileSystem_->fileExists(inDirectory(name + side)))
                return true;
        }
        return false;
    };
    QString name = naming_.quarantineFileName(stamp);
    for (int n = 1; taken(name); ++n)
        name = naming_.quarantineFileName(QString(stamp + QStringLiteral(".%1").arg(n, 3, 10, QLatin1Char('0'))));
    return name;
}

bool StoreRecovery::quarantine(Instant now) { return quarantineAs(quarantineName(now)); }

bool StoreRecovery::quarantineAs(const QString& target)
{
    const std::pair<QString, QString> moves[] = {
        { naming_.databaseFileName(), target },
        { naming_.walFileName(), target + QStringLiteral("-wal") },
        { naming_.shmFileName(), target + QStringLiteral("-shm") },
    };
    lastQuarantinePath_ = keptQuarantine(target);
    for (const auto& [sourceName, targetName] : moves) {
        const QString source = inDirectory(sourceName);
        const bool isDatabase = sourceName == naming_.databaseFileName();
        // Already kept (a repair cut short and taken up again): what stands
        // at the source now is no part of the damaged file. A database file
        // there is the repair's own, replaced when the repair finishes.
        if (fileSystem_->fileExists(inBackups(targetName)) || fileSystem_->fileExists(inDirectory(targetName))) {
            if (!isDatabase)
                removeIfExists(source);
            continue;
        }
        if (!fileSystem_->fileExists(source))
            continue;
        // Into Backups, else beside the database under the same name (a
        // Backups folder that cannot be written must not cost the file). An
        // existing file is never replaced.
        bool moved = false;
        for (const QString& destination : { inBackups(targetName), inDirectory(targetName) }) {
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
    syncPath(backupsPath());
    syncPath(directory_);
    return lastQuarantinePath_.has_value() || !fileSystem_->fileExists(databasePath());
}

std::optional<QString> StoreRecovery::keptQuarantine(const QString& target) const
{
    for (const QString& path : { inBackups(target), inDirectory(target) }) {
        if (fileSystem_->fileExists(path))
            return path;
    }
    return std::nullopt;
}

bool StoreRecovery::keepCopies(Instant now)
{
    const QString target = quarantineName(now);
    bool copied = true;
    const std::pair<QString, QString> copies[] = {
        { naming_.databaseFileName(), target },
        { naming_.walFileName(), target + QStringLiteral("-wal") },
    };
    for (const auto& [sourceName, targetName] : copies) {
        const QString source = inDirectory(sourceName);
        if (!fileSystem_->fileExists(source))
            continue;
        const QString destination = inBackups(targetName);
        try {
            fileSystem_->copyItem(source, destination);
            makePrivateFile(destination);
        } catch (const std::exception&) {
            copied = false;
        }
    }
    syncPath(backupsPath());
    return copied;
}

void StoreRecovery::pruneQuarantined(const std::optional<QString>& keep)
{
    const QStringList names = listBackups();
    std::set<QString, std::greater<>> stamps;
    for (const QString& name : names) {
        if (const auto stamp = naming_.quarantineStamp(name))
            stamps.insert(*stamp);
    }
    if (int(stamps.size()) <= keptQuarantines)
        return;
    std::set<QString> old(std::next(stamps.begin(), keptQuarantines), stamps.end());
    // The copy a repair works from stays, whatever the clock said when it was made.
    if (keep) {
        if (const auto stamp = naming_.quarantineStamp(*keep))
            old.erase(*stamp);
    }
    for (const QString& name : names) {
        const auto stamp = naming_.quarantineStamp(name);
        if (stamp && old.count(*stamp))
            removeIfExists(inBackups(name));
    }
}

namespace {

// What a backup holds, to rank it when its name cannot be trusted: the
// latest day up to `today` it holds counts of, its history rows and the sum
// of its counts. Counts only grow in a store, so of two copies the later
// holds at least as much.
struct Held {
    std::optional<DayKey> latestDay;
    int64_t rows = 0;
    double counts = 0;
};

Held heldIn(const QString& path, const DayKey& today)
{
    Held held;
    try {
        const std::unique_ptr<SQLiteConnection> db = SQLiteConnection::openImage(path);
        const auto latest = [&](const char* table) {
            try {
                const SQLiteValue values[] = { today.string() };
                if (const auto text = db->scalarText(
                        QStringLiteral("SELECT max(local_day) FROM %1 WHERE local_day <= ?1").arg(QLatin1String(table)),
                        values);
                    text && *text) {
                    if (const std::optional<DayKey> day = DayKey::fromString(**text);
                        day && (!held.latestDay || *day > *held.latestDay))
                        held.latestDay = day;
                }
            } catch (const SQLiteError&) {
            }
        };
        for (const char* table : kHistoryTables)
            latest(table);
        held.rows = StoreRecovery::historyRows(*db);
        const auto sum = [&](const QString& sql) {
            try {
                Statement total(sql, *db);
                if (total.step())
                    held.counts += total.real(0);
            } catch (const SQLiteError&) {
            }
        };
        sum(QStringLiteral("SELECT total(distance_m) + total(clicks_left) + total(clicks_right) + total(clicks_other) "
                           "+ total(scroll_m) + total(scroll_sessions) FROM hour_bucket"));
        sum(QStringLiteral("SELECT total(key_presses) FROM key_hour"));
    } catch (const SQLiteError&) {
    }
    return held;
}

} // namespace

std::vector<StoreRecovery::Backup> StoreRecovery::backups() const
{
    struct Ranked {
        Backup backup;
        bool holdsSomething = true;
        std::optional<Held> held; // read only where it decides
    };
    std::vector<Ranked> found;
    for (const QString& name : listBackups()) {
        std::optional<DayKey> day = naming_.backupDay(name);
        if (!day)
            continue;
        Ranked ranked { { *day, name }, true, std::nullopt };
        if (today_ && *day >= *today_) {
            // A daily backup is named for the day before the one it was
            // made on, so yesterday at the latest: one named for today or
            // later was written while the clock ran ahead, or planted, and
            // its name says nothing of when it was made.
            ranked.held = heldIn(inBackups(name), *today_);
            if (ranked.held->latestDay) {
                static const Calendar utc = Calendar::gregorian(TimeZone::utc());
                ranked.backup.day = ranked.held->latestDay->adding(-1, utc).value_or(*ranked.held->latestDay);
            } else {
                ranked.holdsSomething = false;
            }
        }
        found.push_back(std::move(ranked));
    }
    // Two on the same day (one of them out of place): the one holding more.
    for (Ranked& ranked : found) {
        if (ranked.held)
            continue;
        for (const Ranked& other : found) {
            if (other.held && other.backup.day == ranked.backup.day) {
                ranked.held = heldIn(inBackups(ranked.backup.fileName), today_ ? *today_ : ranked.backup.day);
                break;
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Ranked& a, const Ranked& b) {
        if (a.holdsSomething != b.holdsSomething)
            return a.holdsSomething;
        if (a.backup.day != b.backup.day)
            return a.backup.day > b.backup.day;
        if (a.held && b.held) {
            if (a.held->rows != b.held->rows)
                return a.held->rows > b.held->rows;
            if (a.held->counts != b.held->counts)
                return a.held->counts > b.held->counts;
        }
        return a.backup.fileName > b.backup.fileName;
    });
    std::vector<Backup> sorted;
    sorted.reserve(found.size());
    for (Ranked& ranked : found)
        sorted.push_back(std::move(ranked.backup));
    return sorted;
}

bool StoreRecovery::namesNoDay(const QString& name) const
{
    // A backup's name is the prefix, "YYYY-MM-DD" and ".sqlite".
    const QString prefix = naming_.backupPrefix();
    const QString sqlite = QStringLiteral(".sqlite");
    if (!name.startsWith(prefix) || !name.endsWith(sqlite) || name.size() != prefix.size() + 10 + sqlite.size())
        return false;
    static const QRegularExpression dateShaped(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return dateShaped.match(name.mid(prefix.size(), 10)).hasMatch() && !naming_.backupDay(name);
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

void StoreRecovery::pruneBackups()
{
    const std::vector<Backup> all = backups();
    std::set<QString> remove;
    for (auto it = all.begin() + std::min<qsizetype>(keptBackups, qsizetype(all.size())); it != all.end(); ++it)
        remove.insert(it->fileName);
    for (const QString& name : listBackups()) {
        if (remove.count(withoutSideSuffix(name)) || namesNoDay(withoutSideSuffix(name)))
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
        if (naming_.quarantineStamp(name) || naming_.backupDay(withoutSideSuffix(name))
            || namesNoDay(withoutSideSuffix(name)))
            remove(name, inBackups(name));
    }
}

} // namespace stridelog
