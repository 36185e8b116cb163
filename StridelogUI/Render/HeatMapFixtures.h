#pragma once
// Generated heat grids for the Heat Map scenes: samples scattered around a
// few hot spots per display and layer by a seeded generator (Mulberry32 with
// the Box–Muller transform), so a scene renders the same on every machine;
// and the fixture display options the scenes offer. Nothing is read from a
// store; the generator keeps its state on the stack of one scatter.
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/HeatMap/HeatDisplayOption.h"

#include <QPointF>

#include <cstdint>
#include <span>
#include <vector>

namespace stridelog::HeatMapFixtures {

// A centre as fractions of the display (x from the left, y from the top),
// its spread (a standard deviation, as a fraction) and how many samples are
// drawn around it.
struct HotSpot {
    double x;
    double y;
    double spread;
    int count;
};

// The 32-bit generator: each draw advances the state and mixes it into a
// number in [0, 1).
class Mulberry32 {
public:
    static constexpr std::uint32_t increment = 0x6D2B79F5u;
    explicit Mulberry32(std::uint32_t seed)
        : state_(seed)
    {
    }
    // The number drawn from a 32-bit value.
    static double mix(std::uint32_t t);
    // Two numbers from the next two steps, as one sample takes them.
    std::pair<double, double> nextPair();
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_;
};

// Where one sample lands for two uniform numbers: the Box–Muller radius and
// angle around the spot, 1.3 times wider than tall. Outside the unit square
// when the sample is to be dropped.
QPointF sample(const HotSpot& spot, double u1, double u2);

// Every spot in order, `count` samples each; samples outside the display
// are lost (not drawn again).
HeatGrid scatter(std::span<const HotSpot> spots, std::uint32_t seed);

// The tables.
std::span<const HotSpot> oneArea();
std::span<const HotSpot> builtInMovement();
std::span<const HotSpot> builtInClicks();
std::span<const HotSpot> externalMovement();
std::span<const HotSpot> externalClicks();
std::span<const HotSpot> otherMovement();
std::span<const HotSpot> otherClicks();

// The fixture displays: studio, built-in, UltraFine, a disconnected portable
// display and one without a name.
const HeatDisplayOption& studioOption();
const HeatDisplayOption& builtInOption();
const HeatDisplayOption& ultraFineOption();
const HeatDisplayOption& portableOption();
const HeatDisplayOption& unnamedOption();
// Studio, built-in (named in the locale's language), UltraFine, portable.
std::vector<HeatDisplayOption> displays(const Locale& locale);

// The grid of a display and layer: the built-in tables for the built-in
// display, the external ones for UltraFine and the portable display, the
// others for any other key, each with a seed of its own.
HeatGrid grid(const DisplayKey& display, HeatLayer layer);

} // namespace stridelog::HeatMapFixtures
