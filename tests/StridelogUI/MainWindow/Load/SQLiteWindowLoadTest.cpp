// The load task over a real SQLite file: the store's reads run on its own
// thread, the runs end on the main thread, and the models carry what the file
// holds; switching tabs reads the new tab's rows.
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogUI/MainWindow/Load/MainWindowLoad.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include "StridelogFeatures/ScreenRows.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/TempDir.h"

#include "../../Loaders/StoreFile.h"

#include <QThread>

#include <gtest/gtest.h>

#include <set>

using namespace stridelog;
using namespace stridelog::test;

namespace {

TEST(SQLiteWindowLoad, TheSelectedTabsModelComesFromTheFile)
{
    // Declared first and so destroyed last, after the store and everything else that uses the
    // file.
    TempDir dir;
    const Calendar calendar(TimeZone::utc());
    auto time = std::make_shared<FakeTime>(at("2026-10-15T12:00:00Z"), Duration());
    const std::shared_ptr<OdometerStore> store = storeFileIn(dir.path(), time, calendar);

    StoreDelta delta;
    // Two buckets fall on the 15th, the second under uuid:B, and one on the 14th. Today must
    // therefore add up both keys, 120 + 30 = 150 and 4 + 2 = 6 left clicks, and leave out the 500
    // of the day before.
    delta.buckets = { bucket(hourAt("2026-10-15T09:10:00Z", calendar), 120, { 4, 1, 0 }, 2.5, 1),
        bucket(hourAt("2026-10-15T10:10:00Z", calendar), 30, { 2, 0, 0 }, 0, 0, "uuid:B"),
        bucket(hourAt("2026-10-14T11:10:00Z", calendar), 500, { 1, 0, 0 }, 6.0, 2) };
    // Blocks until the rows are written, so the first load cannot run ahead of them.
    QCoro::waitFor(store->apply(delta, ApplyReason::periodic));

    LiveState live(time, Units::metric, Locale(QStringLiteral("en_US")), calendar, MenuBarChoice::distance, false,
        PausePlan::notPaused());
    // The wait function returns at once, so the feed spends no real time in it.
    WindowLiveFeed feed(&live, time, Duration::seconds(int64_t { 1 }), [](Duration) -> QCoro::Task<void> { co_return; });
    MainWindowState state(
        DeepLink::Tab::today, HistoryPeriod::week, HistoryMetric::distance, HeatLayer::movement, HeatMapPeriod::today());
    MainWindowLoad load(state, feed, ScreenSources { store, nullptr, time, nullptr, {} }, std::nullopt);

    std::set<const QThread*> finishedOn;
    // Connected without a context object, the lambda runs directly in the thread that emits the
    // signal. With one, Qt could queue the call to another thread and the set would record the
    // wrong one.
    QObject::connect(&load, &MainWindowLoad::runFinished, [&finishedOn] { finishedOn.insert(QThread::currentThread()); });

    load.appear();
    // The placeholder's distance is 0, so a value above 0 shows that loaded rows have reached the
    // models.
    ASSERT_TRUE(eventually([&] { return load.runsFinished() == 1 && load.currentModels().today.totals.distanceM > 0; }));
    EXPECT_DOUBLE_EQ(load.currentModels().today.totals.distanceM, 150);
    EXPECT_EQ(load.currentModels().today.totals.clicks.left, 6);

    state.setSelectedTab(DeepLink::Tab::scroll);
    ASSERT_TRUE(eventually([&] { return load.runsFinished() == 2 && load.currentModels().scroll.metres > 0; }));
    const ScrollTabModel& scroll = load.currentModels().scroll;
    EXPECT_DOUBLE_EQ(scroll.metres, 2.5);
    ASSERT_EQ(scroll.last7Days.size(), 7U);
    // The days run oldest first and end with the 15th at index 6, so index 5 is the 14th with its
    // 6.0.
    EXPECT_DOUBLE_EQ(scroll.last7Days[5].totals.scrollM, 6.0);

    state.setSelectedTab(DeepLink::Tab::history);
    ASSERT_TRUE(eventually(
        [&] { return load.runsFinished() == 3 && load.currentModels().history != HistoryScreenModel::empty(); }));
    EXPECT_EQ(load.currentModels().history.period(), HistoryPeriod::week);
    EXPECT_EQ(load.currentModels().history.history.range().upper, dayKey("2026-10-15"));
    // One entry for three runs: each ended on the test's own thread, though the reads did not run
    // there.
    EXPECT_EQ(finishedOn, std::set<const QThread*> { QThread::currentThread() });
}

} // namespace
