// Where placed widgets go when the monitors change under them: the ones
// still wholly on the screens stay; the others move only as far as they
// must to be wholly on one screen, onto no other widget.
#include "StridelogWidgets/Placement/FreeSpot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace stridelog {
namespace {

const QRect kWide(0, 0, 1920, 1080);
const QRect kRight(1920, 0, 1280, 1024);

struct LayoutRow {
    const char* name;
    std::vector<QRect> areas;
    std::vector<QRect> widgets;
    std::vector<QPoint> expected;
};

class KeepOnScreenTest : public testing::TestWithParam<LayoutRow> { };

TEST_P(KeepOnScreenTest, OnlyWidgetsOffTheScreensMoveAndOnlyAsFarAsNeeded)
{
    const LayoutRow& row = GetParam();
    const std::vector<QPoint> at = FreeSpot::keepOnScreen(row.widgets, row.areas);
    ASSERT_EQ(at, row.expected);

    std::vector<QRect> placed;
    for (size_t i = 0; i < at.size(); ++i)
        placed.push_back(QRect(at[i], row.widgets[i].size()));
    for (size_t i = 0; i < at.size(); ++i) {
        if (at[i] == row.widgets[i].topLeft())
            continue;
        SCOPED_TRACE(i);
        std::vector<QRect> others = placed;
        others.erase(others.begin() + qsizetype(i));
        // Moved wholly onto one screen, and onto no other widget where a
        // free spot is left; no free spot on any screen lies nearer.
        const QSize size = row.widgets[i].size();
        // (One larger than a screen starts at its top left corner.)
        EXPECT_TRUE(std::any_of(row.areas.begin(), row.areas.end(), [&](const QRect& a) {
            const bool larger = size.width() > a.width() || size.height() > a.height();
            return larger ? placed[i].topLeft() == a.topLeft() : a.contains(placed[i]);
        }));
        const QPoint from = row.widgets[i].topLeft();
        qint64 nearestFree = std::numeric_limits<qint64>::max();
        for (const QRect& area : row.areas)
            for (int y = area.top(); y + size.height() <= area.top() + area.height(); ++y)
                for (int x = area.left(); x + size.width() <= area.left() + area.width(); ++x)
                    if (FreeSpot::overlap(QRect(QPoint(x, y), size), others) == 0) {
                        const qint64 dx = x - from.x(), dy = y - from.y();
                        nearestFree = std::min(nearestFree, dx * dx + dy * dy);
                    }
        if (nearestFree != std::numeric_limits<qint64>::max()) {
            EXPECT_EQ(FreeSpot::overlap(placed[i], others), 0);
            const qint64 dx = at[i].x() - from.x(), dy = at[i].y() - from.y();
            EXPECT_EQ(dx * dx + dy * dy, nearestFree);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeepOnScreenTest,
    ::testing::Values(
        LayoutRow { "OnScreenStays", { kWide, kRight }, { QRect(100, 100, 329, 155), QRect(2000, 500, 345, 345) },
            { QPoint(100, 100), QPoint(2000, 500) } },
        LayoutRow { "AcrossTwoScreensStays", { kWide, kRight }, { QRect(1800, 200, 329, 155) }, { QPoint(1800, 200) } },
        // Two widgets the user laid over each other are left so.
        LayoutRow { "OverlappingOnScreenStay", { kWide }, { QRect(100, 100, 329, 155), QRect(200, 150, 329, 155) },
            { QPoint(100, 100), QPoint(200, 150) } },
        LayoutRow { "OffAGoneScreenToTheNearestEdge", { kWide }, { QRect(2100, 100, 329, 155) }, { QPoint(1591, 100) } },
        LayoutRow { "PartlyOffOnlyAsFarAsNeeded", { kWide }, { QRect(1800, 1000, 329, 155) }, { QPoint(1591, 925) } },
        LayoutRow { "AboveAndLeftOfTheScreens", { kRight }, { QRect(1000, -50, 170, 170) }, { QPoint(1920, 0) } },
        // The second monitor goes: both of its widgets move beside the large
        // one that stays, each clear of it and of the other.
        LayoutRow { "NeitherOntoTheLargeOneNorEachOther", { kWide },
            { QRect(1500, 100, 400, 400), QRect(2000, 150, 170, 170), QRect(2000, 300, 170, 170) },
            { QPoint(1500, 100), QPoint(1750, 500), QPoint(1750, 670) } },
        // The screen that is left is the smaller one: onto it, not onto the
        // widget already there.
        LayoutRow { "OntoTheScreenLeftClearOfItsWidget", { kRight },
            { QRect(2900, 100, 300, 300), QRect(600, 100, 329, 155) }, { QPoint(2900, 100), QPoint(1920, 100) } },
        LayoutRow { "LargerThanTheScreenToItsTopLeft", { QRect(0, 0, 800, 600) }, { QRect(100, 100, 1000, 700) },
            { QPoint(0, 0) } },
        // No spot is free: the one that covers the other least, nearest.
        LayoutRow { "NoRoomLeftLeastOverlap", { QRect(0, 0, 400, 200) },
            { QRect(0, 0, 400, 200), QRect(500, 0, 100, 100) }, { QPoint(0, 0), QPoint(300, 0) } },
        LayoutRow { "NoScreensNothingMoves", {}, { QRect(5000, 5000, 170, 170) }, { QPoint(5000, 5000) } }),
    [](const ::testing::TestParamInfo<LayoutRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
