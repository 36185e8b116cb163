// What one live publish costs the main thread while the popover is up: the
// live state takes the snapshot, both trackers evaluate it, and the
// challenges screen state's refresh rebuilds the page, popover, badges and
// share models from a year of stored challenge results and every badge
// (sixty-five) of the catalogue. The engine publishes at most four times a
// second, so one publish has 250 ms.
#include "Stridelog/Challenges/ChallengeWiring.h"

#include "ActivityModel/Calendar/LocalHour.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogFeatures/Badges/BadgeTracker.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "TestSupport/AwaitTask.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace stridelog;

namespace challenge_refresh_bench {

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

void ChallengeRefreshPerPublish(benchmark::State& run)
{
    application();
    const Calendar utc = Calendar(TimeZone::utc());
    auto time = std::make_shared<SystemTime>();
    const DayKey today(time->now(), utc);
    const std::optional<DayKey> yearAgo = today.adding(-400, utc);
    auto store = std::make_shared<InMemoryStore>(*yearAgo, utc);
    // A year and more of days, and a finalised reached result for each past
    // month.
    StoreDelta delta;
    for (int64_t d = 0; d < 400; ++d) {
        const std::optional<DayKey> day = yearAgo->adding(d, utc);
        HourBucket row;
        row.hour = LocalHour::containing(*day->startDate(utc) + 9 * 3600, utc);
        row.display = DisplayKey(QStringLiteral("uuid:A"));
        row.distanceM = 900 + (d % 7) * 80;
        row.clicks = { 700 + d % 11, 40, 0 };
        delta.buckets.push_back(row);
    }
    store->applyNow(delta, ApplyReason::periodic);
    test::await(store->markChallengesSince(*yearAgo));
    const auto settings = std::make_shared<InMemorySettingsStore>();
    settings->set(true, SettingKeys::keyboardCountingEnabled); // every badge, the key ones too
    LiveState live(time, Units::metric, Locale(QStringLiteral("en_US")), utc, MenuBarChoice::distance, false,
        PausePlan::notPaused());
    BadgeTracker badges(BadgeTracker::Store::of(store), settings, time, utc, true);
    auto state = std::make_shared<ChallengesScreenState>(Locale(QStringLiteral("en_US")), utc, Localizer::defaults());
    ChallengeWiring::Host host;
    host.live = &live;
    host.settings = settings;
    host.time = time;
    host.store = store;
    host.localizer = [] { return Localizer::defaults(); };
    host.route = [](const Route&) { };
    host.updateWidget = [](WidgetReloadPolicy::Reason) { };
    host.windowUp = [] { return false; };
    host.anySurfaceUp = [] { return true; };
    ChallengeWiring wiring(std::move(host),
        std::make_unique<ChallengeTracker>(ChallengeTracker::Store::of(store), settings, time, utc, true), &badges,
        state, nullptr);
    wiring.start();
    wiring.reloadChallenges(ReloadReason::launch);
    test::await(wiring.tracker().settle());
    test::await(wiring.tracker().completeHistory());
    test::await(badges.settle());
    // Past months' bars loaded once, as after the first refresh.
    wiring.refreshChallengeScreenState();
    for (int i = 0; i < 50 && wiring.pastDailyValues().size() < 12; ++i)
        QCoreApplication::processEvents();
    run.counters["results"] = double(wiring.tracker().results().size());
    run.counters["badges"] = double(badges.progress().size());

    LiveSnapshot snapshot;
    snapshot.today = Totals(1200, { 800, 40, 0 }, 12, 3);
    double metres = 1200;
    for (auto _ : run) {
        snapshot.capturedAt = time->now();
        metres += 1.5;
        snapshot.today.distanceM = metres;
        live.receive(snapshot);
        wiring.receive(snapshot);
        QCoreApplication::processEvents(); // the queued refresh runs here
    }
    run.counters["refreshes"] = double(wiring.refreshCount());
}

} // namespace challenge_refresh_bench

BENCHMARK(challenge_refresh_bench::ChallengeRefreshPerPublish)->Unit(benchmark::kMicrosecond);
