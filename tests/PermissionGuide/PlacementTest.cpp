// Where the panel goes beside the window it follows, and how the spring
// carries it there. Qt's y points down: "below" is the larger y, and a
// flipped vertical rule puts the panel on the wrong side of the window.
#include "PermissionGuide/Placement/CriticalSpring.h"
#include "PermissionGuide/Placement/GuidePlacement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stridelog {
namespace {

using GuidePlacement::Screen;
using GuidePlacement::Side;

// One screen 1920 × 1080 with a 30-point panel along its top.
const Screen desk { QRectF(0, 0, 1920, 1080), QRectF(0, 30, 1920, 1050) };

double fixedHeight(double) { return 150; }

struct PlacementCase {
    const char* name;
    QRectF window;
    std::vector<Screen> screens;
    Side side;
    QRectF frame;
};

class Placement : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(Placement, ChoosesTheFirstCandidateThatFits)
{
    const PlacementCase& c = GetParam();
    const GuidePlacement::Placed placed = GuidePlacement::place(c.window, c.screens, fixedHeight);
    EXPECT_EQ(placed.side, c.side);
    EXPECT_EQ(placed.frame, c.frame);
}

INSTANTIATE_TEST_SUITE_P(GuidePlacement, Placement,
    ::testing::Values(
        // As wide as the window, centred under it, its top 8 below the window's bottom.
        PlacementCase { "below", QRectF(500, 100, 700, 500), { desk }, Side::below, QRectF(500, 608, 700, 150) },
        // Never narrower than 380 while the area allows.
        PlacementCase { "belowNarrowWindow", QRectF(800, 100, 300, 400), { desk }, Side::below,
            QRectF(760, 508, 380, 150) },
        // At the bottom of the area: above, its bottom 8 above the window's top.
        PlacementCase { "above", QRectF(500, 600, 700, 470), { desk }, Side::above, QRectF(500, 442, 700, 150) },
        // As tall as the area with room on the right: 340 wide, top edges aligned.
        PlacementCase { "right", QRectF(100, 30, 900, 1050), { desk }, Side::right, QRectF(1008, 38, 340, 150) },
        // Room only on the left.
        PlacementCase { "left", QRectF(900, 30, 1000, 1050), { desk }, Side::left, QRectF(552, 38, 340, 150) },
        // Filling the area: over its lower part, 16 above its bottom, 32 narrower.
        PlacementCase { "over", QRectF(0, 30, 1920, 1050), { desk }, Side::over, QRectF(16, 1080 - 16 - 150, 1888, 150) },
        // A narrow area: the full width less 16, from 8 inside the left edge.
        PlacementCase { "narrowArea", QRectF(10, 100, 300, 300), { Screen { QRectF(0, 0, 390, 900), QRectF(0, 0, 390, 900) } },
            Side::below, QRectF(8, 408, 374, 150) },
        // An area too short for the panel: its bottom stays 8 above the
        // area's bottom, its top goes past the area's top.
        PlacementCase { "tooTallForTheArea", QRectF(0, 0, 1920, 160), { Screen { QRectF(0, 0, 1920, 160), QRectF(0, 0, 1920, 160) } },
            Side::over, QRectF(16, 160 - 8 - 150, 1888, 150) },
        // No screen: an area around the window stands in.
        PlacementCase { "noScreens", QRectF(100, 100, 500, 400), {}, Side::below, QRectF(100, 508, 500, 150) }),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(GuidePlacement, AsksTheHeightOnlyForTheWidthsTried)
{
    std::vector<double> asked;
    const auto height = [&asked](double width) {
        asked.push_back(width);
        return 150.0;
    };
    GuidePlacement::place(QRectF(100, 30, 900, 1050), { desk }, height);
    EXPECT_EQ(asked, (std::vector<double> { 900, 340 }));
}

TEST(GuidePlacement, ScreenOfAWindowByCentreThenLargestOverlapThenFirst)
{
    const Screen left { QRectF(0, 0, 1000, 800), QRectF(0, 0, 1000, 800) };
    const Screen right { QRectF(1000, 0, 1000, 1200), QRectF(1000, 0, 1000, 1200) };
    // Centre on the right screen.
    EXPECT_EQ(GuidePlacement::screen(QRectF(900, 100, 400, 300), { left, right })->frame, right.frame);
    // Centre in the gap below the shorter screen: the one it overlaps most.
    EXPECT_EQ(GuidePlacement::screen(QRectF(700, 750, 400, 200), { left, right })->frame, right.frame);
    // Overlapping neither: the first.
    EXPECT_EQ(GuidePlacement::screen(QRectF(5000, 5000, 10, 10), { left, right })->frame, left.frame);
    EXPECT_FALSE(GuidePlacement::screen(QRectF(0, 0, 10, 10), {}));
}

TEST(CriticalSpring, RisesWithoutOvershootAndRestsAtTheFourteenthStep)
{
    const QRectF target(100, 100, 380, 150);
    CriticalSpring spring;
    spring.value = target.translated(0, 10);
    int steps = 0;
    double previous = spring.value.y();
    while (spring.value != target && steps < 100) {
        spring.step(target, 1.0 / 60);
        ++steps;
        EXPECT_GE(spring.value.y(), target.y()) << "overshoot at step " << steps;
        EXPECT_LE(spring.value.y(), previous);
        previous = spring.value.y();
    }
    EXPECT_EQ(steps, 14);
    EXPECT_EQ(spring.velocity, (std::array<double, 4> { 0, 0, 0, 0 }));

    CriticalSpring whole;
    whole.value = target.translated(0, 10);
    whole.step(target, 1.0);
    EXPECT_EQ(whole.value, target);
}

TEST(CriticalSpring, RestsOnlyWhenCloseAndSlow)
{
    const QRectF target(0, 0, 100, 100);
    struct Row {
        QRectF value;
        std::array<double, 4> velocity;
        bool settled;
    };
    const std::vector<Row> rows {
        { QRectF(0.4, 0, 100, 100), { 0, 0, 0, 0 }, true },
        { QRectF(0.5, 0, 100, 100), { 0, 0, 0, 0 }, false },
        { QRectF(0, 0, 100, 100), { 1, 1, 1, 0.9 }, true },
        { QRectF(0, 0, 100, 100), { 1, 1, 1, 1 }, false },
        { QRectF(0, 0, 100.3, 99.7), { -2, 0, 0, 1.5 }, true },
    };
    for (const Row& row : rows) {
        CriticalSpring spring;
        spring.value = row.value;
        spring.velocity = row.velocity;
        EXPECT_EQ(spring.isSettled(target), row.settled) << row.value.x() << ' ' << row.velocity[3];
    }
}

} // namespace
} // namespace stridelog
