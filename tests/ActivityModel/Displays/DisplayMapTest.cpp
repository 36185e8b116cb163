/*
 * Checks how a set of connected displays is reduced to a map and how pointer positions are
 * assigned to a display in it. Building the map drops mirrored displays and repeated bounds and
 * picks a main display, the one containing the origin or else the first one kept. Looking up a
 * point gives nothing when no display contains it, while attribution falls back to the main
 * display. The last tests cover values a single display derives from its sizes, and its exact
 * equality.
 */
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;

namespace {

// Builds a display with two pixels per point, no reported physical size and no manual diagonal.
// The id is also used in the key ("geo:2") and the name, so displays with equal bounds still
// differ from each other.
OdometerDisplay display(std::uint32_t id, QRectF bounds, bool mirrored = false)
{
    return OdometerDisplay::withComputedScale(id, DisplayKey(QStringLiteral("geo:%1").arg(id)),
        QStringLiteral("Display %1").arg(id), bounds, bounds.size() * 2, { 0, 0 }, std::nullopt, mirrored);
}

using stridelog::test::kNaN;
using stridelog::test::kInf;

} // namespace

// The second display has bounds of its own and is dropped for its mirrored flag alone; the third
// is dropped for repeating the bounds of the first, although its id and key differ. The order of
// the remaining displays is kept.
TEST(DisplayMap, DropsMirrorsAndRepeatedBoundsAndPicksMain)
{
    const OdometerDisplay a = display(1, { 100, 0, 1440, 900 });
    const OdometerDisplay bMirrored = display(2, { 2000, 0, 1440, 900 }, true);
    const OdometerDisplay cSameAsA = display(3, { 100, 0, 1440, 900 });
    const OdometerDisplay d = display(4, { 1540, 0, 1920, 1080 });
    const DisplayMap map({ a, bMirrored, cSameAsA, d });
    ASSERT_EQ(map.displays().size(), 2u);
    EXPECT_EQ(map.displays()[0], a);
    EXPECT_EQ(map.displays()[1], d);
    // Neither contains (0, 0): the first kept display is main.
    ASSERT_NE(map.main(), nullptr);
    EXPECT_EQ(*map.main(), a);
}

// The main display is not simply the first. The left one spans x from -1920 up to but not
// including 0, so the origin belongs to the second.
TEST(DisplayMap, MainContainsTheOrigin)
{
    const OdometerDisplay left = display(1, { -1920, 0, 1920, 1080 });
    const OdometerDisplay primary = display(2, { 0, 0, 1440, 900 });
    const DisplayMap map({ left, primary });
    EXPECT_EQ(map.main()->id, 2u);
    // Copies keep pointing into their own list.
    const DisplayMap copy = map;
    // Compares addresses on purpose: a copied pointer into the original's list would dangle once
    // the original is gone.
    EXPECT_EQ(copy.main(), &copy.displays()[1]);
    EXPECT_EQ(copy, map);
}

// A map built from an empty list and the shared empty map must behave alike. With no main display
// to fall back on, attribution returns null, so callers have to check the pointer.
TEST(DisplayMap, EmptyMapAttributesNothing)
{
    const DisplayMap built(std::vector<OdometerDisplay> {});
    for (const DisplayMap* map : { &built, &DisplayMap::empty() }) {
        EXPECT_TRUE(map->isEmpty());
        EXPECT_EQ(map->main(), nullptr);
        EXPECT_EQ(map->attribution(QPointF(0, 0)), nullptr);
        EXPECT_EQ(map->attribution(std::nullopt), nullptr);
    }
    EXPECT_EQ(built, DisplayMap::empty());
}

// Left and top edges belong to a display, right and bottom edges do not, so a point on a shared
// edge has exactly one owner. x = 1440 is on the second display, whose right edge 1440 + 1920 =
// 3360 is already outside. At y = 900 the first display has ended. Points with a NaN or infinite
// coordinate are on no display.
TEST(DisplayMap, HalfOpenContainment)
{
    const DisplayMap map({ display(1, { 0, 0, 1440, 900 }), display(2, { 1440, 0, 1920, 1080 }) });
    const struct {
        QPointF point;
        int expectedId; // 0: none
    } rows[] = {
        { { 1440, 10 }, 2 },
        { { 1440, 950 }, 2 },
        { { 3360, 10 }, 0 },
        { { 0, 0 }, 1 },
        { { 1439.999, 899.999 }, 1 },
        { { 100, 900 }, 0 },
        { { kNaN, 10 }, 0 },
        { { 10, kInf }, 0 },
    };
    for (const auto& row : rows) {
        const OdometerDisplay* found = map.display(row.point);
        EXPECT_EQ(found ? int(found->id) : 0, row.expectedId) << row.point.x() << "," << row.point.y();
    }
}

// A position outside both displays, one with a NaN coordinate and a missing one all go to the main
// display, here the first. Lookup by key has no such fallback and returns null for an unknown key.
TEST(DisplayMap, AttributionFallsBackToMain)
{
    const DisplayMap map({ display(1, { 0, 0, 1440, 900 }), display(2, { 1440, 0, 1920, 1080 }) });
    EXPECT_EQ(map.attribution(QPointF(1500, 10))->id, 2u);
    EXPECT_EQ(map.attribution(QPointF(kNaN, 10))->id, 1u);
    EXPECT_EQ(map.attribution(QPointF(-5, -5))->id, 1u);
    EXPECT_EQ(map.attribution(std::nullopt)->id, 1u);
    EXPECT_EQ(map.display(DisplayKey(QStringLiteral("geo:2")))->id, 2u);
    EXPECT_EQ(map.display(DisplayKey(QStringLiteral("geo:9"))), nullptr);
}

TEST(OdometerDisplay, DerivedValues)
{
    const OdometerDisplay portrait = display(1, { 0, 0, 900, 1440 });
    // 480 is a third of the longer side, 1440 / 3; the width would give 300. A portrait display
    // therefore gets the same limit as the landscape one.
    EXPECT_EQ(portrait.jumpLimit(), 480);
    EXPECT_DOUBLE_EQ(portrait.aspectRatio(), 900.0 / 1440.0);
    // With a width of 0 the ratio is replaced by 1.6, so users of the value do not get a zero.
    EXPECT_EQ(display(2, { 0, 0, 0, 900 }).aspectRatio(), 1.6);

    // The manual diagonal decides the scale in use, while detectedSource tells what would apply
    // without it: the reported height of 300 mm.
    OdometerDisplay manual = OdometerDisplay::withComputedScale(3, DisplayKey::uuid(QStringLiteral("a")),
        QStringLiteral("Studio"), { 0, 0, 1920, 1080 }, { 3840, 2160 }, { 0, 300 }, 685.8, false);
    EXPECT_EQ(manual.scale.source, ScaleSource::manual);
    EXPECT_EQ(manual.detectedSource(), ScaleSource::reported);
    EXPECT_EQ(manual.metresPerPoint(), manual.scale.metresPerPoint);
}

// The copy is reset before each change, so each comparison differs in one member only.
TEST(OdometerDisplay, EqualityIsExact)
{
    const OdometerDisplay a = display(1, { 0, 0, 1440, 900 });
    OdometerDisplay b = a;
    EXPECT_EQ(a, b);
    // Qt's own rectangle comparison would call these equal.
    b.bounds = QRectF(0, 0, 1440.0000000001, 900);
    EXPECT_NE(a, b);
    b = a;
    b.id = 2;
    EXPECT_NE(a, b);
    b = a;
    b.isMirroredSecondary = true;
    EXPECT_NE(a, b);
}
