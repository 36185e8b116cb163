// The drum counter: forward-only rolls and their timing, the strip's rows,
// the cells' places, and the colours a wheel is drawn in.
#include "UITestSupport.h"

#include "StridelogUI/Popover/DrumCounter.h"
#include "StridelogUI/Popover/PopoverMetrics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace stridelog {
namespace {

// rolled is the position the wheel was last sent to, empty if it has not rolled yet; from and to
// are the digits shown before and after.
struct RollRow {
    std::string name;
    std::optional<double> rolled;
    int from;
    int to;
    int steps;
    double target;
};

class DrumRollForward : public testing::TestWithParam<RollRow> { };

// The steps are the distance upwards from one digit to the other, wrapping at ten, and the target
// adds them to the last target or, without one, to the starting digit. Positions may therefore
// pass 9.
TEST_P(DrumRollForward, NeverRollsBack)
{
    const RollRow& row = GetParam();
    EXPECT_EQ(DrumRoll::steps(row.from, row.to), row.steps);
    EXPECT_DOUBLE_EQ(DrumRoll::target(row.rolled, row.from, row.to), row.target);
}

// From 7 to 3 goes through 8, 9, 0, 1 and 2: 6 steps, target 13. The next roll, 3 to 5, starts at
// 13 and ends at 15; starting at the digit 3 would give 5 and turn the wheel back.
INSTANTIATE_TEST_SUITE_P(Table, DrumRollForward,
    testing::Values(RollRow { "unchanged", std::nullopt, 4, 4, 0, 4 },
        RollRow { "nineToZeroOneStep", std::nullopt, 9, 0, 1, 10 },
        RollRow { "zeroToNineNineSteps", std::nullopt, 0, 9, 9, 9 },
        RollRow { "sevenToThreeThroughZero", std::nullopt, 7, 3, 6, 13 },
        RollRow { "continuesFromTheLastTarget", 13.0, 3, 5, 2, 15 }),
    [](const auto& info) { return info.param.name; });

struct TimingRow {
    std::string name;
    bool catchUp;
    int fromRight;
    bool reduced;
    DrumRoll::Timing timing;
};

class DrumRollTiming : public testing::TestWithParam<TimingRow> { };

TEST_P(DrumRollTiming, StaggersTheCatchUpFromTheRight)
{
    const TimingRow& row = GetParam();
    const DrumRoll::Timing timing = DrumRoll::timing(row.catchUp, row.fromRight, row.reduced);
    EXPECT_EQ(timing.curve, row.timing.curve);
    // Delay and duration may be computed from decimal fractions that binary cannot hold exactly,
    // so they are compared within a tiny tolerance.
    EXPECT_NEAR(timing.delay, row.timing.delay, 1e-12);
    EXPECT_NEAR(timing.duration, row.timing.duration, 1e-12);
}

using Curve = DrumRoll::Timing::Curve;
// fromRight counts from 0. The catch-up rows fit a delay of 0.04 per wheel taken out of a total of
// 0.6: 3 gives 0.12 and 0.48. At 12 only 0.12 would remain, so the duration is held at 0.2.
// Outside the catch-up the place does not matter, and reduced motion wins over the catch-up.
INSTANTIATE_TEST_SUITE_P(Table, DrumRollTiming,
    testing::Values(TimingRow { "reducedMotionJumps", true, 3, true, { Curve::none, 0, 0 } },
        TimingRow { "rightmostAtOnce", true, 0, false, { Curve::easeOut, 0, 0.6 } },
        TimingRow { "thirdFromTheRight", true, 3, false, { Curve::easeOut, 0.12, 0.48 } },
        TimingRow { "farLeftNeverShorterThanAFifth", true, 12, false, { Curve::easeOut, 0.48, 0.2 } },
        TimingRow { "outsideTheCatchUp", false, 5, false, { Curve::settle, 0, 0.45 } }),
    [](const auto& info) { return info.param.name; });

// Four rows are expected: one before the whole part of the position, the digit itself and the two
// after it. Each offset is 40 times the position less the row's own place: at 13.5 the row for 12
// shows 2 at 60, and the row for 14 shows 4 at -20.
TEST(DrumRoll, StripShowsTheDigitAndTheNextComingFromAbove)
{
    // Turns the rows into pairs, which compare as whole lists and print readably on failure.
    const auto at = [](double position) {
        std::vector<std::pair<int, double>> rows;
        for (const DrumRoll::Row& row : DrumRoll::rows(position))
            rows.emplace_back(row.digit, row.offset);
        return rows;
    };
    EXPECT_EQ(at(3), (std::vector<std::pair<int, double>> { { 2, 40 }, { 3, 0 }, { 4, -40 }, { 5, -80 } }));
    EXPECT_EQ(at(13.5), (std::vector<std::pair<int, double>> { { 2, 60 }, { 3, 20 }, { 4, -20 }, { 5, -60 } }));
    EXPECT_EQ(at(9.25), (std::vector<std::pair<int, double>> { { 8, 50 }, { 9, 10 }, { 0, -30 }, { 1, -70 } }));
    // The row before position 0 is at -1 and must wrap to 9; a plain remainder in C++ would leave
    // it negative.
    EXPECT_EQ(at(0).front().first, 9);
}

// Two wheels side by side start at 0 and 34; the second ends at 66, where the group mark begins
// without a gap. It takes 7, so the next wheel is at 73. The last wheel starts at 183 and ends at
// 215; the unit follows 7 later at 222, and its width of 20 makes 242.
TEST(DrumCounterLayout, PlacesWheelsAndMarksLeftToRight)
{
    const DrumDigits digits(QStringLiteral("12,345.6"), Locale(QStringLiteral("en_US")), 0);
    const DrumCounterLayout layout(digits, 20);
    using Kind = DrumCounterLayout::Cell::Kind;
    std::vector<std::tuple<Kind, double, int>> placed;
    // Marks are recorded as -1 because only wheels have a place from the right. That count skips
    // the marks and starts at the fraction wheel with 0.
    for (const DrumCounterLayout::Cell& cell : layout.cells)
        placed.emplace_back(cell.kind, cell.x, cell.kind == Kind::wheel ? cell.fromRight : -1);
    // Wheels 32 wide, 2 apart when side by side; group mark 7, decimal 10.
    EXPECT_EQ(placed, (std::vector<std::tuple<Kind, double, int>> { { Kind::wheel, 0, 5 }, { Kind::wheel, 34, 4 },
                          { Kind::group, 66, -1 }, { Kind::wheel, 73, 3 }, { Kind::wheel, 107, 2 },
                          { Kind::wheel, 141, 1 }, { Kind::decimal, 173, -1 }, { Kind::wheel, 183, 0 } }));
    EXPECT_DOUBLE_EQ(layout.unitX, 222);
    EXPECT_DOUBLE_EQ(layout.width, 242);
    EXPECT_EQ(layout.cells.back().style, DrumCounterLayout::Style::fraction);
}

// The minimum of 5 includes the fraction wheel: three faint zeros, the number's own 0 and the
// fraction. That own 0 keeps the integer style though its value is zero as well.
TEST(DrumCounterLayout, FaintLeadingZerosOnTheFirstRun)
{
    const DrumCounterLayout layout(DrumDigits(QStringLiteral("0.0"), Locale(QStringLiteral("en_US")), 5), 20);
    std::vector<DrumCounterLayout::Style> styles;
    for (const DrumCounterLayout::Cell& cell : layout.cells) {
        if (cell.kind == DrumCounterLayout::Cell::Kind::wheel)
            styles.push_back(cell.style);
    }
    using S = DrumCounterLayout::Style;
    EXPECT_EQ(styles, (std::vector<S> { S::lead, S::lead, S::lead, S::integer, S::fraction }));
}

// The colour a wheel's face shows beside its digit (2 points from its left
// edge, half way down, where the curvature shade is clear).
QColor faceOf(const DrumCounterLayout& layout, size_t cell, bool paused, const StridelogTheme& theme)
{
    // Drawn at two pixels per point; the device pixel ratio set next lets the painter go on
    // working in points.
    QImage image(int(layout.width * 2), int(DrumCounterLayout::height * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A transparent ground keeps the wheel's own alpha in the pixel, which the expected colours
    // below include.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        DrumCounterPainter::paint(painter, layout, QStringLiteral("m"), paused, theme);
    }
    return uitest::pixelAt(image, { layout.cells[cell].x + 2, 26 });
}

// Works on its own copy of the colour, so a theme colour or a Qt constant can be passed directly.
QColor alpha(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

// The cells of "4.2" are the wheel 4, the decimal mark and the fraction wheel, so index 2 is the
// fraction and index 0 an integer wheel.
TEST(DrumCounterPainter, LightsTheFractionWheelOnlyWhileCounting)
{
    const DrumCounterLayout layout(DrumDigits(QStringLiteral("4.2"), Locale(QStringLiteral("en_US")), 0), 20);
    const StridelogTheme dark(ColorScheme::dark, ContrastLevel::normal);
    const StridelogTheme light(ColorScheme::light, ContrastLevel::increased);
    EXPECT_PRED3(uitest::near, faceOf(layout, 2, false, dark), alpha(dark.pointer(), 0.15), 6); // low alpha: channels unpremultiplied from few levels
    EXPECT_PRED3(uitest::near, faceOf(layout, 2, false, light), alpha(light.pointer(), 0.16), 6);
    // Paused, the same fraction wheel loses the pointer colour and shows a faint white face.
    EXPECT_PRED3(uitest::near, faceOf(layout, 2, true, dark), alpha(Qt::white, 0.065), 6);
    // An integer wheel stays plain even while counting.
    EXPECT_PRED3(uitest::near, faceOf(layout, 0, false, light), alpha(Qt::black, 0.052), 6);
}

// Probes four points in a 10 by 16 box instead of comparing curves: the middle must be filled high
// up and lower down, while the bottom right corner and the left edge at mid-height stay empty.
TEST(DrumCounterPainter, CommaHasItsDotOnTopAndItsTailBelowLeft)
{
    const QPainterPath comma = DrumCounterPainter::commaPath(QRectF(0, 0, 10, 16));
    EXPECT_TRUE(comma.contains(QPointF(5, 5)));
    EXPECT_TRUE(comma.contains(QPointF(5, 12)));
    EXPECT_FALSE(comma.contains(QPointF(9.5, 15.5)));
    EXPECT_FALSE(comma.contains(QPointF(0.5, 9)));
}

struct MetricsRow {
    std::string name;
    ColorScheme scheme;
    ContrastLevel contrast;
    QColor separator;
    QColor wheelStroke;
    QColor track;
    QColor fractionInk; // invalid: the theme's pointer colour
    QColor link;
};

class PopoverMetricsColours : public testing::TestWithParam<MetricsRow> { };

TEST_P(PopoverMetricsColours, FollowSchemeAndContrast)
{
    const MetricsRow& row = GetParam();
    const StridelogTheme theme(row.scheme, row.contrast);
    // The translucent colours may differ by 1, which leaves room for rounding of the alpha; the
    // ink and link colours below must match exactly.
    EXPECT_PRED3(uitest::near, PopoverMetrics::separator(theme), row.separator, 1);
    EXPECT_PRED3(uitest::near, PopoverMetrics::wheelStroke(theme), row.wheelStroke, 1);
    EXPECT_PRED3(uitest::near, PopoverMetrics::track(theme), row.track, 1);
    EXPECT_EQ(PopoverMetrics::fractionInk(theme), row.fractionInk.isValid() ? row.fractionInk : theme.pointer());
    EXPECT_EQ(PopoverMetrics::link(theme), row.link);
}

// Only darkNormal leaves the fraction ink invalid and so expects the theme's pointer colour. In
// the dark increased row ink and link are the same colour; in both light rows they differ, so one
// cannot stand in for the other.
INSTANTIATE_TEST_SUITE_P(Table, PopoverMetricsColours,
    testing::Values(MetricsRow { "darkNormal", ColorScheme::dark, ContrastLevel::normal, alpha(Qt::white, 0.09),
                        alpha(Qt::white, 0.07), alpha(Qt::white, 0.11), QColor(), QColor(79, 214, 202) },
        MetricsRow { "darkIncreased", ColorScheme::dark, ContrastLevel::increased, alpha(Qt::white, 0.24),
            alpha(Qt::white, 0.26), alpha(Qt::white, 0.24), QColor(124, 235, 224), QColor(124, 235, 224) },
        MetricsRow { "lightNormal", ColorScheme::light, ContrastLevel::normal, alpha(Qt::black, 0.09),
            alpha(Qt::black, 0.07), alpha(Qt::black, 0.08), QColor(14, 107, 104), QColor(11, 111, 116) },
        MetricsRow { "lightIncreased", ColorScheme::light, ContrastLevel::increased, alpha(Qt::black, 0.22),
            alpha(Qt::black, 0.24), alpha(Qt::black, 0.20), QColor(10, 85, 82), QColor(7, 90, 94) }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace stridelog
