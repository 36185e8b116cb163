// The engine wired to the live state as the application wires it: snapshots
// published on the engine's thread reach the live state on the main thread,
// and the popover built from them shows the engine's figures, saved and
// unsaved counts together, never twice.
#include "StridelogFeatures/LiveState/LiveDay.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Texts/MenuBarText.h"

#include "OdometerSampling/EngineHarness.h"

#include <QThread>

namespace stridelog::test {
namespace {

class LiveStateEngine : public EngineTest {
protected:
    std::unique_ptr<LiveState> live;
    QThread* receivedOn = nullptr;

    void SetUp() override
    {
        live = std::make_unique<LiveState>(clock, Units::metric, Locale(QStringLiteral("en_US")), calendar,
            MenuBarChoice::distance, false, PausePlan::notPaused());
        QObject::connect(live.get(), &LiveState::snapshotChanged, [this]() { receivedOn = QThread::currentThread(); });
        // The one line of wiring: the live state's publish handler is the
        // engine's publish closure.
        engine = std::make_unique<OdometerEngine>(config, clock, calendar, pointer, clicks, scroll, keys, permission,
            displays, scheduler, EngineStore(store), live->publishHandler(), [](WidgetReloadPolicy::Decision) {});
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        QCoreApplication::processEvents(); // hops still queued find no engine to wait for
        live.reset();
    }

    // Until the live state holds the engine's current figures.
    void caughtUp()
    {
        const bool caught = test::eventually([&] {
            const Totals engineToday = today();
            return live->snapshot() && live->snapshot()->today == engineToday;
        });
        if (!caught)
            ADD_FAILURE() << "the live state never caught up with the engine";
    }

    // 0.3 s of pointer travel on display A: six ticks 50 ms apart, enough for
    // the throttled publish.
    void travel(double points)
    {
        for (int i = 0; i < 6; ++i)
            moveBy(points / 6);
        step(Duration::milliseconds(300));
    }
};

TEST_F(LiveStateEngine, PopoverShowsWhatTheEngineCounted)
{
    start();
    pointer->set(QPointF(100, 100));
    fire();
    clicks->add(3, 1, 0);
    travel(600);
    caughtUp();

    EXPECT_EQ(receivedOn, QCoreApplication::instance()->thread());
    const LiveSnapshot& s = *live->snapshot();
    expectMetres(metresOnA(600), s.today.distanceM);
    const std::optional<PopoverModel> popover = live->popover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->distance, DistanceFormat::parts(s.today.distanceM, Units::metric, DistanceFormat::Precision::finest,
                                     Locale(QStringLiteral("en_US"))));
    EXPECT_EQ(popover->clicksTotal, QStringLiteral("4"));
    ASSERT_EQ(popover->week.size(), 7u);
    EXPECT_EQ(popover->week.back().totals, s.today);
    EXPECT_EQ(live->menuBarText(), MenuBarText::text(MenuBarChoice::distance, s, Units::metric,
                                       Locale(QStringLiteral("en_US")), false));
    EXPECT_GE(live->appliedCount(), 1);
}

TEST_F(LiveStateEngine, SavedAndUnsavedCountsShowOnce)
{
    // 150 m stored earlier today by an earlier run.
    StoreDelta earlier;
    earlier.buckets = { bucketAt(hourOf("2026-03-15T09:00:00Z"), kDisplayA, 150) };
    preload(earlier);
    start();
    pointer->set(QPointF(100, 100));
    fire();
    travel(400);
    // The regular save writes what was counted so far.
    step(Duration::seconds(31));
    settle();
    travel(200);
    caughtUp();

    const double expected = 150 + metresOnA(600);
    const LiveSnapshot& s = *live->snapshot();
    expectMetres(expected, s.today.distanceM);
    const double stored = storedDay(day("2026-03-15")).distanceM;
    EXPECT_GT(stored, 150.0);
    EXPECT_LT(stored, expected);

    // The popover, the day lists and the lifetime all carry the day once.
    expectMetres(expected, live->popover()->week.back().totals.distanceM);
    const DayKey today = day("2026-03-15");
    const std::vector<DayTotal> merged = LiveDay::overlay(await(memory->days(DayRange { day("2026-03-09"), today })),
        DayTotal { LiveDay::currentDay(today, s), s.today }, DayRange { day("2026-03-09"), today });
    ASSERT_EQ(merged.size(), 1u);
    expectMetres(expected, merged.front().totals.distanceM);
    const LifetimeTotals lifetime = LiveDay::lifetime(await(memory->lifetime()), storedDay(today), s);
    expectMetres(expected, lifetime.totals.distanceM);
    EXPECT_EQ(lifetime.daysTracked, 1);
}

} // namespace
} // namespace stridelog::test
