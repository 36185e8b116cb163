// Where a new widget goes: clear of the widgets already on the desktop and
// inside the screen's available area, or, on a desktop with no room left,
// where it covers them least.
#include "StridelogWidgets/Placement/FreeSpot.h"

#include <gtest/gtest.h>

#include <limits>

namespace stridelog {
namespace {

struct SpotRow {
    const char* name;
    QRect area;
    std::vector<QRect> others;
    QSize size;
    QPoint expected;
    qint64 expectedOverlap;
};

class FreeSpotTest : public testing::TestWithParam<SpotRow> { };

TEST_P(FreeSpotTest, ClearOfTheOthersAndOnScreen)
{
    const SpotRow& row = GetParam();
    const QPoint at = FreeSpot::find(row.size, row.area, row.others);
    EXPECT_EQ(at, row.expected);
    const QRect placed(at, row.size);
    EXPECT_TRUE(row.area.contains(placed)) << at.x() << "," << at.y();
    EXPECT_EQ(FreeSpot::overlap(placed, row.others), row.expectedOverlap);

    // No spot in the area, tried pixel by pixel, covers the others less.
    qint64 least = std::numeric_limits<qint64>::max();
    for (int y = row.area.top(); y + row.size.height() <= row.area.top() + row.area.height(); ++y)
        for (int x = row.area.left(); x + row.size.width() <= row.area.left() + row.area.width(); ++x)
            least = std::min(least, FreeSpot::overlap(QRect(QPoint(x, y), row.size), row.others));
    EXPECT_EQ(FreeSpot::overlap(placed, row.others), least);
}

const QRect screen(0, 0, 1000, 600);
// The screen less a panel along its bottom, and one less a panel at the top.
const QRect abovePanel(0, 0, 1000, 568);
const QRect belowPanel(0, 32, 1000, 568);

INSTANTIATE_TEST_SUITE_P(Rules, FreeSpotTest,
    testing::Values(
        // The first widget: the top left corner, a little way in.
        SpotRow { "emptyDesktop", screen, {}, QSize(170, 170), QPoint(16, 16), 0 },
        SpotRow { "belowATopPanel", belowPanel, {}, QSize(170, 170), QPoint(16, 48), 0 },
        // The next goes beside the last, not over it.
        SpotRow { "besideTheFirst", abovePanel, { QRect(16, 16, 344, 344) }, QSize(170, 170), QPoint(376, 16), 0 },
        // A widget dragged away leaves its corner free again.
        SpotRow { "intoAFreedCorner", abovePanel, { QRect(400, 100, 344, 344) }, QSize(170, 170), QPoint(16, 16), 0 },
        // A full top row: the next row, below the lowest widget in the way.
        SpotRow { "nextRow", abovePanel,
            { QRect(16, 16, 344, 344), QRect(376, 16, 344, 164), QRect(736, 16, 248, 170) }, QSize(344, 164),
            QPoint(376, 196), 0 },
        // Room for the widget but not for the space around it: it touches.
        SpotRow { "justFits", QRect(0, 0, 400, 200), { QRect(0, 0, 200, 200) }, QSize(200, 200), QPoint(200, 0), 0 },
        // The only room is at the bottom right corner of the area.
        SpotRow { "lastCorner", abovePanel, { QRect(0, 0, 1000, 400), QRect(0, 400, 800, 168) }, QSize(170, 160),
            QPoint(800, 400), 0 },
        // No free spot: across the one gap, covering the others least.
        SpotRow { "noRoomAGap", screen, { QRect(0, 0, 450, 600), QRect(550, 0, 450, 600) }, QSize(200, 200),
            QPoint(350, 0), 20000 },
        // No free spot where two widgets overlap each other: over one only.
        SpotRow { "noRoomStacked", screen, { QRect(0, 0, 700, 600), QRect(300, 0, 700, 600) }, QSize(200, 200),
            QPoint(0, 0), 40000 },
        // The whole screen covered: still wholly on it.
        SpotRow { "fullScreen", screen,
            { QRect(0, 0, 500, 300), QRect(500, 0, 500, 300), QRect(0, 300, 500, 300), QRect(500, 300, 500, 300) },
            QSize(344, 344), QPoint(0, 0), 344 * 344 },
        // Widgets off the screen's edge take nothing from it.
        SpotRow { "othersOffScreen", QRect(0, 0, 400, 300), { QRect(-300, -300, 290, 290), QRect(420, 0, 100, 100) },
            QSize(170, 170), QPoint(16, 16), 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// A widget larger than the area starts at its top left corner.
TEST(FreeSpotTest, LargerThanTheArea)
{
    EXPECT_EQ(FreeSpot::find(QSize(500, 500), QRect(10, 20, 300, 300), { QRect(10, 20, 50, 50) }), QPoint(10, 20));
    EXPECT_EQ(FreeSpot::find(QSize(100, 100), QRect(), {}), QPoint(0, 0));
}

} // namespace
} // namespace stridelog
