// The engine's small policies: gate, click deltas, key tap, throttle and
// widget reloads. Each is a pure value driven by times passed in.
#include "OdometerSampling/Policies/ActivityGate.h"
#include "OdometerSampling/Engine/ClickDeltaTracker.h"
#include "OdometerSampling/Engine/DayLedger.h"
#include "OdometerSampling/Policies/KeyTapPolicy.h"
#include "OdometerSampling/Policies/SnapshotThrottle.h"
#include "OdometerSampling/Policies/WidgetReloadPolicy.h"
#include "TestSupport/DayKeys.h"
#include "TestSupport/TimeFixtures.h"

#include <gtest/gtest.h>

using namespace stridelog;

namespace {
using stridelog::test::secs;
const Instant kNoon = Instant(800000000.0);
} // namespace

// --- Activity gate ---------------------------------------------------------

TEST(ActivityGate, DefaultIsOpenAndTimedPauseEndsAtItsDateInclusive)
{
    EXPECT_TRUE(ActivityGate {}.isOpen(kNoon));
    ActivityGate gate;
    gate.userPause = PauseState::until(kNoon, PauseIntent::oneHour);
    EXPECT_FALSE(gate.isOpen(kNoon - 0.001));
    EXPECT_TRUE(gate.isWaitingForPauseEnd(kNoon - 0.001));
    EXPECT_TRUE(gate.isOpen(kNoon));
    EXPECT_FALSE(gate.isWaitingForPauseEnd(kNoon));
}

TEST(ActivityGate, SystemBlockWinsOverTimedPauseAndUntilResumedNeverWaits)
{
    ActivityGate gate;
    gate.userPause = PauseState::until(kNoon, PauseIntent::oneHour);
    gate.apply(ActivitySignal::screenLocked);
    EXPECT_FALSE(gate.isOpen(kNoon + 10));
    EXPECT_FALSE(gate.isWaitingForPauseEnd(kNoon - 10));

    ActivityGate resumed;
    resumed.userPause = PauseState::untilResumed();
    EXPECT_FALSE(resumed.isOpen(kNoon + 1e9));
    EXPECT_FALSE(resumed.isWaitingForPauseEnd(kNoon));
}

TEST(ActivityGate, SignalsSetFixedIndependentFlags)
{
    ActivityGate gate;
    gate.apply(ActivitySignal::systemWillSleep);
    gate.apply(ActivitySignal::screensDidSleep);
    gate.apply(ActivitySignal::systemDidWake);
    EXPECT_FALSE(gate.isOpen(kNoon)) << "screens still asleep";
    gate.apply(ActivitySignal::screensDidWake);
    EXPECT_TRUE(gate.isOpen(kNoon));

    const ActivityGate inactive = gate.applying(ActivitySignal::sessionResignedActive);
    EXPECT_TRUE(gate.isOpen(kNoon)) << "applying leaves the original";
    EXPECT_FALSE(inactive.isOpen(kNoon));
    EXPECT_TRUE(inactive.applying(ActivitySignal::sessionBecameActive).isOpen(kNoon));
    EXPECT_EQ(gate.applying(ActivitySignal::dayMayHaveChanged), gate);
    EXPECT_EQ(gate.applying(ActivitySignal::displaysChanged), gate);
    EXPECT_EQ(gate.applying(ActivitySignal::screenLocked).applying(ActivitySignal::screenLocked),
        gate.applying(ActivitySignal::screenLocked));
}

// --- Click deltas ----------------------------------------------------------

struct ClickStep {
    const char* name;
    int64_t old;
    int64_t now;
    int64_t increment;
};

class ClickDeltaSteps : public ::testing::TestWithParam<ClickStep> { };

TEST_P(ClickDeltaSteps, OneButton)
{
    const ClickStep& c = GetParam();
    ClickDeltaTracker tracker;
    tracker.rebase({ c.old, 0, 0 });
    EXPECT_EQ(tracker.delta({ c.now, 0, 0 }).left, c.increment);
    EXPECT_EQ(tracker.baseline->left, c.now) << "the reading always becomes the baseline";
}

constexpr int64_t kTwo32 = int64_t { 1 } << 32;
INSTANTIATE_TEST_SUITE_P(Steps, ClickDeltaSteps,
    ::testing::Values(ClickStep { "forward", 2, 3, 1 }, ClickStep { "unchanged", 100, 100, 0 },
        ClickStep { "wrap", kTwo32 - 6, 5, 11 }, ClickStep { "wrapTooFar", kTwo32 - 6, 70000, 0 },
        ClickStep { "wrapAtLimit", kTwo32 - 1, 65535, 65536 },
        ClickStep { "beyond32BitsIsReset", 5000000000, 10, 0 }, ClickStep { "negativeOldIsReset", -3, -5, 0 },
        ClickStep { "negativeNewIsReset", 10, -1, 0 },
        ClickStep { "hugeSpanDoesNotOverflow", INT64_MIN, INT64_MAX, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClickDeltaTracker, FirstReadingResetAndRebase)
{
    ClickDeltaTracker tracker;
    EXPECT_EQ(tracker.delta({ 2, 0, 5 }), ClickTotals::zero());
    EXPECT_EQ(tracker.delta({ 3, 0, 5 }), (ClickTotals { 1, 0, 0 }));
    tracker.rebase({ 5000000000, 0, 0 });
    EXPECT_EQ(tracker.delta({ 10, 1, 6 }), (ClickTotals { 0, 1, 6 }));
    EXPECT_EQ(tracker.delta({ 12, 1, 6 }), (ClickTotals { 2, 0, 0 }));
    tracker.reset();
    EXPECT_EQ(tracker.delta({ 100, 100, 100 }), ClickTotals::zero());
}

// --- Key tap policy --------------------------------------------------------

TEST(KeyTapPolicy, CountsKeyDownsOnly)
{
    KeyTapPolicy policy;
    EXPECT_EQ(policy.handle(KeyTapSignal::keyDown(false), secs(1)), KeyTapAction::count());
    EXPECT_EQ(policy.handle(KeyTapSignal::keyDown(true), secs(1)), KeyTapAction::ignore());
    EXPECT_EQ(policy.handle(KeyTapSignal::other(), secs(1)), KeyTapAction::ignore());
}

TEST(KeyTapPolicy, OwnSwitchOffEchoesOnceThenUserSwitchOffGivesUp)
{
    KeyTapPolicy policy;
    policy.setEnabled(false);
    policy.setEnabled(false); // already off: no second echo expected
    EXPECT_EQ(policy.pendingEchoes, 1);
    EXPECT_EQ(policy.handle(KeyTapSignal::disabledByUserInput(), secs(1)), KeyTapAction::ignore());
    EXPECT_FALSE(policy.isDisabled);
    EXPECT_EQ(policy.handle(KeyTapSignal::disabledByUserInput(), secs(2)),
        KeyTapAction::disable(TapDisableReason::userInput));
    EXPECT_EQ(policy.handle(KeyTapSignal::keyDown(false), secs(3)), KeyTapAction::ignore()) << "disabled for good";
}

TEST(KeyTapPolicy, SecondTimeoutWithinAMinuteOfReEnableGivesUp)
{
    KeyTapPolicy policy;
    EXPECT_EQ(policy.handle(KeyTapSignal::disabledByTimeout(), secs(100)), KeyTapAction::reEnable());
    KeyTapPolicy later = policy;
    EXPECT_EQ(policy.handle(KeyTapSignal::disabledByTimeout(), secs(159.9)),
        KeyTapAction::disable(TapDisableReason::timeout));
    EXPECT_EQ(later.handle(KeyTapSignal::disabledByTimeout(), secs(160)), KeyTapAction::reEnable());
    EXPECT_EQ(keyboardEvent(TapDisableReason::timeout), KeyboardEvent::tapTimedOutTwice());
    EXPECT_EQ(keyboardEvent(TapDisableReason::userInput), KeyboardEvent::tapDisabledByUser());
}

TEST(KeyTapPolicy, TimeoutWhileSwitchedOffIsIgnored)
{
    KeyTapPolicy policy;
    policy.setEnabled(false);
    EXPECT_EQ(policy.handle(KeyTapSignal::disabledByTimeout(), secs(5)), KeyTapAction::ignore());
    EXPECT_FALSE(policy.lastReEnable.has_value());
}

// --- Snapshot throttle -----------------------------------------------------

class SnapshotThrottleTest : public ::testing::Test {
protected:
    SnapshotThrottle throttle { secs(0.25), secs(2) };
    using Outcome = SnapshotThrottle::Outcome;
};

TEST_F(SnapshotThrottleTest, FirstChangePublishesAtOnceWithHeat)
{
    EXPECT_EQ(throttle.evaluate(secs(10), true, true, false), (Outcome { true, true }));
}

TEST_F(SnapshotThrottleTest, ChangesWithinTheIntervalStayPending)
{
    throttle.evaluate(secs(10), true, false, false);
    EXPECT_EQ(throttle.evaluate(secs(10.1), true, false, false), Outcome {});
    EXPECT_EQ(throttle.evaluate(secs(10.25), false, false, false), (Outcome { true, false }));
    EXPECT_EQ(throttle.evaluate(secs(11), false, false, false), Outcome {}) << "nothing pending";
}

TEST_F(SnapshotThrottleTest, MovingFlipPublishesImmediately)
{
    throttle.evaluate(secs(10), true, false, false);
    EXPECT_EQ(throttle.evaluate(secs(10.01), false, false, true), (Outcome { true, false }));
}

TEST_F(SnapshotThrottleTest, HeatWhileMovingIsSpacedAndStopCarriesStaleHeat)
{
    throttle.evaluate(secs(9), false, false, true); // flip to moving
    EXPECT_EQ(throttle.evaluate(secs(10), true, true, true), (Outcome { true, true }));
    for (double t = 10.25; t < 12; t += 0.25)
        EXPECT_EQ(throttle.evaluate(secs(t), true, true, true), (Outcome { true, false })) << t;
    EXPECT_EQ(throttle.evaluate(secs(12), true, true, true), (Outcome { true, true }));
    throttle.evaluate(secs(12.25), true, true, true);
    EXPECT_EQ(throttle.evaluate(secs(12.3), false, false, false), (Outcome { true, true }))
        << "the stop flip carries stale heat";
}

TEST_F(SnapshotThrottleTest, StaleHeatAloneNeverPublishesAndForceClearsMarks)
{
    throttle.evaluate(secs(10), true, false, false);
    EXPECT_EQ(throttle.evaluate(secs(20), false, true, false), Outcome {});
    EXPECT_EQ(throttle.evaluate(secs(21), true, false, false), (Outcome { true, true }));
    throttle.evaluate(secs(21.1), true, true, false);
    EXPECT_EQ(throttle.forcePublish(secs(21.2), false), (Outcome { true, true }));
    EXPECT_FALSE(throttle.hasPendingChange);
    EXPECT_FALSE(throttle.heatIsStale);
}

// --- Widget reload policy --------------------------------------------------

namespace WRP = WidgetReloadPolicy;

struct ReloadCase {
    const char* name;
    WRP::Reason reason;
    bool appActive;
    std::optional<double> sinceReload; // seconds before now
    std::optional<double> sinceWrite;
    bool write;
    bool reload;
};

class WidgetReloadCases : public ::testing::TestWithParam<ReloadCase> { };

TEST_P(WidgetReloadCases, Decide)
{
    const ReloadCase& c = GetParam();
    const Duration now = secs(10000);
    const auto ago = [&](std::optional<double> s) {
        return s ? std::optional<Duration>(now - secs(*s)) : std::nullopt;
    };
    const WRP::Decision d = WRP::decide(c.reason, now, ago(c.sinceReload), ago(c.sinceWrite), c.appActive);
    EXPECT_EQ(d, (WRP::Decision { c.write, c.reload, c.reason }));
}

INSTANTIATE_TEST_SUITE_P(Table, WidgetReloadCases,
    ::testing::Values(ReloadCase { "countsFirstTime", WRP::Reason::countsChanged, true, {}, {}, true, true },
        ReloadCase { "countsActiveReloadOnly", WRP::Reason::countsChanged, true, 61, 59, false, true },
        ReloadCase { "countsActiveWriteAt60", WRP::Reason::countsChanged, true, 61, 60, true, true },
        ReloadCase { "countsInactive600", WRP::Reason::countsChanged, false, 600, 600, false, false },
        ReloadCase { "countsInactive900", WRP::Reason::countsChanged, false, 900, 900, true, true },
        ReloadCase { "pauseInactive61", WRP::Reason::pauseChanged, false, 61, 1, true, true },
        ReloadCase { "pauseInactive30", WRP::Reason::pauseChanged, false, 30, 1, true, false },
        ReloadCase { "landmarkInactive61", WRP::Reason::landmarkCrossed, false, 61, 1, true, false },
        ReloadCase { "driftActive61", WRP::Reason::extrapolationDrift, true, 61, 1, true, true },
        ReloadCase { "deactivated1s", WRP::Reason::appDeactivated, true, 1, 1, true, true },
        ReloadCase { "gateClosed1s", WRP::Reason::gateClosed, false, 1, 1, true, true },
        ReloadCase { "storeWriteNever", WRP::Reason::storeWrite, true, {}, {}, false, false },
        ReloadCase { "idleNever", WRP::Reason::idle, false, {}, {}, false, false },
        ReloadCase { "eraseFirstTime", WRP::Reason::erase, false, {}, {}, true, true }),
    [](const auto& info) { return std::string(info.param.name); });

// --- Day ledger ------------------------------------------------------------

namespace {
using stridelog::test::day;
const DisplayKey kLeft(QStringLiteral("geo:1920x1080"));
} // namespace

TEST(DayLedger, ZeroCountCreatesNothing)
{
    DayLedger ledger(day("2026-12-16"));
    ledger.addHeat(HeatLayer::movement, kLeft, 5, 0);
    EXPECT_TRUE(ledger.grids.empty());
    EXPECT_TRUE(ledger.dirty.empty());
}

TEST(DayLedger, GridsLeaveForSavingOnlyAfterStoredOnesAreMergedIn)
{
    DayLedger ledger(day("2026-12-16"));
    ledger.addHeat(HeatLayer::movement, kLeft, 7, 1000);
    EXPECT_TRUE(ledger.takeDirtyGrids().empty());
    EXPECT_TRUE(ledger.dirty.contains(kLeft)) << "stays dirty until loaded";

    HeatGrid stored;
    stored.add(7, 65000);
    stored.add(8, 3);
    ledger.loading.insert(kLeft);
    ledger.adoptStoredGrids({ { kLeft, { { HeatLayer::movement, stored } } } }, { kLeft });
    EXPECT_FALSE(ledger.loading.contains(kLeft));
    const DisplayGrids saved = ledger.takeDirtyGrids();
    ASSERT_EQ(saved.size(), 1u);
    const HeatGrid& grid = saved.at(kLeft).at(HeatLayer::movement);
    EXPECT_EQ(grid.cells()[7], 65535) << "saturates";
    EXPECT_EQ(grid.cells()[8], 3);
    EXPECT_TRUE(ledger.takeDirtyGrids().empty());

    HeatGrid different;
    different.add(1, 9);
    ledger.adoptStoredGrids({ { kLeft, { { HeatLayer::movement, different } } } }, { kLeft });
    EXPECT_EQ(ledger.grids.at(kLeft).at(HeatLayer::movement), grid) << "a late answer changes nothing";
}

TEST(DayLedger, MergePassesTheLongestSessionOfTheDayOnly)
{
    const DayKey today = day("2026-12-16");
    DayBreakdown breakdown = DayBreakdown::empty(today);
    DayLedger::merge({}, {}, { DayStat { day("2026-12-15"), 9.0 } }, today, breakdown);
    EXPECT_FALSE(breakdown.longestScrollSessionM().has_value());
    DayLedger::merge({}, {}, { DayStat { today, 3.5 }, DayStat { today, 7.25 } }, today, breakdown);
    EXPECT_EQ(breakdown.longestScrollSessionM(), 7.25);
}
