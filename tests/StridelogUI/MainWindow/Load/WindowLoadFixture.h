#pragma once
// One main window's load half over the loader tests' store (rows on 13 and
// 15 October 2026 behind the recording store, clock at noon UTC on the 15th):
// the real live state and window feed in the live cadence, the window state
// on a chosen tab, and the load task made over them. Nothing is on screen
// until a test calls appear().
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/MainWindow/Load/MainWindowLoad.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include "../../Loaders/LoaderStore.h"

#include <memory>

namespace stridelog::test {

class WindowLoadFixture : public LoaderStore {
protected:
    LiveState live { time, Units::metric, Locale(QStringLiteral("en_US")), calendar, MenuBarChoice::distance, false,
        PausePlan::notPaused() };
    std::unique_ptr<WindowLiveFeed> feed;
    MainWindowState state { DeepLink::Tab::today, HistoryPeriod::day, HistoryMetric::distance, HeatLayer::movement,
        HeatMapPeriod::today() };
    std::unique_ptr<MainWindowLoad> load;
    std::shared_ptr<SettingsStore> settings; // none unless a test gives one before remake()
    int evaluations = 0;

    void SetUp() override
    {
        LoaderStore::SetUp();
        feed = std::make_unique<WindowLiveFeed>(&live, time, Duration::seconds(int64_t { 1 }),
            [](Duration) -> QCoro::Task<void> { co_return; });
        feed->setCadence(WindowLiveCadence::live);
        remake();
    }

    void remake()
    {
        load = std::make_unique<MainWindowLoad>(state, *feed, sources(), dayKey("2026-10-13"));
        QObject::connect(load.get(), &MainWindowLoad::evaluated, [this] { ++evaluations; });
    }

    void TearDown() override
    {
        // Let every held read end before the store goes.
        store->releaseReads();
        if (load)
            runUntil([this] { return load->runsFinished() == load->runsStarted(); });
        load.reset();
    }

    ScreenSources sources() const { return ScreenSources { store, nullptr, time, settings, {} }; }

    // Runs queued work until the evaluation that is due has happened.
    void settle()
    {
        const int before = evaluations;
        runUntil([&] { return evaluations > before; });
        runUntil([this] { return load->runsFinished() == load->runsStarted(); });
    }

    void publish(const char* iso, double metres)
    {
        time->setNow(at(iso));
        live.receive(snapshotOf(iso, metres));
    }

    int64_t reads() const { return memory->reads().size(); }
};

} // namespace stridelog::test
