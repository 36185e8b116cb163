// What each reader of a live snapshot costs the main thread, reader by
// reader, with no window open: the engine publishes at most four times a
// second under input, and each snapshot goes to the live state (with the
// tray's text), the challenge and badge trackers, the day bookkeeping, the
// keyboard watch and the widget trigger feed (whose comparison runs on its
// own thread and is measured here as well). The stream is the input script's
// (bench/OdometerPlatform/xtest-drive): 0.25 s apart, the pointer moving,
// a click about every other snapshot, a wheel step and a key press or two
// in each, a heat cell counted. Besides the time, each benchmark counts the
// allocations (malloc, calloc, realloc) made per snapshot on every thread,
// the functions posted to the main thread's loop per snapshot (each one a
// write to wake the loop, a poll and a read in the program) and the tray's
// timers left waiting after each snapshot (each one a wake-up of its own in
// the program unless it ends with another).
#include "Stridelog/Challenges/ChallengeWiring.h"
#include "Stridelog/StatusItem/StatusItemController.h"
#include "Stridelog/StatusItem/StatusItemHost.h"
#include "Stridelog/Widgets/WidgetTriggerFeed.h"

#include "ActivityModel/Calendar/LocalHour.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogFeatures/Badges/BadgeTracker.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/FakeShellClock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

// Every allocation of the process passes here while the benchmark runs: the
// program's and Qt's alike. Counting is off unless a benchmark turns it on.
namespace snapshot_readers_bench {
std::atomic<bool> counting { false };
std::atomic<long long> allocations { 0 };
} // namespace snapshot_readers_bench

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);

void* malloc(size_t size)
{
    if (snapshot_readers_bench::counting.load(std::memory_order_relaxed))
        snapshot_readers_bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    if (snapshot_readers_bench::counting.load(std::memory_order_relaxed))
        snapshot_readers_bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size)
{
    if (snapshot_readers_bench::counting.load(std::memory_order_relaxed))
        snapshot_readers_bench::allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
}

using namespace stridelog;

namespace snapshot_readers_bench {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "StridelogBench";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

class TrayHost final : public StatusItemHost {
public:
    TrayHost(LiveState& live, std::shared_ptr<TimeSource> time)
        : liveState(live)
        , clock(std::move(time))
    {
    }
    LiveState& live() override { return liveState; }
    SettingsStore& settings() override { return store; }
    Localizer localizer() const override { return Localizer::defaults(); }
    const KeyboardUIProvider* keyboardUI() const override { return nullptr; }
    std::shared_ptr<const TimeSource> time() const override { return clock; }
    void applyPause(const PausePlan&) override { }
    void route(const Route&) override { }
    bool welcomeOpen() const override { return false; }
    bool mainWindowShown() const override { return false; }
    bool showsLoginHint() const override { return false; }
    void setPopoverActive(bool) override { }
    void showInTaskBar() override { }

    LiveState& liveState;
    InMemorySettingsStore store;
    std::shared_ptr<TimeSource> clock;
};

// The readers as the composition root holds them, over a store with a year
// and more of days (every badge and the month's challenge have history), or
// over a store that starts empty today, as the input script's program does
// (every badge open, today's figures from zero).
struct Readers {
    Calendar calendar = Calendar(TimeZone::utc());
    UIFixtures fixtures = UIFixtures::standard();
    std::shared_ptr<FakeTime> time;
    std::shared_ptr<test::FakeShellClock> shellClock = std::make_shared<test::FakeShellClock>();
    std::shared_ptr<InMemoryStore> store;
    std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
    std::unique_ptr<LiveState> live;
    std::unique_ptr<BadgeTracker> badges;
    std::shared_ptr<ChallengesScreenState> state;
    std::unique_ptr<ChallengeWiring> wiring;
    std::shared_ptr<TrayHost> trayHost;
    std::unique_ptr<StatusItemController> tray;
    std::unique_ptr<WidgetTriggerFeed> feed;
    std::mutex compareLock;
    std::condition_variable compareDone;
    long long compared = 0;
    LiveSnapshot snapshot;
    std::optional<DayKey> lastDay;
    int64_t step = 0;

    explicit Readers(bool freshStore = false)
    {
        application();
        // 10 December 2026, 13:20 UTC: the stream (at most 4,000 snapshots,
        // 1,000 s) stays in one day of one month.
        time = std::make_shared<FakeTime>(Instant::fromUnix(1'797'000'000.0), Duration::seconds(int64_t { 1000 }));
        const DayKey today(time->now(), calendar);
        const std::optional<DayKey> yearAgo = today.adding(freshStore ? 0 : -400, calendar);
        store = std::make_shared<InMemoryStore>(*yearAgo, calendar);
        StoreDelta delta;
        for (int64_t d = 0; d < (freshStore ? 0 : 400); ++d) {
            const std::optional<DayKey> day = yearAgo->adding(d, calendar);
            HourBucket row;
            row.hour = LocalHour::containing(*day->startDate(calendar) + 9 * 3600, calendar);
            row.display = DisplayKey(QStringLiteral("uuid:A"));
            row.distanceM = 900 + double(d % 7) * 80;
            row.clicks = { 700 + d % 11, 40, 0 };
            delta.buckets.push_back(row);
        }
        if (!delta.buckets.empty())
            store->applyNow(delta, ApplyReason::periodic);
        test::await(store->markChallengesSince(*yearAgo));
        settings->set(true, SettingKeys::keyboardCountingEnabled);

        live = std::make_unique<LiveState>(time, Units::metric, Locale(QStringLiteral("en_US")), calendar,
            MenuBarChoice::distance, false, PausePlan::notPaused());
        badges = std::make_unique<BadgeTracker>(BadgeTracker::Store::of(store), settings, time, calendar, true);
        state = std::make_shared<ChallengesScreenState>(Locale(QStringLiteral("en_US")), calendar, Localizer::defaults());
        ChallengeWiring::Host host;
        host.live = live.get();
        host.settings = settings;
        host.time = time;
        host.store = store;
        host.localizer = [] { return Localizer::defaults(); };
        host.route = [](const Route&) { };
        host.updateWidget = [](WidgetReloadPolicy::Reason) { };
        host.windowUp = [] { return false; };
        host.anySurfaceUp = [] { return false; };
        wiring = std::make_unique<ChallengeWiring>(std::move(host),
            std::make_unique<ChallengeTracker>(ChallengeTracker::Store::of(store), settings, time, calendar, true),
            badges.get(), state, nullptr);
        wiring->start();
        wiring->reloadChallenges(ReloadReason::launch);
        test::await(wiring->tracker().settle());
        test::await(badges->settle());

        trayHost = std::make_shared<TrayHost>(*live, time);
        StatusItemController::Parts parts;
        parts.clock = shellClock;
        parts.bus = QDBusConnection(QStringLiteral("no-bus")); // no panel: the tray's own work only
        parts.fallbackTray = false;
        tray = std::make_unique<StatusItemController>(trayHost, std::move(parts));

        feed = std::make_unique<WidgetTriggerFeed>(WidgetTriggerFeed::Targets {
            [] { return std::shared_ptr<const WidgetSnapshot>(); }, nullptr,
            [this](const LiveSnapshot&, std::optional<WidgetTriggerMonitor::Trigger>) {
                std::lock_guard lock(compareLock);
                ++compared;
                compareDone.notify_all();
            } });

        snapshot = PopoverFixtures::liveSnapshot(fixtures);
        snapshot.keyboard = KeyboardPermissionState::on(false);
        snapshot.today.keyPresses = 1200;
        snapshot.capturedAt = time->now();
        if (freshStore) {
            snapshot.today = Totals::zero();
            snapshot.today.keyPresses = 0;
            snapshot.lifetime = Totals::zero();
            for (auto& [display, layers] : snapshot.heat)
                for (auto& [layer, grid] : layers)
                    grid = HeatGrid();
        }
        QCoreApplication::processEvents();
    }

    // The next snapshot of the stream.
    const LiveSnapshot& next()
    {
        ++step;
        time->setNow(time->now() + 0.25);
        time->setUptime(time->uptime() + Duration::milliseconds(int64_t { 250 }));
        shellClock->advance(0.25);
        snapshot.capturedAt = time->now();
        snapshot.today.distanceM += 0.31;
        snapshot.lifetime.distanceM += 0.31;
        snapshot.today.clicks.left += step % 2;
        snapshot.lifetime.clicks.left += step % 2;
        snapshot.today.scrollM += 0.004;
        *snapshot.today.keyPresses += 2 + step % 2;
        for (auto& [display, layers] : snapshot.heat)
            for (auto& [layer, grid] : layers)
                grid.add(int(step % HeatGrid::cellCount), 1);
        snapshot.isMoving = true;
        return snapshot;
    }

    void waitCompared(long long count)
    {
        std::unique_lock lock(compareLock);
        compareDone.wait(lock, [&] { return compared >= count; });
    }
};

enum class Reader {
    liveAndPanel,
    liveAndPanelFromZero,
    challengeTracker,
    badgeTracker,
    badgeTrackerFreshStore,
    day,
    keyboardWatch,
    widgetFeed,
    all
};

// Functions posted to objects of the main thread (application event filters
// see only those).
class PostedFunctions final : public QObject {
public:
    long long count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (counting.load(std::memory_order_relaxed) && event->type() == QEvent::MetaCall)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

void perSnapshot(benchmark::State& run, Reader reader)
{
    // On a fresh store most badges move by a publish step every few
    // snapshots (a hundred-click badge by one per cent a click), where a year
    // of history leaves them earned or still.
    Readers readers(reader == Reader::badgeTrackerFreshStore);
    PostedFunctions posted;
    QCoreApplication::instance()->installEventFilter(&posted);
    // The script's own day starts at zero metres: its tray text (metres and
    // tenths) changes with every snapshot, where a day of kilometres changes
    // it every few dozen.
    if (reader == Reader::liveAndPanelFromZero)
        readers.snapshot.today.distanceM = 0;
    long long sent = 0;
    long long trayWaits = 0;
    allocations = 0;
    counting = true;
    for (auto _ : run) {
        const LiveSnapshot& snapshot = readers.next();
        switch (reader) {
        case Reader::liveAndPanel:
        case Reader::liveAndPanelFromZero:
            readers.live->receive(snapshot);
            QCoreApplication::processEvents(); // whatever the tray left to the loop
            break;
        case Reader::challengeTracker:
            readers.wiring->tracker().receive(snapshot);
            break;
        case Reader::badgeTracker:
        case Reader::badgeTrackerFreshStore:
            readers.badges->receive(snapshot);
            break;
        case Reader::day: {
            const DayKey day(snapshot.capturedAt, readers.calendar);
            benchmark::DoNotOptimize(readers.lastDay == day);
            readers.lastDay = day;
            break;
        }
        case Reader::keyboardWatch:
            // The watch compares the state and does nothing more while it
            // stays: no monitor of its own is needed to show that.
            benchmark::DoNotOptimize(snapshot.keyboard == readers.snapshot.keyboard);
            break;
        case Reader::widgetFeed:
            readers.feed->send(snapshot);
            readers.waitCompared(++sent);
            break;
        case Reader::all:
            readers.live->receive(snapshot);
            readers.wiring->receive(snapshot);
            readers.lastDay = DayKey(snapshot.capturedAt, readers.calendar);
            readers.feed->send(snapshot);
            QCoreApplication::processEvents();
            readers.waitCompared(++sent);
            break;
        }
        trayWaits += readers.shellClock->pending();
    }
    counting = false;
    QCoreApplication::instance()->removeEventFilter(&posted);
    run.counters["allocations"]
        = benchmark::Counter(double(allocations.load()), benchmark::Counter::kAvgIterations);
    run.counters["mainThreadPosts"] = benchmark::Counter(double(posted.count), benchmark::Counter::kAvgIterations);
    run.counters["trayWaits"] = benchmark::Counter(double(trayWaits), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(perSnapshot, liveStateAndPanelText, Reader::liveAndPanel)
    ->Unit(benchmark::kMicrosecond)->Iterations(4000)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(perSnapshot, liveStateAndPanelTextFromZero, Reader::liveAndPanelFromZero)
    ->Unit(benchmark::kMicrosecond)->Iterations(4000)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(perSnapshot, challengeTracker, Reader::challengeTracker)
    ->Unit(benchmark::kMicrosecond)->Iterations(4000)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(perSnapshot, badgeTracker, Reader::badgeTracker)
    ->Unit(benchmark::kMicrosecond)->Iterations(4000)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(perSnapshot, badgeTrackerFreshStore, Reader::badgeTrackerFreshStore)
    ->Unit(benchmark::kMicrosecond)->Iterations(4000)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(perSnapshot, dayBookkeeping, Reader::day)
    ->Unit(benchmark::kMicrosecond)->Iterations(4000)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(perSnapshot, keyboardWatch, Reader::keyboardWatch)
    ->Unit(benchmark::kMicrosecond)->Iterations(4000)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(perSnapshot, widgetTriggerFeed, Reader::widgetFeed)
    ->Unit(benchmark::kMicrosecond)->Iterations(4000)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(perSnapshot, allReaders, Reader::all)
    ->Unit(benchmark::kMicrosecond)->Iterations(4000)->MeasureProcessCPUTime();

} // namespace snapshot_readers_bench
