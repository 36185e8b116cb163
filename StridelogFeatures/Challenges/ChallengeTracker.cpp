/*
 * Keeps the current month's challenge progress and the result rows of all months in step with the
 * live snapshots and the store. Within one day receive evaluates directly; a new day queues
 * loadMonth, which closes past months, publishes what it read and evaluates. evaluate joins the
 * stored days with the snapshot, tells its listeners and queues saveCurrent when a row is missing
 * or a level has risen. Store work is queued on one job chain, and its jobs hold the tracker
 * through a QPointer because it may be gone after a wait.
 */
#include "StridelogFeatures/Challenges/ChallengeTracker.h"

#include "ActivityModel/Calendar/DayRange.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "StridelogFeatures/Challenges/PersonalGoal.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <QMetaObject>
#include <QSet>

#include <algorithm>

namespace stridelog {

namespace {

// These two reloads look once more at a month that is already finalised; see the second pass in
// loadMonth.
bool isRecheckReason(ReloadReason reason)
{
    return reason == ReloadReason::launch || reason == ReloadReason::didBecomeActive;
}

} // namespace

ChallengeTracker::ChallengeTracker(Store store, std::shared_ptr<SettingsStore> settings,
    std::shared_ptr<const TimeSource> time, Calendar calendar, bool keyboardAvailable, QObject* parent)
    : QObject(parent)
    , store_(std::move(store))
    , settings_(std::move(settings))
    , time_(std::move(time))
    , keyboardAvailable_(keyboardAvailable)
    , calendar_(std::move(calendar))
{
    // All three are read on every live snapshot: kept here and followed
    // through the store, rather than read from the settings file four times
    // a second.
    if (settings_) {
        enabled_ = settings_->value(SettingKeys::challengesEnabled);
        keyboardCounting_ = settings_->value(SettingKeys::keyboardCountingEnabled);
        personalGoal_ = settings_->value(SettingKeys::challengePersonalGoal);
        // The observers just replace the held value. The next evaluation notices a changed goal or
        // keyboard switch in preparedStands and prepares again; a change of the enabled switch is
        // acted on by the next snapshot or queued job.
        settings_->observe(SettingKeys::challengesEnabled, this, [this](const bool& on) { enabled_ = on; });
        settings_->observe(
            SettingKeys::keyboardCountingEnabled, this, [this](const bool& on) { keyboardCounting_ = on; });
        settings_->observe(SettingKeys::challengePersonalGoal, this,
            [this](const std::optional<PersonalGoal>& goal) { personalGoal_ = goal; });
    }
}

ChallengeTracker::~ChallengeTracker() = default;

// --- Observable state ------------------------------------------------------------

void ChallengeTracker::setCalendar(const Calendar& calendar)
{
    if (calendar == calendar_)
        return;
    // Nothing is loaded here. The next evaluation finds that the preparation was made with another
    // calendar and makes a new one.
    calendar_ = calendar;
    Q_EMIT calendarChanged();
}

void ChallengeTracker::setCurrent(std::optional<ChallengeProgress> progress)
{
    if (progress == current_)
        return;
    current_ = std::move(progress);
    Q_EMIT currentChanged();
}

void ChallengeTracker::setMonthDays(std::vector<DayTotal> days)
{
    // The shape holds an index into the list that is about to change, so it goes first, even when
    // the new list turns out equal. updateMonthDays sets the new shape after this call.
    monthDaysShape_.reset();
    if (days == monthDays_)
        return;
    monthDays_ = std::move(days);
    Q_EMIT monthDaysChanged();
}

void ChallengeTracker::setResults(std::vector<ChallengeResult> results)
{
    if (results == results_)
        return;
    results_ = std::move(results);
    Q_EMIT resultsChanged();
}

void ChallengeTracker::setChallengesSince(std::optional<DayKey> day)
{
    if (day == challengesSince_)
        return;
    challengesSince_ = std::move(day);
    Q_EMIT challengesSinceChanged();
}

void ChallengeTracker::setTrackingSince(std::optional<DayKey> day)
{
    if (day == trackingSince_)
        return;
    trackingSince_ = std::move(day);
    Q_EMIT trackingSinceChanged();
}

void ChallengeTracker::setStoreFailed(bool failed)
{
    if (failed == storeFailed_)
        return;
    storeFailed_ = failed;
    Q_EMIT storeFailedChanged();
}

bool ChallengeTracker::isEnabled() const
{
    return enabled_;
}

bool ChallengeTracker::keyboardOn() const
{
    return keyboardAvailable_ && keyboardCounting_;
}

std::optional<DayKey> ChallengeTracker::countingSince() const
{
    if (!challengesSince_ || !trackingSince_)
        return std::nullopt;
    // Counting needs both marks, so the later one decides: challenges since 10 March and tracking
    // since 15 March give 15 March.
    return std::max(*challengesSince_, *trackingSince_);
}

ChallengeHistory ChallengeTracker::history() const
{
    return ChallengeHistory(
        results_, current_, DayKey(time_->now(), calendar_), challengesSince_, keyboardOn(), calendar_);
}

std::optional<PersonalGoal> ChallengeTracker::personalGoal() const
{
    return personalGoal_;
}

// Searches from the end, so the later of two rows of one month wins, as in ChallengeHistory. The
// copy stays usable across a co_await, when results_ may be replaced.
std::optional<ChallengeResult> ChallengeTracker::storedResult(const MonthKey& month) const
{
    for (auto row = results_.rbegin(); row != results_.rend(); ++row)
        if (row->month == month)
            return *row;
    return std::nullopt;
}

// The same search without the copy. The pointer leads into results_ and holds only until the rows
// change, so look the row up again after a signal, a callback or a wait.
const ChallengeResult* ChallengeTracker::storedRow(const MonthKey& month) const
{
    for (auto row = results_.rbegin(); row != results_.rend(); ++row)
        if (row->month == month)
            return &*row;
    return nullptr;
}

// --- Live snapshots ----------------------------------------------------------------

void ChallengeTracker::receive(const LiveSnapshot& snapshot)
{
    // Recorded before anything else: evaluate recognises this snapshot by its capturedAt, and the
    // load for the returned file reads the store's state from it.
    snapshot_ = Seen { snapshot.capturedAt, snapshot.today, snapshot.storeHealth.inMemory };
    if (!isEnabled()) {
        clearMonth();
        return;
    }
    if (snapshot.storeHealth.inMemory) {
        // The mark outlasts the return of the file and is renewed only by the load queued below.
        // Until that load ends, fileReturnQueued_ keeps further snapshots from queuing it again.
        judgedInMemory_ = true;
    } else if (judgedInMemory_ && !fileReturnQueued_) {
        // The file is back, with the counts of memory in it: the month is
        // judged again against its whole history and its since-marks.
        fileReturnQueued_ = true;
        enqueue([](QPointer<ChallengeTracker> self) { return loadMonth(self, ReloadReason::launch, true); });
    }
    const DayKey day(snapshot.capturedAt, calendar_);
    // On a known day no store access is needed. If the day's load has not finished yet, evaluate
    // itself finds nothing to work on and returns.
    if (cachedDay_ == day) {
        evaluate(snapshot.capturedAt, day);
        return;
    }
    // Set before the load has run; otherwise each snapshot arriving in the meantime would queue
    // another load.
    cachedDay_ = day;
    enqueue([](QPointer<ChallengeTracker> self) { return loadMonth(self, ReloadReason::dayChanged); });
}

// Without loadedMonth_ evaluate does nothing, and without cachedDay_ the first snapshot after
// challenges are turned on again counts as a new day and queues a load. The result rows are kept.
void ChallengeTracker::clearMonth()
{
    setCurrent(std::nullopt);
    setMonthDays({});
    loadedMonth_.reset();
    cachedDay_.reset();
    lastSubstance_.reset();
}

// --- The job chain -------------------------------------------------------------------

void ChallengeTracker::enqueue(Job job)
{
    chain_.enqueue(std::move(job));
}

QCoro::Task<void> ChallengeTracker::settle()
{
    return chain_.settle();
}

QCoro::Task<void> ChallengeTracker::reload(ReloadReason reason)
{
    // Marks the day as taken care of, so a snapshot arriving before the load runs does not queue a
    // second one for the same day.
    cachedDay_ = DayKey(time_->now(), calendar_);
    enqueue([reason](QPointer<ChallengeTracker> self) { return loadMonth(self, reason); });
    QCoro::Task<void> settling = settle();
    co_await settling;
}

QCoro::Task<void> ChallengeTracker::completeHistory()
{
    // Has an effect only after a load has set both since-marks; fillMissingMonths returns at once
    // without them.
    enqueue([](QPointer<ChallengeTracker> self) { return fillMissingMonths(self); });
    QCoro::Task<void> settling = settle();
    co_await settling;
}

// --- Month load ------------------------------------------------------------------------

QCoro::Task<void> ChallengeTracker::loadMonth(QPointer<ChallengeTracker> self, ReloadReason reason, bool fileReturned)
{
    // Runs in three stages: read the marks and rows, close the past months, then read this month's
    // days and publish. The members that observers see change in the last stage, so a failed read
    // leaves the earlier state in place. After each wait self is checked before it is used.
    if (!self)
        co_return;
    // Asked again here, because the switch may have been turned off while the job was waiting in
    // the chain.
    if (!self->isEnabled()) {
        self->clearMonth();
        // Queued again by the next snapshot once challenges are on.
        if (fileReturned)
            self->fileReturnQueued_ = false;
        co_return;
    }
    const Instant now = self->time_->now();
    // One copy of the moment and the calendar serves the whole job, so a setCalendar during a wait
    // cannot split it between two calendars.
    const Calendar calendar = self->calendar_;
    const DayKey today(now, calendar);
    const MonthKey month(today);
    self->cachedDay_ = today;
    if (reason == ReloadReason::dataErased) {
        // After an erase no earlier month is left to look at again, and with lastSubstance_ gone
        // the next evaluation counts as changed and reaches onEvaluated_.
        self->pendingRecheck_.reset();
        self->lastSubstance_.reset();
    }
    // Held for the whole job, so the store outlives every call below.
    const Store store = self->store_;
    // A load for the returned file reads the file, whatever was held before.
    const bool judgedInMemory = self->judgedInMemory_ && !fileReturned;

    try {
        QCoro::Task<DayKey> readingTracking = store.reading->trackingSince();
        const DayKey tracking = co_await readingTracking;
        if (!self)
            co_return;
        QCoro::Task<DayKey> marking = store.challenges->markChallengesSince(today);
        const DayKey since = co_await marking;
        if (!self)
            co_return;
        QCoro::Task<std::vector<ChallengeResult>> readingRows = store.challenges->challengeResults();
        const std::vector<ChallengeResult> rows = co_await readingRows;
        if (!self)
            co_return;

        // The loop walks rows while upsert changes working. Changing the list being walked could
        // move its elements away under the loop.
        std::vector<ChallengeResult> working = rows;
        QSet<QString> finalised;
        for (const ChallengeResult& row : rows) {
            // With 2027-04 as the current month, an open row of 2027-03 is closed here; a row of
            // 2027-04 or later, or one already finalised, is passed over.
            if (row.month == month || !(row.month < month) || row.finalised)
                continue;
            QCoro::Task<ChallengeResult> finalising
                = finalise(self, store, row, now, tracking, since, calendar, judgedInMemory);
            const ChallengeResult merged = co_await finalising;
            if (!self)
                co_return;
            upsert(merged, working);
            finalised.insert(row.month.string());
            // A month closed by a day change, for instance, is noted so that the next
            // didBecomeActive load judges it once more from the days stored by then. When several
            // are closed, the last one is noted.
            if (!isRecheckReason(reason))
                self->pendingRecheck_ = row.month;
            // merge takes the level from the fresh evaluation, so the level stored earlier has to
            // be brought in here or a lower one could be announced.
            const ChallengeLevel level = std::max(row.level, merged.level);
            const auto closed = self->closedInMemory_.constFind(row.month.string());
            // A month closed while the store was in memory was announced then. If it closed at
            // base and the file's history gives base too, nothing more is said; if the file gives
            // stretch, that is announced.
            const bool told = fileReturned && closed != self->closedInMemory_.constEnd() && *closed == level;
            if (judgedInMemory)
                self->closedInMemory_.insert(row.month.string(), level);
            if (self->onResult_ && !told)
                self->onResult_(level);
            // The callback may have deleted the tracker.
            if (!self)
                co_return;
        }

        if (isRecheckReason(reason)) {
            // At launch in 2027-04 the candidate is 2027-03, whether or not anything was noted; on
            // activation it is the noted month, if there is one. A month closed by the pass above
            // is not judged twice in one load.
            const std::optional<MonthKey> candidate
                = reason == ReloadReason::launch ? month.previous(calendar) : self->pendingRecheck_;
            if (candidate && !finalised.contains(candidate->string()) && *candidate < month) {
                std::optional<ChallengeResult> row;
                for (auto entry = working.rbegin(); entry != working.rend(); ++entry)
                    if (entry->month == *candidate) {
                        row = *entry;
                        break;
                    }
                // Only a finalised row qualifies. The second look updates the row without calling
                // onResult_, which belongs to the closing.
                if (row && row->finalised) {
                    QCoro::Task<ChallengeResult> finalising
                        = finalise(self, store, *row, now, tracking, since, calendar, judgedInMemory);
                    const ChallengeResult merged = co_await finalising;
                    if (!self)
                        co_return;
                    upsert(merged, working);
                }
            }
            self->pendingRecheck_.reset();
        }

        QCoro::Task<std::vector<DayTotal>> readingDays
            = store.reading->days(HistoryAggregation::monthRange(month.firstDay(), calendar));
        std::vector<DayTotal> days = co_await readingDays;
        if (!self)
            co_return;

        // A past month the memory held (it ran into a new month) and the
        // file lacks is stored again, from the file's history.
        const bool memoryMonthMissing = fileReturned
            && std::any_of(self->results_.begin(), self->results_.end(), [&](const ChallengeResult& held) {
                   return held.month < month && std::none_of(working.begin(), working.end(),
                              [&](const ChallengeResult& row) { return row.month == held.month; });
               });
        // No wait follows from here on, so the days, the month, the marks and the rows that
        // evaluate uses all come from this load. The raised generation tells preparedStands and
        // updateMonthDays that what they hold was built from older days.
        self->storedDays_ = std::move(days);
        ++self->storedDaysGeneration_;
        self->loadedMonth_ = month;
        self->setTrackingSince(tracking);
        self->setChallengesSince(since);
        self->setResults(std::move(working));
        self->setStoreFailed(false);
        if (fileReturned) {
            // Must be cleared before the evaluate call at the end, which returns at once while
            // this is set.
            self->fileReturnQueued_ = false;
            // Stays set if the latest snapshot says that the store is in memory again; a later
            // return of the file then queues a new load.
            self->judgedInMemory_ = self->snapshot_ && self->snapshot_->storeInMemory;
            self->closedInMemory_.clear();
            if (memoryMonthMissing)
                self->enqueue([](QPointer<ChallengeTracker> tracker) { return fillMissingMonths(tracker); });
        }

        const QStringList sent = self->settings_->value(SettingKeys::challengeNotificationsSent);
        const QStringList kept = ChallengeNotificationPolicy::keepingOnly(month, sent);
        // Once 2027-04 is loaded, an entry such as 2027-03:reached is dropped, which keeps the
        // list from growing month after month. The setting is written only if something was
        // dropped.
        if (kept != sent)
            self->settings_->set(kept, SettingKeys::challengeNotificationsSent);

        self->evaluate(now);
    } catch (...) {
        // Reported through storeFailed only; nothing after the failed call is
        // published. A load for the returned file is queued again by the
        // next snapshot.
        if (self) {
            self->setStoreFailed(true);
            if (fileReturned)
                self->fileReturnQueued_ = false;
        }
    }
}

// Judges a past month again from its stored days, with no live day and no personal goal, and saves
// it marked as finalised. The merged row goes back to the caller, which puts it into its own
// working list.
QCoro::Task<ChallengeResult> ChallengeTracker::finalise(QPointer<ChallengeTracker> self, Store store,
    ChallengeResult row, Instant now, DayKey tracking, DayKey since, Calendar calendar, bool judgedInMemory)
{
    QCoro::Task<std::vector<DayTotal>> readingDays
        = store.reading->days(HistoryAggregation::monthRange(row.month.firstDay(), calendar));
    std::vector<DayTotal> days = co_await readingDays;
    // Whether keys count follows the metric of the row, not today's keyboard switch, so turning
    // the switch off later does not change how a finished keys month is judged.
    ChallengeInputs inputs { row.month, std::move(days), std::nullopt, now, calendar, tracking, since,
        row.metric == ChallengeMetric::keys, row, std::nullopt };
    const ChallengeProgress progress = ChallengeEngine::evaluate(inputs);
    const ChallengeResult merged = merge(ChallengeEngine::result(progress, row.month, true), row);
    // Not written when the file came back first: the load for the returned
    // file finalises the month from the file's history.
    QCoro::Task<bool> saving = saveRow(store, merged, judgedInMemory);
    co_await saving;
    Q_UNUSED(self);
    co_return merged;
}

// A false can come only from the save judged in memory and means that the row was not written. The
// plain save gives no answer: it either returns, which counts as saved, or throws to the caller.
QCoro::Task<bool> ChallengeTracker::saveRow(Store store, ChallengeResult row, bool judgedInMemory)
{
    if (judgedInMemory) {
        QCoro::Task<bool> saving = store.challenges->saveChallengeResultJudgedInMemory(std::move(row));
        const bool saved = co_await saving;
        co_return saved;
    }
    QCoro::Task<void> saving = store.challenges->saveChallengeResult(std::move(row));
    co_await saving;
    co_return true;
}

// --- Evaluation ----------------------------------------------------------------------------

void ChallengeTracker::evaluate(Instant now, std::optional<DayKey> snapshotDay)
{
    // Once the file is back the held rows and days are the memory's: nothing
    // is judged on them until the load from the file.
    if (!challengesSince_ || !trackingSince_ || !loadedMonth_ || fileReturnQueued_)
        return;
    // A calendar day costs an ICU calendar computation; a snapshot's own
    // day, known to the caller, is not computed again.
    const bool atSnapshot = snapshot_ && snapshot_->capturedAt == now;
    const DayKey today = snapshotDay && atSnapshot ? *snapshotDay : DayKey(now, calendar_);
    // Just after midnight on 1 April the loaded month may still be March. Nothing is judged then
    // until the load for April has run.
    if (!loadedMonth_->contains(today))
        return;
    // Counts the snapshot's figures only if it was taken today. After midnight the last snapshot
    // of 31 March must not pass as the total of 1 April.
    std::optional<DayTotal> live;
    if (snapshot_ && (atSnapshot || DayKey(snapshot_->capturedAt, calendar_) == today))
        live = DayTotal { today, snapshot_->today };

    const ChallengeResult* stored = storedRow(*loadedMonth_);
    if (!preparedStands(stored)) {
        // The month's stored days are lent to the preparation, not copied.
        std::optional<ChallengeResult> row;
        if (stored)
            row = *stored;
        ChallengeInputs inputs { *loadedMonth_, std::move(storedDays_), std::nullopt, now, calendar_, *trackingSince_,
            *challengesSince_, keyboardOn(), row, personalGoal() };
        prepared_ = ChallengeEngine::prepare(inputs);
        // Handed back before updateMonthDays reads them; from the move above up to this line
        // storedDays_ must not be used.
        storedDays_ = std::move(inputs.storedDays);
        // Everything the preparation was made from, apart from the moment itself. A new input has
        // to be added here and in preparedStands, or a stale preparation would be kept when it
        // changes.
        preparedFrom_ = PreparedFrom { storedDaysGeneration_, *loadedMonth_, *trackingSince_, *challengesSince_,
            keyboardOn(), std::move(row), personalGoal_, calendar_ };
        // Makes the comparison with evaluatedFrom_ below fail, so a new preparation gets a full
        // evaluation and not just a new pace.
        ++preparedGeneration_;
    }
    // Today's figures creep up with every snapshot, but a challenge reads
    // only its own metric: while that stays, the time alone moves the pace.
    const bool paceOnly = evaluatedFrom_ && evaluatedFrom_->preparedGeneration == preparedGeneration_
        && evaluatedFrom_->today == today && evaluatedFrom_->live.has_value() == live.has_value()
        && (!live || ChallengeEngine::sameFigures(*prepared_, *evaluatedFrom_->live, live->totals));
    if (paceOnly) {
        ChallengeEngine::pace(*prepared_, now, today, evaluated_);
        if (live)
            evaluatedFrom_->live = live->totals;
    } else {
        ChallengeEngine::evaluate(*prepared_, live, now, today, evaluated_);
        // Notes what this evaluation stood on. A new day, a new preparation, or a live total that
        // appears or goes away leads to a full evaluation next time.
        evaluatedFrom_ = EvaluatedFrom { preparedGeneration_, today,
            live ? std::optional<Totals>(live->totals) : std::nullopt };
    }

    updateMonthDays(today, live);
    // The held progress is the last evaluation's whenever there is one: with
    // only the pace moved, only the pace is compared and copied.
    if (paceOnly && current_) {
        // These two are the fields that count as pace. The substance below leaves out the same
        // two, so a further field that moves with time alone would have to join both places.
        if (current_->evenSplitValue != evaluated_.evenSplitValue || current_->aheadByValue != evaluated_.aheadByValue) {
            current_->evenSplitValue = evaluated_.evenSplitValue;
            current_->aheadByValue = evaluated_.aheadByValue;
            Q_EMIT currentChanged();
        }
    } else if (!current_ || !(*current_ == evaluated_)) {
        // Assigned over the held progress, which keeps its storage.
        if (current_)
            *current_ = evaluated_;
        else
            current_ = evaluated_;
        Q_EMIT currentChanged();
    }

    // What the save decision reads, before anyone is told.
    const bool beforeFirstChallenge = evaluated_.firstChallengeStarts.has_value();
    const MonthKey month = evaluated_.challenge.month;
    const QString challengeID = evaluated_.challenge.id;
    const ChallengeLevel level = evaluated_.level;

    // The substance: the progress but for the pace, which moves with time.
    // A held one is the last evaluation's: unchanged when only the pace moved.
    bool substanceChanged = false;
    // With lastSubstance_ empty, as after an erase, the comparison runs even if only the pace
    // moved, so listeners are told again.
    if (!paceOnly || !lastSubstance_) {
        // The two pace fields are zeroed in evaluated_ itself for the comparison, which avoids a
        // second copy of the progress. They must be put back before onEvaluated_ receives it.
        const double evenSplit = evaluated_.evenSplitValue;
        const double aheadBy = evaluated_.aheadByValue;
        evaluated_.evenSplitValue = 0;
        evaluated_.aheadByValue = 0;
        substanceChanged = !lastSubstance_ || !(*lastSubstance_ == evaluated_);
        if (substanceChanged) {
            if (lastSubstance_)
                *lastSubstance_ = evaluated_;
            else
                lastSubstance_ = evaluated_;
        }
        evaluated_.evenSplitValue = evenSplit;
        evaluated_.aheadByValue = aheadBy;
    }

    QPointer<ChallengeTracker> self(this);
    // The callback may delete the tracker, so no member is touched afterwards until self has been
    // checked.
    if (substanceChanged && onEvaluated_) {
        onEvaluated_(evaluated_);
        if (!self)
            return;
    }

    if (beforeFirstChallenge)
        return;
    // Looked up anew: the signals and the callback above may have led to other rows, and the
    // earlier pointer would then lead nowhere.
    const ChallengeResult* row = storedRow(month);
    // A first row is saved as soon as the month has a challenge that counts. After that only a
    // higher level of the same challenge is worth a write: stored base and now stretch saves, base
    // and still base does not, however much the value has grown.
    if (!row)
        enqueue([](QPointer<ChallengeTracker> tracker) { return saveCurrent(tracker); });
    else if (!row->finalised && row->challengeID == challengeID && row->level < level)
        enqueue([](QPointer<ChallengeTracker> tracker) { return saveCurrent(tracker); });
}

// Compares all recorded inputs with the present ones. It reads loadedMonth_ and both since-marks
// without asking whether they are set, so the caller must have checked that, as evaluate does.
bool ChallengeTracker::preparedStands(const ChallengeResult* row) const
{
    if (!prepared_ || !preparedFrom_)
        return false;
    const PreparedFrom& from = *preparedFrom_;
    return from.storedDaysGeneration == storedDaysGeneration_ && from.month == *loadedMonth_
        && from.trackingSince == *trackingSince_ && from.challengesSince == *challengesSince_
        && from.keyboardOn == keyboardOn() && from.row.has_value() == (row != nullptr) && (!row || *from.row == *row)
        && from.personalGoal == personalGoal_ && from.calendar == calendar_;
}

void ChallengeTracker::updateMonthDays(const DayKey& today, const std::optional<DayTotal>& live)
{
    // The stored days of the month other than today, then today's entry:
    // the live total, else the first stored row of today.
    const DayTotal* todayEntry = live ? &*live : nullptr;
    if (!todayEntry) {
        for (const DayTotal& day : storedDays_) {
            if (day.day == today && loadedMonth_->contains(day.day)) {
                todayEntry = &day;
                break;
            }
        }
    }
    MonthDaysShape shape { storedDaysGeneration_, *loadedMonth_, today, todayEntry != nullptr, 0 };
    if (monthDaysShape_) {
        // Carried over so that the comparison turns on the other fields alone: the stored days,
        // the month, the day and whether today has an entry.
        shape.todayIndex = monthDaysShape_->todayIndex;
        if (*monthDaysShape_ == shape) {
            // The same list but for today's entry, if that moved.
            if (todayEntry && !(monthDays_[shape.todayIndex] == *todayEntry)) {
                // Most snapshots change today's total and nothing else, so that one entry is
                // replaced where it stands instead of building and sorting the list again.
                monthDays_[shape.todayIndex] = *todayEntry;
                Q_EMIT monthDaysChanged();
            }
            return;
        }
    }

    std::vector<DayTotal> days;
    days.reserve(storedDays_.size() + 1);
    for (const DayTotal& day : storedDays_) {
        if (!loadedMonth_->contains(day.day) || day.day == today)
            continue;
        days.push_back(day);
    }
    if (todayEntry)
        days.push_back(*todayEntry);
    std::stable_sort(days.begin(), days.end(), [](const DayTotal& a, const DayTotal& b) { return a.day < b.day; });
    shape.todayIndex = 0;
    if (todayEntry) {
        // The only entry of today: the stored rows of today were left out.
        const auto at = std::find_if(days.begin(), days.end(), [&](const DayTotal& day) { return day.day == today; });
        // Without an entry for today the index stays 0 and is not used, because the quick path
        // above asks for todayEntry first.
        shape.todayIndex = static_cast<size_t>(at - days.begin());
    }
    setMonthDays(std::move(days));
    // Comes after setMonthDays, which clears the shape; set earlier, it would be lost and each
    // snapshot would rebuild the list.
    monthDaysShape_ = shape;
}

// Looks at the state anew when its turn comes. Several evaluations may have queued this job before
// the first one ran; once that has stored the level, the others find nothing higher and return.
QCoro::Task<void> ChallengeTracker::saveCurrent(QPointer<ChallengeTracker> self)
{
    if (!self || !self->current_ || self->current_->firstChallengeStarts)
        co_return;
    // A copy, because snapshots can change current_ while the save is waiting.
    const ChallengeProgress progress = *self->current_;
    const MonthKey month = progress.challenge.month;
    const std::optional<ChallengeResult> row = self->storedResult(month);
    if (row && (row->finalised || !(row->level < progress.level)))
        co_return;
    // The month's row belongs to the challenge stored first: another
    // challenge's level is never written into it.
    if (row && row->challengeID != progress.challenge.id)
        co_return;
    ChallengeResult result = ChallengeEngine::result(progress, month, false);
    if (row)
        result = merge(result, *row);
    const Store store = self->store_;
    bool saved = false;
    try {
        QCoro::Task<bool> saving = saveRow(store, result, self->judgedInMemory_);
        saved = co_await saving;
    } catch (...) {
        if (self)
            self->setStoreFailed(true);
        co_return;
    }
    // Not saved because the file came back first: the load for the returned
    // file judges the month again.
    if (!self || !saved)
        co_return;
    // Taken after the wait and not before it, so a change made to the rows in the meantime is not
    // overwritten.
    std::vector<ChallengeResult> results = self->results_;
    upsert(result, results);
    self->setResults(std::move(results));
}

// Goes from the month of challengesSince_ up to the one before the current month and stores a
// finalised row for each month that lacks one. With challenges since 15 January 2027 and 2027-04
// as the current month it looks at January, February and March.
QCoro::Task<void> ChallengeTracker::fillMissingMonths(QPointer<ChallengeTracker> self)
{
    if (!self || !self->isEnabled() || !self->challengesSince_ || !self->trackingSince_)
        co_return;
    const Instant now = self->time_->now();
    const Calendar calendar = self->calendar_;
    const MonthKey current(DayKey(now, calendar));
    MonthKey m(*self->challengesSince_);
    std::vector<ChallengeResult> working = self->results_;
    const DayKey tracking = *self->trackingSince_;
    const DayKey since = *self->challengesSince_;
    const bool keys = self->keyboardOn();
    const Store store = self->store_;
    const bool judgedInMemory = self->judgedInMemory_;
    try {
        while (m < current) {
            const bool present = std::any_of(
                working.begin(), working.end(), [&](const ChallengeResult& row) { return row.month == m; });
            if (!present) {
                QCoro::Task<std::vector<DayTotal>> readingDays
                    = store.reading->days(HistoryAggregation::monthRange(m.firstDay(), calendar));
                std::vector<DayTotal> days = co_await readingDays;
                if (!self)
                    co_return;
                ChallengeInputs inputs { m, std::move(days), std::nullopt, now, calendar, tracking, since, keys,
                    std::nullopt, std::nullopt };
                const ChallengeProgress progress = ChallengeEngine::evaluate(inputs);
                // A month whose progress still names a later first challenge did not count, so it
                // gets no row.
                if (!progress.firstChallengeStarts) {
                    const ChallengeResult result = ChallengeEngine::result(progress, m, true);
                    QCoro::Task<bool> saving = saveRow(store, result, judgedInMemory);
                    const bool saved = co_await saving;
                    if (!self)
                        co_return;
                    // Else the file came back first: the load for it fills
                    // the month again from the file's history.
                    if (!saved)
                        co_return;
                    upsert(result, working);
                }
            }
            const std::optional<MonthKey> next = m.next(calendar);
            // Ends the walk if the calendar has no next month or gives one that is not later,
            // which would otherwise repeat the loop without end.
            if (!next || !(m < *next))
                break;
            m = *next;
        }
    } catch (...) {
        // Rows saved before the failure stay in the store but are not published here; the next
        // successful load reads them.
        if (self)
            self->setStoreFailed(true);
        co_return;
    }
    if (self)
        self->setResults(std::move(working));
}

// --- Rows ------------------------------------------------------------------------------------

ChallengeResult ChallengeTracker::merge(const ChallengeResult& fresh, const ChallengeResult& stored)
{
    // For one and the same challenge the higher figure wins: fresh 80 against stored 95 keeps 95,
    // so days that have since gone from the history do not lower a result. The level and the
    // finalised mark come from the fresh row; upsert keeps the higher level.
    if (fresh.challengeID == stored.challengeID) {
        ChallengeResult merged = fresh;
        merged.finalValue = std::max(fresh.finalValue, stored.finalValue);
        merged.finalFraction = std::max(fresh.finalFraction, stored.finalFraction);
        if (stored.detail) {
            std::map<ChallengeMetric, double> detail = fresh.detail.value_or(std::map<ChallengeMetric, double> {});
            for (const auto& [metric, value] : *stored.detail) {
                const auto found = detail.find(metric);
                // A metric found only in the stored detail is kept, and one found in both takes
                // its higher value.
                if (found == detail.end())
                    detail[metric] = value;
                else
                    found->second = std::max(found->second, value);
            }
            merged.detail = std::move(detail);
        }
        return merged;
    }
    // Figures of two different challenges cannot be compared, so no maximum is taken: the value,
    // fraction and detail stay those of the stored row.
    ChallengeResult merged = fresh;
    merged.finalValue = stored.finalValue;
    merged.finalFraction = stored.finalFraction;
    merged.detail = stored.detail;
    return merged;
}

void ChallengeTracker::upsert(const ChallengeResult& row, std::vector<ChallengeResult>& rows)
{
    for (ChallengeResult& entry : rows) {
        if (entry.month != row.month)
            continue;
        // The existing row keeps its challenge identifier and targets; only the fields set in this
        // loop change. A row at base that meets a new one at none stays at base.
        entry.level = std::max(entry.level, row.level);
        if (!entry.baseReachedDay)
            entry.baseReachedDay = row.baseReachedDay;
        if (!entry.stretchReachedDay)
            entry.stretchReachedDay = row.stretchReachedDay;
        // As the store does: levels only rise and reached days stay, the
        // figures and the mark are the later row's.
        entry.finalValue = row.finalValue;
        entry.finalFraction = row.finalFraction;
        entry.detail = row.detail;
        entry.finalised = row.finalised;
        return;
    }
    rows.push_back(row);
    // Only a new month can disturb the order, so sorting is needed just here to keep the rows
    // oldest first.
    std::stable_sort(
        rows.begin(), rows.end(), [](const ChallengeResult& a, const ChallengeResult& b) { return a.month < b.month; });
}

// --- Notifications ---------------------------------------------------------------------------

std::vector<ChallengeNotification> ChallengeTracker::dueNotifications(
    ChallengeNotificationAuthorization authorization) const
{
    // Before the first evaluation and while challenges are off there is no progress, so nothing is
    // due.
    if (!current_)
        return {};
    return ChallengeNotificationPolicy::due(*current_, settings_->value(SettingKeys::challengeNotificationsSent),
        settings_->value(SettingKeys::challengeNotifications), authorization, time_->now(), calendar_);
}

// To be called with what was really posted. Until then dueNotifications keeps offering the same
// notices, since it knows only the list written here.
void ChallengeTracker::markDelivered(const std::vector<ChallengeNotification>& notifications)
{
    if (notifications.empty())
        return;
    QStringList sent = settings_->value(SettingKeys::challengeNotificationsSent);
    for (const ChallengeNotification& notification : notifications) {
        const QString id = notification.id();
        // Marking a notice twice leaves one entry.
        if (!sent.contains(id))
            sent.push_back(id);
    }
    settings_->set(sent, SettingKeys::challengeNotificationsSent);
}

} // namespace stridelog
