/*
 * Drives WidgetTriggerMonitor by hand with a sequence of live snapshots and written widget
 * snapshots, and checks which trigger each observation returns. observe() compares a snapshot with
 * the one before it to find landmark crossings, and with the last one given to didWrite() to find
 * how far the widget's extrapolated distance has drifted. The monitor carries state from call to
 * call, so the order and the seconds in each test matter. Both helpers count their seconds from
 * the same noon, which makes live and written times directly comparable.
 */
#include "StridelogFeatures/Widgets/WidgetTriggerMonitor.h"
#include "TestSupport/QtPrinters.h"
#include "WidgetFeedFixtures.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using Trigger = WidgetTriggerMonitor::Trigger;

// Moves the capture time by `seconds` from noon. The monitor takes time from the snapshots it is
// given, so a test can cover a whole day without waiting.
LiveSnapshot live(double seconds, double distanceM, bool moving = true, bool paused = false)
{
    LiveSnapshot l = liveAt("2027-06-15T12:00:00Z", distanceM);
    l.capturedAt = l.capturedAt + seconds;
    l.isMoving = moving;
    l.isPaused = paused;
    return l;
}

// A snapshot written at `seconds` showing `distanceM` without extrapolating.
WidgetSnapshot written(double seconds, double distanceM, double rate = 0)
{
    WidgetSnapshot s;
    s.capturedAt = at("2027-06-15T12:00:00Z") + seconds;
    s.today = metres(distanceM);
    s.todayRateMPerMin = rate;
    return s;
}

} // namespace

TEST(WidgetTriggerMonitor, TheFirstObservationNeverTriggers)
{
    WidgetTriggerMonitor monitor;
    // 45000 m lies beyond the marathon's 42195, yet with no earlier distance to compare nothing
    // counts as crossed. The second call has the same distance and crosses nothing either.
    EXPECT_EQ(monitor.observe(live(0, 45000)), std::nullopt);
    EXPECT_EQ(monitor.observe(live(1, 45000)), std::nullopt);
}

TEST(WidgetTriggerMonitor, ALateStaleSnapshotChangesNothing)
{
    WidgetTriggerMonitor monitor;
    monitor.didWrite(written(0, 100));
    monitor.observe(live(10, 100));
    const WidgetTriggerMonitor before = monitor;
    // Five seconds older than the last one observed. Had it been accepted, the jump from 100 to
    // 5000 m would have crossed the landmark at 4000.
    EXPECT_EQ(monitor.observe(live(5, 5000)), std::nullopt);
    // Compares the whole monitor, so a dropped snapshot may not even replace the remembered
    // distance or time.
    EXPECT_EQ(monitor, before);
}

TEST(WidgetTriggerMonitor, EveryLandmarkCrossingTriggersEvenWhenStillOrSoonAfterAnother)
{
    WidgetTriggerMonitor monitor;
    monitor.observe(live(0, 3999.99));
    // Reaching the landmark exactly is enough, and `moving` is false: standing still holds back
    // drift but not a crossing. Staying at 4000 on the next line crosses nothing new.
    EXPECT_EQ(monitor.observe(live(1, 4000, false)), Trigger::landmarkCrossed);
    EXPECT_EQ(monitor.observe(live(2, 4000, false)), std::nullopt);
    // Two landmarks at once are one crossing; a second crossing a second later
    // triggers again.
    monitor.observe(live(3, 21096));
    EXPECT_EQ(monitor.observe(live(4, 21097)), Trigger::landmarkCrossed);
    EXPECT_EQ(monitor.observe(live(5, 42195)), Trigger::landmarkCrossed);
}

TEST(WidgetTriggerMonitor, APausedSnapshotNeverTriggersButIsRemembered)
{
    WidgetTriggerMonitor monitor;
    monitor.observe(live(0, 3990));
    // The paused snapshot still becomes the one to compare with. Without that, the next call would
    // go from 3990 to 4005 and report the crossing late.
    EXPECT_EQ(monitor.observe(live(1, 4005, true, true)), std::nullopt);
    // The crossing happened while paused: it is not reported later.
    EXPECT_EQ(monitor.observe(live(2, 4005, true)), std::nullopt);
}

struct DriftCase {
    const char* name;
    double written; // the widget's distance (no rate)
    double live;
    bool moving;
    std::optional<Trigger> expected;
};

// Each row writes a snapshot without a rate, so the widget's distance stands still and the drift
// is just the difference of the two numbers.
class WidgetDrift : public testing::TestWithParam<DriftCase> { };

TEST_P(WidgetDrift, NeedsTenMetresAndAQuarterOfTheWidgetsDistance)
{
    const DriftCase& c = GetParam();
    WidgetTriggerMonitor monitor;
    monitor.didWrite(written(0, c.written));
    monitor.observe(live(1, c.live)); // same distance as the next: no landmark in between
    // The second observation is the one judged. It repeats the distance of the first, which leaves
    // drift as the only possible trigger.
    EXPECT_EQ(monitor.observe(live(2, c.live, c.moving)), c.expected);
}

// Both limits must be met. 12 m against 40 passes, since a quarter is 10; against 60 a quarter is
// 15 and it fails. 9 m against 40 stays under ten metres. The direction does not matter: 100 to 70
// is 30 m off with 25 needed, while 100 to 80 is only 20.
INSTANTIATE_TEST_SUITE_P(Rows, WidgetDrift,
    testing::Values(DriftCase { "twelveAgainstForty", 40, 52, true, Trigger::extrapolationDrift },
        DriftCase { "twelveAgainstSixty", 60, 72, true, std::nullopt }, DriftCase { "nineNever", 40, 49, true, std::nullopt },
        DriftCase { "behindTheWidget", 100, 70, true, Trigger::extrapolationDrift },
        DriftCase { "behindLessThanAQuarter", 100, 80, true, std::nullopt },
        DriftCase { "stillAndUnchanged", 40, 52, false, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetTriggerMonitor, DriftIsMeasuredAgainstTheExtrapolatedDistance)
{
    WidgetTriggerMonitor monitor;
    monitor.didWrite(written(0, 110, 30)); // the widget runs at 30 m/min
    // 110 m plus one minute at 30 m/min.
    EXPECT_EQ(monitor.extrapolatedDistance(at("2027-06-15T12:01:00Z")), 140);
    monitor.observe(live(59, 139));
    EXPECT_EQ(monitor.observe(live(60, 140)), std::nullopt);
    EXPECT_EQ(monitor.observe(live(120, 140)), std::nullopt); // 30 m behind the widget's 170: under a quarter
    // 110 + 3 × 30 = 200 against 140 is 60 m off, with a quarter being 50. A minute earlier it was
    // 30 m off, with 42.5 needed.
    EXPECT_EQ(monitor.observe(live(180, 140)), Trigger::extrapolationDrift); // the widget shows 200 by now
    EXPECT_FALSE(WidgetTriggerMonitor().extrapolatedDistance(at("2027-06-15T12:01:00Z")));
}

TEST(WidgetTriggerMonitor, DriftAtMostOnceAMinuteUntilTheNextWrite)
{
    WidgetTriggerMonitor monitor;
    monitor.didWrite(written(0, 40));
    monitor.observe(live(1, 60));
    EXPECT_EQ(monitor.observe(live(2, 60)), Trigger::extrapolationDrift);
    EXPECT_EQ(monitor.observe(live(61, 60)), std::nullopt); // 59 s later
    // The minute is counted from the last drift trigger, at second 2, and exactly 60 s is enough.
    EXPECT_EQ(monitor.observe(live(62, 60)), Trigger::extrapolationDrift); // 60 s later

    // The same snapshot handed over again keeps the limit; a new one lifts it.
    monitor.didWrite(written(0, 40));
    EXPECT_EQ(monitor.observe(live(63, 60)), std::nullopt);
    // 41 m against 60 is 19 m off, above both limits, so only the time limit could hold the next
    // trigger back. It comes 2 s after the last one, which shows that a new write resets the
    // limit.
    monitor.didWrite(written(63, 41));
    EXPECT_EQ(monitor.observe(live(64, 60)), Trigger::extrapolationDrift);
    EXPECT_EQ(monitor.lastWritten(), written(63, 41));
}

TEST(WidgetTriggerMonitor, AFallingDistanceDropsTheWrittenSnapshot)
{
    WidgetTriggerMonitor monitor;
    monitor.didWrite(written(0, 40));
    monitor.observe(live(1, 60));
    // The distance falls from 60 to 0, which the monitor takes as a new day: yesterday's written
    // snapshot no longer says anything about today. Kept, its 40 m would look like drift at once.
    EXPECT_EQ(monitor.observe(live(86400, 0)), std::nullopt); // after midnight
    EXPECT_FALSE(monitor.lastWritten());
    EXPECT_EQ(monitor.observe(live(86401, 30)), std::nullopt); // no drift check without a written snapshot
    // From 30 to 55 m crosses the landmark at 50.
    EXPECT_EQ(monitor.observe(live(86402, 55)), Trigger::landmarkCrossed); // landmarks still count
    monitor.didWrite(written(86402, 0));
    // A quarter of a written distance of 0 is 0, so the ten metres alone decide here.
    EXPECT_EQ(monitor.observe(live(86403, 60)), Trigger::extrapolationDrift);
}
