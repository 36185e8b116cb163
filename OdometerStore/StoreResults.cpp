// Badge and challenge results. The rules that make stored results never go
// backwards live in the SQL: a saved badge is never changed by a later save
// (ON CONFLICT DO NOTHING), and a month's level only rises (MAX) while its
// reached days are set once (COALESCE).
#include "OdometerStore/OdometerStore.h"

#include "ActivityModel/Coding/StoredValue.h"
#include "Platform/Json.h"
#include "Platform/JsonRead.h"
#include "Platform/Log.h"
#include "OdometerStore/StoreSchema.h"

#include <map>

namespace stridelog {

namespace {

// badgeResults() reads these columns by position, 0 for id through 5 for seen, so a change to the
// column order must be made in both places. Rows come back in id order, not in the order the
// badges were earned.
const QString kBadgeResults
    = QStringLiteral("SELECT id, category, earned_day, value, retroactive, seen FROM badge_result ORDER BY id");

// A conflict drops the whole new row, its seen flag included. Saving a badge again with seen set
// therefore does not mark it; that change goes through kMarkBadgeSeen.
const QString kInsertBadge = QStringLiteral(
    "INSERT INTO badge_result (id, category, earned_day, value, retroactive, seen)\n"
    "VALUES (?,?,?,?,?,?)\n"
    "ON CONFLICT (id) DO NOTHING");

const QString kMarkBadgeSeen = QStringLiteral("UPDATE badge_result SET seen = 1 WHERE id = ?1");

// Replaces whatever the key holds, so it is not write-once by itself. markSince() gets that rule
// by reading the key first, in the same transaction.
const QString kUpsertMeta
    = QStringLiteral("INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");

// challengeResults() reads these thirteen columns by position, 0 for month through 12 for
// finalised.
const QString kChallengeResults = QStringLiteral(
    "SELECT month, challenge_id, metric, level, base_reached_day, stretch_reached_day,\n"
    "       target_base, target_stretch, final_value, final_fraction, detail, partial, finalised\n"
    "FROM challenge_result ORDER BY month");

// In the update part a bare column name is the stored row and excluded is the new one. With level
// 1 and base day 10 stored, a save with level 2, base day 12 and stretch day 20 leaves level 2,
// base day 10 and stretch day 20. The challenge id, metric, both targets and partial are not in
// the update list, so they stay as the month's first save wrote them. The final values, detail and
// finalised follow the latest save, even when its detail is null.
const QString kSaveChallenge = QStringLiteral(
    "INSERT INTO challenge_result (month, challenge_id, metric, level, base_reached_day, stretch_reached_day,\n"
    "                              target_base, target_stretch, final_value, final_fraction, detail, partial, "
    "finalised)\n"
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)\n"
    "ON CONFLICT (month) DO UPDATE SET\n"
    "    level = MAX(level, excluded.level),\n"
    "    base_reached_day = COALESCE(base_reached_day, excluded.base_reached_day),\n"
    "    stretch_reached_day = COALESCE(stretch_reached_day, excluded.stretch_reached_day),\n"
    "    final_value = excluded.final_value,\n"
    "    final_fraction = excluded.final_fraction,\n"
    "    detail = excluded.detail,\n"
    "    finalised = excluded.finalised");

// addMemoryResults() spells both keys out again inside its SQL text, so renaming one here means
// changing it there too.
const QString kBadgesSince = QStringLiteral("badges_since");
const QString kChallengesSince = QStringLiteral("challenges_since");

// The flag tells reads from writes, and the number is the schema version the operation needs: 3
// for badges, 2 for challenges. addMemoryResults() compares a file's version with the same number
// before it touches badge_result.
constexpr OdometerStore::Needs kBadgeReads { false, 3 };
constexpr OdometerStore::Needs kBadgeWrites { true, 3 };
constexpr OdometerStore::Needs kChallengeReads { false, 2 };
constexpr OdometerStore::Needs kChallengeWrites { true, 2 };

int64_t flag(bool value) { return value ? 1 : 0; }

// A day not reached must be stored as NULL. COALESCE in kSaveChallenge keeps the first value that
// is not NULL, so any placeholder text would block the real day from being stored later.
SQLiteValue optionalDay(const std::optional<DayKey>& day)
{
    return day ? SQLiteValue(day->string()) : SQLiteValue::null();
}

// The detail column: one JSON object of metric raw texts to numbers, keys sorted.
QString encodeDetail(const std::map<ChallengeMetric, double>& detail, int64_t& clamped)
{
    // The incoming map is ordered by the enum's values. Keying a second map by raw text gives the
    // sorted key order, so equal details encode to the same text.
    std::map<QString, double> sorted;
    for (const auto& [metric, value] : detail)
        sorted[rawValue(metric)] = StoredValue::measure(value, clamped);
    json::Object object;
    for (const auto& [key, value] : sorted)
        object.add(key, value);
    return QString::fromUtf8(json::encode(object));
}

// All or nothing: one unknown metric or one value that is not a number throws, and the entries
// already decoded are lost with it. An empty object is valid and gives an empty map, which is
// distinct from a NULL column.
std::map<ChallengeMetric, double> decodeDetail(const QString& text)
{
    const nlohmann::json tree = json::parse(text.toUtf8());
    if (!tree.is_object())
        throw json::JsonDecodeError(json::JsonDecodeError::Kind::typeMismatch, {},
            QStringLiteral("Expected an object but found ") + json::typeName(tree) + QStringLiteral(" instead."));
    std::map<ChallengeMetric, double> detail;
    for (const auto& [key, value] : tree.items()) {
        const QString name = QString::fromStdString(key);
        const std::optional<ChallengeMetric> metric = fromRawValue<ChallengeMetric>(name);
        if (!metric)
            throw json::JsonDecodeError(json::JsonDecodeError::Kind::dataCorrupted, { name },
                QStringLiteral("Not a challenge metric: ") + name);
        // Whole numbers pass this check as well as fractions, and both are converted to double
        // below.
        if (!value.is_number())
            throw json::JsonDecodeError(json::JsonDecodeError::Kind::typeMismatch, { name },
                QStringLiteral("Expected a number but found ") + json::typeName(value) + QStringLiteral(" instead."));
        detail[*metric] = value.get<double>();
    }
    return detail;
}

} // namespace

// ---------------------------------------------------------------------------
// Results counted in memory, written back to the file

void OdometerStore::addMemoryResults(SQLiteConnection& file, int64_t version)
{
    // The results are read from db_, so this has to run while db_ is still the memory database;
    // `file` is only the destination.
    SQLiteConnection& memory = *db_;
    // DO NOTHING lets a mark already in the file win over the memory's. Only a file without that
    // mark takes the one set in memory.
    for (std::vector<SQLiteValue>& mark : rowsOf(memory,
             QStringLiteral("SELECT key, value FROM meta WHERE key IN ('badges_since', 'challenges_since')"), 2))
        file.prepare(QStringLiteral("INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO NOTHING"))
            ->run(mark);
    // No challenge result: the memory's months were judged from the day it
    // began, with its own since-marks (targets scaled to the days left) and
    // without the file's days, so a month the file had nearly reached would
    // be stored as reached on a later day. The challenge tracker judges them
    // again against the file's history.
    if (version >= kBadgeReads.schemaVersion) {
        // Only what the user saw: a badge of the memory was judged without
        // the file's history (a first click of today where the file holds
        // one from last week), and the tracker judges it again.
        const std::shared_ptr<Statement> markSeen = file.prepare(kMarkBadgeSeen);
        // An id the file does not hold matches no row in the UPDATE, so a badge known only to the
        // memory is not created here.
        for (std::vector<SQLiteValue>& seen :
            rowsOf(memory, QStringLiteral("SELECT id FROM badge_result WHERE seen != 0"), 1))
            markSeen->run(seen);
    }
}

// ---------------------------------------------------------------------------
// Since-marks

std::optional<DayKey> OdometerStore::sinceMark(const QString& key)
{
    const SQLiteValue values[] = { key };
    // Two layers are checked: the outer optional is empty when there is no row, the inner one when
    // the stored value is NULL. Both cases, and a text that is no day, come back as no mark.
    if (const auto text = db_->scalarText(StoreSchema::selectMetaValue(), values); text && *text)
        return DayKey::fromString(**text);
    return std::nullopt;
}

// Returns the mark that stands afterwards, which need not be the day passed in. With 2026-03-01
// stored, a call with 2026-03-09 returns 2026-03-01 and writes nothing.
DayKey OdometerStore::markSince(const QString& key, const DayKey& day)
{
    // Write-once: the read and the write share one transaction. A malformed
    // stored text is replaced.
    return inImmediateTransaction(*db_, [&] {
        if (std::optional<DayKey> stored = sinceMark(key))
            return *stored;
        // This must be the overwriting upsert: the key may already exist with a text that did not
        // read as a day, and an insert that skips conflicts would leave it there while `day` is
        // returned as stored.
        db_->prepare(kUpsertMeta)->run({ key, day.string() });
        return day;
    });
}

QCoro::Task<std::optional<DayKey>> OdometerStore::badgesSince()
{
    auto work = [this] { return sinceMark(kBadgesSince); };
    co_return co_await operation("badgesSince()", kBadgeReads, std::move(work));
}

QCoro::Task<DayKey> OdometerStore::markBadgesSince(DayKey day)
{
    // The caller should go on with the day this returns, since an earlier mark takes precedence
    // over its own.
    auto work = [this, day] { return markSince(kBadgesSince, day); };
    co_return co_await operation("markBadgesSince(_:)", kBadgeWrites, std::move(work));
}

QCoro::Task<std::optional<DayKey>> OdometerStore::challengesSince()
{
    auto work = [this] { return sinceMark(kChallengesSince); };
    co_return co_await operation("challengesSince()", kChallengeReads, std::move(work));
}

QCoro::Task<DayKey> OdometerStore::markChallengesSince(DayKey day)
{
    auto work = [this, day] { return markSince(kChallengesSince, day); };
    co_return co_await operation("markChallengesSince(_:)", kChallengeWrites, std::move(work));
}

// ---------------------------------------------------------------------------
// Badges

QCoro::Task<std::vector<BadgeResult>> OdometerStore::badgeResults()
{
    auto work = [this] {
        std::vector<BadgeResult> results;
        db_->query(kBadgeResults, {}, [&](Statement& row) {
            const QString id = row.text(0);
            const std::optional<BadgeCategory> category = fromRawValue<BadgeCategory>(row.text(1));
            const std::optional<DayKey> earned = DayKey::fromString(row.text(2));
            // The id has no parser that could reject it, so null and empty are tested here. An
            // unreadable category or day also drops the row, because BadgeResult needs both.
            if (row.isNull(0) || id.isEmpty() || !category || !earned) {
                qCCritical(log::store, "unreadable badge_result row skipped");
                return 0;
            }
            results.push_back(BadgeResult { id, *category, *earned, row.real(3), row.int64(4) != 0, row.int64(5) != 0 });
            return 0;
        });
        return results;
    };
    co_return co_await operation("badgeResults()", kBadgeReads, std::move(work));
}

void OdometerStore::saveBadgeResultsNow(const std::vector<BadgeResult>& results)
{
    // Works on db_ directly, so the caller must already be in the store's turn. Both coroutines
    // that use it get there through operation().
    assertCurrent(__func__);
    if (results.empty())
        return;
    int64_t clamped = 0;
    // One transaction covers the whole list, so the badges are stored together or not at all, and
    // one prepared statement serves every row.
    inImmediateTransaction(*db_, [&] {
        const std::shared_ptr<Statement> insert = db_->prepare(kInsertBadge);
        for (const BadgeResult& result : results) {
            insert->run({ result.id, rawValue(result.category), result.earnedDay.string(),
                StoredValue::measure(result.value, clamped), flag(result.retroactive), flag(result.seen) });
        }
    });
    // Reached only when the transaction did not throw, so a failed save adds nothing to the total.
    // A clamped value is counted even if its badge already existed and the insert was skipped.
    if (clamped > 0) {
        qCCritical(log::store, "saveBadgeResults clamped %ld values", long(clamped));
        clampedValueTotal_ += clamped;
    }
}

QCoro::Task<void> OdometerStore::saveBadgeResults(std::vector<BadgeResult> results)
{
    auto work = [this, results = std::move(results)] { saveBadgeResultsNow(results); };
    co_await operation("saveBadgeResults(_:)", kBadgeWrites, std::move(work));
}

QCoro::Task<bool> OdometerStore::saveBadgeResultsJudgedInMemory(std::vector<BadgeResult> results)
{
    // Decided on the store's thread, in turn with the write that brings the
    // file back: a save sent before it and arriving after it is not written.
    auto work = [this, results = std::move(results)] {
        // False means nothing was written because the store is no longer in memory. True means the
        // save ran, not that rows were added: an empty list or known ids also give true.
        if (!health_.inMemory)
            return false;
        saveBadgeResultsNow(results);
        return true;
    };
    co_return co_await operation("saveBadgeResultsJudgedInMemory(_:)", kBadgeWrites, std::move(work));
}

QCoro::Task<void> OdometerStore::markBadgesSeen(QStringList ids)
{
    auto work = [this, ids = std::move(ids)] {
        // Returning here avoids opening a write transaction with nothing to write.
        if (ids.isEmpty())
            return;
        // The marks are set together. Repeated ids and ids without a row do no harm, since the
        // UPDATE sets a fixed value on whatever it matches.
        inImmediateTransaction(*db_, [&] {
            const std::shared_ptr<Statement> mark = db_->prepare(kMarkBadgeSeen);
            for (const QString& id : ids)
                mark->run({ id });
        });
    };
    co_await operation("markBadgesSeen(_:)", kBadgeWrites, std::move(work));
}

// ---------------------------------------------------------------------------
// Challenges

QCoro::Task<std::vector<ChallengeResult>> OdometerStore::challengeResults()
{
    auto work = [this] {
        std::vector<ChallengeResult> results;
        db_->query(kChallengeResults, {}, [&](Statement& row) {
            const std::optional<MonthKey> month = MonthKey::fromString(row.text(0));
            const std::optional<ChallengeMetric> metric = fromRawValue<ChallengeMetric>(row.text(2));
            const std::optional<ChallengeLevel> level = challengeLevelFromRaw(row.int64(3));
            // Month, metric and level are the fields a result cannot do without, so failing to
            // read one drops the row. The challenge id is taken as stored, unchecked.
            if (!month || !metric || !level) {
                qCCritical(log::store, "unreadable challenge_result row skipped");
                return 0;
            }
            ChallengeResult result;
            result.month = *month;
            result.challengeID = row.text(1);
            result.metric = *metric;
            result.level = *level;
            // A day text that does not read leaves the field empty, as NULL does, and the result
            // is kept. This is milder than for badges, where an unreadable day drops the row.
            if (!row.isNull(4))
                result.baseReachedDay = DayKey::fromString(row.text(4));
            if (!row.isNull(5))
                result.stretchReachedDay = DayKey::fromString(row.text(5));
            result.targetBase = row.real(6);
            result.targetStretch = row.real(7);
            result.finalValue = row.real(8);
            result.finalFraction = row.real(9);
            // NULL means the result was saved without a detail. When decoding throws, the
            // assignment never happens, so the field stays empty in that case too.
            if (!row.isNull(10)) {
                try {
                    result.detail = decodeDetail(row.text(10));
                } catch (const std::exception& error) {
                    // Only the detail is lost; the month's result stays.
                    qCCritical(log::store, "unreadable challenge_result detail: %s",
                        qUtf8Printable(describeStoreError(error)));
                }
            }
            result.partial = row.int64(11) != 0;
            result.finalised = row.int64(12) != 0;
            results.push_back(std::move(result));
            return 0;
        });
        return results;
    };
    co_return co_await operation("challengeResults()", kChallengeReads, std::move(work));
}

void OdometerStore::saveChallengeResultNow(const ChallengeResult& result)
{
    assertCurrent(__func__);
    // One counter runs through the four measures here and every entry of the detail, so the log
    // line below reports the sum for the whole save.
    int64_t clamped = 0;
    const double targetBase = StoredValue::measure(result.targetBase, clamped);
    const double targetStretch = StoredValue::measure(result.targetStretch, clamped);
    const double finalValue = StoredValue::measure(result.finalValue, clamped);
    const double finalFraction = StoredValue::measure(result.finalFraction, clamped);
    // A missing detail becomes NULL, while an empty map becomes an empty JSON object, so the two
    // stay distinct when read back.
    const SQLiteValue detail = result.detail ? SQLiteValue(encodeDetail(*result.detail, clamped)) : SQLiteValue::null();
    // A single statement is atomic in SQLite, so no explicit transaction is needed. The thirteen
    // values must follow the column list of kSaveChallenge.
    db_->prepare(kSaveChallenge)
        ->run({ result.month.string(), result.challengeID, rawValue(result.metric), int64_t(rawValue(result.level)),
            optionalDay(result.baseReachedDay), optionalDay(result.stretchReachedDay), targetBase, targetStretch,
            finalValue, finalFraction, detail, flag(result.partial), flag(result.finalised) });
    if (clamped > 0) {
        qCCritical(log::store, "saveChallengeResult clamped %ld values", long(clamped));
        clampedValueTotal_ += clamped;
    }
}

QCoro::Task<void> OdometerStore::saveChallengeResult(ChallengeResult result)
{
    auto work = [this, result = std::move(result)] { saveChallengeResultNow(result); };
    co_await operation("saveChallengeResult(_:)", kChallengeWrites, std::move(work));
}

QCoro::Task<bool> OdometerStore::saveChallengeResultJudgedInMemory(ChallengeResult result)
{
    // Decided on the store's thread, in turn with the write that brings the
    // file back: a save sent before it and arriving after it is not written.
    auto work = [this, result = std::move(result)] {
        // The same check as for badges: once the store is back on its file, a result judged
        // without the file's history is refused and the caller gets false.
        if (!health_.inMemory)
            return false;
        saveChallengeResultNow(result);
        return true;
    };
    co_return co_await operation("saveChallengeResultJudgedInMemory(_:)", kChallengeWrites, std::move(work));
}

} // namespace stridelog
