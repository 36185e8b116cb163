/*
 * Builds repeatable heat grids and the display options that go with them. A grid starts from a
 * constant table of hot spots: scatter walks the table with one seeded generator, takes a pair of
 * uniform numbers per sample, lets sample turn them into a point and counts that point in its
 * cell. The lookup by display key and layer picks the table and the seed. The display options are
 * built on first use and then stay constant.
 */
#include "StridelogUI/Render/HeatMapFixtures.h"

#include "StridelogUI/Render/UIFixtures.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace stridelog::HeatMapFixtures {

namespace {

constexpr double twoPi = 6.283185307179586;

constexpr std::array<HotSpot, 1> oneAreaTable { { { 0.5, 0.5, 0.03, 160 } } };
// The order of entries matters, because one generator runs through the whole table: changing a
// count shifts the draws of the spots after it. The last spot here sits one spread below the top
// edge, so about a sixth of its 80 samples fall outside and are lost.
constexpr std::array<HotSpot, 4> builtInMovementTable { {
    { 0.5, 0.45, 0.12, 900 }, { 0.3, 0.7, 0.06, 260 }, { 0.5, 0.955, 0.04, 160 }, { 0.9, 0.025, 0.025, 80 } } };
constexpr std::array<HotSpot, 4> builtInClicksTable { {
    { 0.5, 0.44, 0.06, 200 }, { 0.31, 0.7, 0.03, 90 }, { 0.5, 0.955, 0.02, 80 }, { 0.9, 0.02, 0.012, 40 } } };
constexpr std::array<HotSpot, 4> externalMovementTable { {
    { 0.62, 0.38, 0.1, 700 }, { 0.2, 0.6, 0.07, 300 }, { 0.5, 0.955, 0.03, 120 }, { 0.94, 0.025, 0.02, 60 } } };
constexpr std::array<HotSpot, 3> externalClicksTable { {
    { 0.62, 0.37, 0.05, 160 }, { 0.21, 0.6, 0.035, 80 }, { 0.5, 0.955, 0.02, 60 } } };
constexpr std::array<HotSpot, 7> otherMovementTable { { { 0.25, 0.3, 0.075, 1500 }, { 0.53, 0.52, 0.11, 800 },
    { 0.5, 0.955, 0.035, 240 }, { 0.88, 0.025, 0.02, 120 }, { 0.76, 0.62, 0.06, 320 }, { 0.06, 0.02, 0.015, 90 },
    { 0.4, 0.16, 0.05, 260 } } };
constexpr std::array<HotSpot, 7> otherClicksTable { { { 0.24, 0.29, 0.035, 320 }, { 0.53, 0.5, 0.06, 180 },
    { 0.5, 0.955, 0.02, 140 }, { 0.88, 0.02, 0.012, 90 }, { 0.06, 0.02, 0.01, 70 }, { 0.77, 0.63, 0.03, 90 },
    { 0.41, 0.16, 0.025, 80 } } };

HeatDisplayOption option(const DisplayKey& key, const QString& name, bool connected, QSizeF pixels, QSizeF points)
{
    return HeatDisplayOption(key, name, connected, pixels, points);
}

} // namespace

double Mulberry32::mix(std::uint32_t t)
{
    // Unsigned 32-bit arithmetic wraps modulo 2^32, as the generator needs.
    t = (t ^ (t >> 15)) * (t | 1u);
    t = t ^ (t + (t ^ (t >> 7)) * (t | 61u));
    // Dividing by 2^32 keeps the result below 1, since the largest value is 4294967295. An input
    // of 0 gives exactly 0, which sample has to cope with.
    return double(t ^ (t >> 14)) / 4294967296.0;
}

// The seed itself is not drawn: from seed s the first pair mixes s + increment and s + 2 *
// increment, and the next pair starts at s + 3 * increment.
std::pair<double, double> Mulberry32::nextPair()
{
    const double u1 = mix(state_ + increment);
    const double u2 = mix(state_ + 2 * increment);
    state_ += 2 * increment;
    return { u1, u2 };
}

QPointF sample(const HotSpot& spot, double u1, double u2)
{
    // The floor on u1 avoids log(0), which would give an infinite radius, and limits the radius to
    // about 5.26 spreads. With u1 = 0.5, u2 = 0 and a spread of 0.03 the radius is about 0.035, so
    // the point lands about 0.046 to the right of the centre.
    const double r = std::sqrt(-2 * std::log(std::max(0.000001, u1))) * spot.spread;
    const double a = u2 * twoPi;
    return { spot.x + 1.3 * std::cos(a) * r, spot.y + std::sin(a) * r };
}

HeatGrid scatter(std::span<const HotSpot> spots, std::uint32_t seed)
{
    HeatGrid grid;
    Mulberry32 generator(seed);
    for (const HotSpot& spot : spots) {
        for (int i = 0; i < spot.count; ++i) {
            const auto [u1, u2] = generator.nextPair();
            const QPointF p = sample(spot, u1, u2);
            // This has to come before the conversion to int, which cuts toward zero and would put
            // -0.001 into column 0. The strict upper bounds keep column and row below the grid's
            // size. A dropped sample has already used its pair, so later samples do not move.
            if (!(p.x() >= 0 && p.x() < 1 && p.y() >= 0 && p.y() < 1))
                continue;
            const int column = int(p.x() * HeatGrid::columns);
            const int row = int(p.y() * HeatGrid::rows);
            grid.add(HeatGrid::index(column, row), 1);
        }
    }
    return grid;
}

std::span<const HotSpot> oneArea() { return oneAreaTable; }
std::span<const HotSpot> builtInMovement() { return builtInMovementTable; }
std::span<const HotSpot> builtInClicks() { return builtInClicksTable; }
std::span<const HotSpot> externalMovement() { return externalMovementTable; }
std::span<const HotSpot> externalClicks() { return externalClicksTable; }
std::span<const HotSpot> otherMovement() { return otherMovementTable; }
std::span<const HotSpot> otherClicks() { return otherClicksTable; }

const HeatDisplayOption& studioOption()
{
    static const HeatDisplayOption value = option(FixtureDisplays::studio().key, FixtureDisplays::studio().name, true,
        { 5120, 2880 }, { 2560, 1440 });
    return value;
}

const HeatDisplayOption& builtInOption()
{
    static const HeatDisplayOption value = option(FixtureDisplays::builtIn().key, QStringLiteral("Built-in Display"),
        true, { 3024, 1964 }, { 1512, 982 });
    return value;
}

const HeatDisplayOption& ultraFineOption()
{
    static const HeatDisplayOption value = option(FixtureDisplays::ultraFine().key, QStringLiteral("LG UltraFine"),
        true, { 3840, 2160 }, { 1920, 1080 });
    return value;
}

const HeatDisplayOption& portableOption()
{
    static const HeatDisplayOption value = option(DisplayKey(QStringLiteral("uuid:5D1C2B3A-4E5F-4061-8273-9A0B1C2D3E4F")),
        QStringLiteral("Portable Display"), false, { 2732, 2048 }, { 1366, 1024 });
    return value;
}

const HeatDisplayOption& unnamedOption()
{
    static const HeatDisplayOption value
        = option(DisplayKey(QStringLiteral("geo:1920x1080")), QString(), true, { 1920, 1080 }, { 1920, 1080 });
    return value;
}

std::vector<HeatDisplayOption> displays(const Locale& locale)
{
    // The shared built-in option has a fixed English name, so a copy with the locale's name is
    // made here. Its key is unchanged, so grid still recognises it. The order counts too: scenes
    // keep the first N entries.
    const HeatDisplayOption& builtIn = builtInOption();
    return { studioOption(),
        HeatDisplayOption(builtIn.key(), UIFixtures::builtInDisplayName(locale), builtIn.isConnected(),
            builtIn.pixelSize(), builtIn.pointSize()),
        ultraFineOption(), portableOption() };
}

HeatGrid grid(const DisplayKey& display, HeatLayer layer)
{
    const bool movement = layer == HeatLayer::movement;
    const QString& key = display.string;
    if (key == builtInOption().key().string)
        return movement ? scatter(builtInMovement(), 19) : scatter(builtInClicks(), 23);
    if (key == ultraFineOption().key().string || key == portableOption().key().string)
        return movement ? scatter(externalMovement(), 29) : scatter(externalClicks(), 31);
    // The studio and the unnamed display end up here. A layer other than movement gets the click
    // table.
    return movement ? scatter(otherMovement(), 7) : scatter(otherClicks(), 11);
}

} // namespace stridelog::HeatMapFixtures
