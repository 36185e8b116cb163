// The widget trigger feed between the main thread and an engine of the test's
// own: snapshots are compared on the feed's thread, a landmark or a drift
// from what the widgets show asks the engine, and while the engine is busy
// only the newest eight waiting snapshots are kept, in order.
#include "Stridelog/Widgets/WidgetTriggerFeed.h"

#include "StridelogFeatures/Widgets/WidgetSnapshotBuilder.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "TestSupport/Eventually.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace stridelog {
namespace {

using Reason = WidgetReloadPolicy::Reason;
using test::eventually;

class FeedRig {
public:
    FeedRig()
        : feed(WidgetTriggerFeed::Targets {
            [this] {
                std::lock_guard lock(mutex);
                return shown ? std::make_shared<const WidgetSnapshot>(*shown) : nullptr;
            },
            [this](Reason reason) -> QCoro::Task<void> {
                {
                    std::lock_guard lock(mutex);
                    asked.push_back(reason);
                }
                if (holdEngine) {
                    entered.release();
                    gate.acquire();
                }
                co_return;
            },
            [this](const LiveSnapshot& snapshot, std::optional<WidgetTriggerMonitor::Trigger>) {
                std::lock_guard lock(mutex);
                compared.push_back(snapshot.today.distanceM);
                threads.push_back(std::this_thread::get_id());
            },
        })
    {
    }

    LiveSnapshot at(double metres)
    {
        LiveSnapshot snapshot = base;
        snapshot.today.distanceM = metres;
        snapshot.isPaused = false;
        snapshot.isMoving = true;
        snapshot.capturedAt = base.capturedAt + double(++sent);
        return snapshot;
    }
    void send(double metres) { feed.send(at(metres)); }

    std::vector<Reason> reasons()
    {
        std::lock_guard lock(mutex);
        return asked;
    }
    std::vector<double> seen()
    {
        std::lock_guard lock(mutex);
        return compared;
    }

    LiveSnapshot base = UIFixtures::standard().live.typical;
    int sent = 0;
    std::mutex mutex;
    std::optional<WidgetSnapshot> shown;
    std::vector<Reason> asked;
    std::vector<double> compared;
    std::vector<std::thread::id> threads;
    bool holdEngine = false;
    QSemaphore entered;
    QSemaphore gate;
    WidgetTriggerFeed feed; // last: it stops before the rig's members go
};

TEST(WidgetTriggerFeed, ALandmarkCrossingAsksTheEngineOffTheMainThread)
{
    FeedRig rig;
    rig.send(49.9); // the first snapshot only records today's distance
    rig.send(49.95);
    rig.send(50.1); // past the Olympic pool
    // A snapshot is reported compared before the engine is asked for it.
    ASSERT_TRUE(eventually([&] { return rig.seen().size() == 3 && !rig.reasons().empty(); }));
    EXPECT_EQ(rig.reasons(), std::vector<Reason> { Reason::landmarkCrossed });
    for (std::thread::id id : rig.threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST(WidgetTriggerFeed, ADriftFromWhatTheWidgetsShowAsksOncePerMinute)
{
    FeedRig rig;
    rig.send(150);
    rig.send(200); // no base yet: no drift is possible
    ASSERT_TRUE(eventually([&] { return rig.seen().size() == 2; }));
    EXPECT_TRUE(rig.reasons().empty());

    const LiveSnapshot written = rig.at(150);
    {
        std::lock_guard lock(rig.mutex);
        rig.shown = WidgetSnapshotBuilder::build(written, written.capturedAt, Units::metric, 0,
            DayKey(written.capturedAt, UIFixtures::standard().calendar), std::nullopt);
    }
    rig.send(250); // 100 m past what the widgets show: a drift
    rig.send(300); // within the minute: none
    ASSERT_TRUE(eventually([&] { return rig.seen().size() == 4 && !rig.reasons().empty(); }));
    EXPECT_EQ(rig.reasons(), std::vector<Reason> { Reason::extrapolationDrift });
}

TEST(WidgetTriggerFeed, WhileTheEngineIsBusyOnlyTheNewestEightWait)
{
    FeedRig rig;
    rig.holdEngine = true;
    rig.send(10);
    rig.send(60); // crosses the pool: the engine call holds the feed
    ASSERT_TRUE(rig.entered.tryAcquire(1, int(test::kEventuallyTimeout.count())));
    for (int metres = 61; metres <= 70; ++metres)
        rig.send(metres);
    EXPECT_EQ(rig.feed.dropped(), 2);
    rig.gate.release(100);
    ASSERT_TRUE(eventually([&] { return rig.seen().size() == 10; }));
    const std::vector<double> seen = rig.seen();
    EXPECT_EQ(std::vector<double>(seen.begin() + 2, seen.end()),
        (std::vector<double> { 63, 64, 65, 66, 67, 68, 69, 70 }));
}

} // namespace
} // namespace stridelog
