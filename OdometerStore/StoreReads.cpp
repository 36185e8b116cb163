// The store's reads: every question about stored history, answered from the
// schema's tables on the store's thread. Sums, grouping and ordering are left
// to SQL; a row that cannot be read is logged and left out or given a
// fallback, never a failure of the read.
#include "OdometerStore/OdometerStore.h"

#include "ActivityModel/Totals/PersonalRecords.h"
#include "Platform/Log.h"
#include "Platform/TimeZone.h"
#include "OdometerStore/StoreSchema.h"

#include <algorithm>
#include <map>

namespace stridelog {

namespace {

// The device is not in the grouping, so rows of several devices fold into one: 3 and 4 left clicks
// of one hour and display come back as 7. The offset, local day and local hour are neither grouped
// nor summed, so SQLite takes them from a row of the group. hours() reads the columns by position,
// so a column moved here must move there too.
const QString kHours = QStringLiteral(
    "SELECT h.hour_start, h.utc_offset, h.local_day, h.local_hour, d.key,\n"
    "       SUM(h.distance_m), SUM(h.clicks_left), SUM(h.clicks_right), SUM(h.clicks_other),\n"
    "       SUM(h.scroll_m), SUM(h.scroll_sessions)\n"
    "FROM hour_bucket h JOIN display d ON d.id = h.display_id\n"
    "WHERE h.local_day = ?1\n"
    "GROUP BY h.hour_start, h.display_id\n"
    "ORDER BY h.hour_start, d.key");

const QString kKeyHours = QStringLiteral(
    "SELECT hour_start, utc_offset, local_day, local_hour, key_presses\n"
    "FROM key_hour WHERE local_day = ?1 ORDER BY hour_start");

// This head and the key head below are completed by dayTotals() with one shared WHERE clause, so
// the clause may name only columns that both tables have. The trailing space here and the leading
// one in kGroupByDay keep the joined text valid even with an empty clause.
const QString kDayTotalsHead = QStringLiteral(
    "SELECT local_day, SUM(distance_m), SUM(clicks_left), SUM(clicks_right), SUM(clicks_other),\n"
    "       SUM(scroll_m), SUM(scroll_sessions)\n"
    "FROM hour_bucket ");
const QString kDayKeysHead = QStringLiteral("SELECT local_day, SUM(key_presses) FROM key_hour ");
const QString kGroupByDay = QStringLiteral(" GROUP BY local_day");

// Without GROUP BY an aggregate gives one row even over an empty table, with every SUM null.
// COALESCE turns those nulls into 0.
const QString kLifetime = QStringLiteral(
    "SELECT COALESCE(SUM(distance_m), 0), COALESCE(SUM(clicks_left), 0), COALESCE(SUM(clicks_right), 0),\n"
    "       COALESCE(SUM(clicks_other), 0), COALESCE(SUM(scroll_m), 0), COALESCE(SUM(scroll_sessions), 0),\n"
    "       COUNT(DISTINCT local_day)\n"
    "FROM hour_bucket");
// Left null on an empty table, so that lifetimeFiguresNow() can tell no key hours at all from key
// hours adding up to 0.
const QString kLifetimeKeys = QStringLiteral("SELECT SUM(key_presses) FROM key_hour");

// Day texts sort in calendar order, so the second sort column gives a tie to the earliest day.
const QString kLongestSession = QStringLiteral(
    "SELECT local_day, longest_scroll_session_m FROM day_stat\n"
    "WHERE longest_scroll_session_m > 0\n"
    "ORDER BY longest_scroll_session_m DESC, local_day LIMIT 1");

// gridOfRow() expects the cells in column 0 and the day in column 1. The day is fetched just to
// name a grid that does not decode.
const QString kHeatDay = QStringLiteral(
    "SELECT h.cells, h.local_day FROM heat_day h JOIN display d ON d.id = h.display_id\n"
    "WHERE h.local_day = ?1 AND d.key = ?2 AND h.layer = ?3");
// Two days are bound here, so the display key is ?3 and the layer ?4, one place later than in the
// single-day query.
const QString kHeatRange = QStringLiteral(
    "SELECT h.cells, h.local_day FROM heat_day h JOIN display d ON d.id = h.display_id\n"
    "WHERE h.local_day BETWEEN ?1 AND ?2 AND d.key = ?3 AND h.layer = ?4");

const QString kDisplays = QStringLiteral(
    "SELECT key, name, point_width, point_height, pixel_width, pixel_height,\n"
    "       reported_width_mm, reported_height_mm, scale_source, manual_diagonal_mm, first_seen, last_seen\n"
    "FROM display WHERE last_seen >= ?1 ORDER BY last_seen DESC, name");

const QString kDayStats = QStringLiteral(
    "SELECT local_day, longest_scroll_session_m FROM day_stat\n"
    "WHERE local_day BETWEEN ?1 AND ?2 ORDER BY local_day");

// DISTINCT folds the hours and devices of a day into one pair. A row with nothing but zeros does
// not qualify, although it is enough for the day to appear in dayTotals().
const QString kDisplayDays = QStringLiteral(
    "SELECT DISTINCT h.local_day, d.key FROM hour_bucket h JOIN display d ON d.id = h.display_id\n"
    "WHERE h.local_day BETWEEN ?1 AND ?2\n"
    "  AND (h.distance_m > 0 OR h.clicks_left > 0 OR h.clicks_right > 0 OR h.clicks_other > 0 OR h.scroll_m > 0 OR "
    "h.scroll_sessions > 0)\n"
    "ORDER BY h.local_day, d.key");

// The local hour of a row from four columns starting at `c` (hour_start,
// utc_offset, local_day, local_hour). A malformed day text gives the UTC day
// of the hour start.
LocalHour localHourOfRow(Statement& row, int c)
{
    // Built on the first call and kept, since this function runs for every row read.
    static const Calendar utc = Calendar::gregorian(TimeZone::utc());
    const Instant start = Instant::fromUnix(double(row.int64(c)));
    std::optional<DayKey> day = DayKey::fromString(row.text(c + 2));
    // An hour start of 90000 with an unreadable day text gives 1970-01-02. The offset and local
    // hour still come from the row, so they may belong to another day than this fallback.
    if (!day)
        day = DayKey(start, utc);
    return LocalHour(start, row.int64(c + 1), std::move(*day), row.int64(c + 3));
}

// The bounds are bound as text and compared as text with the stored days. Both ends belong to the
// range, because the queries use BETWEEN.
SQLiteValue rangeLower(const DayRange& range) { return range.lower.string(); }
SQLiteValue rangeUpper(const DayRange& range) { return range.upper.string(); }

} // namespace

// ---------------------------------------------------------------------------
// The operation frame

void OdometerStore::check(const Needs& needs) const
{
    // Tested before the schema version, so a call that fails both conditions reports readOnly.
    if (needs.writable && (db_->isReadOnly() || health_.readOnlyNewerSchema))
        throw StoreError(StoreError::Kind::readOnly);
    if (schemaVersion_ < needs.schemaVersion)
        throw StoreError(StoreError::Kind::schemaTooOld);
}

// Does not return: it leaves by an exception on both paths. SQLite errors come out as StoreError,
// others unchanged. The pointer must hold an exception, as rethrowing a null one is undefined.
void OdometerStore::logAndRethrow(const char* name, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SQLiteError& sqlite) {
        qCCritical(log::store, "%s failed: %s", name, qUtf8Printable(sqlite.description()));
        throw StoreError(sqlite);
    } catch (...) {
        qCCritical(log::store, "%s failed: %s %s", name, qUtf8Printable(describeStoreError(error)),
            qUtf8Printable(log::privText(fullErrorDescription(error))));
        throw;
    }
}

// ---------------------------------------------------------------------------
// Reads

QCoro::Task<std::vector<HourBucket>> OdometerStore::hours(DayKey day)
{
    // The work holds its own copy of the day instead of a reference to the coroutine's parameter.
    // The other reads capture their arguments the same way.
    auto work = [this, day] {
        return db_->query(kHours, { day.string() }, [](Statement& row) {
            HourBucket bucket;
            bucket.hour = localHourOfRow(row, 0);
            bucket.display = DisplayKey(row.text(4));
            // The sums cover all devices, so the bucket cannot name one.
            bucket.device = InputDevice::any;
            bucket.distanceM = row.real(5);
            bucket.clicks = ClickTotals { row.int64(6), row.int64(7), row.int64(8) };
            bucket.scrollM = row.real(9);
            bucket.scrollSessions = row.int64(10);
            return bucket;
        });
    };
    co_return co_await operation("hours(of:)", {}, std::move(work));
}

QCoro::Task<std::vector<KeyHour>> OdometerStore::keyHours(DayKey day)
{
    auto work = [this, day] {
        return db_->query(kKeyHours, { day.string() },
            [](Statement& row) { return KeyHour { localHourOfRow(row, 0), row.int64(4) }; });
    };
    co_return co_await operation("keyHours(of:)", {}, std::move(work));
}

// Joins two grouped queries by day. The map takes in the days of both tables and hands them out in
// key order, which is why neither query sorts. A day text that does not read drops that day's
// group from its query. The same values are bound to both queries.
std::vector<DayTotal> OdometerStore::dayTotals(const QString& whereClause, SQLiteValues values)
{
    std::map<DayKey, Totals> days;
    {
        const std::shared_ptr<Statement> statement = db_->prepare(kDayTotalsHead + whereClause + kGroupByDay);
        statement->bind(values);
        db_->logStatement(statement->sql());
        try {
            while (statement->step()) {
                if (auto day = DayKey::fromString(statement->text(0))) {
                    days[std::move(*day)] = Totals(statement->real(1),
                        ClickTotals { statement->int64(2), statement->int64(3), statement->int64(4) },
                        statement->real(5), statement->int64(6));
                }
            }
        } catch (...) {
            // A statement left in the middle of its rows would keep SQLite's read transaction
            // open, so it is reset on the failure path as well as after the loop.
            statement->reset();
            throw;
        }
        statement->reset();
    }
    // Must run after the hourly query, whose assignment replaces a day's Totals whole and would
    // wipe key presses set earlier. Indexing the map creates zero totals for a day that has key
    // hours alone.
    db_->query(kDayKeysHead + whereClause + kGroupByDay, values, [&](Statement& row) {
        if (auto day = DayKey::fromString(row.text(0)))
            days[std::move(*day)].keyPresses = row.int64(1);
        // query() collects what the callback returns, so a callback working by side effect hands
        // back a dummy value. dayStats() and displayDays() do the same.
        return 0;
    });
    std::vector<DayTotal> result;
    result.reserve(days.size());
    for (auto& [day, totals] : days)
        result.push_back(DayTotal { day, std::move(totals) });
    return result;
}

QCoro::Task<std::vector<DayTotal>> OdometerStore::days(DayRange range)
{
    auto work = [this, range] { return dayTotalsIn(range); };
    co_return co_await operation("days(in:)", {}, std::move(work));
}

QCoro::Task<LifetimeTotals> OdometerStore::lifetime()
{
    auto work = [this] {
        std::optional<std::pair<LifetimeFigures, DatabaseStamp>> ahead;
        // Swapping empties the member, so figures read ahead serve one call at most, whether they
        // still match or not. They count only if the database stamp is unchanged; a single row
        // inserted since then changes it and the tables are summed again.
        ahead.swap(lifetimeAhead_);
        const LifetimeFigures figures
            = ahead && ahead->second == databaseStampNow() ? ahead->first : lifetimeFiguresNow();
        // The empty day is a placeholder, replaced below by the stored or fallback day, which is
        // read afresh and not taken from the figures read ahead.
        LifetimeTotals lifetime = LifetimeTotals::empty(DayKey());
        lifetime.totals = figures.totals;
        lifetime.daysTracked = figures.daysTracked;
        lifetime.trackingSince = trackingSinceNow();
        return lifetime;
    };
    co_return co_await operation("lifetime()", {}, std::move(work));
}

// Sums the tables directly instead of adding up dayTotals(), which drops days whose text does not
// read. The lifetime figures can therefore exceed the sum of the listed days.
OdometerStore::LifetimeFigures OdometerStore::lifetimeFiguresNow()
{
    LifetimeFigures figures;
    // Every row counts, whatever its day text.
    if (auto row = db_->queryFirst(kLifetime, {}, [](Statement& row) {
            return std::pair(Totals(row.real(0), ClickTotals { row.int64(1), row.int64(2), row.int64(3) },
                                 row.real(4), row.int64(5)),
                row.int64(6));
        })) {
        figures.totals = row->first;
        figures.daysTracked = row->second;
    }
    const auto keys = db_->queryFirst(kLifetimeKeys, {}, [](Statement& row) {
        return row.isNull(0) ? std::optional<int64_t>() : std::optional<int64_t>(row.int64(0));
    });
    // The outer optional says whether a row came back, the inner one whether its sum was null.
    // Either being empty leaves keyPresses as it was constructed.
    if (keys && *keys)
        figures.totals.keyPresses = **keys;
    return figures;
}

// Whatever changes rows changes one of these: this connection's inserts,
// updates and deletes (counted even when rolled back), a commit of another
// connection, a table made or dropped, another connection (a reopen).
OdometerStore::DatabaseStamp OdometerStore::databaseStampNow()
{
    return DatabaseStamp { db_->serial(), db_->totalChanges(),
        db_->scalarInt64(QStringLiteral("PRAGMA data_version")).value_or(-1),
        db_->scalarInt64(QStringLiteral("PRAGMA schema_version")).value_or(-1) };
}

void OdometerStore::readLifetimeAhead()
{
    post([this] {
        // Dropped before the closed check, so that a closed store keeps no old figures either.
        lifetimeAhead_.reset();
        if (isClosed_)
            return;
        try {
            // The stamp is taken before the sums. If another connection commits in between, the
            // stamp is already out of date and lifetime() reads again; taken afterwards, it would
            // vouch for sums that lack the commit.
            const DatabaseStamp before = databaseStampNow();
            LifetimeFigures figures = lifetimeFiguresNow();
            lifetimeAhead_.emplace(std::move(figures), before);
        } catch (...) {
            lifetimeAhead_.reset(); // lifetime() reads again and reports it
        }
    });
}

// Combines the day totals with the longest session from day_stat, because the totals carry the
// number of scroll sessions but not their lengths.
Records OdometerStore::recordsNow()
{
    assertCurrent(__func__);
    const std::vector<DayTotal>& all = allDayTotals();
    std::optional<Records::ScrollSessionRecord> longest;
    const std::shared_ptr<Statement> statement = db_->prepare(kLongestSession);
    db_->logStatement(kLongestSession);
    try {
        // The top row only: one whose day does not read gives none, and the
        // next is not tried.
        if (statement->step()) {
            if (auto day = DayKey::fromString(statement->text(0)))
                longest = Records::ScrollSessionRecord { std::move(*day), statement->real(1) };
        }
    } catch (...) {
        statement->reset();
        throw;
    }
    // The statement was stepped once and still stands on its row, so it has to be reset here even
    // though the query is limited to one row.
    statement->reset();
    return PersonalRecords::fromDays(all, longest, &calendar_);
}

QCoro::Task<Records> OdometerStore::records()
{
    auto work = [this] { return recordsNow(); };
    co_return co_await operation("records()", {}, std::move(work));
}

// Null cells give no grid and are not counted; cells that do not decode give no grid and add one
// to `unreadable`. Only codec errors are absorbed here, and any other exception ends the read.
std::optional<HeatGrid> OdometerStore::gridOfRow(
    Statement& row, const DisplayKey& display, HeatLayer layer, int64_t& unreadable)
{
    const std::optional<QByteArray> blob = row.blob(0);
    if (!blob)
        return std::nullopt;
    try {
        return HeatGridCodec::decode(*blob);
    } catch (const HeatGridCodecError& error) {
        ++unreadable;
        qCCritical(log::store, "unreadable heat_day blob: %s", qUtf8Printable(describeStoreError(error)));
        // Keyed by day, display and layer, so the health figure counts distinct grids while
        // `unreadable` counts within one read. Reading the same damaged grid three times reports 1
        // each time and leaves the health figure at 1.
        unreadableGrids_.insert(row.text(1) + u' ' + display.string + u' ' + QString::number(rawValue(layer)));
        health_.unreadableHeatGrids = int64_t(unreadableGrids_.size());
        return std::nullopt;
    }
}

HeatReading OdometerStore::heatDayNow(const DayKey& day, const DisplayKey& display, HeatLayer layer)
{
    assertCurrent(__func__);
    const SQLiteValue values[] = { day.string(), display.string, int64_t(rawValue(layer)) };
    HeatReading reading;
    // The result is an optional within an optional: no row, or a row without a usable grid.
    // value_or() flattens both to an absent grid, and reading.unreadable tells a damaged one from
    // the rest.
    reading.grid = db_->queryFirst(kHeatDay, values, [&](Statement& row) {
                          return gridOfRow(row, display, layer, reading.unreadable);
                      }).value_or(std::nullopt);
    return reading;
}

HeatReading OdometerStore::heatRangeNow(const DayRange& days, const DisplayKey& display, HeatLayer layer)
{
    assertCurrent(__func__);
    // One blob decoded at a time and merged at once: at most two grids live.
    const std::shared_ptr<Statement> statement = db_->prepare(kHeatRange);
    const SQLiteValue values[] = { rangeLower(days), rangeUpper(days), display.string, int64_t(rawValue(layer)) };
    HeatReading reading;
    try {
        statement->bind(values);
        db_->logStatement(kHeatRange);
        while (statement->step()) {
            std::optional<HeatGrid> grid = gridOfRow(*statement, display, layer, reading.unreadable);
            if (!grid)
                continue;
            // The first grid that decodes is moved in and later ones are merged into it. With
            // three stored days and the middle one damaged, the result is the first merged with
            // the third, and unreadable is 1.
            if (reading.grid)
                reading.grid->merge(*grid);
            else
                reading.grid = std::move(grid);
        }
    } catch (...) {
        statement->reset();
        throw;
    }
    statement->reset();
    return reading;
}

QCoro::Task<std::optional<HeatGrid>> OdometerStore::heat(DayKey day, DisplayKey display, HeatLayer layer)
{
    // Passes on the grid alone, so a damaged grid looks the same as one that was not stored.
    // heatReading() runs the same read and keeps the count.
    auto work = [this, day, display, layer] { return heatDayNow(day, display, layer).grid; };
    co_return co_await operation("heat(day:display:layer:)", {}, std::move(work));
}

QCoro::Task<std::optional<HeatGrid>> OdometerStore::heat(DayRange days, DisplayKey display, HeatLayer layer)
{
    auto work = [this, days, display, layer] { return heatRangeNow(days, display, layer).grid; };
    co_return co_await operation("heat(days:display:layer:)", {}, std::move(work));
}

// Replaces the protocol's default, which reports 0 unreadable grids whatever is stored.
QCoro::Task<HeatReading> OdometerStore::heatReading(DayKey day, DisplayKey display, HeatLayer layer)
{
    auto work = [this, day, display, layer] { return heatDayNow(day, display, layer); };
    co_return co_await operation("heat(day:display:layer:)", {}, std::move(work));
}

QCoro::Task<HeatReading> OdometerStore::heatReading(DayRange days, DisplayKey display, HeatLayer layer)
{
    auto work = [this, days, display, layer] { return heatRangeNow(days, display, layer); };
    co_return co_await operation("heat(days:display:layer:)", {}, std::move(work));
}

QCoro::Task<std::vector<DisplayRecord>> OdometerStore::displays(DayKey seenSince)
{
    auto work = [this, seenSince] {
        return db_->query(kDisplays, { seenSince.string() }, [&](Statement& row) {
            DisplayRecord record;
            record.key = DisplayKey(row.text(0));
            record.name = row.text(1);
            record.pointSize = QSizeF(double(row.int64(2)), double(row.int64(3)));
            record.pixelSize = QSizeF(double(row.int64(4)), double(row.int64(5)));
            record.reportedSizeMM = QSizeF(row.real(6), row.real(7));
            record.scaleSource = fromRawValue<ScaleSource>(row.text(8)).value_or(ScaleSource::fallback);
            // A null diagonal stays absent; read as a number it would turn into 0.
            if (!row.isNull(9))
                record.manualDiagonalMM = row.real(9);
            // lastSeen is settled first because firstSeen falls back on it. With neither text
            // readable, both become seenSince.
            record.lastSeen = DayKey::fromString(row.text(11)).value_or(seenSince);
            record.firstSeen = DayKey::fromString(row.text(10)).value_or(record.lastSeen);
            return record;
        });
    };
    co_return co_await operation("displays(seenSince:)", {}, std::move(work));
}

// A missing row, a null value and a text that is no day all lead to today in the store's calendar.
// That fallback is not stored here, so it moves on with the clock from one day to the next.
DayKey OdometerStore::trackingSinceNow()
{
    assertCurrent(__func__);
    const SQLiteValue values[] = { QStringLiteral("tracking_since") };
    if (const auto text = db_->scalarText(StoreSchema::selectMetaValue(), values); text && *text) {
        if (auto day = DayKey::fromString(**text))
            return *day;
    }
    return DayKey(time_->now(), calendar_);
}

QCoro::Task<DayKey> OdometerStore::trackingSince()
{
    auto work = [this] { return trackingSinceNow(); };
    co_return co_await operation("trackingSince()", {}, std::move(work));
}

QCoro::Task<std::vector<DayStat>> OdometerStore::dayStats(DayRange range)
{
    auto work = [this, range] {
        std::vector<DayStat> stats;
        // Days whose longest session is 0 are kept, unlike in the records query; rows whose day
        // does not read are skipped.
        db_->query(kDayStats, { rangeLower(range), rangeUpper(range) }, [&](Statement& row) {
            if (auto day = DayKey::fromString(row.text(0)))
                stats.push_back(DayStat { std::move(*day), row.real(1) });
            return 0;
        });
        return stats;
    };
    co_return co_await operation("dayStats(in:)", {}, std::move(work));
}

QCoro::Task<std::vector<DisplayDay>> OdometerStore::displayDays(DayRange range)
{
    auto work = [this, range] {
        std::vector<DisplayDay> pairs;
        // The order comes from SQL and is kept by appending; skipping a row with an unreadable day
        // does not disturb it.
        db_->query(kDisplayDays, { rangeLower(range), rangeUpper(range) }, [&](Statement& row) {
            if (auto day = DayKey::fromString(row.text(0)))
                pairs.push_back(DisplayDay { std::move(*day), DisplayKey(row.text(1)) });
            return 0;
        });
        return pairs;
    };
    co_return co_await operation("displayDays(in:)", {}, std::move(work));
}

} // namespace stridelog
