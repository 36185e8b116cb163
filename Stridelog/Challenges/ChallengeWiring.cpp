/*
 * Connects the challenge tracker, the badge tracker, the notifier, the settings and the
 * leaderboard with the one state object that the challenge screens read. Live snapshots and
 * reloads go into the trackers; their callbacks lead to notifications, widget updates and the
 * badge toast, and user actions come back through the handlers that start() installs. Signals from
 * the sources lead to a queued refresh, which rebuilds the screen state only while a surface is
 * up. Work that waits on a coroutine or a callback checks that this object still exists before it
 * touches it.
 */
#include "Stridelog/Challenges/ChallengeWiring.h"
#include "Leaderboard/Models/LeaderboardState.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengeNotifier.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "StridelogFeatures/Challenges/PersonalGoal.h"
#include "StridelogFeatures/Badges/BadgeEngine.h"
#include "StridelogFeatures/Badges/BadgeTracker.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"
#include "StridelogFeatures/Widgets/WidgetSnapshotBuilder.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

#include <qcoro/qcorotask.h>

namespace stridelog {

namespace {

// Runs a task to its end by itself.
void detach(QCoro::Task<void> task)
{
    // QCoro tasks start at once and run on when their handle is dropped, so letting the parameter
    // go here does not cancel the work. Nobody awaits the result, so a detached task has to check
    // by itself that its objects are still there.
    Q_UNUSED(task);
}

} // namespace

// Owns the tracker. The badge tracker and the notifier may be null, and each use checks for that.
// The signals are connected here, but no callback or screen action works before start().
ChallengeWiring::ChallengeWiring(Host host, std::unique_ptr<ChallengeTracker> tracker, BadgeTracker* badges,
    std::shared_ptr<ChallengesScreenState> state, ChallengeNotifier* notifier, QObject* parent)
    : QObject(parent)
    , host_(std::move(host))
    , tracker_(std::move(tracker))
    , badges_(badges)
    , state_(std::move(state))
    , notifier_(notifier)
{
    listen();
}

// A QPointer to this object turns null only in the QObject destructor, after the members of this
// class are gone. The shared flag closes that gap: a coroutine that resumes in between sees false
// and stops.
ChallengeWiring::~ChallengeWiring()
{
    *alive_ = false;
}

// --- Start and reloads -------------------------------------------------------------------

void ChallengeWiring::start()
{
    QPointer<ChallengeWiring> self(this);
    // The callbacks hold a guarded pointer rather than this, so a call that arrives after the
    // wiring is gone does nothing.
    tracker_->setOnEvaluated([self](const ChallengeProgress& progress) {
        if (self)
            self->challengeEvaluated(progress);
    });
    if (badges_)
        badges_->setOnEarned([self](const std::vector<BadgeProgress>& earned) {
            if (self)
                self->badgesEarned(earned);
        });
    tracker_->setOnResult([self](ChallengeLevel level) {
        if (self)
            self->challengeMonthClosed(level);
    });

    ChallengeScreenActions actions;
    actions.setEnabled = [self](bool on) {
        if (self)
            self->setEnabled(on);
    };
    actions.setNotify = [self](bool on) {
        if (self)
            self->setNotify(on);
    };
    // Opening the notification settings needs nothing from the wiring, so this action guards the
    // notifier itself.
    QPointer<ChallengeNotifier> notifier(notifier_);
    actions.openNotificationSettings = [notifier]() {
        if (notifier)
            notifier->openNotificationSettings();
    };
    actions.setPersonalGoal = [self](std::optional<double> goal) {
        if (self)
            self->setPersonalGoal(goal);
    };
    actions.pageAppeared = [self]() {
        if (self)
            self->pageAppeared();
    };
    actions.badgesTabAppeared = [self]() {
        if (self)
            self->badgesTabAppeared();
    };
    // Dismissing the reveal has the same effect as opening the badges tab, so both actions share
    // one handler.
    actions.dismissReveal = actions.badgesTabAppeared;
    state_->setActions(std::move(actions));

    if (notifier_) {
        // The handler has to be in place before flushPendingRoutes() below, or the routes that
        // were waiting would find nobody to take them.
        notifier_->setOnRoute([self](const Route& r) {
            if (self && self->host_.route)
                self->host_.route(r);
        });
        notifier_->flushPendingRoutes();
        notifier_->registerShareCategory(host_.localizer()(ChallengeStrings::notifyShareAction));
        // The answer comes through a callback, so the state is updated and due notifications are
        // tried again there; until then postDueChallengeNotifications() goes by the permission the
        // notifier already holds.
        notifier_->refreshAuthorization([self]() {
            if (!self)
                return;
            self->applyChallengeSettings();
            self->postDueChallengeNotifications();
        });
    }
}

// Reloads the challenges first and the badges after them, with finishChallengeReload() in between.
// The function returns as soon as the coroutine first waits, so callers must not expect new
// figures on return.
void ChallengeWiring::reloadChallenges(ReloadReason reason)
{
    if (reason == ReloadReason::dataErased || reason == ReloadReason::keyboardCountsDeleted) {
        if (!pastDailyValues_.empty()) {
            pastDailyValues_.clear();
            Q_EMIT pastDailyValuesChanged();
        }
        // Raised even when the map was already empty, because a month may still be loading from
        // the store. That load carries the old epoch, finds 1 where it brought 0, for example, and
        // drops its values.
        ++pastValuesEpoch_;
    }
    const Calendar calendar = host_.live->calendar();
    tracker_->setCalendar(calendar);
    // The badge tracker gets the calendar with the weekend days of the current locale, while the
    // challenge tracker gets the live calendar as it is.
    if (badges_)
        badges_->setCalendar(calendar.withWeekendOf(Locale::current()));
    QPointer<ChallengeWiring> self(this);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine's frame, while captures would live in the local closure, which is gone once
    // this function returns.
    auto run = [](QPointer<ChallengeWiring> self, std::shared_ptr<bool> alive,
                   ReloadReason reason) -> QCoro::Task<void> {
        QCoro::Task<void> challenges = self->tracker_->reload(reason);
        co_await challenges;
        if (!self || !*alive)
            co_return;
        self->finishChallengeReload(reason);
        // Checked again because finishChallengeReload() calls out to the notifier, the host and
        // the state, and the next line uses this object once more.
        if (!self || !*alive || !self->badges_)
            co_return;
        QCoro::Task<void> badges = self->badges_->reload(reason);
        co_await badges;
    };
    detach(run(self, alive_, reason));
}

void ChallengeWiring::finishChallengeReload(ReloadReason reason)
{
    postDueChallengeNotifications();
    switch (reason) {
    case ReloadReason::didBecomeActive:
        // The permission may have been changed in the system while the application was in the
        // background, so it is asked for again on each return.
        if (notifier_) {
            QPointer<ChallengeWiring> self(this);
            notifier_->refreshAuthorization([self]() {
                if (!self)
                    return;
                self->applyChallengeSettings();
                self->postDueChallengeNotifications();
            });
        }
        break;
    case ReloadReason::dataErased:
        if (host_.updateWidget)
            host_.updateWidget(WidgetReloadPolicy::Reason::erase);
        break;
    case ReloadReason::keyboardCountsDeleted:
        if (host_.updateWidget)
            host_.updateWidget(WidgetReloadPolicy::Reason::keyboardToggled);
        break;
    case ReloadReason::challengesEnabled:
        if (host_.updateWidget)
            host_.updateWidget(WidgetReloadPolicy::Reason::unitsChanged);
        break;
    // No widget update is requested for these reasons; if the evaluation finds another month or
    // level, challengeEvaluated() requests it.
    case ReloadReason::launch:
    case ReloadReason::wake:
    case ReloadReason::dayChanged:
    case ReloadReason::localeOrZoneChanged:
        break;
    }
    applyChallengeSettings();
}

void ChallengeWiring::receive(const LiveSnapshot& snapshot)
{
    tracker_->receive(snapshot);
    if (badges_)
        badges_->receive(snapshot);
}

// --- Settings and notifications ---------------------------------------------------------------

void ChallengeWiring::applyChallengeSettings()
{
    state_->setIsEnabled(tracker_->isEnabled());
    state_->setNotifyOn(host_.settings->value(SettingKeys::challengeNotifications));
    // Without a notifier the state shows the permission as not determined, rather than as denied.
    state_->setAuthorization(
        notifier_ ? notifier_->authorization() : ChallengeNotificationAuthorization::notDetermined);
}

void ChallengeWiring::postDueChallengeNotifications()
{
    // Three conditions must hold together: permission granted, the user's switch on, and a current
    // challenge. This makes the function cheap to call after every event that could make a
    // notification due.
    if (!notifier_ || notifier_->authorization() != ChallengeNotificationAuthorization::authorized)
        return;
    if (!host_.settings->value(SettingKeys::challengeNotifications) || !tracker_->current())
        return;
    const std::vector<ChallengeNotification> due = tracker_->dueNotifications(notifier_->authorization());
    if (due.empty())
        return;
    const ChallengeFormat format(
        host_.live->units(), host_.live->locale(), host_.live->calendar(), host_.localizer());
    // Counted as delivered only once the service took it: a post that failed
    // stays due and is tried again at the next evaluation (still at most
    // three a month, as the policy counts the delivered ones).
    QPointer<ChallengeWiring> self(this);
    notifier_->post(due, *tracker_->current(), format, [self](const ChallengeNotification& posted) {
        if (self)
            self->tracker_->markDelivered({ posted });
    });
}

// --- Tracker callbacks ---------------------------------------------------------------------------

void ChallengeWiring::challengeEvaluated(const ChallengeProgress& progress)
{
    if (host_.hasLeaderboardServices && host_.hasLeaderboardServices()) {
        const Duration now = host_.time->uptime();
        // Lets the leaderboard refresh through at most once a minute, however often the tracker
        // evaluates. With a tick at 100 s, an evaluation at 130 s is skipped and one at 160 s
        // passes; the first one passes because no tick is stored yet.
        if (!lastProgressTick_ || now - *lastProgressTick_ >= Duration::seconds(int64_t { 60 })) {
            lastProgressTick_ = now;
            if (host_.refreshLeaderboardProgress)
                host_.refreshLeaderboardProgress();
        }
    }
    postDueChallengeNotifications();
    const MonthKey month = progress.challenge.month;
    const ChallengeLevel level = progress.level;
    const std::optional<std::pair<MonthKey, ChallengeLevel>> mark = widgetChallengeMark_;
    // The month counts as freshly done only on a step from none to another level within the same
    // month, seen with the month tab open and the window up. The first evaluation has no earlier
    // mark, so a goal that was already reached before launch does not set the flag. This must be
    // tested before the mark is overwritten below.
    if (mark && mark->first == month && mark->second == ChallengeLevel::none && level != ChallengeLevel::none
        && state_->tab() == ChallengesTab::month && host_.windowUp && host_.windowUp())
        state_->setShowsMonthDone(true);
    // Most evaluations change neither month nor level and end here, so the widget is not reloaded
    // for every snapshot.
    if (mark && mark->first == month && mark->second == level)
        return;
    widgetChallengeMark_ = std::make_pair(month, level);
    if (host_.updateWidget)
        host_.updateWidget(WidgetReloadPolicy::Reason::landmarkCrossed);
}

void ChallengeWiring::challengeMonthClosed(ChallengeLevel level)
{
    if (host_.trackUsage)
        host_.trackUsage(UsageEvents::challengeMonthClosed(level));
}

void ChallengeWiring::badgesEarned(const std::vector<BadgeProgress>& earned)
{
    if (!host_.windowUp || !host_.windowUp() || earned.empty() || !badges_)
        return;
    const BadgeEngine::Counts counts = badges_->counts();
    std::vector<BadgeProgress> badges;
    // Badges still on show in a toast are kept and the new ones are added behind them. With A and
    // B showing and B and C earned, the toast becomes A, B, C, where B is the newly reported
    // entry.
    if (state_->toast())
        for (const BadgeProgress& old : state_->toast()->badges)
            if (std::none_of(earned.begin(), earned.end(), [&](const BadgeProgress& e) { return e.id == old.id; }))
                badges.push_back(old);
    badges.insert(badges.end(), earned.begin(), earned.end());
    state_->setToast(BadgeToastModel { std::move(badges), counts.earned, counts.total });
}

// --- Screen actions ------------------------------------------------------------------------------

void ChallengeWiring::setEnabled(bool on)
{
    host_.settings->set(on, SettingKeys::challengesEnabled);
    applyChallengeSettings();
    reloadChallenges(ReloadReason::challengesEnabled);
}

void ChallengeWiring::setNotify(bool on)
{
    host_.settings->set(on, SettingKeys::challengeNotifications);
    applyChallengeSettings();
    if (!on || !notifier_)
        return;
    QPointer<ChallengeWiring> self(this);
    notifier_->refreshAuthorization([self]() {
        if (!self)
            return;
        self->applyChallengeSettings();
        self->postDueChallengeNotifications();
    });
}

void ChallengeWiring::setPersonalGoal(std::optional<double> goal)
{
    const std::optional<ChallengeProgress>& current = tracker_->current();
    // The goal is stored under the metric of the current month, so without a current challenge
    // there is no key to store it under and the call changes nothing.
    if (!current)
        return;
    const ChallengeMetric metric = current->challenge.definition.metric;
    // One goal per metric, the month's metric whatever it is (a mixed
    // month's included); a goal that is not a finite positive number clears
    // the metric's goal, and a goal with no entry left is removed.
    PersonalGoal goals = host_.settings->value(SettingKeys::challengePersonalGoal).value_or(PersonalGoal {});
    if (goal && std::isfinite(*goal) && *goal > 0)
        goals.targets[metric] = *goal;
    else
        goals.targets.erase(metric);
    if (goals.isEmpty())
        host_.settings->reset(SettingKeys::challengePersonalGoal);
    else
        host_.settings->set(std::optional<PersonalGoal>(std::move(goals)), SettingKeys::challengePersonalGoal);
    // The last snapshot is fed to the tracker again so that the new goal counts at once, without
    // waiting for the next activity. The badge tracker is left out.
    if (const std::optional<LiveSnapshot>& snapshot = host_.live->snapshot())
        tracker_->receive(*snapshot);
}

void ChallengeWiring::pageAppeared()
{
    QPointer<ChallengeWiring> self(this);
    auto run = [](QPointer<ChallengeWiring> self, std::shared_ptr<bool> alive) -> QCoro::Task<void> {
        // The challenge history is completed before the badge tracker hears of the page, so the
        // second step starts with the full history in place.
        QCoro::Task<void> completing = self->tracker_->completeHistory();
        co_await completing;
        if (!self || !*alive || !self->badges_)
            co_return;
        QCoro::Task<void> appeared = self->badges_->pageAppeared();
        co_await appeared;
    };
    detach(run(self, alive_));
}

void ChallengeWiring::badgesTabAppeared()
{
    if (!badges_)
        return;
    detach(badges_->badgesTabAppeared());
}

// --- The observed refresh ------------------------------------------------------------------------

void ChallengeWiring::listen()
{
    // Everything the refresh reads; each change asks for one queued run.
    auto changed = [this]() { scheduleRefresh(); };
    ChallengeTracker* t = tracker_.get();
    // The list in such a loop deduces a single type, so it takes only signals of one class with
    // the same signature; a signal with other arguments needs a connect of its own.
    for (auto signal : { &ChallengeTracker::currentChanged, &ChallengeTracker::monthDaysChanged,
             &ChallengeTracker::resultsChanged, &ChallengeTracker::challengesSinceChanged,
             &ChallengeTracker::trackingSinceChanged, &ChallengeTracker::calendarChanged })
        connect(t, signal, this, changed);
    if (badges_)
        for (auto signal : { &BadgeTracker::progressChanged, &BadgeTracker::resultsChanged,
                 &BadgeTracker::newlyEarnedChanged })
            connect(badges_, signal, this, changed);
    if (host_.live)
        for (auto signal : { &LiveState::snapshotChanged, &LiveState::unitsChanged, &LiveState::localeChanged,
                 &LiveState::calendarChanged, &LiveState::pauseChanged })
            connect(host_.live, signal, this, changed);
    connect(this, &ChallengeWiring::pastDailyValuesChanged, this, changed);
    for (auto signal : { &ChallengesScreenState::notifyOnChanged, &ChallengesScreenState::authorizationChanged,
             &ChallengesScreenState::stampSheetYearChanged, &ChallengesScreenState::isEnabledChanged })
        connect(state_.get(), signal, this, changed);
    if (notifier_)
        connect(notifier_, &ChallengeNotifier::authorizationChanged, this, changed);
    if (host_.settings) {
        host_.settings->observe(SettingKeys::challengeNotifications, this, [changed](const bool&) { changed(); });
        host_.settings->observe(SettingKeys::challengesEnabled, this, [changed](const bool&) { changed(); });
    }
}

void ChallengeWiring::observeChallengeSurfaces()
{
    // Armed already, or nothing up to show it: nothing to do. A surface that
    // comes up while armed shows what the last run left, which nothing has
    // changed since.
    if (observing_ || !host_.anySurfaceUp || !host_.anySurfaceUp())
        return;
    observing_ = true;
    // The refresh writes to the state, whose signals are connected to scheduleRefresh(). This flag
    // makes those signals fall through, or each run would ask for the next.
    refreshing_ = true;
    refreshChallengeScreenState();
    refreshing_ = false;
}

void ChallengeWiring::scheduleRefresh()
{
    // Only an armed refresh hears a change, once; what the refresh writes
    // itself does not start another run. The run is queued and re-arms.
    if (!observing_ || refreshing_ || refreshPending_)
        return;
    // Merges a burst into one run: of five signals in a row the first queues the refresh and the
    // other four return early. Queuing also lets the sender finish its changes before they are
    // read.
    refreshPending_ = true;
    QPointer<ChallengeWiring> self(this);
    QMetaObject::invokeMethod(
        this,
        [self]() {
            if (!self)
                return;
            self->refreshPending_ = false;
            // Disarmed first, because observeChallengeSurfaces() returns at once while armed. If
            // no surface is up by then, it stays disarmed and later changes are ignored until
            // observeChallengeSurfaces() is called again.
            self->observing_ = false;
            self->observeChallengeSurfaces();
        },
        Qt::QueuedConnection);
}

void ChallengeWiring::refreshChallengeScreenState()
{
    ++refreshCount_;
    // Comes first because the page model below reads the notification switch and the permission
    // back from the state.
    applyChallengeSettings();
    LiveState& live = *host_.live;
    ChallengesScreenState& s = *state_;
    s.setUnits(live.units());
    if (!(live.locale() == s.locale())) {
        s.setLocale(live.locale());
        s.setLocalizer(host_.localizer());
    }
    s.setCalendar(live.calendar());
    const Instant now = host_.time->now();
    const Calendar& calendar = live.calendar();
    const std::optional<ChallengeProgress>& current = tracker_->current();
    const std::vector<DayTotal>& days = tracker_->monthDays();
    const std::optional<DayKey> since = tracker_->countingSince();
    const ChallengeHistory history = tracker_->history();
    const bool keysOn = tracker_->keyboardOn();
    KeyboardPermissionState keyboard = keysOn ? KeyboardPermissionState::on(false) : KeyboardPermissionState::off();
    // The snapshot's keyboard state wins; the value derived from the tracker's switch serves only
    // until a first snapshot exists.
    if (const std::optional<LiveSnapshot>& snapshot = live.snapshot())
        keyboard = snapshot->keyboard;
    const std::optional<ChallengeShareModel::Standing> standing = currentStanding(current);
    s.setNow(now);

    const std::vector<BadgeProgress> progress = badges_ ? badges_->progress() : std::vector<BadgeProgress> {};
    s.setBadgeProgress(progress);
    s.setKeyboardOn(badges_ && badges_->keyboardOn());
    if (progress.empty())
        s.setBadges(std::nullopt);
    else
        s.setBadges(BadgesPageModel(progress, badges_->results(), history, std::nullopt));

    s.setPopover(PopoverChallengeModel::make(current, days, since, now, calendar, live.isPausedForMenu(), keyboard,
        standing ? std::optional<int64_t>(standing->topPercent) : std::nullopt, PopoverChallengeModel::NewBadge::make(badges_ ? badges_->unseen() : std::vector<BadgeResult> {})));

    if (!current) {
        s.setPage(std::nullopt);
    } else {
        ChallengesPageModel page(
            *current, days, history, since, now, calendar, s.notifyOn(), s.authorization(), keysOn);
        // If the user has turned the stamp sheet to another year, the page's own stamps are
        // replaced by that year's, so a refresh does not throw the sheet back.
        if (s.stampSheetYear() && *s.stampSheetYear() != page.stamps.year)
            page.stamps = StampSheetModel(history, *s.stampSheetYear());
        s.setPage(std::move(page));
    }

    ChallengesScreenState::ShareInputs inputs;
    const std::optional<MonthKey> currentMonth
        = current ? std::optional<MonthKey>(current->challenge.month) : std::nullopt;
    for (const ChallengeResult& result : tracker_->results()) {
        // Months without a reached level have no card to share. The current month is left to the
        // block below, which takes its figures from the live days and not from the store.
        if (result.level == ChallengeLevel::none || result.month == currentMonth)
            continue;
        const auto values = pastDailyValues_.find(result.month);
        if (values == pastDailyValues_.end()) {
            // The month is missing from the share options until its days are loaded;
            // pastDailyValuesChanged then asks for another refresh, which finds the values in the
            // map.
            loadPastDailyValues(result);
            continue;
        }
        inputs[result.month] = { result, ChallengeHistory::challenge(result), values->second,
            history.year(result.month.year()) };
    }
    if (current && current->level != ChallengeLevel::none && !current->firstChallengeStarts)
        inputs[*currentMonth] = { ChallengeEngine::result(*current, *currentMonth, false), current->challenge,
            current->dailyValues(days, since, calendar), history.year(currentMonth->year()) };
    s.setShareInputs(std::move(inputs));
    ChallengesScreenState::Standings standings;
    if (standing && currentMonth)
        standings[*currentMonth] = *standing;
    s.setStandings(std::move(standings));
}

std::optional<ChallengeShareModel::Standing> ChallengeWiring::currentStanding(
    const std::optional<ChallengeProgress>& progress)
{
    LeaderboardState* board = host_.leaderboard ? host_.leaderboard() : nullptr;
    // The host hands out the leaderboard on request, so its signals are connected when it is first
    // seen here. Remembering the watched one keeps later refreshes from connecting it again.
    if (board && board != watchedLeaderboard_) {
        // Joining, leaving and new standings change what the surfaces show.
        watchedLeaderboard_ = board;
        for (auto signal : { &LeaderboardState::playerChanged, &LeaderboardState::standingsChanged,
                 &LeaderboardState::standingsPeriodChanged })
            connect(board, signal, this, &ChallengeWiring::scheduleRefresh);
    }
    if (!progress || !progress->challenge.definition.board || !board || !board->isJoined())
        return std::nullopt;
    // Standings of another period are not used: while the board still holds June's and the
    // challenge is July's, there is no standing.
    if (!board->standingsPeriod() || board->standingsPeriod()->string() != progress->challenge.month.string())
        return std::nullopt;
    const auto found = board->standings().find(LeaderboardBoard(*progress->challenge.definition.board));
    if (found == board->standings().end() || !found->open || !found->percentile)
        return std::nullopt;
    // The player count goes along unfiltered; the minimum of 100 players for the percentile box is
    // applied by ChallengeShareIncludes.
    return ChallengeShareModel::Standing { *found->percentile, found->players };
}

void ChallengeWiring::loadPastDailyValues(const ChallengeResult& result)
{
    // Each refresh asks again for a month whose values are missing, so a month already being read
    // must not start a second read.
    if (loadingMonths_.contains(result.month))
        return;
    const std::optional<DayKey> tracking = tracker_->trackingSince();
    const std::optional<DayKey> since = tracker_->challengesSince();
    if (!tracking || !since || !host_.store)
        return;
    loadingMonths_.insert(result.month);
    // Calendar and time are fixed at the request, so the range that is read and the evaluation
    // after it use the same calendar even if the live one changes meanwhile.
    const Calendar calendar = host_.live->calendar();
    const Instant now = host_.time->now();
    QPointer<ChallengeWiring> self(this);
    auto run = [](QPointer<ChallengeWiring> self, std::shared_ptr<StoreReading> store, ChallengeResult result,
                   Calendar calendar, Instant now, DayKey tracking, DayKey since,
                   int64_t epoch, std::shared_ptr<bool> alive) -> QCoro::Task<void> {
        std::optional<std::vector<DayTotal>> days;
        try {
            QCoro::Task<std::vector<DayTotal>> reading
                = store->days(HistoryAggregation::monthRange(result.month.firstDay(), calendar));
            days = co_await reading;
        } catch (...) {
            // Not cached: the month is asked for again at a later refresh,
            // rather than keeping the bars of an empty month for good.
        }
        if (!self || !*alive)
            co_return;
        // Released before the checks below, so a month whose load failed or went stale can be
        // requested again.
        self->loadingMonths_.remove(result.month);
        // A load that straddled an erase or a deletion of key counts would
        // write old figures into the emptied map: it stores nothing.
        if (!days || epoch != self->pastValuesEpoch_)
            co_return;
        ChallengeInputs inputs { result.month, *days, std::nullopt, now, calendar, tracking, since,
            result.metric == ChallengeMetric::keys, result, std::nullopt };
        const ChallengeProgress progress = ChallengeEngine::evaluate(inputs);
        // Counts from the later of the two dates: with tracking since 3 March and challenges since
        // 10 March, 10 March is passed on.
        self->pastDailyValues_[result.month] = progress.dailyValues(*days, std::max(tracking, since), calendar);
        Q_EMIT self->pastDailyValuesChanged();
    };
    detach(run(self, host_.store, result, calendar, now, *tracking, *since, pastValuesEpoch_, alive_));
}

// --- Widget --------------------------------------------------------------------------------------------

WidgetSnapshot ChallengeWiring::addingChallenge(WidgetSnapshot snapshot) const
{
    // Fills only the challenge part of the snapshot and hands the rest back as it came. The year
    // is looked up only when there is a current challenge to take it from; otherwise the builder
    // receives none.
    const ChallengeHistory history = tracker_->history();
    const std::optional<ChallengeProgress>& current = tracker_->current();
    std::optional<ChallengeHistory::Year> year;
    if (current)
        year = history.year(current->challenge.month.year());
    snapshot.challenge = WidgetSnapshotBuilder::challenge(current, tracker_->monthDays(), tracker_->countingSince(),
        year, tracker_->isEnabled(), host_.time->now(), tracker_->calendar());
    return snapshot;
}

} // namespace stridelog
