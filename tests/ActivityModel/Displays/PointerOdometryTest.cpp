/*
 * Pins how a straight pointer step between two points is classified and turned into metres.
 * Odometry::distance takes the step and a DisplayMap and answers stationary, moved with metres per
 * display, or rejected with a reason. The table fixes the classification and its limits, and the
 * single tests fix how a length is shared between touching, separated, cornered and overlapping
 * displays. The tracker tests cover the last point carried from call to call, so the order of
 * their record calls matters: a call is measured from whatever the previous one left behind.
 */
#include "ActivityModel/Displays/PointerOdometry.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace stridelog;
using Odometry::Rejection;
using Odometry::StepOutcome;

namespace {

using stridelog::test::kNaN;
using stridelog::test::kInf;

// The second scale argument is points per inch, derived from the first so that the two agree:
// 0.0254 m per inch / 0.0002 m per point = 127.
OdometerDisplay display(std::uint32_t id, const char* key, QRectF bounds, double metresPerPoint)
{
    return OdometerDisplay { id, DisplayKey(QString::fromLatin1(key)), QString::fromLatin1(key), bounds,
        bounds.size(), { 0, 0 }, DisplayScale(metresPerPoint, 0.0254 / metresPerPoint, ScaleSource::reported),
        false };
}

// A 1440 x 900 laptop and a 3840 x 2160 monitor to its right.
const DisplayMap& laptopAndMonitor()
{
    // The jump limits in the table below match a third of each width: 1440 / 3 = 480 and 3840 / 3
    // = 1280. Changing a width or a scale here shifts expected values in the table and in the
    // tracker tests.
    static const DisplayMap map({ display(1, "laptop", { 0, 0, 1440, 900 }, 0.0002),
        display(2, "monitor", { 1440, 0, 3840, 2160 }, 0.0003) });
    return map;
}

// One row of the table. rejection is set just for rows whose kind is rejected, and metres is
// nonzero just for rows whose kind is moved.
struct StepCase {
    std::string name;
    QPointF from;
    QPointF to;
    StepOutcome::Kind kind;
    std::optional<Rejection> rejection;
    double metres;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// StepCase; otherwise a failing row is printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class OdometryDistance : public testing::TestWithParam<StepCase> { };

} // namespace

TEST_P(OdometryDistance, ClassifiesAndMeasures)
{
    const StepCase& c = GetParam();
    const StepOutcome outcome = Odometry::distance(c.from, c.to, laptopAndMonitor());
    EXPECT_EQ(outcome.kind(), c.kind);
    EXPECT_EQ(outcome.rejection(), c.rejection);
    // step() is read for stationary and rejected outcomes too, and must give 0 metres there. The
    // tolerance absorbs the rounding of a sum over two displays.
    EXPECT_NEAR(outcome.step().metres, c.metres, 1e-12);
}

// The rows also fix the order of the checks. A step of 0.005 points at (-500, -500) is stationary
// although no display is there, so the tiny-step test comes before the display lookup. The jump
// limit is inclusive: 480 points pass and 480.5 do not. The crossing from 1000 to 2000 is well
// over the laptop's 480 yet counts, with 440 points up to the edge at 1440 and 560 beyond it; 1281
// points are too many even for the monitor.
INSTANTIATE_TEST_SUITE_P(Cases, OdometryDistance,
    testing::Values(StepCase { "TinyStepIsStationary", { 100, 100 }, { 100.005, 100 },
                        StepOutcome::Kind::stationary, std::nullopt, 0 },
        StepCase { "TinyStepOffEveryDisplayIsStillStationary", { -500, -500 }, { -500.004, -500.003 },
            StepOutcome::Kind::stationary, std::nullopt, 0 },
        StepCase { "NaNCoordinateIsInvalid", { kNaN, 0 }, { 10, 10 }, StepOutcome::Kind::rejected,
            Rejection::invalid, 0 },
        StepCase { "InfiniteEndIsInvalid", { 10, 10 }, { 10, kInf }, StepOutcome::Kind::rejected,
            Rejection::invalid, 0 },
        StepCase { "StartOffDisplay", { -10, 10 }, { 10, 10 }, StepOutcome::Kind::rejected,
            Rejection::offDisplay, 0 },
        StepCase { "EndOffDisplay", { 10, 890 }, { 10, 910 }, StepOutcome::Kind::rejected,
            Rejection::offDisplay, 0 },
        StepCase { "StepAtTheJumpLimitIsMeasured", { 0, 10 }, { 480, 10 }, StepOutcome::Kind::moved,
            std::nullopt, 480 * 0.0002 },
        StepCase { "StepBeyondTheJumpLimitIsAJump", { 0, 10 }, { 480.5, 10 }, StepOutcome::Kind::rejected,
            Rejection::jump, 0 },
        // Onto the monitor the larger limit (1280) applies.
        StepCase { "CrossingUsesTheLargerLimit", { 1000, 10 }, { 2000, 10 }, StepOutcome::Kind::moved,
            std::nullopt, 440 * 0.0002 + 560 * 0.0003 },
        StepCase { "CrossingBeyondTheLargerLimit", { 1000, 10 }, { 2281, 10 }, StepOutcome::Kind::rejected,
            Rejection::jump, 0 }),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST(OdometryDistance, SameDisplayIsOneEntryWithoutClipping)
{
    // A 3-4-5 step, so the length is exactly 5 points. The exact comparisons below hold because
    // that length is multiplied once by the scale, not rebuilt from clipped fractions.
    const StepOutcome outcome = Odometry::distance({ 10, 10 }, { 13, 14 }, laptopAndMonitor());
    ASSERT_TRUE(outcome.isMoved());
    EXPECT_EQ(outcome.step().metresByDisplay.size(), 1);
    EXPECT_EQ(outcome.step().metresByDisplay.value(DisplayKey(QStringLiteral("laptop"))), 5 * 0.0002);
    EXPECT_EQ(outcome.step().metres, 5 * 0.0002);
}

TEST(OdometryDistance, SplitsAcrossTouchingDisplays)
{
    const DisplayMap map(
        { display(1, "A", { 0, 0, 1000, 1000 }, 0.0002), display(2, "B", { 1000, 0, 1000, 1000 }, 0.0003) });
    // The edge at x = 1000 halves the 200 points: 100 * 0.0002 = 0.02 on A and 100 * 0.0003 = 0.03
    // on B.
    const StepOutcome outcome = Odometry::distance({ 900, 500 }, { 1100, 500 }, map);
    ASSERT_TRUE(outcome.isMoved());
    EXPECT_NEAR(*outcome.step().metresByDisplay.value(DisplayKey(QStringLiteral("A"))), 0.02, 1e-15);
    EXPECT_NEAR(*outcome.step().metresByDisplay.value(DisplayKey(QStringLiteral("B"))), 0.03, 1e-15);
    EXPECT_NEAR(outcome.step().metres, 0.05, 1e-15);
}

TEST(OdometryDistance, SharesTheGapBetweenDisplaysHalfAndHalf)
{
    const DisplayMap map(
        { display(1, "A", { 0, 0, 1000, 1000 }, 0.0002), display(2, "B", { 1100, 0, 1000, 1000 }, 0.0003) });
    const StepOutcome outcome = Odometry::distance({ 950, 500 }, { 1150, 500 }, map);
    ASSERT_TRUE(outcome.isMoved());
    // A covers t in [0, 0.25], B [0.75, 1]; the 100 points between are split 50/50.
    EXPECT_NEAR(*outcome.step().metresByDisplay.value(DisplayKey(QStringLiteral("A"))), 0.02, 1e-15);
    // B has 50 points of its own plus 50 of the gap, so 100 * 0.0003 = 0.03. Without the shared
    // gap this would be 0.015.
    EXPECT_NEAR(*outcome.step().metresByDisplay.value(DisplayKey(QStringLiteral("B"))), 0.03, 1e-15);
    EXPECT_NEAR(outcome.step().metres, 0.05, 1e-15);
}

TEST(OdometryDistance, DiagonalCrossingCountsADisplayItOnlyPassesThrough)
{
    // L-shaped layout: the step from A to C cuts through a corner of B.
    const DisplayMap map(
        { display(1, "A", { 0, 0, 1000, 1000 }, 0.0001), display(2, "B", { 1000, 0, 1000, 1000 }, 0.0002),
            display(3, "C", { 1000, 1000, 1000, 1000 }, 0.0003) });
    // The step is 250 points long. It leaves A at x = 1000 (t = 1/3) and enters C at y = 1000 (t =
    // 1/2), so B holds the sixth between them although neither end lies on it.
    const StepOutcome outcome = Odometry::distance({ 950, 900 }, { 1100, 1100 }, map);
    ASSERT_TRUE(outcome.isMoved());
    const auto& byDisplay = outcome.step().metresByDisplay;
    EXPECT_EQ(byDisplay.size(), 3);
    double sum = 0;
    for (const auto& [key, metres] : byDisplay) {
        EXPECT_GT(metres, 0) << key.string.toStdString();
        sum += metres;
    }
    // The total has to agree with its parts, since callers can read either one.
    EXPECT_DOUBLE_EQ(outcome.step().metres, sum);
}

TEST(OdometryDistance, OverlappingDisplaysLeaveNoGapToShare)
{
    const DisplayMap map(
        { display(1, "A", { 0, 0, 1000, 1000 }, 0.0002), display(2, "B", { 500, 0, 1000, 1000 }, 0.0003) });
    // A covers 200 of the 300 points and B all 300, a covered fraction of 5/3. Taking that from 1
    // without a floor at zero would make the gap negative and shrink both shares.
    const StepOutcome outcome = Odometry::distance({ 800, 500 }, { 1100, 500 }, map);
    ASSERT_TRUE(outcome.isMoved());
    // Both clips cover the overlap; a covered fraction above 1 adds nothing more.
    EXPECT_NEAR(*outcome.step().metresByDisplay.value(DisplayKey(QStringLiteral("A"))), 200 * 0.0002, 1e-12);
    EXPECT_NEAR(*outcome.step().metresByDisplay.value(DisplayKey(QStringLiteral("B"))), 300 * 0.0003, 1e-12);
}

TEST(OdometryStep, MapEqualityIgnoresOrder)
{
    Odometry::MetresByDisplay ab;
    ab.add(DisplayKey(QStringLiteral("A")), 1);
    ab.add(DisplayKey(QStringLiteral("B")), 2);
    Odometry::MetresByDisplay ba;
    ba.add(DisplayKey(QStringLiteral("B")), 2);
    // Adding to a key that is already there accumulates. Two halves make exactly 1 in binary, so
    // exact equality with ab is sound.
    ba.add(DisplayKey(QStringLiteral("A")), 0.5);
    ba.add(DisplayKey(QStringLiteral("A")), 0.5);
    EXPECT_EQ(ab, ba);
    // A display with 0 metres is still an entry, so it makes the maps differ.
    ba.add(DisplayKey(QStringLiteral("C")), 0);
    EXPECT_NE(ab, ba);
    EXPECT_EQ(StepOutcome::rejected(Rejection::jump), StepOutcome::rejected(Rejection::jump));
    EXPECT_NE(StepOutcome::rejected(Rejection::jump), StepOutcome::rejected(Rejection::invalid));
    // The kind takes part in equality: a move with an empty step is not the same as standing
    // still.
    EXPECT_NE(StepOutcome::stationary(), StepOutcome::moved({}));
}

TEST(OdometryRejection, RawValues)
{
    for (const Rejection rejection : allCases<Rejection>())
        EXPECT_EQ(fromRawValue<Rejection>(rawValue(rejection)), rejection);
    EXPECT_EQ(rawValue(Rejection::offDisplay), QStringLiteral("offDisplay"));
    // Raw values are matched case-sensitively.
    EXPECT_FALSE(fromRawValue<Rejection>(u"offdisplay").has_value());
}

TEST(PointerTracker, FirstPointAndGapsStartAfresh)
{
    PointerTracker tracker;
    const DisplayMap& map = laptopAndMonitor();
    EXPECT_EQ(tracker.record(QPointF(10, 10), map), StepOutcome::stationary());
    EXPECT_TRUE(tracker.record(QPointF(20, 10), map).isMoved());
    // A missing point gives the same reason as a step that ends off the displays, but it also
    // clears the last point. The next real point therefore only sets a new start.
    EXPECT_EQ(tracker.record(std::nullopt, map), StepOutcome::rejected(Rejection::offDisplay));
    EXPECT_FALSE(tracker.lastPoint().has_value());
    EXPECT_EQ(tracker.record(QPointF(30, 10), map), StepOutcome::stationary());
    EXPECT_EQ(tracker.record(QPointF(kNaN, 10), map), StepOutcome::rejected(Rejection::invalid));
    // An invalid point must leave no trace: the tracker equals a fresh one, so NaN cannot spoil
    // later steps.
    EXPECT_EQ(tracker, PointerTracker());
    EXPECT_EQ(tracker.record(QPointF(30, 10), map), StepOutcome::stationary());
    tracker.forgetPosition();
    EXPECT_EQ(tracker.record(QPointF(40, 10), map), StepOutcome::stationary());
}

TEST(PointerTracker, AJumpIsSkippedAndTheNextStepStartsAtItsEnd)
{
    PointerTracker tracker;
    const DisplayMap& map = laptopAndMonitor();
    tracker.record(QPointF(10, 10), map);
    // 690 points exceed the laptop's limit of 480. The end is kept all the same, otherwise the
    // step to (703, 14) would be measured from x = 10 and rejected as well.
    EXPECT_EQ(tracker.record(QPointF(700, 10), map), StepOutcome::rejected(Rejection::jump));
    const StepOutcome next = tracker.record(QPointF(703, 14), map);
    ASSERT_TRUE(next.isMoved());
    EXPECT_DOUBLE_EQ(next.step().metres, 5 * 0.0002);
    // An off-display step also moves the last point.
    EXPECT_EQ(tracker.record(QPointF(703, 1000), map), StepOutcome::rejected(Rejection::offDisplay));
    EXPECT_TRUE(tracker.lastPoint().has_value());
    EXPECT_EQ(tracker.lastPoint()->y(), 1000);
}
