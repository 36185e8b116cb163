// The Heat Map scenes' scattered grids: the generator's first numbers and
// sample for a known seed, samples lost outside the display, the floor under
// the first number, and which tables and seeds each display gets.
#include "StridelogUI/Render/HeatMapFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;
using namespace stridelog::HeatMapFixtures;

namespace {

TEST(HeatMapScatter, FirstSampleOfSeed41)
{
    Mulberry32 generator(41);
    const auto [u1, u2] = generator.nextPair();
    EXPECT_NEAR(u1, 0.8510142, 1e-7);
    EXPECT_NEAR(u2, 0.5088475, 1e-7);
    EXPECT_EQ(generator.state(), 41u + 2u * Mulberry32::increment);
    const QPointF p = sample(oneArea()[0], u1, u2);
    EXPECT_NEAR(p.x(), 0.477881, 1e-6);
    EXPECT_NEAR(p.y(), 0.499053, 1e-6);
    // Column 22, row 14; all 160 samples of the one-area table stay inside.
    const HeatGrid grid = scatter(oneArea(), 41);
    EXPECT_GE(grid.at(22, 14), 1);
    EXPECT_EQ(grid.total(), 160);
}

TEST(HeatMapScatter, StateWrapsAtThirtyTwoBits)
{
    // The increment pushes the state past 2^32; the draw must wrap, not widen.
    Mulberry32 generator(0xFFFFFFFFu);
    generator.nextPair();
    EXPECT_EQ(generator.state(), std::uint32_t(0xFFFFFFFFu + 2u * Mulberry32::increment));
    EXPECT_NEAR(Mulberry32::mix(0 + Mulberry32::increment), 0.2664292, 1e-7);
}

TEST(HeatMapScatter, LostSamplesAreNotDrawnAgain)
{
    // The built-in clicks grid keeps 405 of its 410 samples.
    EXPECT_EQ(scatter(builtInClicks(), 23).total(), 405);
}

TEST(HeatMapScatter, TheFirstNumberHasAFloor)
{
    // u1 = 0 counts as 0.000001: about 5.26 spreads straight down.
    const HotSpot spot { 0.5, 0.5, 0.01, 1 };
    const QPointF p = sample(spot, 0, 0.25);
    EXPECT_NEAR(p.y(), 0.5 + std::sqrt(-2 * std::log(0.000001)) * 0.01, 1e-12);
    EXPECT_NEAR(p.x(), 0.5, 1e-12);
}

TEST(HeatMapScatter, DisplaysShareTablesAndSeeds)
{
    const HeatGrid studio = grid(studioOption().key(), HeatLayer::movement);
    EXPECT_EQ(studio, grid(unnamedOption().key(), HeatLayer::movement));
    EXPECT_EQ(studio, scatter(otherMovement(), 7));
    EXPECT_EQ(grid(ultraFineOption().key(), HeatLayer::clicks), grid(portableOption().key(), HeatLayer::clicks));
    EXPECT_EQ(grid(builtInOption().key(), HeatLayer::movement), scatter(builtInMovement(), 19));
    EXPECT_NE(studio, grid(studioOption().key(), HeatLayer::clicks));
    // Two draws are the same cell for cell.
    EXPECT_EQ(grid(ultraFineOption().key(), HeatLayer::movement), grid(ultraFineOption().key(), HeatLayer::movement));
}

TEST(HeatMapFixtureDisplays, FourInOrderWithTheBuiltInNamedInTheLocale)
{
    const std::vector<HeatDisplayOption> german = displays(Locale(QStringLiteral("de_DE")));
    ASSERT_EQ(german.size(), 4u);
    EXPECT_EQ(german[0].key(), studioOption().key());
    EXPECT_EQ(german[1].key(), builtInOption().key());
    EXPECT_NE(german[1].name(), builtInOption().name());
    EXPECT_EQ(german[1].pointSize(), builtInOption().pointSize());
    EXPECT_EQ(german[3].key(), portableOption().key());
    EXPECT_FALSE(german[3].isConnected());
    EXPECT_TRUE(unnamedOption().name().isEmpty());
}

} // namespace
