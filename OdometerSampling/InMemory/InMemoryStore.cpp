/*
 * Keeps rows in maps behind one mutex. Writes merge deltas, sightings and results into those rows;
 * day totals, lifetime figures and records are not stored but worked out from the rows at each
 * read. The coroutine reads take the lock, note their name in a journal and build a result, while
 * plain functions such as allBuckets() read the same rows and leave the journal alone. The helpers
 * ending in Locked, and journal() itself, rely on the caller holding the lock. No coroutine here
 * awaits anything, so the lock is never held across a suspension.
 */
#include "OdometerSampling/InMemory/InMemoryStore.h"

#include "ActivityModel/Totals/PersonalRecords.h"
#include "ActivityModel/Coding/StoredValue.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace stridelog {

namespace {

// Any count other than 0 (NaN included): the rows a display-day lists.
bool hasCount(const HourBucket& row)
{
    return !row.isEmpty();
}

} // namespace

InMemoryStore::InMemoryStore(DayKey trackingSince, std::optional<Calendar> calendar)
    : tracking_(std::move(trackingSince))
    , calendar_(std::move(calendar))
{
}

// ---------------------------------------------------------------------------
// Journals

void InMemoryStore::journal(const char* name)
{
    reads_.append(QString::fromLatin1(name));
}

QStringList InMemoryStore::reads() const
{
    Lock lock(mutex_);
    return reads_;
}

int64_t InMemoryStore::readCount(const std::optional<QString>& name) const
{
    Lock lock(mutex_);
    // Without a name this counts reads of every kind; a name never journaled gives 0.
    if (!name)
        return reads_.size();
    return reads_.count(*name);
}

void InMemoryStore::resetReads()
{
    Lock lock(mutex_);
    reads_.clear();
}

std::vector<InMemoryStore::Applied> InMemoryStore::applied() const
{
    Lock lock(mutex_);
    return applied_;
}

int64_t InMemoryStore::clampedValueTotal() const
{
    Lock lock(mutex_);
    return clampedValueTotal_;
}

// ---------------------------------------------------------------------------
// Writes

QCoro::Task<void> InMemoryStore::apply(StoreDelta delta, ApplyReason reason)
{
    // The work is done in the plain function, so synchronous callers get exactly the same merge.
    // The coroutine takes its arguments by value, so they live in its own frame.
    applyNow(delta, reason);
    co_return;
}

void InMemoryStore::applyNow(const StoreDelta& delta, ApplyReason reason)
{
    Lock lock(mutex_);
    // The delta is logged as it came, before any filtering, so applied() also shows buckets and
    // key hours that are skipped below.
    applied_.push_back(Applied { delta, reason });

    // Buckets: one row per hour start, display and device; values are added
    // as they come (a negative distance lowers the row).
    for (const HourBucket& bucket : delta.buckets) {
        if (bucket.isEmpty())
            continue;
        // A new row starts empty and takes just its identity here. Its values come through the add
        // below, as for a later bucket, so the first bucket is not counted twice.
        auto [row, inserted] = bucketRows_.try_emplace(bucket.key(), HourBucket {});
        if (inserted) {
            row->second.hour = bucket.hour;
            row->second.display = bucket.display;
            row->second.device = bucket.device;
        }
        row->second.add(bucket);
    }

    for (const KeyHour& keyHour : delta.keyHours) {
        // Zero and negative counts are dropped, so they neither lower a row nor create one.
        // Creating one would matter, because lifetime() reports a key count as soon as any key row
        // exists.
        if (keyHour.keyPresses <= 0)
            continue;
        const auto [row, inserted] = keyRows_.try_emplace(keyHour.hour.hourStart, KeyHour { keyHour.hour, 0 });
        row->second.keyPresses += keyHour.keyPresses;
    }

    // Grids replace what a day, display and layer held.
    for (const auto& [day, displays] : delta.heat)
        for (const auto& [display, layers] : displays)
            for (const auto& [layer, grid] : layers)
                heatRows_[day][display][layer] = grid;

    // The longest session: a value not below the stored one (0 for none)
    // replaces it, so not-a-number never does.
    for (const DayStat& stat : delta.dayStats) {
        // The row is made before the comparison, so a day whose value is negative or not a number
        // still gets a row holding 0. With 12 stored, 9 is ignored and 15 replaces it.
        double& stored = dayStatRows_.try_emplace(stat.day, 0.0).first->second;
        if (stored <= stat.longestScrollSessionM)
            stored = stat.longestScrollSessionM;
    }

    // Sightings last; counts never make a display record of their own.
    for (const DisplaySighting& sighting : delta.displays)
        upsertDisplayLocked(sighting);
}

void InMemoryStore::upsertDisplay(const DisplaySighting& sighting)
{
    Lock lock(mutex_);
    upsertDisplayLocked(sighting);
}

// Needs the lock held: applyNow() calls it inside its own locked section, so a delta's counts and
// sightings become visible together.
void InMemoryStore::upsertDisplayLocked(const DisplaySighting& sighting)
{
    const auto found = displayRows_.find(sighting.key);
    if (found == displayRows_.end()) {
        DisplayRecord record;
        record.key = sighting.key;
        record.name = sighting.name;
        record.pointSize = sighting.pointSize;
        record.pixelSize = sighting.pixelSize;
        record.reportedSizeMM = sighting.reportedSizeMM;
        record.scaleSource = sighting.detectedSource;
        // Set just once here. Later sightings move lastSeen and leave firstSeen alone.
        record.firstSeen = sighting.day;
        record.lastSeen = sighting.day;
        displayRows_.emplace(sighting.key, std::move(record));
        return;
    }
    DisplayRecord& record = found->second;
    record.name = sighting.name;
    record.pointSize = sighting.pointSize;
    record.pixelSize = sighting.pixelSize;
    record.reportedSizeMM = sighting.reportedSizeMM;
    // A diagonal set by hand outlasts new sightings: the reported size is refreshed, but the
    // source stays manual until setManualDiagonal() clears the value.
    record.scaleSource = record.manualDiagonalMM ? ScaleSource::manual : sighting.detectedSource;
    // Also when the day is earlier than the stored one.
    record.lastSeen = sighting.day;
}

void InMemoryStore::setManualDiagonal(std::optional<double> diagonalMM, const DisplayKey& key, ScaleSource fallback)
{
    Lock lock(mutex_);
    auto found = displayRows_.find(key);
    // A diagonal can be set for a display that was never sighted. Its record is dated with the
    // start of tracking and has no name or sizes from a sighting until one arrives. Clearing the
    // diagonal of an unknown key creates such a record too.
    if (found == displayRows_.end()) {
        DisplayRecord record;
        record.key = key;
        record.firstSeen = tracking_;
        record.lastSeen = tracking_;
        found = displayRows_.emplace(key, std::move(record)).first;
    }
    found->second.manualDiagonalMM = diagonalMM;
    // With the diagonal gone, the source can't be derived from the record, so the caller supplies
    // the one to return to.
    found->second.scaleSource = diagonalMM ? ScaleSource::manual : fallback;
}

// Clears counts, heat, results and both start marks, but keeps display records with their names,
// sizes and manual diagonals. The journals and the clamped total are left alone as well.
void InMemoryStore::eraseEverything(const DayKey& today)
{
    Lock lock(mutex_);
    bucketRows_.clear();
    keyRows_.clear();
    heatRows_.clear();
    dayStatRows_.clear();
    challengeRows_.clear();
    badgeRows_.clear();
    challengesSince_.reset();
    badgesSince_.reset();
    // The kept displays are dated today, so none claims a sighting from before the erase and
    // displays(today) still lists them.
    for (auto& [key, record] : displayRows_) {
        record.firstSeen = today;
        record.lastSeen = today;
    }
    tracking_ = today;
}

// Removes the key rows and the results derived from keys. Buckets, heat, day stats and the two
// start marks stay. The emptied key rows also make lifetime() leave its key count unset again.
void InMemoryStore::deleteKeyboardCounts()
{
    Lock lock(mutex_);
    keyRows_.clear();
    std::erase_if(challengeRows_, [](const auto& row) { return row.second.metric == ChallengeMetric::keys; });
    std::erase_if(badgeRows_, [](const auto& row) { return row.second.category == BadgeCategory::keys; });
}

// ---------------------------------------------------------------------------
// Reads

std::vector<DayTotal> InMemoryStore::dayTotalsLocked(const DayRange* range) const
{
    std::map<DayKey, Totals> days;
    for (const auto& [key, row] : bucketRows_) {
        if (range && !range->contains(row.hour.day))
            continue;
        days[row.hour.day] += Totals(row);
    }
    for (const auto& [start, row] : keyRows_) {
        if (range && !range->contains(row.hour.day))
            continue;
        Totals& totals = days[row.hour.day];
        // The count becomes set with the day's first key row, even if nothing was set before. Rows
        // of 40 and 25 on one day give 0 + 40 = 40, then 65.
        totals.keyPresses = totals.keyPresses.value_or(0) + row.keyPresses;
    }
    std::vector<DayTotal> result;
    result.reserve(days.size());
    for (auto& [day, totals] : days)
        result.push_back(DayTotal { day, std::move(totals) });
    return result;
}

std::vector<DayTotal> InMemoryStore::dayTotals() const
{
    Lock lock(mutex_);
    return dayTotalsLocked(nullptr);
}

std::vector<HourBucket> InMemoryStore::hoursLocked(const DayKey& day) const
{
    // Devices summed per hour and display, ordered by hour start, then key.
    std::map<std::pair<Instant, QString>, HourBucket> hours;
    for (const auto& [key, row] : bucketRows_) {
        if (row.hour.day != day)
            continue;
        // The first row of a slot is copied whole, so only later ones are added; adding the first
        // too would double it. Two devices with 3 and 5 clicks on one display in one hour give a
        // single row with 8.
        const auto [slot, inserted] = hours.try_emplace({ row.hour.hourStart, row.display.string }, row);
        // The merged row no longer belongs to one device, and it is marked so even when just one
        // device contributed.
        slot->second.device = InputDevice::any;
        if (!inserted)
            slot->second.add(row);
    }
    std::vector<HourBucket> result;
    result.reserve(hours.size());
    for (auto& [key, bucket] : hours)
        result.push_back(std::move(bucket));
    return result;
}

Records InMemoryStore::recordsLocked() const
{
    std::optional<Records::ScrollSessionRecord> longest;
    // Offers each day's longest session to the running best, oldest day first.
    for (const auto& [day, metres] : dayStatRows_) // ordered by day
        PersonalRecords::considerScrollSession(longest, day, metres);
    // The totals cover all days, since a record may lie anywhere in the history. The calendar is
    // optional and passed as a null pointer when absent.
    return PersonalRecords::fromDays(dayTotalsLocked(nullptr), longest, calendar_ ? &*calendar_ : nullptr);
}

QCoro::Task<std::vector<HourBucket>> InMemoryStore::hours(DayKey day)
{
    Lock lock(mutex_);
    journal("hours");
    co_return hoursLocked(day);
}

QCoro::Task<std::vector<KeyHour>> InMemoryStore::keyHours(DayKey day)
{
    Lock lock(mutex_);
    journal("keyHours");
    std::vector<KeyHour> result;
    for (const auto& [start, row] : keyRows_) {
        if (row.hour.day == day)
            result.push_back(row);
    }
    co_return result;
}

QCoro::Task<std::vector<DayTotal>> InMemoryStore::days(DayRange range)
{
    Lock lock(mutex_);
    journal("days");
    co_return dayTotalsLocked(&range);
}

// Sums over all rows at each call. Days tracked are distinct days with a bucket row: two rows on
// Monday, one on Tuesday and only key presses on Wednesday give 2.
QCoro::Task<LifetimeTotals> InMemoryStore::lifetime()
{
    Lock lock(mutex_);
    journal("lifetime");
    LifetimeTotals lifetime = LifetimeTotals::empty(tracking_);
    std::set<DayKey> bucketDays;
    for (const auto& [key, row] : bucketRows_) {
        lifetime.totals += Totals(row);
        bucketDays.insert(row.hour.day);
    }
    // The key count is set only when key rows exist, which keeps "no keyboard data" apart from a
    // count.
    if (!keyRows_.empty()) {
        int64_t presses = 0;
        for (const auto& [start, row] : keyRows_)
            presses += row.keyPresses;
        lifetime.totals.keyPresses = presses;
    }
    lifetime.daysTracked = int64_t(bucketDays.size());
    co_return lifetime;
}

QCoro::Task<Records> InMemoryStore::records()
{
    Lock lock(mutex_);
    journal("records");
    co_return recordsLocked();
}

QCoro::Task<std::optional<HeatGrid>> InMemoryStore::heat(DayKey day, DisplayKey display, HeatLayer layer)
{
    Lock lock(mutex_);
    journal("heat");
    std::optional<HeatGrid> grid;
    // Uses find at each level, because operator[] would create empty entries for days and displays
    // that were merely asked about.
    if (const auto d = heatRows_.find(day); d != heatRows_.end()) {
        if (const auto k = d->second.find(display); k != d->second.end()) {
            if (const auto l = k->second.find(layer); l != k->second.end())
                grid = l->second;
        }
    }
    co_return grid;
}

QCoro::Task<std::optional<HeatGrid>> InMemoryStore::heat(DayRange days, DisplayKey display, HeatLayer layer)
{
    Lock lock(mutex_);
    // A name of its own, so that the journal tells range reads from single-day reads.
    journal("heatRange");
    std::optional<HeatGrid> sum;
    // Both ends of the range are included. If lower is after upper, the loop stops at once and the
    // result is nullopt.
    for (auto d = heatRows_.lower_bound(days.lower); d != heatRows_.end() && d->first <= days.upper; ++d) {
        const auto k = d->second.find(display);
        if (k == d->second.end())
            continue;
        const auto l = k->second.find(layer);
        if (l == k->second.end())
            continue;
        if (sum)
            sum->merge(l->second);
        else
            sum = l->second;
    }
    co_return sum;
}

QCoro::Task<std::vector<DisplayRecord>> InMemoryStore::displays(DayKey seenSince)
{
    Lock lock(mutex_);
    journal("displays");
    std::vector<DisplayRecord> result;
    for (const auto& [key, record] : displayRows_) {
        // A display last seen on the given day itself is included.
        if (record.lastSeen >= seenSince)
            result.push_back(record);
    }
    // Stable over the key order, so equal day and name keep key order.
    std::stable_sort(result.begin(), result.end(), [](const DisplayRecord& a, const DisplayRecord& b) {
        // Most recently seen first; names decide only within the same day.
        if (a.lastSeen != b.lastSeen)
            return a.lastSeen > b.lastSeen;
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    co_return result;
}

QCoro::Task<DayKey> InMemoryStore::trackingSince()
{
    Lock lock(mutex_);
    journal("trackingSince");
    co_return DayKey(tracking_); // a copy: co_return of a member lvalue would move from it
}

QCoro::Task<std::vector<DayStat>> InMemoryStore::dayStats(DayRange range)
{
    Lock lock(mutex_);
    journal("dayStats");
    std::vector<DayStat> result;
    // Both ends are included, and days without a stored row are left out rather than reported as
    // 0.
    for (auto d = dayStatRows_.lower_bound(range.lower); d != dayStatRows_.end() && d->first <= range.upper; ++d)
        result.push_back(DayStat { d->first, d->second });
    co_return result;
}

QCoro::Task<std::vector<DisplayDay>> InMemoryStore::displayDays(DayRange range)
{
    Lock lock(mutex_);
    journal("displayDays");
    // The set folds the many hours and devices of a display into one entry per day and orders the
    // entries by day, then display.
    std::set<std::pair<DayKey, DisplayKey>> pairs;
    for (const auto& [key, row] : bucketRows_) {
        // Empty buckets are skipped on writing, but a row can still return to zero later, for
        // instance by a distance of 5 followed by -5. Such a row must not list its display.
        if (range.contains(row.hour.day) && hasCount(row))
            pairs.emplace(row.hour.day, row.display);
    }
    std::vector<DisplayDay> result;
    result.reserve(pairs.size());
    for (const auto& [day, display] : pairs)
        result.push_back(DisplayDay { day, display });
    co_return result;
}

std::vector<HourBucket> InMemoryStore::allBuckets() const
{
    Lock lock(mutex_);
    std::vector<HourBucket> result;
    result.reserve(bucketRows_.size());
    for (const auto& [key, row] : bucketRows_)
        result.push_back(row);
    // The order covers hour start and display. Rows that differ only by device compare equal, and
    // std::sort promises no order among equals.
    std::sort(result.begin(), result.end(), [](const HourBucket& a, const HourBucket& b) {
        if (a.hour.hourStart != b.hour.hourStart)
            return a.hour.hourStart < b.hour.hourStart;
        return a.display < b.display;
    });
    return result;
}

std::vector<KeyHour> InMemoryStore::allKeyHours() const
{
    Lock lock(mutex_);
    std::vector<KeyHour> result;
    result.reserve(keyRows_.size());
    for (const auto& [start, row] : keyRows_)
        result.push_back(row);
    return result;
}

std::optional<double> InMemoryStore::dayStat(const DayKey& day) const
{
    Lock lock(mutex_);
    const auto found = dayStatRows_.find(day);
    // Nullopt means that the day has no row, which is different from a stored longest session of
    // 0.
    if (found == dayStatRows_.end())
        return std::nullopt;
    return found->second;
}

// ---------------------------------------------------------------------------
// Results

QCoro::Task<std::vector<ChallengeResult>> InMemoryStore::challengeResults()
{
    Lock lock(mutex_);
    journal("challengeResults");
    std::vector<ChallengeResult> result;
    result.reserve(challengeRows_.size());
    for (const auto& [month, row] : challengeRows_)
        result.push_back(row);
    co_return result;
}

// Inserts a month's first result whole and merges later ones into it field by field. All measured
// values pass through StoredValue first, on both paths.
QCoro::Task<void> InMemoryStore::saveChallengeResult(ChallengeResult result)
{
    Lock lock(mutex_);
    int64_t clamped = 0;
    result.targetBase = StoredValue::measure(result.targetBase, clamped);
    result.targetStretch = StoredValue::measure(result.targetStretch, clamped);
    result.finalValue = StoredValue::measure(result.finalValue, clamped);
    result.finalFraction = StoredValue::measure(result.finalFraction, clamped);
    if (result.detail) {
        for (auto& [metric, value] : *result.detail)
            value = StoredValue::measure(value, clamped);
    }
    // Added before the merge, so clamped targets count even when a later save does not store them.
    clampedValueTotal_ += clamped;

    const auto found = challengeRows_.find(result.month);
    if (found == challengeRows_.end()) {
        challengeRows_.emplace(result.month, std::move(result));
        co_return;
    }
    // The month's identity and targets stay those of the first save; the
    // level only rises and a reached day, once set, stays.
    ChallengeResult& stored = found->second;
    // A later save with a lower level leaves the higher one in place.
    stored.level = std::max(stored.level, result.level);
    if (!stored.baseReachedDay)
        stored.baseReachedDay = result.baseReachedDay;
    if (!stored.stretchReachedDay)
        stored.stretchReachedDay = result.stretchReachedDay;
    // Unlike the level, these follow the latest save, whether the value went up or down.
    stored.finalValue = result.finalValue;
    stored.finalFraction = result.finalFraction;
    stored.detail = std::move(result.detail);
    stored.finalised = result.finalised;
    co_return;
}

QCoro::Task<std::optional<DayKey>> InMemoryStore::challengesSince()
{
    Lock lock(mutex_);
    journal("challengesSince");
    co_return std::optional<DayKey>(challengesSince_);
}

QCoro::Task<DayKey> InMemoryStore::markChallengesSince(DayKey day)
{
    Lock lock(mutex_);
    // The first mark wins: marking the 3rd and then the 5th returns the 3rd both times. Only
    // eraseEverything() clears it, after which a new day can be set.
    if (!challengesSince_)
        challengesSince_ = std::move(day);
    co_return DayKey(*challengesSince_);
}

QCoro::Task<std::vector<BadgeResult>> InMemoryStore::badgeResults()
{
    Lock lock(mutex_);
    journal("badgeResults");
    std::vector<BadgeResult> result;
    result.reserve(badgeRows_.size());
    for (const auto& [id, row] : badgeRows_)
        result.push_back(row);
    co_return result;
}

QCoro::Task<void> InMemoryStore::saveBadgeResults(std::vector<BadgeResult> results)
{
    Lock lock(mutex_);
    int64_t clamped = 0;
    for (BadgeResult& result : results) {
        // An earned badge is never changed by a later save, also within one list.
        if (badgeRows_.count(result.id))
            continue;
        result.value = StoredValue::measure(result.value, clamped);
        badgeRows_.emplace(result.id, result);
    }
    clampedValueTotal_ += clamped;
    co_return;
}

QCoro::Task<void> InMemoryStore::markBadgesSeen(QStringList ids)
{
    Lock lock(mutex_);
    for (const QString& id : ids) {
        // Unknown ids are ignored and create no row, so marking a badge that was never earned has
        // no effect.
        if (const auto found = badgeRows_.find(id); found != badgeRows_.end())
            found->second.seen = true;
    }
    co_return;
}

QCoro::Task<std::optional<DayKey>> InMemoryStore::badgesSince()
{
    Lock lock(mutex_);
    journal("badgesSince");
    co_return std::optional<DayKey>(badgesSince_);
}

QCoro::Task<DayKey> InMemoryStore::markBadgesSince(DayKey day)
{
    Lock lock(mutex_);
    // Same first-mark rule as for challenges, kept separately so that either mark can be set
    // without the other.
    if (!badgesSince_)
        badgesSince_ = std::move(day);
    co_return DayKey(*badgesSince_);
}

} // namespace stridelog
