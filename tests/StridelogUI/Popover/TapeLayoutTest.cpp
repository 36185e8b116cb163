// The landmark tape's numbers: needle and scale either side of 600 m, tick
// spacings and kinds, landmark positions, and where the texts may go.
#include "StridelogUI/Popover/TapeLayout.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace stridelog {
namespace {

using Kind = TapeLayout::Tick::Kind;

// Builds tapes from a distance, the next landmark, an optional previous one and a unit, and
// compares the derived figures with worked ones. Distances go in as metres, steps and tick values
// come out in the chosen unit, and positions are points on a tape 308 wide. Tables drive the
// placement, the huge distances and the text positions; the step functions and tick texts are
// called directly with single numbers. A helper picks the labelled ticks out of the mixed list so
// that a row need name only those.
std::vector<double> labelled(const TapeLayout& layout)
{
    std::vector<double> values;
    for (const TapeLayout::Tick& tick : layout.ticks) {
        if (tick.kind == Kind::labelled)
            values.push_back(tick.value);
    }
    return values;
}

struct LayoutRow {
    std::string name;
    double metres;
    double next;
    std::optional<double> previous;
    QString unit;
    double needle;
    // Points per unit, not per metre: in the kilometres row 42.195 - 2.5 = 39.695 km share 155.36
    // points, which puts next at 128 + 155.36 = 283.36. A nearer landmark does not stretch the far
    // scale past 0.22, so 500 m ahead lies at 128 + 110 = 238.
    double scale;
    double minor;
    double label;
    std::vector<double> labelledTicks;
    double nextX;
    // Empty when no marker is drawn: at 0.22 a landmark at 300 m would lie at 128 - 700 × 0.22 =
    // -26, left of the tape.
    std::optional<double> previousX;
    // Held at 0 when the distance reaches past the left edge, as 1000 m at 0.22 does with 220
    // points. With nothing travelled it equals the needle.
    double travelledStart;
};

class TapeLayoutOf : public testing::TestWithParam<LayoutRow> { };

TEST_P(TapeLayoutOf, PlacesNeedleTicksAndLandmarks)
{
    const LayoutRow& row = GetParam();
    const TapeLayout layout(row.metres, row.next, row.previous, row.unit);
    EXPECT_DOUBLE_EQ(layout.needle, row.needle);
    EXPECT_NEAR(layout.scale, row.scale, 5e-4);
    EXPECT_DOUBLE_EQ(layout.minorStep, row.minor);
    EXPECT_DOUBLE_EQ(layout.majorStep, 5 * row.minor);
    EXPECT_DOUBLE_EQ(layout.labelStep, row.label);
    // Compared without tolerance, so a labelled value must be the very double in the row and not a
    // sum that has drifted by rounding.
    EXPECT_EQ(labelled(layout), row.labelledTicks);
    EXPECT_NEAR(layout.nextX, row.nextX, 1e-6);
    // Ends the test when only one side has a marker, before the dereference below could read an
    // empty optional.
    ASSERT_EQ(layout.previousX.has_value(), row.previousX.has_value());
    if (row.previousX) {
        EXPECT_NEAR(*layout.previousX, *row.previousX, 1e-6);
    }
    EXPECT_NEAR(layout.travelledStart, row.travelledStart, 1e-6);
    // Unlabelled ticks count too: none may stand for a distance below zero, even where the needle
    // shows 0 m and 16 points are free on its left.
    for (const TapeLayout::Tick& tick : layout.ticks) {
        EXPECT_GE(tick.x, 0);
        EXPECT_LE(tick.x, 308);
        EXPECT_GE(tick.value, 0);
    }
}

using stridelog::test::kNaN;

INSTANTIATE_TEST_SUITE_P(Table, TapeLayoutOf,
    testing::Values(
        LayoutRow { "nearTheStart", 150, 500, std::nullopt, QStringLiteral("m"), 16, 211.92 / 350, 10, 200,
            { 200, 400, 600 }, 227.92, std::nullopt, 0 },
        LayoutRow { "nothingYet", 0, 500, std::nullopt, QStringLiteral("m"), 16, 211.92 / 500, 10, 200,
            { 0, 200, 400, 600 }, 227.92, std::nullopt, 16 },
        LayoutRow { "negativeCountsAsNothing", -40, 500, std::nullopt, QStringLiteral("m"), 16, 211.92 / 500, 10,
            200, { 0, 200, 400, 600 }, 227.92, std::nullopt, 16 },
        LayoutRow { "notFiniteCountsAsNothing", kNaN, 500, std::nullopt, QStringLiteral("m"), 16, 211.92 / 500, 10,
            200, { 0, 200, 400, 600 }, 227.92, std::nullopt, 16 },
        LayoutRow { "farNeedleWithPrevious", 1000, 1500, 800, QStringLiteral("m"), 128, 0.22, 20, 500,
            { 500, 1000, 1500 }, 238, 84, 0 },
        LayoutRow { "farLandmarkSqueezesTheScale", 1000, 5000, std::nullopt, QStringLiteral("m"), 128,
            155.36 / 4000, 200, 2000, { 0, 2000, 4000 }, 283.36, std::nullopt, 128 - 1000 * 155.36 / 4000 },
        LayoutRow { "kilometres", 2500, 42195, std::nullopt, QStringLiteral("km"), 128, 155.36 / 39.695, 2, 20,
            { 0, 20, 40 }, 283.36, std::nullopt, 128 - 2.5 * 155.36 / 39.695 },
        LayoutRow { "exactlySixHundredSwitchesTheNeedle", 600, 1000, std::nullopt, QStringLiteral("m"), 128, 0.22,
            20, 500, { 500, 1000 }, 216, std::nullopt, 0 },
        LayoutRow { "previousAtZeroHasNoMarker", 1000, 1500, 0, QStringLiteral("m"), 128, 0.22, 20, 500,
            { 500, 1000, 1500 }, 238, std::nullopt, 0 },
        LayoutRow { "previousLeftOfTheBandHasNoMarker", 1000, 1500, 300, QStringLiteral("m"), 128, 0.22, 20, 500,
            { 500, 1000, 1500 }, 238, std::nullopt, 0 },
        LayoutRow { "nextAlreadyPassedSitsAtTheNeedle", 300, 200, std::nullopt, QStringLiteral("m"), 16, 6, 1, 20,
            { 300, 320, 340 }, 16, std::nullopt, 0 }),
    [](const auto& info) { return info.param.name; });

TEST(TapeLayout, NiceStepsClimbTheOneTwoFiveLadder)
{
    // Steps round up to 1, 2 or 5 times a power of ten: 6.9 is past 5 and becomes 10, while 1 is
    // already on the ladder and stays. Zero, negative and infinite input give 1, a step that still
    // moves forward.
    EXPECT_DOUBLE_EQ(TapeLayout::niceStep(0.3), 0.5);
    EXPECT_DOUBLE_EQ(TapeLayout::niceStep(1), 1);
    EXPECT_DOUBLE_EQ(TapeLayout::niceStep(1.07), 2);
    EXPECT_DOUBLE_EQ(TapeLayout::niceStep(6.9), 10);
    EXPECT_DOUBLE_EQ(TapeLayout::niceStep(19.09), 20);
    EXPECT_DOUBLE_EQ(TapeLayout::niceStep(0), 1);
    EXPECT_DOUBLE_EQ(TapeLayout::niceStep(-3), 1);
    EXPECT_DOUBLE_EQ(TapeLayout::niceStep(std::numeric_limits<double>::infinity()), 1);
}

TEST(TapeLayout, LabelStepGivesUpAtTwiceTheMajorStep)
{
    // At 0.22 points per metre, labels 500 apart stand 110 points from each other. At 1e-9 no
    // reasonable step gives room, and the result falls back to 2 × 5 = 10; at 64 the major step is
    // wide enough itself.
    EXPECT_DOUBLE_EQ(TapeLayout::labelStepFor(0.22, 100), 500);
    EXPECT_DOUBLE_EQ(TapeLayout::labelStepFor(1e-9, 5), 10);
    EXPECT_DOUBLE_EQ(TapeLayout::labelStepFor(64, 1), 1);
}

TEST(TapeLayout, TickTextsCarryTheDecimalsTheStepNeeds)
{
    const Locale english(QStringLiteral("en_US"));
    const Locale german(QStringLiteral("de_DE"));
    const TapeLayout kilometres(2500, 42195, std::nullopt, QStringLiteral("km"));
    EXPECT_EQ(kilometres.tickText(20, QStringLiteral("km"), english), QStringLiteral("20 km"));
    const TapeLayout metres(25000, 27000, std::nullopt, QStringLiteral("m"));
    EXPECT_EQ(metres.tickText(25000, QStringLiteral("m"), german), QStringLiteral("25.000 m"));
    EXPECT_EQ(metres.tickText(25000, QStringLiteral("m"), Locale(QStringLiteral("en_IN"))), QStringLiteral("25,000 m"));
    const TapeLayout miles(900, 1300, std::nullopt, QStringLiteral("mi"));
    // The text below needs a decimal only because the step is under 1; with a whole step, as in
    // the kilometres case, none is written.
    ASSERT_LT(miles.labelStep, 1);
    EXPECT_EQ(miles.tickText(0.2, QStringLiteral("mi"), german), QStringLiteral("0,2 mi"));
}

TEST(TapeLayout, TickTextsStayClearOfEndsAndMarkers)
{
    const TapeLayout layout(1000, 1500, 800, QStringLiteral("m")); // needle 128, next 238, previous 84
    EXPECT_TRUE(layout.tickLabelFits(150, 30, 308));
    EXPECT_FALSE(layout.tickLabelFits(6, 20, 308)); // at the left end
    EXPECT_FALSE(layout.tickLabelFits(280, 20, 308)); // runs into the right end
    // The text begins 3 points right of its tick: 100 + 3 + 30 = 133 crosses the needle at 128,
    // while a width of 23 ends at 126.
    EXPECT_FALSE(layout.tickLabelFits(100, 30, 308)); // runs over the needle
    EXPECT_TRUE(layout.tickLabelFits(100, 23, 308)); // ends 2 points before it
    EXPECT_FALSE(layout.tickLabelFits(126, 10, 308)); // starts less than 4 points after it
}

// A stored distance far beyond any real day (a corrupted row), or a landmark
// at no finite distance, used to loop for ever counting ticks: past 2^53 a
// tick index plus one is the same double.
struct HugeRow {
    std::string name;
    double metres;
    double next;
};

class TapeLayoutHuge : public testing::TestWithParam<HugeRow> { };

TEST_P(TapeLayoutHuge, FinishesWithFewDistinctTicks)
{
    const TapeLayout layout(GetParam().metres, GetParam().next, std::nullopt, QStringLiteral("m"));
    EXPECT_LE(layout.ticks.size(), size_t(308 / TapeLayout::minorSpacing) + 2);
    // Strictly rising values rule out repeats: near 1e20 neighbouring doubles are 16384 apart, so
    // adding a small step gives the same number again.
    for (size_t i = 1; i < layout.ticks.size(); ++i)
        EXPECT_LT(layout.ticks[i - 1].value, layout.ticks[i].value);
}

INSTANTIATE_TEST_SUITE_P(Table, TapeLayoutHuge,
    testing::Values(HugeRow { "distanceBeyondExactIntegers", 1e20, 1e20 },
        HugeRow { "distanceNearTheLargestDouble", 1e300, 1e300 },
        HugeRow { "landmarkAtNoFiniteDistance", 150, std::numeric_limits<double>::infinity() }),
    [](const auto& info) { return info.param.name; });

struct LabelsRow {
    std::string name;
    double metres;
    double next;
    std::optional<double> previous;
    double nextWidth;
    std::optional<double> previousWidth;
    double toGoWidth;
    // Left edges, in points. A next text 60 wide is centred on 238 and starts at 208; one 160 wide
    // would end at 318, so it moves back to 308 - 160 = 148. The toGo text is centred between
    // needle and next: 183 - 40 = 143. The previous text starts at 83, a point left of its marker,
    // unless it has to end 8 points before the needle: 128 - 8 - 40 = 80. A width of 125 would
    // need -5, so it is left out.
    TapeLayout::Labels labels;
};

class TapeLayoutLabels : public testing::TestWithParam<LabelsRow> { };

TEST_P(TapeLayoutLabels, ClearTheNeedleAndEachOther)
{
    const LabelsRow& row = GetParam();
    const TapeLayout layout(row.metres, row.next, row.previous, QStringLiteral("m"));
    const TapeLayout::Labels labels = layout.labels(row.nextWidth, row.previousWidth, row.toGoWidth);
    EXPECT_NEAR(labels.next, row.labels.next, 1e-6);
    ASSERT_EQ(labels.previous.has_value(), row.labels.previous.has_value());
    if (row.labels.previous) {
        EXPECT_NEAR(*labels.previous, *row.labels.previous, 1e-6);
    }
    EXPECT_NEAR(labels.toGo, row.labels.toGo, 1e-6);
}

// Far needle at 128, next at 238, previous at 84 (1000 m, 1500 m, 800 m).
INSTANTIATE_TEST_SUITE_P(Table, TapeLayoutLabels,
    testing::Values(
        LabelsRow { "centredOnTheirMarkers", 1000, 1500, 800, 60, 30, 80, { 208, 83, 143 } },
        LabelsRow { "nextKeptInsideTheRightEnd", 1000, 1500, 800, 160, std::nullopt, 80, { 148, std::nullopt, 143 } },
        LabelsRow { "previousMovedLeftOfTheNeedle", 1000, 1500, 800, 60, 40, 80, { 208, 80, 143 } },
        LabelsRow { "previousThatCannotClearTheNeedleIsHidden", 1000, 1500, 800, 60, 125, 80, { 208, std::nullopt, 143 } },
        LabelsRow { "nextOnTheNeedleMovesRightAndStays", 1000, 900, std::nullopt, 60, std::nullopt, 80,
            { 136, std::nullopt, 134 } },
        LabelsRow { "nearNeedleNextFarRight", 150, 500, std::nullopt, 300, std::nullopt, 40,
            { 8, std::nullopt, 101.96 } }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace stridelog
