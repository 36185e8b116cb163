/*
 * Keeps the evaluated badge list in step with the stored history and the live counts. Jobs that
 * use the store (rebuild, save, marking as seen) go through the job chain; rebuild reads the
 * history, makes the ledger and ends in evaluate, which live snapshots of the same day call
 * directly. evaluate adds today's figures to the ledger, publishes the list when it has moved
 * enough, and queues a save for new awards. Unsaved awards are held in unsaved_ so that a rebuild
 * does not lose them, and generation_ tells the cached inputs that the results or the ledger
 * changed.
 */
#include "StridelogFeatures/Badges/BadgeTracker.h"

#include "ActivityModel/Calendar/DayRange.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <QMetaObject>
#include <QSet>


#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace stridelog {

namespace {

bool isHeatMetric(BadgeMetric metric)
{
    return metric == BadgeMetric::heatCoverDay || metric == BadgeMetric::corners7d
        || metric == BadgeMetric::heatCover30d;
}

// The reload reasons for which the heat maps are read again; for the others a rebuild goes on with
// the facts it holds.
bool isHeatReason(ReloadReason reason)
{
    return reason == ReloadReason::launch || reason == ReloadReason::wake
        || reason == ReloadReason::dayChanged || reason == ReloadReason::dataErased;
}

QSet<QString> idsOf(const std::vector<BadgeResult>& results)
{
    QSet<QString> ids;
    for (const BadgeResult& result : results)
        ids.insert(result.id);
    return ids;
}

} // namespace

BadgeTracker::BadgeTracker(Store store, std::shared_ptr<SettingsStore> settings,
    std::shared_ptr<const TimeSource> time, Calendar calendar, bool keyboardAvailable, QObject* parent)
    : QObject(parent)
    , store_(std::move(store))
    , settings_(std::move(settings))
    , time_(std::move(time))
    , keyboardAvailable_(keyboardAvailable)
    , calendar_(std::move(calendar))
    , heat_(BadgeHeatFacts::empty())
{
    // Both are read on every live snapshot: kept here and followed through
    // the store, rather than read from the settings file four times a second.
    if (settings_) {
        challengesEnabled_ = settings_->value(SettingKeys::challengesEnabled);
        keyboardCounting_ = settings_->value(SettingKeys::keyboardCountingEnabled);
        // The observers just store the value. Clearing the badges, or evaluating with the other
        // set of keyboard badges, follows at the next snapshot or rebuild.
        settings_->observe(SettingKeys::challengesEnabled, this, [this](const bool& on) { challengesEnabled_ = on; });
        settings_->observe(
            SettingKeys::keyboardCountingEnabled, this, [this](const bool& on) { keyboardCounting_ = on; });
    }
}

BadgeTracker::~BadgeTracker() = default;

// --- Observable state ----------------------------------------------------------

void BadgeTracker::setCalendar(const Calendar& calendar)
{
    if (calendar == calendar_)
        return;
    // The calendar is part of the key evaluate compares, so the held inputs are made anew at the
    // next evaluation. No rebuild is queued here.
    calendar_ = calendar;
    Q_EMIT calendarChanged();
}

void BadgeTracker::setProgress(std::vector<BadgeProgress> progress)
{
    // Compared before the move, which leaves the argument unusable for it. The signal goes out
    // after the member is set, so a listener reads the new list.
    const bool changed = progress != progress_;
    progress_ = std::move(progress);
    if (changed)
        Q_EMIT progressChanged();
}

void BadgeTracker::setResults(std::vector<BadgeResult> results)
{
    const bool changed = results != results_;
    results_ = std::move(results);
    // Raised even for an equal list: evaluate then makes its inputs anew, and needsHeatFacts looks
    // through the results again.
    ++generation_;
    if (changed)
        Q_EMIT resultsChanged();
}

void BadgeTracker::setBadgesSince(std::optional<DayKey> day)
{
    const bool changed = day != badgesSince_;
    badgesSince_ = std::move(day);
    if (changed)
        Q_EMIT badgesSinceChanged();
}

void BadgeTracker::setNewlyEarned(std::vector<BadgeProgress> earned)
{
    const bool changed = earned != newlyEarned_;
    newlyEarned_ = std::move(earned);
    if (changed)
        Q_EMIT newlyEarnedChanged();
}

void BadgeTracker::setStoreFailed(bool failed)
{
    if (failed == storeFailed_)
        return;
    storeFailed_ = failed;
    Q_EMIT storeFailedChanged();
}

bool BadgeTracker::isEnabled() const
{
    return challengesEnabled_;
}

bool BadgeTracker::keyboardOn() const
{
    return keyboardAvailable_ && keyboardCounting_;
}

std::vector<BadgeResult> BadgeTracker::unseen() const
{
    // A result counts as unseen only while its badge is visible in the current list. With keyboard
    // counting off, for example, a keyboard-only badge is not in the list, so its result waits
    // here unreported.
    QSet<QString> shown;
    for (const BadgeProgress& entry : progress_)
        if (!entry.isHidden)
            shown.insert(entry.id);
    std::vector<BadgeResult> result;
    for (const BadgeResult& stored : results_)
        if (!stored.seen && shown.contains(stored.id))
            result.push_back(stored);
    std::stable_sort(result.begin(), result.end(), [](const BadgeResult& a, const BadgeResult& b) {
        if (a.earnedDay != b.earnedDay)
            return a.earnedDay < b.earnedDay;
        return a.id < b.id;
    });
    return result;
}

std::vector<BadgeResult> BadgeTracker::revealBatch() const
{
    // The retroactive part of the unseen results, still oldest first. Badges earned live are left
    // out because evaluate announces those through setNewlyEarned.
    std::vector<BadgeResult> batch = unseen();
    std::erase_if(batch, [](const BadgeResult& result) { return !result.retroactive; });
    return batch;
}

BadgeEngine::Counts BadgeTracker::counts() const
{
    return BadgeEngine::counts(progress_);
}

// --- Live snapshots -------------------------------------------------------------

void BadgeTracker::receive(const LiveSnapshot& snapshot)
{
    // Stored before anything else, even while challenges are off, because a rebuild that runs
    // later judges today by the last snapshot held here.
    snapshot_ = Seen { snapshot.capturedAt, snapshot.today, todayHeatCover(snapshot), snapshot.storeHealth.inMemory };
    if (!isEnabled()) {
        clear();
        return;
    }
    if (snapshot.storeHealth.inMemory) {
        // Stays set after the file returns, until the rebuild for it has done its reading. A save
        // queued before then is still marked as judged in memory.
        judgedInMemory_ = true;
    } else if (judgedInMemory_ && !fileReturnQueued_) {
        // The file is back, with the counts of memory in it: what was earned
        // meanwhile is judged again against its whole history.
        fileReturnQueued_ = true;
        enqueue([](QPointer<BadgeTracker> self) { return rebuild(self, true, false, true); });
    }
    const DayKey day(snapshot.capturedAt, calendar_);
    // Within one day the ledger stands and only today's figures change, so no store access is
    // needed. On a new day yesterday has to enter the ledger, which takes a rebuild.
    if (cachedDay_ == day) {
        evaluate(snapshot.capturedAt, false, day);
        return;
    }
    // Set before the job runs; otherwise each further snapshot arriving in the meantime would
    // queue a rebuild of its own.
    cachedDay_ = day;
    enqueue([](QPointer<BadgeTracker> self) { return rebuild(self, true, false); });
}

void BadgeTracker::clear()
{
    if (!progress_.empty())
        setProgress({});
    if (!newlyEarned_.empty())
        setNewlyEarned({});
    // Without a ledger evaluate returns at once, and without a cached day the first snapshot after
    // switching on again queues a rebuild. The results and the unsaved awards are kept.
    ledger_.reset();
    ++generation_;
    cachedDay_.reset();
}

// --- The job chain -----------------------------------------------------------------

void BadgeTracker::enqueue(Job job)
{
    chain_.enqueue(std::move(job));
}

QCoro::Task<void> BadgeTracker::settle()
{
    return chain_.settle();
}

QCoro::Task<void> BadgeTracker::reload(ReloadReason reason)
{
    // Marks the day as handled, so a snapshot that arrives before the job below does not queue a
    // second rebuild.
    cachedDay_ = DayKey(time_->now(), calendar_);
    if (reason == ReloadReason::dataErased) {
        unsaved_.clear(); // the store was emptied on purpose
        earnedInMemory_.clear(); // earned again, a badge is news again
    } else if (reason == ReloadReason::keyboardCountsDeleted) {
        // Only the keys category goes; unsaved awards of other categories did not come from the
        // deleted counts and must still be written.
        std::erase_if(
            unsaved_, [](const BadgeResult& result) { return result.category == BadgeCategory::keys; });
        std::erase_if(earnedInMemory_,
            [](const auto& entry) { return entry.second.category == BadgeCategory::keys; });
    }
    const bool refreshHeat = isHeatReason(reason);
    const bool resetHeat = reason == ReloadReason::dataErased;
    enqueue([refreshHeat, resetHeat](
                QPointer<BadgeTracker> self) { return rebuild(self, refreshHeat, resetHeat); });
    QCoro::Task<void> settling = settle();
    co_await settling;
}

QCoro::Task<void> BadgeTracker::pageAppeared()
{
    enqueue([](QPointer<BadgeTracker> self) { return rebuild(self, true, false); });
    QCoro::Task<void> settling = settle();
    co_await settling;
}

QCoro::Task<void> BadgeTracker::badgesTabAppeared()
{
    // The unseen badges are collected when the job runs, not here, so awards made by jobs before
    // it are included.
    enqueue([](QPointer<BadgeTracker> self) { return markUnseenSeen(self); });
    QCoro::Task<void> settling = settle();
    co_await settling;
}

// --- Rebuild ---------------------------------------------------------------------------

QCoro::Task<void> BadgeTracker::rebuild(
    QPointer<BadgeTracker> self, bool refreshHeat, bool resetHeat, bool fileReturned)
{
    // The guarded pointer turns null when the tracker is destroyed, which can happen while the job
    // waits in the chain or at any co_await below. It is therefore tested after each await, before
    // a member is touched.
    if (!self)
        co_return;
    if (!self->isEnabled()) {
        self->clear();
        co_return;
    }
    // Instant, calendar and day are fixed once for the whole job. The members can change during
    // the awaits, and a range cut with one calendar must not be folded with another.
    const Instant now = self->time_->now();
    const Calendar calendar = self->calendar_;
    const DayKey today(now, calendar);
    self->cachedDay_ = today;
    // Done up front because the load further down may be skipped or not reached after a failure,
    // and facts from the erased data would then stay in use.
    if (resetHeat)
        self->heat_ = BadgeHeatFacts::empty();
    // Held for the whole job, so the store outlives every call below.
    const Store store = self->store_;

    try {
        QCoro::Task<DayKey> readingTracking = store.reading->trackingSince();
        const DayKey tracking = co_await readingTracking;
        if (!self)
            co_return;

        QCoro::Task<std::optional<DayKey>> readingSince = store.badges->badgesSince();
        std::optional<DayKey> since = co_await readingSince;
        if (!self)
            co_return;
        // The first run has no start day yet. The day the store answers with is used from here on,
        // rather than assuming it is today.
        if (!since) {
            QCoro::Task<DayKey> marking = store.badges->markBadgesSince(today);
            since = co_await marking;
            if (!self)
                co_return;
        }

        QCoro::Task<std::vector<BadgeResult>> readingResults = store.badges->badgeResults();
        const std::vector<BadgeResult> stored = co_await readingResults;
        if (!self)
            co_return;

        std::vector<DayTotal> days;
        std::vector<DayStat> stats;
        std::vector<DisplayDay> displayDays;
        const std::optional<DayKey> yesterday = today.adding(-1, calendar);
        // The ledger ends with yesterday, since today's figures come from the live snapshot and
        // would otherwise count twice. With tracking since the 10th and today the 14th, the range
        // is the 10th to the 13th; if tracking began today, the lists stay empty.
        if (yesterday && tracking <= *yesterday) {
            const DayRange range { tracking, *yesterday };
            QCoro::Task<std::vector<DayTotal>> readingDays = store.reading->days(range);
            days = co_await readingDays;
            if (!self)
                co_return;
            QCoro::Task<std::vector<DayStat>> readingStats = store.reading->dayStats(range);
            stats = co_await readingStats;
            if (!self)
                co_return;
            QCoro::Task<std::vector<DisplayDay>> readingDisplays = store.reading->displayDays(range);
            displayDays = co_await readingDisplays;
            if (!self)
                co_return;
        }

        QCoro::Task<std::vector<ChallengeResult>> readingChallenges = store.challenges->challengeResults();
        const std::vector<ChallengeResult> challenges = co_await readingChallenges;
        if (!self)
            co_return;

        if (fileReturned) {
            // Everything held so far was judged against the memory alone:
            // the file's rows replace it, and whatever the file's history
            // earns of it is earned again below, quietly.
            for (const BadgeResult& result : self->results_) {
                // A badge noted earlier keeps its first entry, and its seen mark can turn on here
                // but not off.
                const auto [held, added] = self->earnedInMemory_.try_emplace(result.id, result);
                if (!added)
                    held->second.seen = held->second.seen || result.seen;
            }
            self->unsaved_.clear();
        }
        // The stored rows, and the earned badges whose save has not
        // succeeded: those keep their first day and value and are saved
        // again below, rather than being awarded (and announced) anew.
        const QSet<QString> storedIds = idsOf(stored);
        std::erase_if(
            self->unsaved_, [&](const BadgeResult& result) { return storedIds.contains(result.id); });
        // Copied because a live snapshot may award further badges while the heat load waits. Those
        // have a save queued already and must not be resaved below.
        const std::vector<BadgeResult> unsaved = self->unsaved_;
        // For an id in both lists the stored row wins. This must come before the heat check below,
        // which looks for the heat badges in the results set here.
        self->setResults(merge(unsaved, stored));

        if (refreshHeat && self->needsHeatFacts()) {
            QCoro::Task<BadgeHeatFacts> loading = loadHeatFacts(store.reading, today, tracking, calendar);
            BadgeHeatFacts facts = co_await loading;
            if (!self)
                co_return;
            self->heat_ = std::move(facts);
        }

        // No await follows from here on, so a live snapshot cannot find a new ledger beside an old
        // start day.
        self->trackingSince_ = tracking;
        if (fileReturned) {
            // Has to be cleared before the evaluation below, which returns early while it is set.
            self->fileReturnQueued_ = false;
            // The store may have gone back to memory during the awaits, so the latest snapshot
            // decides.
            self->judgedInMemory_ = self->snapshot_ && self->snapshot_->storeInMemory;
        }
        self->setBadgesSince(since);
        self->ledger_
            = BadgeLedger::build(days, stats, displayDays, self->heat_, challenges, tracking, calendar);
        // The held inputs contain a copy of the ledger; the new number makes evaluate replace
        // them.
        ++self->generation_;
        self->setStoreFailed(false);
        // Awards whose save is still queued are left out, so what remains are those whose earlier
        // save failed.
        std::vector<BadgeResult> resave;
        for (const BadgeResult& result : unsaved)
            if (!self->savesQueued_.contains(result.id))
                resave.push_back(result);
        if (!resave.empty())
            self->queueSave(std::move(resave), self->judgedInMemory_);
        // Forced, so the list is published even when no entry moved by a whole step.
        self->evaluate(now, true);
    } catch (...) {
        // Reported through storeFailed only; nothing after the failed call
        // runs. A rebuild for the returned file is queued again by the next
        // snapshot.
        if (self) {
            self->setStoreFailed(true);
            if (fileReturned)
                self->fileReturnQueued_ = false;
        }
    }
}

bool BadgeTracker::needsHeatFacts() const
{
    // Asked on every live snapshot: answered again only for new results.
    if (needsHeatFor_ && needsHeatFor_->first == generation_)
        return needsHeatFor_->second;
    // The few heat badges are looked up in the held results as they are,
    // without a set of every id made.
    const bool needed = std::any_of(BadgeCatalog::bundled().begin(), BadgeCatalog::bundled().end(),
        [&](const BadgeDefinition& definition) {
            // An earned badge keeps its result whatever the maps show later, so the maps matter
            // only while some heat badge has no result.
            return isHeatMetric(definition.metric)
                && std::none_of(results_.begin(), results_.end(),
                    [&](const BadgeResult& result) { return result.id == definition.id; });
        });
    needsHeatFor_ = std::make_pair(generation_, needed);
    return needed;
}

// The store handle is taken by value: the coroutine's own copy keeps the reader alive across the
// awaits. No tracker member is used, so no guarded pointer is needed.
QCoro::Task<BadgeHeatFacts> BadgeTracker::loadHeatFacts(
    std::shared_ptr<StoreReading> store, DayKey today, DayKey trackingSince, Calendar calendar)
{
    const std::optional<DayKey> yesterday = today.adding(-1, calendar);
    // Tracking began today or later, so there is no finished day to read.
    if (!yesterday || *yesterday < trackingSince)
        co_return BadgeHeatFacts::empty();
    const std::optional<DayKey> from30 = today.adding(-30, calendar);
    const std::optional<DayKey> from7 = today.adding(-7, calendar);
    if (!from30 || !from7)
        co_return BadgeHeatFacts::empty();
    QCoro::Task<std::vector<DisplayRecord>> listing = store->displays(*from30);
    const std::vector<DisplayRecord> displays = co_await listing;
    if (displays.empty())
        co_return BadgeHeatFacts::empty();

    BadgeHeatFacts facts;
    // Both ranges end yesterday and start no earlier than tracking did. With today the 31st they
    // are the 1st to the 30th and the 24th to the 30th, 30 and 7 days; tracking since the 28th
    // shortens both to 3 days.
    const DayRange month { std::max(trackingSince, *from30), *yesterday };
    const DayRange week { std::max(trackingSince, *from7), *yesterday };
    // Displays are judged one by one and not added up: covers of 0.4 and 0.7 give 0.7, and the
    // corners must all be hit on the same display.
    for (const DisplayRecord& display : displays) {
        QCoro::Task<std::optional<HeatGrid>> readingDay
            = store->heat(*yesterday, display.key, HeatLayer::movement);
        if (const std::optional<HeatGrid> grid = co_await readingDay) {
            // Indexing adds the day with a cover of 0, so yesterday has an entry only if some
            // display returned a grid for it.
            double& cover = facts.coverByDay[*yesterday];
            cover = std::max(cover, BadgeHeatFacts::coverage(*grid));
        }
        QCoro::Task<std::optional<HeatGrid>> readingMonth
            = store->heat(month, display.key, HeatLayer::movement);
        if (const std::optional<HeatGrid> grid = co_await readingMonth)
            facts.cover30d = std::max(facts.cover30d, BadgeHeatFacts::coverage(*grid));
        QCoro::Task<std::optional<HeatGrid>> readingWeek = store->heat(week, display.key, HeatLayer::clicks);
        if (const std::optional<HeatGrid> grid = co_await readingWeek)
            facts.cornersHit7d = facts.cornersHit7d || BadgeHeatFacts::hasAllCorners(*grid);
    }
    co_return facts;
}

// --- Evaluation --------------------------------------------------------------------------

double BadgeTracker::todayHeatCover(const LiveSnapshot& snapshot)
{
    // The best single display counts, as in loadHeatFacts; without a movement layer the cover is
    // 0.
    double best = 0;
    for (const auto& [display, layers] : snapshot.heat) {
        const auto movement = layers.find(HeatLayer::movement);
        if (movement != layers.end())
            best = std::max(best, BadgeHeatFacts::coverage(movement->second));
    }
    return best;
}

void BadgeTracker::evaluate(Instant at, bool force, std::optional<DayKey> snapshotDay)
{
    // Once the file is back the held ledger is the memory's: nothing is
    // judged on it until the rebuild from the file.
    if (!ledger_ || !trackingSince_ || fileReturnQueued_)
        return;
    // A calendar day costs an ICU calendar computation; a snapshot's own
    // day, known to the caller, is not computed again.
    const DayKey todayKey = snapshotDay && snapshot_ && snapshot_->capturedAt == at ? *snapshotDay : DayKey(at, calendar_);
    // A snapshot from another day is not used. If a rebuild runs just after midnight with the last
    // snapshot taken before it, today has no figures yet, and the old ones are not taken for the
    // new day's.
    const bool liveIsToday = snapshot_
        && (snapshot_->capturedAt == at ? true : DayKey(snapshot_->capturedAt, calendar_) == todayKey);
    const Seen* live = liveIsToday ? &*snapshot_ : nullptr;
    // Once every heat badge has a result the cover is passed as 0, so its changes no longer reach
    // the evaluation.
    const bool heatWanted = live && needsHeatFacts();
    const std::optional<Totals> today = live ? std::optional<Totals>(live->today) : std::nullopt;
    const double heatCover = heatWanted ? live->heatCover : 0.0;
    // Everything the inputs depend on apart from today's figures, with generation_ standing for
    // the ledger and the results. While it is equal, just the two figures are replaced and the
    // ledger and result list are not copied again.
    const Held held { todayKey, *trackingSince_, badgesSince_, keyboardOn(), calendar_, generation_ };
    const bool standing = inputs_ && inputsHeld_ == held;
    if (standing) {
        inputs_->today = today;
        inputs_->todayHeatCover = heatCover;
    } else {
        inputs_ = BadgeInputs { *ledger_, today, todayKey, heatCover, *trackingSince_, badgesSince_, held.keyboardOn,
            results_, calendar_ };
        inputsHeld_ = held;
        lookup_ = BadgeEngine::lookup(*inputs_);
    }
    bool anyNew = false;
    bool publish = false;
    // Today's figures creep up with every snapshot, each moving a few
    // metrics: under the same inputs only the entries of those are derived
    // again (the others are what a full evaluation gives them already).
    const bool following = standing && !force && evaluated_.size() == progress_.size();
    // Following pairs the evaluated and the published list by position, so their sizes must agree.
    // After clear has emptied the published list, for example, a full evaluation is needed.
    if (following) {
        if (!followFigures(anyNew, publish))
            return;
    } else {
        // Also fills values_ with the metric values used, the baseline followFigures compares the
        // next snapshot with.
        evaluated_ = BadgeEngine::evaluate(*inputs_, lookup_, &values_);
        unpublished_.assign(evaluated_.size(), 1);
        anyNew = std::any_of(
            evaluated_.begin(), evaluated_.end(), [](const BadgeProgress& entry) { return entry.isNew; });
        publish = force || anyNew || hasChanged(progress_, evaluated_);
    }
    if (anyNew) {
        // Earned again from the returned file's history: the user saw it
        // announced, and maybe on the badges tab, while the store was in
        // memory.
        for (BadgeProgress& entry : evaluated_) {
            if (!entry.isNew || !entry.earned)
                continue;
            if (const auto earlier = earnedInMemory_.find(entry.id); earlier != earnedInMemory_.end())
                entry.earned->seen = earlier->second.seen;
        }
    }
    if (publish)
        publishEvaluated(!following);
    if (!anyNew)
        return;

    // The published list already shows these. What follows records them as results, announces the
    // live ones and queues the save.
    std::vector<BadgeProgress> newOnes;
    for (const BadgeProgress& entry : evaluated_)
        if (entry.isNew)
            newOnes.push_back(entry);
    std::vector<BadgeResult> earned;
    for (const BadgeProgress& entry : newOnes)
        if (entry.earned)
            earned.push_back(*entry.earned);
    // This also raises generation_, so the next evaluation has these among its previous results
    // and does not report them as new again.
    setResults(merge(earned, results_));
    // Kept until a save succeeds, so a later rebuild neither drops them nor
    // awards them again.
    unsaved_ = merge(earned, unsaved_);

    // Retroactive awards are left to revealBatch, and badges already earned while the store was in
    // memory are not announced twice.
    std::vector<BadgeProgress> liveEarned;
    for (const BadgeProgress& entry : newOnes)
        if ((!entry.earned || !entry.earned->retroactive) && !earnedInMemory_.contains(entry.id))
            liveEarned.push_back(entry);
    if (!liveEarned.empty()) {
        setNewlyEarned(liveEarned);
        if (onEarned_)
            onEarned_(newlyEarned_);
    }
    // Saves every new award, including those not announced.
    queueSave(std::move(earned), judgedInMemory_);
}

// Brings the held evaluation up to today's figures, touching just the entries whose metric moved.
// Returns false when none did, and evaluate then stops; otherwise it adds to the two flags it was
// given.
bool BadgeTracker::followFigures(bool& anyNew, bool& publish)
{
    // Each metric the evaluation reads, once; a value that is not a number
    // counts as moved.
    std::array<bool, BadgeEngine::metricCount> moved {};
    bool anyMoved = false;
    for (size_t metric = 0; metric < values_.size(); ++metric) {
        std::optional<double>& value = values_[metric];
        if (!value)
            continue;
        const double now = BadgeEngine::currentValue(static_cast<BadgeMetric>(metric), *inputs_);
        if (now == *value)
            continue;
        // The baseline moves with each change, however small. What is published is judged against
        // the published list instead, so small moves still add up.
        value = now;
        moved[metric] = true;
        anyMoved = true;
    }
    if (!anyMoved)
        return false;
    for (size_t i = 0; i < evaluated_.size(); ++i) {
        // The lookup entry at a position belongs to the evaluated badge at the same position,
        // which is why both are made anew together.
        const BadgeEngine::Lookup::Entry& entry = lookup_.entries[i];
        const auto metric = static_cast<size_t>(entry.definition->metric);
        if (!moved[metric])
            continue;
        BadgeProgress& fresh = evaluated_[i];
        BadgeEngine::follow(fresh, entry, *inputs_, *values_[metric]);
        // Stays marked until the next publication, even if this move is too small to cause one;
        // the entry then goes out along with the one that does.
        unpublished_[i] = 1;
        // The published list has the held evaluation's ids and earned marks,
        // with every other fraction within a step of it.
        anyNew = anyNew || fresh.isNew;
        publish = publish || fresh.isNew || movedAStep(progress_[i], fresh);
    }
    return true;
}

void BadgeTracker::publishEvaluated(bool whole)
{
    // The whole list goes through setProgress, which compares it and signals only a difference.
    // The other branch copies marked entries in place and signals without comparing.
    if (whole) {
        setProgress(evaluated_);
    } else {
        // Only what an evaluation derives: id, definition and threshold are
        // those of the same definition at each position. The list differs
        // from the published one (a step or a new award), so it is told.
        for (size_t i = 0; i < evaluated_.size(); ++i) {
            if (!unpublished_[i])
                continue;
            const BadgeProgress& from = evaluated_[i];
            BadgeProgress& to = progress_[i];
            to.value = from.value;
            to.fraction = from.fraction;
            to.earned = from.earned;
            to.isNew = from.isNew;
            to.isHidden = from.isHidden;
        }
        Q_EMIT progressChanged();
    }
    std::fill(unpublished_.begin(), unpublished_.end(), char(0));
}

bool BadgeTracker::hasChanged(const std::vector<BadgeProgress>& from, const std::vector<BadgeProgress>& to)
{
    if (from.size() != to.size())
        return true;
    for (size_t i = 0; i < from.size(); ++i) {
        // Equal sizes do not prove equal badges, so the ids are compared at each position before
        // the figures.
        if (from[i].id != to[i].id || movedAStep(from[i], to[i]))
            return true;
    }
    return false;
}

bool BadgeTracker::movedAStep(const BadgeProgress& from, const BadgeProgress& to)
{
    // A gained or lost award counts whatever the fraction. Otherwise the distance from the
    // published fraction decides: with moves of 0.4 of a step each, the third one, at 1.2 steps,
    // is published.
    return from.earned.has_value() != to.earned.has_value()
        || std::abs(from.fraction - to.fraction) >= publishStep;
}

std::vector<BadgeResult> BadgeTracker::merge(
    const std::vector<BadgeResult>& fresh, const std::vector<BadgeResult>& held)
{
    // The map is ordered by id, so the merged list is too, whatever the order of the inputs. Equal
    // contents therefore compare equal in setResults.
    std::map<QString, BadgeResult> byId;
    for (const BadgeResult& result : held)
        byId.insert_or_assign(result.id, result);
    for (const BadgeResult& result : fresh)
        byId.emplace(result.id, result); // a held result is never replaced
    std::vector<BadgeResult> merged;
    merged.reserve(byId.size());
    for (auto& [id, result] : byId)
        merged.push_back(std::move(result));
    return merged;
}

// --- Writes ----------------------------------------------------------------------------------

void BadgeTracker::queueSave(std::vector<BadgeResult> results, bool judgedInMemory)
{
    // Noted before the job runs, so a rebuild ahead of it in the chain does not queue the same
    // results again.
    savesQueued_.unite(idsOf(results));
    // The job owns the results, and save takes its own copy of them, so the coroutine does not
    // depend on the job object while it is suspended.
    enqueue([results = std::move(results), judgedInMemory](QPointer<BadgeTracker> self) {
        return save(self, results, judgedInMemory);
    });
}

QCoro::Task<void> BadgeTracker::save(
    QPointer<BadgeTracker> self, std::vector<BadgeResult> results, bool judgedInMemory)
{
    if (!self)
        co_return;
    const Store store = self->store_;
    // Taken up front, to clear exactly these ids afterwards; other awards may join unsaved_ while
    // the save waits.
    const QSet<QString> ids = idsOf(results);
    bool saved = false;
    // Not written because the file came back first: the rebuild for the
    // returned file judges them again.
    bool superseded = false;
    try {
        if (judgedInMemory) {
            QCoro::Task<bool> saving = store.badges->saveBadgeResultsJudgedInMemory(results);
            saved = co_await saving;
            superseded = !saved;
        } else {
            QCoro::Task<void> saving = store.badges->saveBadgeResults(results);
            co_await saving;
            saved = true;
        }
    } catch (...) {
    }
    // After an exception both flags are still false, which leads to the failure branch below.
    if (!self)
        co_return;
    // Cleared on failure as well: the results then stay in unsaved_ without a queued save, and the
    // next rebuild takes them up again.
    self->savesQueued_.subtract(ids);
    if (saved || superseded)
        std::erase_if(self->unsaved_, [&](const BadgeResult& result) { return ids.contains(result.id); });
    else
        self->setStoreFailed(true);
}

QCoro::Task<void> BadgeTracker::markUnseenSeen(QPointer<BadgeTracker> self)
{
    if (!self)
        co_return;
    QStringList ids;
    for (const BadgeResult& result : self->unseen())
        ids.push_back(result.id);
    if (ids.isEmpty())
        co_return;
    const Store store = self->store_;
    try {
        // The store is written first. If that fails the held marks stay as they are, so the badges
        // are still unseen and a later visit to the tab tries again.
        QCoro::Task<void> marking = store.badges->markBadgesSeen(ids);
        co_await marking;
    } catch (...) {
        if (self)
            self->setStoreFailed(true);
        co_return;
    }
    if (!self)
        co_return;
    // Marks exactly the ids sent to the store; a badge earned during the await keeps its unseen
    // mark.
    const QSet<QString> marked(ids.begin(), ids.end());
    std::vector<BadgeResult> results = self->results_;
    for (BadgeResult& result : results)
        if (marked.contains(result.id))
            result.seen = true;
    self->setResults(std::move(results));
    for (BadgeResult& result : self->unsaved_)
        if (marked.contains(result.id))
            result.seen = true; // saved later, it is saved seen
    // The published list carries its own copy of each result, so it is marked as well. The held
    // evaluation needs no change, because setResults above makes the next one start afresh.
    std::vector<BadgeProgress> progress = self->progress_;
    for (BadgeProgress& entry : progress)
        if (entry.earned && marked.contains(entry.id))
            entry.earned->seen = true;
    self->setProgress(std::move(progress));
    self->setNewlyEarned({});
}

} // namespace stridelog
