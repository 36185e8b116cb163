// The widget feed driven by the sampling engine: the engine counts a landmark
// crossing, the trigger monitor asks for a widget update, the engine's reload
// policy decides to write, the snapshot built from its live figures goes to
// the widget sink, which writes the file, and the widgets' reader reads it
// back into their timeline.
#include "OdometerPlatform/WidgetSnapshotSink.h"
#include "OdometerSampling/EngineHarness.h"
#include "StridelogFeatures/Widgets/WidgetEntry.h"
#include "StridelogFeatures/Widgets/WidgetSnapshotBuilder.h"
#include "StridelogFeatures/Widgets/WidgetTriggerMonitor.h"
#include "TestSupport/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using Reason = WidgetReloadPolicy::Reason;

class WidgetFeedThroughTheEngine : public EngineTest { };

} // namespace

TEST_F(WidgetFeedThroughTheEngine, ALandmarkCrossingBecomesTheFileTheWidgetsRead)
{
    TempDir dir;
    std::atomic<int> reloads { 0 };
    const WidgetSnapshotWriter writer(dir.file(QStringLiteral("Stridelog")), StoreNaming());
    WidgetSnapshotSink sink(writer, [&reloads](Reason) { reloads.fetch_add(1); });

    // 49.99 m stored for today: a few centimetres short of the Olympic pool.
    StoreDelta stored;
    stored.buckets.push_back(bucketAt(hourOf("2026-03-15T09:00:00Z"), kDisplayA, 49.99));
    preload(stored);
    start();
    settle();

    WidgetTriggerMonitor monitor;
    const LiveSnapshot before = onEngine([this]() { return engine->makeSnapshot(); });
    expectMetres(49.99, before.today.distanceM);
    EXPECT_EQ(monitor.observe(before), std::nullopt);

    pointer->set(QPointF(100, 100));
    fire(); // the first tick has no previous point
    moveBy(200); // 200 points on display A: 5 cm
    const LiveSnapshot crossed = onEngine([this]() { return engine->makeSnapshot(); });
    ASSERT_GE(crossed.today.distanceM, 50);
    ASSERT_EQ(monitor.observe(crossed), WidgetTriggerMonitor::Trigger::landmarkCrossed);

    clearRecords();
    onEngine([this]() { engine->updateWidget(Reason::landmarkCrossed); });
    const std::vector<WidgetReloadPolicy::Decision> asked = decisions();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked.front().writeSnapshot);
    EXPECT_EQ(asked.front().reason, Reason::landmarkCrossed);

    const WidgetSnapshot built
        = WidgetSnapshotBuilder::build(crossed, clock->now(), Units::metric, 6, day("2026-01-01"), std::nullopt);
    const WidgetSnapshotSink::Outcome outcome
        = await(async::call(sink, [&]() { return sink.handle(asked.front(), built); }));
    EXPECT_EQ(outcome, asked.front().reloadTimelines ? WidgetSnapshotSink::Outcome::writtenAndReloaded
                                                     : WidgetSnapshotSink::Outcome::written);
    EXPECT_EQ(reloads.load(), asked.front().reloadTimelines ? 1 : 0);

    EXPECT_EQ(sink.lastWritten(), built);
    const WidgetSnapshotReader::Outcome read = WidgetSnapshotReader::outcomeAt(writer.url());
    ASSERT_EQ(read.kind(), WidgetSnapshotReader::Outcome::Case::snapshot);
    EXPECT_EQ(*read.snapshot(), built);
    monitor.didWrite(*read.snapshot());
    EXPECT_EQ(monitor.lastWritten(), built);

    const WidgetTimeline timeline = WidgetEntryBuilder::timeline(read, clock->now() + 60, utc(), WidgetFamilyKind::large);
    ASSERT_FALSE(timeline.entries.empty());
    const WidgetContent& shown = *timeline.entries.front().content();
    EXPECT_EQ(shown.day, day("2026-03-15"));
    EXPECT_EQ(shown.distanceM, crossed.today.distanceM);
    ASSERT_TRUE(shown.heat);
    EXPECT_EQ(shown.heat->name, QStringLiteral("Built-in"));
}
