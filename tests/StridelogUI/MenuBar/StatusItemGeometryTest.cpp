// Whether the tray item can be seen, from its frame, its screen and the
// covered areas of the screen's top edge (y upwards).
#include "StridelogUI/MenuBar/StatusItemGeometry.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace stridelog {
namespace {

using namespace StatusItemGeometry;

// With y upwards the top edge of the screen is y 982, which is the bottom() of these QRectF
// values. Both areas reach it (950 + 32 and 952 + 30) but differ in height.
const QRectF screen(0, 0, 1512, 982);
const QRectF leftArea(0, 950, 600, 32);
const QRectF rightArea(900, 952, 612, 30);

TEST(StatusItemGeometry, BandBetweenTheTopAreas)
{
    // The band runs from the left area's end at x 600 to the right area's start at x 900. It takes
    // the lower y and the greater height of the two, 950 and 32.
    const std::optional<AuxiliaryArea> band = hiddenBand(screen, leftArea, rightArea);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->rect, QRectF(600, 950, 300, 32));
}

TEST(StatusItemGeometry, NoBandWithoutBothAreasOrAGap)
{
    EXPECT_FALSE(hiddenBand(screen, std::nullopt, rightArea));
    EXPECT_FALSE(hiddenBand(screen, leftArea, std::nullopt));
    // This right area starts at x 600, exactly where the left one ends, so the gap has no width.
    EXPECT_FALSE(hiddenBand(screen, leftArea, QRectF(600, 952, 912, 30)));
}

struct VisibilityRow {
    std::string name;
    std::optional<QRectF> item;
    std::optional<QRectF> screen;
    bool withBand;
    Visibility expected;
};

class StatusItemVisibility : public testing::TestWithParam<VisibilityRow> { };

TEST_P(StatusItemVisibility, Judges)
{
    const VisibilityRow& row = GetParam();
    std::vector<AuxiliaryArea> areas;
    // The band comes from the file's own screen, not the row's. Dereferencing relies on these
    // three rectangles giving a band, as the first test asserts.
    if (row.withBand)
        areas.push_back(*hiddenBand(screen, leftArea, rightArea));
    EXPECT_EQ(visibility(row.item, row.screen, areas), row.expected);
}

using stridelog::test::kNaN;
using stridelog::test::kInf;

// The band covers x 600 to 900. An item from 880 to 920 overlaps it and is hidden, while one
// starting at 900 only shares the edge. An item from 1490 to 1530 passes the screen's right edge
// at 1512. An item at x 880 without a positive width is still hidden when the band is given, but
// unknown without it. A value that is not finite gives unknown even with the band.
INSTANTIATE_TEST_SUITE_P(Table, StatusItemVisibility,
    testing::Values(VisibilityRow { "onScreenNoAreas", QRectF(1200, 958, 40, 24), screen, false, Visibility::visible },
        VisibilityRow { "onScreenClearOfTheBand", QRectF(1200, 958, 40, 24), screen, true, Visibility::visible },
        VisibilityRow { "inTheBand", QRectF(880, 958, 40, 24), screen, true, Visibility::hidden },
        VisibilityRow { "touchingTheBandOnly", QRectF(900, 958, 40, 24), screen, true, Visibility::visible },
        VisibilityRow { "partlyBeyondTheRightEdge", QRectF(1490, 958, 40, 24), screen, false, Visibility::hidden },
        VisibilityRow { "noWindow", std::nullopt, screen, true, Visibility::unknown },
        VisibilityRow { "noScreen", QRectF(1200, 958, 40, 24), std::nullopt, false, Visibility::unknown },
        VisibilityRow { "emptyScreen", QRectF(1200, 958, 40, 24), QRectF(0, 0, 0, 982), false, Visibility::unknown },
        VisibilityRow { "notFinite", QRectF(kNaN, 958, 40, 24), screen, true, Visibility::unknown },
        VisibilityRow { "infiniteWidth", QRectF(1200, 958, kInf, 24), screen, true, Visibility::unknown },
        VisibilityRow { "zeroRectangle", QRectF(0, 0, 0, 0), screen, true, Visibility::unknown },
        VisibilityRow { "zeroWidthWithBand", QRectF(880, 958, 0, 24), screen, true, Visibility::hidden },
        VisibilityRow { "zeroWidthWithoutBand", QRectF(880, 958, 0, 24), screen, false, Visibility::unknown },
        VisibilityRow { "negativeWidthWithBand", QRectF(880, 958, -4, 24), screen, true, Visibility::hidden },
        VisibilityRow { "zeroHeight", QRectF(1200, 958, 40, 0), screen, true, Visibility::unknown }),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace stridelog
