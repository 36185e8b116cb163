// Construction, start and stop, the activity gate, tick modes, publishing,
// widget decisions, keyboard handling, displays and the counting steps.
#include "OdometerSampling/Engine/OdometerEngine.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerSampling/Engine/EngineInternals.h"
#include "Platform/Log.h"

#include <QMetaObject>

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>

namespace stridelog {

using Reason = WidgetReloadPolicy::Reason;

// What the tick timer and the key source's callback hold of the engine: a
// pointer that the engine clears before its thread ends.
struct OdometerEngine::Liveness {
    // Guards the pointer across threads. The destructor clears it under this lock, and the
    // callback from makeDisabledCallback() holds the lock while it queues its call, so the
    // destructor cannot get past the clearing in the middle of that.
    std::mutex lock;
    OdometerEngine* engine = nullptr;

    OdometerEngine* get()
    {
        const std::lock_guard guard(lock);
        return engine;
    }
};

// True for the reasons that are kept when the policy grants a snapshot write but no reload.
// decideWidget() then stores the reason and retryDeferredWidgetReload() asks again later; for any
// other reason the reload is not asked for again.
bool OdometerEngine::isDeferrable(Reason reason)
{
    switch (reason) {
    case Reason::dayRollover:
    case Reason::pauseChanged:
    case Reason::keyboardToggled:
    case Reason::unitsChanged:
    case Reason::erase:
        return true;
    default:
        return false;
    }
}

KeyboardController OdometerEngine::makeController(KeyboardPermissionState state, const EngineConfiguration& config)
{
    return KeyboardController(state, config.keyboard);
}

DayLedger OdometerEngine::freshLedger(const DayKey& day) const { return DayLedger(day); }

ScrollSessionTracker OdometerEngine::freshSessions() const
{
    return ScrollSessionTracker(m_configuration.scrollGap, engine::kMinimumSessionMetres);
}

// The first keyboard state is chosen from the member m_keys, because the parameter has been moved
// into it by then. Members are built in the order of their declaration, so m_keys has to be
// declared before m_keyboardController.
OdometerEngine::OdometerEngine(EngineConfiguration configuration, std::shared_ptr<const TimeSource> time,
    Calendar calendar, std::shared_ptr<PointerLocationSource> pointer, std::shared_ptr<ClickCountSource> clicks,
    std::shared_ptr<ScrollEventSource> scroll, std::shared_ptr<KeyPressSource> keys,
    std::shared_ptr<InputMonitoringPermission> permission, std::shared_ptr<DisplayEnumerator> displays,
    std::shared_ptr<TickScheduler> scheduler, EngineStore store, PublishHandler publish, WidgetHandler widgetReload)
    : async::Actor(QStringLiteral("com.orvoworks.stridelog.engine"), Loop::lean)
    , m_mailbox(std::make_shared<InputMailbox>(InputMailbox::defaultScrollCapacity))
    , m_configuration(configuration)
    , m_liveness(std::make_shared<Liveness>())
    , m_time(std::move(time))
    , m_pointer(std::move(pointer))
    , m_clicks(std::move(clicks))
    , m_scroll(std::move(scroll))
    , m_keys(std::move(keys))
    , m_permission(std::move(permission))
    , m_displays(std::move(displays))
    , m_scheduler(std::move(scheduler))
    , m_store(std::move(store))
    , m_publish(std::move(publish))
    , m_widgetReload(std::move(widgetReload))
    , m_calendar(std::move(calendar))
    , m_ledger(DayKey())
    , m_sessions(configuration.scrollGap, engine::kMinimumSessionMetres)
    , m_keyboardController(
          makeController(m_keys ? KeyboardPermissionState::off() : KeyboardPermissionState::unavailable(), configuration))
    , m_throttle(configuration.publishInterval, configuration.heatPublishInterval)
{
    m_liveness->engine = this;
    const Instant now = m_time->now();
    // Gives the engine a valid hour, boundary and day from the outset. start() works them out
    // again, since time may pass between construction and start.
    m_currentHour = LocalHour::containing(now, m_calendar);
    m_nextBoundary = LocalHour::nextBoundary(now, m_calendar);
    m_ledger = freshLedger(m_currentHour.day);
    // The tick swaps this buffer with the mailbox's, so both keep room for a
    // full mailbox and neither side allocates while sampling.
    m_drained.scroll.reserve(static_cast<size_t>(m_mailbox->scrollCapacity()));
}

// Clears the pointer before the actor stops, so a tick or tap callback that still arrives finds
// null and does nothing. The inner scope gives the lock back first: work on the engine's thread
// may be waiting for it in get(), and stopping while holding it could wait for that work without
// end.
OdometerEngine::~OdometerEngine()
{
    {
        const std::lock_guard guard(m_liveness->lock);
        m_liveness->engine = nullptr;
    }
    async::Actor::stop();
}

void OdometerEngine::post(std::function<void()> work)
{
    // Dropped once the engine has stopped, like every post to an actor.
    async::Actor::post(std::move(work));
}

// --- start and stop

QCoro::Task<void> OdometerEngine::start(bool keyboardCounting)
{
    assertCurrent(__func__);
    // m_isStarting covers the awaits below, during which m_isRunning is still false. Without it a
    // second start arriving in that time would replace the ledger and seed it again.
    if (m_isRunning || m_isStarting)
        co_return;
    m_isStarting = true;
    // Told on every way out of the start, a throw included; a start that
    // never resumes tells nothing, and its waiter gives up at its timeout.
    struct Told {
        std::shared_ptr<StartWatch> watch;
        ~Told() { watch->set(false); }
    };
    m_startWatch->set(true);
    const Told told { m_startWatch };
    const bool preflight = m_permission ? m_permission->preflight() : false;
    m_keyboardController = makeController(
        KeyboardReducer::initialState(m_keys != nullptr, keyboardCounting, preflight), m_configuration);

    const Instant now = m_time->now();
    m_currentHour = LocalHour::containing(now, m_calendar);
    m_nextBoundary = LocalHour::nextBoundary(now, m_calendar);
    m_ledger = freshLedger(m_currentHour.day);
    m_gridRetryAt.reset();
    m_lastQueuedSighting.clear();

    QCoro::Task<void> calibration = reloadCalibration();
    co_await std::move(calibration);

    // While m_isRunning is false this queues sightings but loads no grids, because
    // loadMissingGrids() returns at once. The first seeding is awaited below instead, with its
    // keys put into `loading` beforehand.
    refreshDisplays(m_time->uptime());
    std::set<DisplayKey> keys = engine::displayKeys(m_map);
    m_ledger.loading = keys;
    const DayKey day = m_ledger.day;
    QCoro::Task<void> seeding = seed(day, std::move(keys), true);
    co_await std::move(seeding);

    m_isStarting = false;
    // Set before beginSampling(): loadMissingGrids() and the publish in keyboardStateChanged() are
    // skipped while this is false.
    m_isRunning = true;
    const Duration at = m_time->uptime();
    // Both clocks are read anew because the awaits may take a while. A start begun at 13:59:58 can
    // arrive here at 14:00:03, and advanceHour() must be given the later time.
    const Instant startedAt = m_time->now();
    m_lastSaveAttempt = at;
    advanceHour(startedAt, at);
    // m_isSampling is still false here, so the tap is started disabled. beginSampling() enables it
    // once the gate is open.
    if (m_keyboardController.state().isCounting())
        startKeyTap();
    if (m_gate.isOpen(startedAt)) {
        beginSampling(at, startedAt, std::nullopt);
    } else {
        // With the gate closed there is no sampling to bring a snapshot, so the seeded totals are
        // published once from here.
        setTickMode(closedTickMode(startedAt));
        publishNow(at, startedAt);
    }
}

// The flag changes under the lock so that a waiter cannot miss the change between testing it and
// going to sleep. The notification comes after the lock is released, so the woken thread does not
// run straight into it.
void OdometerEngine::StartWatch::set(bool value)
{
    {
        const std::lock_guard guard(lock);
        starting = value;
    }
    changed.notify_all();
}

// Returns false only on timeout. True means that no start is in progress, not that the engine
// runs: a start that ended in an exception gives true as well.
bool OdometerEngine::waitForStart(Duration timeout) const
{
    // A start already posted has begun once the engine has run what was
    // queued before this.
    runAndWait([] {});
    std::unique_lock guard(m_startWatch->lock);
    return m_startWatch->changed.wait_for(guard, std::chrono::nanoseconds(timeout.waitNanoseconds()),
        [this] { return !m_startWatch->starting; });
}

QCoro::Task<void> OdometerEngine::refresh()
{
    assertCurrent(__func__);
    QCoro::Task<void> calibration = reloadCalibration();
    co_await std::move(calibration);
    if (m_isRunning)
        refreshDisplays(m_time->uptime());
}

// The order matters. The open scroll session is finished before the flush is requested, so its row
// is already in the accumulator. m_isRunning is false before settle() is awaited, so a gate change
// arriving during the wait is stored but starts no sampling.
QCoro::Task<void> OdometerEngine::stopEngine()
{
    assertCurrent(__func__);
    if (!m_isRunning)
        co_return;
    const Duration at = m_time->uptime();
    if (m_isSampling) {
        m_isSampling = false;
        m_tracker.forgetPosition();
        m_pointer->cancelPrefetch();
        m_scrollRetryAt.reset();
        if (m_scrollStarted) {
            m_scroll->stop();
            m_scrollStarted = false;
        }
    }
    setTickMode(TickMode::off);
    if (const auto finished = m_sessions.finish())
        recordFinishedSession(*finished);
    if (m_tapStarted) {
        if (m_keys)
            m_keys->stop();
        m_tapStarted = false;
    }
    m_isRunning = false;
    requestWrite(ApplyReason::flush, at);
    QCoro::Task<void> settling = settle();
    co_await std::move(settling);
}

void OdometerEngine::setReportedHealth(StoreHealth health)
{
    assertCurrent(__func__);
    m_reportedHealth = std::move(health);
}

// --- gate

void OdometerEngine::setPause(PauseState pause)
{
    // The change is made on a copy because applyGate() compares the new gate with m_gate. Writing
    // to m_gate here would make the two pauses equal, and the change would go unnoticed.
    post([this, pause]() {
        ActivityGate gate = m_gate;
        gate.userPause = pause;
        applyGate(gate);
    });
}

void OdometerEngine::handleActivity(ActivitySignal signal)
{
    post([this, signal]() {
        switch (signal) {
        case ActivitySignal::dayMayHaveChanged:
            recheckDay();
            return;
        case ActivitySignal::displaysChanged:
            if (m_isRunning)
                refreshDisplays(m_time->uptime());
            return;
        case ActivitySignal::systemDidWake:
            // A wake can both open the gate and follow a sleep that ran past midnight, so it is
            // handled as a gate change first and a day check second.
            applyGate(m_gate.applying(signal));
            recheckDay();
            return;
        default:
            applyGate(m_gate.applying(signal));
            return;
        }
    });
}

// Stores the gate even when the engine is not running, so start() finds a pause or sleep set
// earlier. When running, an open gate begins sampling if it was off, and a closed one ends it if
// it was on. Closed while already off, only a changed pause is published and the tick mode chosen
// again.
void OdometerEngine::applyGate(const ActivityGate& gate)
{
    const Instant now = m_time->now();
    const Duration at = m_time->uptime();
    const bool pauseChanged = !(gate.userPause == m_gate.userPause);
    m_gate = gate;
    if (!m_isRunning)
        return;
    const bool open = m_gate.isOpen(now);
    if (open && !m_isSampling) {
        beginSampling(at, now, pauseChanged ? std::optional(Reason::pauseChanged) : std::nullopt);
    } else if (!open && m_isSampling) {
        endSampling(at, now);
    } else if (!open) {
        if (pauseChanged) {
            publishNow(at, now);
            decideWidget(Reason::pauseChanged, at);
        }
        // The mode can change although sampling stays off: when a system block ends during a timed
        // pause, off becomes pauseWatch, so that the end of the pause is noticed.
        setTickMode(closedTickMode(now));
    }
    retryDeferredWidgetReload(at);
}

void OdometerEngine::beginSampling(Duration at, Instant now, std::optional<Reason> reason)
{
    // Set first because later steps read it: runKeyboardEffects() enables a newly started tap by
    // this flag, and isMovingAt() is false without it.
    m_isSampling = true;
    m_nextBoundary = engine::kDistantPast;
    advanceHour(now, at);
    // Has to come before the record() call below. It replaces m_map and forgets the pointer
    // position, so run later it would throw away the new starting point.
    refreshDisplays(at);
    m_tracker.forgetPosition();
    // Travel counts from where the pointer is as sampling begins (README,
    // "Where the engine differs").
    m_tracker.record(m_pointer->currentLocation(), m_map);
    // Takes the present counts as the baseline. If the source stands at 1200 now and at 1203 on a
    // later tick, 3 clicks are new.
    m_clickTracker.rebase(m_clicks->counts());
    // Input that arrived while not sampling is not counted.
    m_mailbox->drain(m_drained);
    // The drain swapped the waiting input into m_drained. Clearing discards it but keeps the
    // vector's memory for the next swap.
    m_drained.clear();
    if (!m_scrollStarted)
        startScrollSource(at);
    // The permission may have changed while sampling was off, so it is asked for again before key
    // presses count. The old state is taken before the event is fed, since keyboardStateChanged()
    // compares it with the state afterwards.
    if (m_keyboardController.state().isCounting()) {
        const KeyboardPermissionState old = m_keyboardController.state();
        const bool granted = m_permission ? m_permission->preflight() : false;
        const std::vector<KeyboardEffect> effects = feedKeyboard(KeyboardEvent::preflight(granted), at);
        runKeyboardEffects(effects, at);
        keyboardStateChanged(old, at, now);
    }
    if (m_tapStarted && m_keys)
        m_keys->setEnabled(true);
    m_lastInputAt.reset();
    m_lastMovementAt.reset();
    if (m_tickMode != TickMode::resting)
        setTickMode(TickMode::resting);
    publishNow(at, now);
    if (reason)
        decideWidget(*reason, at);
}

// m_isSampling falls first, so the snapshot published below says that nothing moves. The scroll
// session is finished before the flush is requested, so that it is among the counts waiting to be
// written.
void OdometerEngine::endSampling(Duration at, Instant now)
{
    m_isSampling = false;
    m_tracker.forgetPosition();
    m_pointer->cancelPrefetch();
    if (const auto finished = m_sessions.finish())
        recordFinishedSession(*finished);
    requestWrite(ApplyReason::flush, at);
    m_scrollRetryAt.reset();
    if (m_scrollStarted) {
        m_scroll->stop();
        m_scrollStarted = false;
    }
    if (m_tapStarted && m_keys)
        m_keys->setEnabled(false);
    m_lastMovementAt.reset();
    publishNow(at, now);
    Reason reason = Reason::gateClosed;
    // pauseChanged is given only when no system state keeps the gate closed. Paused with the
    // screen locked gives gateClosed; paused on its own gives pauseChanged.
    if (!(m_gate.systemSleeping || m_gate.screensAsleep || m_gate.screenLocked) && m_gate.sessionActive)
        reason = Reason::pauseChanged;
    decideWidget(reason, at);
    // Comes after decideWidget(), which may have stored or cleared a deferred reload:
    // closedTickMode() chooses by that.
    setTickMode(closedTickMode(now));
}

// Keeps a timer only when there is something to wait for: the end of a pause or a deferred widget
// reload. A system block wins over both, because the signal that ends it goes through applyGate(),
// which chooses the mode again.
OdometerEngine::TickMode OdometerEngine::closedTickMode(Instant now) const
{
    if (m_gate.isBlockedBySystem())
        return TickMode::off;
    if (m_gate.isWaitingForPauseEnd(now))
        return TickMode::pauseWatch;
    return m_deferredWidgetReload ? TickMode::pauseWatch : TickMode::off;
}

// Asking for the mode already set leaves the running timer alone, so repeated calls do not push
// the next tick back. Every mode other than off and moving uses the resting interval and leeway,
// pauseWatch included.
void OdometerEngine::setTickMode(TickMode mode)
{
    if (mode == m_tickMode)
        return;
    m_tickMode = mode;
    if (mode == TickMode::off) {
        m_scheduler->cancel();
        return;
    }
    const bool moving = mode == TickMode::moving;
    // The handler never keeps the engine alive: it asks the liveness record,
    // which the engine clears before its thread ends.
    std::function<void()> handler = [liveness = m_liveness]() {
        if (OdometerEngine* engine = liveness->get())
            engine->handleTimer();
    };
    m_scheduler->schedule(moving ? m_configuration.movingInterval : m_configuration.restingInterval,
        moving ? m_configuration.movingLeeway : m_configuration.restingLeeway, executor(), std::move(handler));
}

void OdometerEngine::startScrollSource(Duration at)
{
    // m_scrollStarted is set only after start() returns, so a throw leaves it false and
    // retrySources() can try again. With a retry interval of 30 s, a failure at uptime 100 s makes
    // the next try due at 130 s.
    try {
        m_scroll->start(m_mailbox);
        m_scrollStarted = true;
        m_scrollRetryAt.reset();
    } catch (...) {
        // Said on every failed try, not once per outage: each line tells
        // when the next try comes.
        const auto seconds = static_cast<long long>(m_configuration.retryInterval.wholeSeconds());
        qCCritical(log::platform(), "scroll: the global scroll monitor could not be installed; retrying in %lld s", seconds);
        m_scrollRetryAt = at + m_configuration.retryInterval;
    }
}

// A try is due once the uptime reaches the stored time. The grid time is cleared before the load,
// so each due time leads to one attempt; startScrollSource() clears or renews the scroll time
// itself.
void OdometerEngine::retrySources(Duration at)
{
    if (m_gridRetryAt && at >= *m_gridRetryAt) {
        m_gridRetryAt.reset();
        loadMissingGrids();
    }
    if (!m_scrollStarted && m_scrollRetryAt && at >= *m_scrollRetryAt)
        startScrollSource(at);
}

// --- publishing and widgets

bool OdometerEngine::isMovingAt(Duration at) const
{
    // The window is open at its end: with a window of 2 s and the last movement at 10 s, 11.9 s
    // still counts as moving and 12 s does not.
    return m_isSampling && m_lastMovementAt && at - *m_lastMovementAt < m_configuration.movingWindow;
}

// Heat is passed in because callers differ: makeSnapshot() gives the ledger's current grids, while
// the publishing functions give m_publishedHeat, which can be older.
void OdometerEngine::fillSnapshot(LiveSnapshot& into, Instant now, Duration at, const DisplayHeat& heat) const
{
    const KeyboardPermissionState keyboard = m_keyboardController.state();
    into.capturedAt = now;
    into.today = engine::withKeyPressRule(m_ledger.base + m_ledger.counted, keyboard);
    into.todayHours = m_ledger.hours;
    into.lifetime = engine::withKeyPressRule(m_lifetimeBase + m_lifetimeCounted, keyboard);
    into.week = m_week;
    // The week's last entry is overwritten with today's totals when it is today's, otherwise today
    // is appended. Seven stored days ending yesterday become eight, and the oldest is then
    // dropped.
    if (!into.week.empty() && into.week.back().day == m_ledger.day)
        into.week.back().totals = into.today;
    else
        into.week.push_back(DayTotal { m_ledger.day, into.today });
    if (into.week.size() > 7)
        into.week.erase(into.week.begin(), into.week.end() - 7);
    assignHeat(into.heat, heat);
    into.displays = m_map.displays();
    into.isMoving = isMovingAt(at);
    into.isPaused = m_gate.userPause.isActive(now);
    into.keyboard = keyboard;
    // The whole record is copied first and failingSince set after it, so the engine's own value
    // replaces the reported one.
    into.storeHealth = m_reportedHealth;
    into.storeHealth.failingSince = m_failingSince;
}

LiveSnapshot OdometerEngine::makeSnapshot()
{
    assertCurrent(__func__);
    LiveSnapshot snapshot;
    fillSnapshot(snapshot, m_time->now(), m_time->uptime(), m_ledger.grids);
    return snapshot;
}

// Publishes at once without asking the throttle for leave, but still tells it. Totals and heat
// both come from the current ledger.
void OdometerEngine::publishNow(Duration at, Instant now)
{
    m_throttle.forcePublish(at, isMovingAt(at));
    assignHeat(m_publishedHeat, m_ledger.grids);
    fillSnapshot(m_snapshot, now, at, m_publishedHeat);
    if (m_publish)
        m_publish(m_snapshot);
}

// Without `heat` the grids of the last heat publish are sent again beside fresh totals, which
// saves copying the ledger's grids each time.
void OdometerEngine::publishThrottled(Instant now, Duration at, bool heat)
{
    if (heat)
        assignHeat(m_publishedHeat, m_ledger.grids);
    fillSnapshot(m_snapshot, now, at, m_publishedHeat);
    if (m_publish)
        m_publish(m_snapshot);
}

void OdometerEngine::decideWidget(Reason reason, Duration at)
{
    const WidgetReloadPolicy::Decision decision
        = WidgetReloadPolicy::decide(reason, at, m_lastWidgetReload, m_lastWidgetWrite, m_appActive);
    if (decision.isEmpty())
        return;
    if (decision.reloadTimelines) {
        // One reload serves every earlier reason as well, so a pending one is dropped here.
        m_deferredWidgetReload.reset();
        m_lastWidgetReload = at;
    }
    if (decision.writeSnapshot) {
        m_lastWidgetWrite = at;
        m_widgetCountsChanged = false;
    }
    // Only one reason is kept and a newer one replaces it, since a single later reload covers
    // both.
    if (decision.writeSnapshot && !decision.reloadTimelines && isDeferrable(reason))
        m_deferredWidgetReload = reason;
    if (m_widgetReload)
        m_widgetReload(decision);
}

void OdometerEngine::retryDeferredWidgetReload(Duration at)
{
    if (!m_deferredWidgetReload)
        return;
    if (m_lastWidgetReload && at - *m_lastWidgetReload < engine::kDeferredReloadSpacing)
        return;
    const Reason reason = *m_deferredWidgetReload;
    // Cleared before the decision, not after: if the policy again grants only a write,
    // decideWidget() stores the reason anew, and clearing afterwards would lose it.
    m_deferredWidgetReload.reset();
    decideWidget(reason, at);
}

void OdometerEngine::updateAppActive(bool active)
{
    assertCurrent(__func__);
    const bool wasActive = m_appActive;
    m_appActive = active;
    // Only the change from active to inactive asks for a decision; repeating the same value or
    // becoming active does not.
    if (wasActive && !active)
        decideWidget(Reason::appDeactivated, m_time->uptime());
}

void OdometerEngine::updateWidget(Reason reason)
{
    assertCurrent(__func__);
    decideWidget(reason, m_time->uptime());
}

// --- keyboard

std::vector<KeyboardEffect> OdometerEngine::feedKeyboard(KeyboardEvent event, Duration at)
{
    return m_keyboardController.handle(event, at);
}

std::vector<KeyboardEffect> OdometerEngine::handleKeyboardEvent(KeyboardEvent event)
{
    assertCurrent(__func__);
    if (!m_keys)
        return {};
    const Duration at = m_time->uptime();
    const KeyboardPermissionState old = m_keyboardController.state();
    std::vector<KeyboardEffect> effects = feedKeyboard(event, at);
    const std::vector<KeyboardEffect> followUps = runKeyboardEffects(effects, at);
    keyboardStateChanged(old, at, m_time->now());
    // The event's own effects come first, then those raised while running them, so the caller also
    // learns of an effect that only a follow-up event produced.
    effects.insert(effects.end(), followUps.begin(), followUps.end());
    return effects;
}

// Runs effects depth first. callRequest feeds the answer back to the controller, and whatever that
// raises, such as startTap, is run before the next effect of the outer list. The result holds only
// the effects raised on the way, as the caller already has those it passed in.
std::vector<KeyboardEffect> OdometerEngine::runKeyboardEffects(const std::vector<KeyboardEffect>& effects, Duration at)
{
    std::vector<KeyboardEffect> followUps;
    const auto feedAndRun = [&](KeyboardEvent event) {
        const std::vector<KeyboardEffect> more = feedKeyboard(event, at);
        followUps.insert(followUps.end(), more.begin(), more.end());
        const std::vector<KeyboardEffect> deeper = runKeyboardEffects(more, at);
        followUps.insert(followUps.end(), deeper.begin(), deeper.end());
    };
    for (const KeyboardEffect effect : effects) {
        switch (effect) {
        case KeyboardEffect::callRequest: {
            const bool granted = m_permission ? m_permission->request() : false;
            feedAndRun(KeyboardEvent::requestReturned(granted));
            break;
        }
        case KeyboardEffect::startTap:
            if (!m_keys) {
                feedAndRun(KeyboardEvent::tapDisabledByUser());
                break;
            }
            if (m_tapStarted)
                break;
            try {
                m_keys->start(m_mailbox, makeDisabledCallback());
                m_tapStarted = true;
                m_keys->setEnabled(m_isSampling);
            } catch (...) {
                // A tap that cannot start is reported to the controller like one that was switched
                // off, so its state can follow the failure.
                feedAndRun(KeyboardEvent::tapDisabledByUser());
            }
            break;
        case KeyboardEffect::stopTap:
            if (m_tapStarted) {
                if (m_keys)
                    m_keys->stop();
                m_tapStarted = false;
            }
            break;
        // Nothing to do for the engine itself: these reach the caller through the list that
        // handleKeyboardEvent() returns.
        case KeyboardEffect::showConsent:
        case KeyboardEffect::showPausedState:
        case KeyboardEffect::openSystemSettings:
        case KeyboardEffect::askKeepOrDelete:
            break;
        }
    }
    return followUps;
}

// Called after the controller has handled its events, with the state from before them. A change of
// state is published, while the widget is considered only when the availability differs too.
void OdometerEngine::keyboardStateChanged(KeyboardPermissionState old, Duration at, Instant now)
{
    const KeyboardPermissionState state = m_keyboardController.state();
    if (state == old)
        return;
    if (m_isRunning)
        publishNow(at, now);
    if (state.availability() != old.availability())
        decideWidget(Reason::keyboardToggled, at);
}

bool OdometerEngine::startKeyTap()
{
    if (!m_keys)
        return false;
    if (m_tapStarted)
        return true;
    try {
        m_keys->start(m_mailbox, makeDisabledCallback());
    } catch (...) {
        return false;
    }
    m_tapStarted = true;
    m_keys->setEnabled(m_isSampling);
    return true;
}

KeyPressSource::DisabledCallback OdometerEngine::makeDisabledCallback()
{
    return [liveness = m_liveness](TapDisableReason reason) {
        // On the key source's thread: only hop, never touch engine state.
        const std::lock_guard guard(liveness->lock);
        if (!liveness->engine)
            return;
        const bool timedOut = reason == TapDisableReason::timeout;
        // The call has to be queued. The lock is held here and get() takes it again, so running
        // the lambda directly would deadlock on a non-recursive mutex. The engine is looked up
        // afresh inside, because it may be gone by the time the call runs.
        QMetaObject::invokeMethod(
            liveness->engine->executor(),
            [liveness, timedOut]() {
                if (OdometerEngine* engine = liveness->get())
                    engine->handleTapDisabled(timedOut);
            },
            Qt::QueuedConnection);
    };
}

void OdometerEngine::handleTapDisabled(bool timedOut)
{
    if (!m_keys)
        return;
    const Duration at = m_time->uptime();
    const KeyboardPermissionState old = m_keyboardController.state();
    const std::vector<KeyboardEffect> effects
        = feedKeyboard(timedOut ? KeyboardEvent::tapTimedOutTwice() : KeyboardEvent::tapDisabledByUser(), at);
    runKeyboardEffects(effects, at);
    keyboardStateChanged(old, at, m_time->now());
}

// --- displays

QCoro::Task<void> OdometerEngine::reloadCalibration()
{
    // Stays empty when the read fails, which differs from a read that finds no records: that one
    // clears the calibrations below.
    std::optional<std::vector<DisplayRecord>> records;
    try {
        QCoro::Task<std::vector<DisplayRecord>> read = m_store.reading->displays(engine::earliestDay());
        records = co_await std::move(read);
    } catch (...) {
        // The previous calibrations stay.
    }
    co_await enter();
    if (!records)
        co_return;
    // Rebuilt from nothing, so a display whose manual diagonal was removed has no entry left and
    // refreshDisplays() keeps its enumerated scale.
    m_calibration.clear();
    for (const DisplayRecord& record : *records) {
        if (record.manualDiagonalMM)
            m_calibration[record.key] = *record.manualDiagonalMM;
    }
}

void OdometerEngine::refreshDisplays(Duration at)
{
    const DisplayMap enumerated = m_displays->displayMap();
    std::vector<OdometerDisplay> displays = enumerated.displays();
    for (OdometerDisplay& display : displays) {
        const auto manual = m_calibration.find(display.key);
        if (manual != m_calibration.end())
            display.scale
                = Odometry::scale(display.bounds.size(), display.reportedSizeMM, display.pixelSize, manual->second);
    }
    // The map is replaced before the steps below, which read it. The pointer position is forgotten
    // because the same coordinates can belong to another display or scale in the new layout, and a
    // distance across the change would mean nothing.
    m_map = DisplayMap(displays);
    m_lastDisplayRefresh = at;
    m_tracker.forgetPosition();
    queueSightings(std::nullopt);
    loadMissingGrids();
}

// Queues a sighting only when it differs from the last one queued for that display, so repeated
// refreshes add nothing. A changed sighting takes the place of one still pending: two changes to
// one display before a write leave one entry, the later.
void OdometerEngine::queueSightings(std::optional<DayKey> day)
{
    const DayKey& sightingDay = day ? *day : m_ledger.day;
    for (const OdometerDisplay& display : m_map.displays()) {
        DisplaySighting sighting = display.sighting(sightingDay);
        const auto last = m_lastQueuedSighting.find(sighting.key);
        if (last != m_lastQueuedSighting.end() && last->second == sighting)
            continue;
        m_lastQueuedSighting[sighting.key] = sighting;
        bool replaced = false;
        for (DisplaySighting& pending : m_pendingSightings) {
            if (pending.key == sighting.key) {
                pending = sighting;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            m_pendingSightings.push_back(std::move(sighting));
    }
}

void OdometerEngine::loadMissingGrids()
{
    if (!m_isRunning)
        return;
    std::set<DisplayKey> missing;
    for (const OdometerDisplay& display : m_map.displays()) {
        if (!m_ledger.loaded.contains(display.key) && !m_ledger.loading.contains(display.key))
            missing.insert(display.key);
    }
    if (missing.empty())
        return;
    // Marked as loading before the request goes out, so another display change during the load
    // does not ask for the same grids twice.
    m_ledger.loading.insert(missing.begin(), missing.end());
    seedLater(m_seedGeneration, m_ledger.day, std::move(missing), false);
}

// --- counting

void OdometerEngine::count(const Totals& totals, const DayKey* day)
{
    // Without a day, or with the ledger's own, the totals go to today. A session begun at 23:58
    // and finished after midnight belongs to yesterday's entry in m_week instead; a day with no
    // entry there adds to the lifetime alone.
    if (!day || *day == m_ledger.day) {
        m_ledger.counted += totals;
    } else {
        for (DayTotal& entry : m_week) {
            if (entry.day == *day) {
                entry.totals += totals;
                break;
            }
        }
    }
    m_lifetimeCounted += totals;
}

// Feeds the same row to the accumulator, for the store, and to the ledger's hours, for display.
// The session count is not passed to the accumulator here: finished sessions reach it through
// recordFinishedSession().
void OdometerEngine::addBucket(const HourBucket& bucket)
{
    if (std::isfinite(bucket.distanceM) && bucket.distanceM > 0)
        m_accumulator.addDistance(bucket.distanceM, bucket.hour, bucket.display);
    if (!bucket.clicks.isZero())
        m_accumulator.addClicks(bucket.clicks, bucket.hour, bucket.display);
    if (std::isfinite(bucket.scrollM) && bucket.scrollM > 0)
        m_accumulator.addScroll(bucket.scrollM, bucket.hour, bucket.display);
    m_ledger.hours.add(bucket);
}

void OdometerEngine::recordFinishedSession(const ScrollSessionTracker::Finished& finished)
{
    m_accumulator.addSession(finished.session, finished.display);
    const LocalHour& hour = finished.session.startHour();
    const double metres = finished.session.metres();
    if (hour.day == m_ledger.day) {
        // Distance, clicks and scroll are 0 so that this row raises only the session count. The
        // session's metres serve solely as a candidate for the longest session.
        m_ledger.hours.add(HourBucket { hour, finished.display, InputDevice::any, 0, ClickTotals {}, 0, 1 });
        if (std::isfinite(metres) && metres > 0)
            m_ledger.hours.recordScrollSession(metres);
    }
    // Passes the day the session started, not the current one, so that count() can credit an
    // earlier day.
    count(Totals(0, ClickTotals {}, 0, 1), &hour.day);
}

} // namespace stridelog
