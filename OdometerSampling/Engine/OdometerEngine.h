#pragma once
// The counting heart of the application: one long-lived engine that samples
// the pointer, the click counters, scroll and key presses on its timer, turns
// them into metres per display, hour rows and heat grids, writes them to the
// store in batches, publishes live snapshots and decides widget updates.
//
// Threads: the engine is an actor on its own thread
// "com.orvoworks.stridelog.engine". Every operation, the tick timer and the
// key source's disable callback run there one at a time; async operations
// interleave only at their co_awaits (store reads, write waits, settling).
// Callers elsewhere reach the async operations with async::call(); only
// setPause() and handleActivity() may be called from any thread without
// waiting (they queue in call order), and flushForQuit() blocks its caller
// (never the engine's thread) for a bounded time.
//
// Exactly-once counting: every count is in exactly one of the store, `unsent`
// (taken for saving, not yet stored), the one write in flight, or the
// accumulator (counted, not yet taken). A failed write merges its delta back
// into `unsent`; a seed joins the store's figures with the other places.
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Displays/PointerOdometry.h"
#include "ActivityModel/Totals/StoreDelta.h"
#include "OdometerSampling/Policies/ActivityGate.h"
#include "OdometerSampling/Engine/ClickDeltaTracker.h"
#include "OdometerSampling/Engine/DayLedger.h"
#include "OdometerSampling/Engine/EngineConfiguration.h"
#include "OdometerSampling/Engine/EngineSources.h"
#include "OdometerSampling/Engine/HourAccumulator.h"
#include "OdometerSampling/Engine/InputMailbox.h"
#include "OdometerSampling/Policies/KeyboardController.h"
#include "OdometerSampling/Engine/ScrollSession.h"
#include "OdometerSampling/Policies/SnapshotThrottle.h"
#include "OdometerSampling/Policies/WidgetReloadPolicy.h"
#include "OdometerStore/StoreReading.h"
#include "OdometerStore/StoreWriting.h"
#include "Platform/Async.h"
#include "Platform/Calendar.h"

#include <qcoro/qcorotask.h>

#include <condition_variable>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace stridelog {

class TimeSource;

// The activity store as the engine holds it: one object that both reads and
// writes.
struct EngineStore {
    std::shared_ptr<StoreReading> reading;
    std::shared_ptr<StoreWriting> writing;

    EngineStore() = default;
    template <class Store>
    EngineStore(std::shared_ptr<Store> store) // NOLINT: one value that is both
        : reading(store)
        , writing(std::move(store))
    {
    }
};

class OdometerEngine final : public async::Actor {
public:
    enum class TickMode { off, resting, moving, pauseWatch };
    // What a reseed does with counts not yet stored.
    enum class UnsavedCounts { keep, discardAll, discardKeyPresses };

    // Called on the engine's thread for every snapshot; must return quickly
    // (copy what it needs and hop elsewhere). The snapshot is the engine's
    // own buffer, valid only during the call.
    using PublishHandler = std::function<void(const LiveSnapshot&)>;
    // Called on the engine's thread for every widget decision that asks for
    // a write or a reload.
    using WidgetHandler = std::function<void(WidgetReloadPolicy::Decision)>;

    // Reload reasons whose refused timeline reload is remembered and retried.
    static bool isDeferrable(WidgetReloadPolicy::Reason reason);

    OdometerEngine(EngineConfiguration configuration, std::shared_ptr<const TimeSource> time, Calendar calendar,
        std::shared_ptr<PointerLocationSource> pointer, std::shared_ptr<ClickCountSource> clicks,
        std::shared_ptr<ScrollEventSource> scroll, std::shared_ptr<KeyPressSource> keys,
        std::shared_ptr<InputMonitoringPermission> permission, std::shared_ptr<DisplayEnumerator> displays,
        std::shared_ptr<TickScheduler> scheduler, EngineStore store, PublishHandler publish,
        WidgetHandler widgetReload);
    ~OdometerEngine() override;

    // --- Isolated operations (run on the engine's thread; call them through
    //     async::call from elsewhere).

    // Starts once; later calls, and calls during a start, return at once.
    QCoro::Task<void> start(bool keyboardCounting);
    // From any thread but the engine's: blocks until no start is under way
    // or `timeout` passes; true when none is. A quit during the launch waits
    // here before it stops the engine: a start stopped while it waits for
    // the store would find the store's answer posted to a thread that has
    // ended, and stay suspended (with all it holds) for good.
    bool waitForStart(Duration timeout) const;
    // Re-reads manual display sizes and, while running, the display map.
    QCoro::Task<void> refresh();
    // Ends sampling, stops every source and writes what is unsaved (flush).
    // (Named apart from Actor::stop(), which ends the thread.)
    QCoro::Task<void> stopEngine();
    void setReportedHealth(StoreHealth health);
    void updateAppActive(bool active);
    void updateWidget(WidgetReloadPolicy::Reason reason);
    LiveSnapshot makeSnapshot();
    std::vector<KeyboardEffect> handleKeyboardEvent(KeyboardEvent event);
    // After the application changed stored data: a new full seed, awaited.
    QCoro::Task<void> reseed(UnsavedCounts unsaved);
    // Until no write is in flight and no seed read runs.
    QCoro::Task<void> settle();
    // Until no write is in flight.
    QCoro::Task<void> awaitPendingWrites();
    // Changes stored data under the engine's counts (an erase, a deletion):
    // waits for the write in flight, starts no other write until `change`
    // has run, then reseeds with `unsaved` before any write can begin, so no
    // count taken before the change reaches the store after it. When
    // `change` throws, nothing is discarded or reseeded, held writes go on
    // and the error propagates.
    QCoro::Task<void> changeStoredData(std::function<QCoro::Task<void>()> change, UnsavedCounts unsaved);
    // Re-checks the local hour and day, with a new calendar when given.
    void recheckDay(std::optional<Calendar> calendar = std::nullopt);
    // One timer fire; the tick timer calls it. Public so tests and
    // benchmarks can drive the engine's thread directly.
    void handleTimer();

    // --- Any thread.

    void setPause(PauseState pause);
    void handleActivity(ActivitySignal signal);
    // At quit: samples the sources once more (the input made since the last
    // tick), hands every unsaved count to the store with reason quit and
    // waits at most `timeout`. True when there was nothing to write or the
    // write succeeded in time. Never call it on the engine's thread. When
    // `handedOver` is given it receives the totals of what was handed to
    // the store (what is lost when the answer is false).
    bool flushForQuit(Duration timeout, Totals* handedOver = nullptr);
    // Whether the last flushForQuit's write has been stored by now: one it
    // gave up on may still land before the process ends (a store that
    // answered late). From the thread that called flushForQuit.
    bool quitWriteLanded() const;

    // --- Engine-thread observers for tests and the composition root.
    TickMode tickMode() const { return m_tickMode; }
    bool isEngineRunning() const { return m_isRunning; }
    bool isSampling() const { return m_isSampling; }
    const ActivityGate& gate() const { return m_gate; }
    const DayLedger& ledger() const { return m_ledger; }
    const LocalHour& currentHour() const { return m_currentHour; }
    const std::vector<DayTotal>& week() const { return m_week; }
    Totals lifetime() const { return m_lifetimeBase + m_lifetimeCounted; }
    const DisplayMap& displayMap() const { return m_map; }
    const StoreDelta& unsent() const { return m_unsent; }
    const HourAccumulator& accumulator() const { return m_accumulator; }
    const std::vector<DisplaySighting>& pendingSightings() const { return m_pendingSightings; }
    std::optional<ApplyReason> requestedReason() const { return m_requestedReason; }
    std::optional<ApplyReason> deferredWriteReason() const { return m_deferredWriteReason; }
    bool isWriteInFlight() const { return m_writeInFlight; }
    int seedsInFlight() const { return m_seedsInFlight; }
    int seedGeneration() const { return m_seedGeneration; }
    std::optional<Instant> failingSince() const { return m_failingSince; }
    KeyboardPermissionState keyboardState() const { return m_keyboardController.state(); }
    bool isTapStarted() const { return m_tapStarted; }
    bool isScrollStarted() const { return m_scrollStarted; }
    std::optional<WidgetReloadPolicy::Reason> deferredWidgetReload() const { return m_deferredWidgetReload; }
    const std::shared_ptr<InputMailbox>& mailbox() const { return m_mailbox; }

private:
    struct Liveness;
    // Suspends until the next resumeDrainWaiters().
    class DrainWait {
    public:
        explicit DrainWait(OdometerEngine* engine)
            : m_engine(engine)
        {
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) const { m_engine->m_drainWaiters.push_back(handle); }
        void await_resume() const noexcept {}

    private:
        OdometerEngine* m_engine;
    };
    // Continues the coroutine as a new work item on the engine's thread, so a
    // task started from inside an operation runs after it, as its own step.
    class Yield {
    public:
        explicit Yield(OdometerEngine* engine)
            : m_engine(engine)
        {
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) const { m_engine->resumeLater(handle); }
        void await_resume() const noexcept {}

    private:
        OdometerEngine* m_engine;
    };
    void resumeLater(std::coroutine_handle<> handle);
    // One store read of a seed: its value, or the failure's description, and
    // the serial of the last write that had committed when it was issued.
    template <class T>
    struct SeedReadResult {
        std::optional<T> value;
        QString error;
        int64_t serial = 0;
        bool failed() const { return !value.has_value(); }
    };
    struct CommittedWrite {
        int64_t serial = 0;
        StoreDelta delta;
    };

    // Lifecycle and gate.
    void applyGate(const ActivityGate& gate);
    void beginSampling(Duration at, Instant now, std::optional<WidgetReloadPolicy::Reason> reason);
    void endSampling(Duration at, Instant now);
    TickMode closedTickMode(Instant now) const;
    void setTickMode(TickMode mode);
    void retrySources(Duration at);
    void startScrollSource(Duration at);
    void post(std::function<void()> work);

    // Publishing and widgets.
    bool isMovingAt(Duration at) const;
    void fillSnapshot(LiveSnapshot& into, Instant now, Duration at, const DisplayHeat& heat) const;
    void publishNow(Duration at, Instant now);
    void publishThrottled(Instant now, Duration at, bool heat);
    void decideWidget(WidgetReloadPolicy::Reason reason, Duration at);
    void retryDeferredWidgetReload(Duration at);

    // Keyboard.
    bool startKeyTap();
    std::vector<KeyboardEffect> runKeyboardEffects(const std::vector<KeyboardEffect>& effects, Duration at);
    std::vector<KeyboardEffect> feedKeyboard(KeyboardEvent event, Duration at);
    void keyboardStateChanged(KeyboardPermissionState old, Duration at, Instant now);
    void handleTapDisabled(bool timedOut);
    KeyPressSource::DisabledCallback makeDisabledCallback();

    // Displays.
    QCoro::Task<void> reloadCalibration();
    void refreshDisplays(Duration at);
    void queueSightings(std::optional<DayKey> day);
    void loadMissingGrids();

    // Counting.
    void count(const Totals& totals, const DayKey* day = nullptr);
    void addBucket(const HourBucket& bucket);
    void recordFinishedSession(const ScrollSessionTracker::Finished& finished);

    // Tick. The last one, at quit, only counts: it neither publishes nor
    // saves, nor asks the pointer ahead.
    enum class TickPurpose { sampling, lastBeforeQuit };
    void tick(Duration at, Instant now, TickPurpose purpose = TickPurpose::sampling);
    // At quit, on the engine's thread: one more tick while sampling runs, so
    // the input made since the last one (the click that chose Quit among it)
    // is counted before the counts are handed to the store.
    void sampleBeforeQuit();

    // Saving.
    bool isSeedHoldingWrites(Duration at) const;
    void requestWrite(ApplyReason reason, Duration at);
    void saveIfDue(Duration at);
    bool hasUnsavedWork() const;
    StoreDelta drainUnsaved();
    void startWriteIfIdle();
    QCoro::Task<void> runWrite(StoreDelta delta, ApplyReason reason);
    void resumeDrainWaiters();
    StoreDelta takeAllUnsaved();
    bool isWriteWaitingForReads() const;

    // Seeding.
    QCoro::Task<void> seed(DayKey day, std::set<DisplayKey> displays, bool full);
    QCoro::Task<void> seedLater(int generation, DayKey day, std::set<DisplayKey> displays, bool full);
    QCoro::Task<void> awaitReadTurn();
    template <class T, class Make>
    QCoro::Task<SeedReadResult<T>> seedRead(Make make);
    void endSeedRead();
    Totals committedTotals(int64_t after, const DayKey* day) const;
    void finishSeed(int generation);

    // Hour, day and reseed.
    void advanceHour(Instant now, Duration at);
    void rollDay(const DayKey& day, Duration at, Instant now);
    std::vector<DayTotal> weekDays(const DayKey& ending, const std::map<DayKey, Totals>& totals) const;
    void beginGeneration();
    // The store's file came back after the store had counted in memory: the
    // grids held here hold only what was counted against the memory.
    void adoptReturnedFile(const std::map<DayKey, DisplayHeat>& fileGrids);
    void startFullSeedTask();
    DayLedger freshLedger(const DayKey& day) const;
    ScrollSessionTracker freshSessions() const;
    static KeyboardController makeController(KeyboardPermissionState state, const EngineConfiguration& config);

    // Execution.
    std::shared_ptr<InputMailbox> m_mailbox;
    const EngineConfiguration m_configuration;
    std::shared_ptr<Liveness> m_liveness;

    // Collaborators.
    std::shared_ptr<const TimeSource> m_time;
    std::shared_ptr<PointerLocationSource> m_pointer;
    std::shared_ptr<ClickCountSource> m_clicks;
    std::shared_ptr<ScrollEventSource> m_scroll;
    std::shared_ptr<KeyPressSource> m_keys;
    std::shared_ptr<InputMonitoringPermission> m_permission;
    std::shared_ptr<DisplayEnumerator> m_displays;
    std::shared_ptr<TickScheduler> m_scheduler;
    EngineStore m_store;
    PublishHandler m_publish;
    WidgetHandler m_widgetReload;

    Calendar m_calendar;

    // Lifecycle.
    bool m_isRunning = false;
    bool m_isStarting = false;
    // m_isStarting for other threads (waitForStart).
    struct StartWatch {
        std::mutex lock;
        std::condition_variable changed;
        bool starting = false;
        void set(bool value);
    };
    std::shared_ptr<StartWatch> m_startWatch = std::make_shared<StartWatch>();
    // Set by flushForQuit when it handed a write over.
    std::function<bool()> m_quitWriteLanded;
    ActivityGate m_gate;
    bool m_isSampling = false;
    TickMode m_tickMode = TickMode::off;

    // Hour and day.
    LocalHour m_currentHour;
    Instant m_nextBoundary;
    DayLedger m_ledger;

    // Seeding.
    int m_seedGeneration = 0;
    int m_seedsInFlight = 0;
    int m_currentSeeds = 0;
    std::optional<Duration> m_seedStartedAt;
    std::optional<ApplyReason> m_deferredWriteReason;
    std::optional<Duration> m_gridRetryAt;
    // Writes that committed while a seed ran, so a seed whose read came
    // before one of them can still count it (kept only while seeds run).
    int64_t m_commitSerial = 0;
    std::vector<CommittedWrite> m_commitLog;
    int m_seedReadsInFlight = 0;

    // Displays.
    DisplayMap m_map;
    std::map<DisplayKey, double> m_calibration;
    std::optional<Duration> m_lastDisplayRefresh;

    // Input tracking.
    PointerTracker m_tracker;
    ClickDeltaTracker m_clickTracker;
    ScrollSessionTracker m_sessions;
    KeyboardController m_keyboardController;
    bool m_tapStarted = false;
    bool m_scrollStarted = false;
    std::optional<Duration> m_scrollRetryAt;

    // Accumulation and sightings.
    HourAccumulator m_accumulator;
    std::vector<DisplaySighting> m_pendingSightings;
    std::map<DisplayKey, DisplaySighting> m_lastQueuedSighting;

    // Saving.
    StoreDelta m_unsent;
    std::optional<ApplyReason> m_requestedReason;
    bool m_writeInFlight = false;
    int m_writeHolds = 0; // changeStoredData() calls holding writes back
    std::vector<std::coroutine_handle<>> m_drainWaiters;
    Duration m_lastSaveAttempt;
    std::optional<Instant> m_failingSince;
    StoreHealth m_reportedHealth = StoreHealth::healthy();

    // Totals.
    Totals m_lifetimeBase;
    Totals m_lifetimeCounted;
    std::vector<DayTotal> m_week;

    // Input times.
    std::optional<Duration> m_lastInputAt;
    std::optional<Duration> m_lastMovementAt;

    // Publishing.
    SnapshotThrottle m_throttle;
    DisplayHeat m_publishedHeat;
    LiveSnapshot m_snapshot; // reused, so a steady tick does not allocate

    // Widget.
    bool m_appActive = false;
    std::optional<Duration> m_lastWidgetReload;
    std::optional<Duration> m_lastWidgetWrite;
    bool m_widgetCountsChanged = false;
    std::optional<WidgetReloadPolicy::Reason> m_deferredWidgetReload;

    // Tick scratch, kept so a steady tick reuses its memory.
    InputMailbox::Pending m_drained;
};

} // namespace stridelog
