// The small values under the Heat Map screen: period ranges and menu entries,
// the dock edge of a display from its frame and usable part, the named area
// of every grid cell, and a pickable display with its sizes and texts.
#include "StridelogFeatures/HeatMap/HeatArea.h"
#include "StridelogFeatures/HeatMap/HeatDisplayOption.h"
#include "StridelogFeatures/HeatMap/HeatMapPeriod.h"

#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "ScreenRows.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::calendarUTC;
using stridelog::test::shared::enUS;

// --- Periods

TEST(HeatPeriods, RollingPeriodsEndOnTodayAndIncludeIt)
{
    const DayKey today = dayKey("2026-03-03");
    EXPECT_EQ(HeatMapPeriod::last7Days().range(today, calendarUTC), (DayRange { dayKey("2026-02-25"), today }));
    EXPECT_EQ(HeatMapPeriod::last30Days().range(today, calendarUTC), (DayRange { dayKey("2026-02-02"), today }));
    EXPECT_EQ(HeatMapPeriod::today().range(today, calendarUTC), (DayRange { today, today }));
    // A chosen day is that day alone, whatever today is.
    EXPECT_EQ(HeatMapPeriod::day(dayKey("2025-12-31")).range(today, calendarUTC),
        (DayRange { dayKey("2025-12-31"), dayKey("2025-12-31") }));
    // Across a spring-forward night the range still counts calendar days.
    const Calendar berlin = calendarIn("Europe/Berlin");
    EXPECT_EQ(HeatMapPeriod::last7Days().range(dayKey("2026-04-01"), berlin),
        (DayRange { dayKey("2026-03-26"), dayKey("2026-04-01") }));
}

TEST(HeatPeriods, AMalformedTodayGivesTodayAlone)
{
    const DayKey broken; // no validating path makes one; a default key stands in
    EXPECT_EQ(HeatMapPeriod::last30Days().range(broken, calendarUTC), (DayRange { broken, broken }));
}

TEST(HeatPeriods, MenuEntries)
{
    const DayKey today = dayKey("2026-03-03");
    EXPECT_EQ(heatPeriodChoice(HeatMapPeriod::today()), HeatPeriodChoice::today);
    EXPECT_EQ(heatPeriodChoice(HeatMapPeriod::last7Days()), HeatPeriodChoice::last7Days);
    EXPECT_EQ(heatPeriodChoice(HeatMapPeriod::last30Days()), HeatPeriodChoice::last30Days);
    // Any chosen day, today's included, is the "Choose Day…" entry.
    EXPECT_EQ(heatPeriodChoice(HeatMapPeriod::day(today)), HeatPeriodChoice::chooseDay);
    EXPECT_NE(HeatMapPeriod::day(today), HeatMapPeriod::today());
    EXPECT_EQ(HeatMapPeriod::day(today), HeatMapPeriod::day(dayKey("2026-03-03")));

    const auto cases = allCases<HeatPeriodChoice>();
    ASSERT_EQ(cases.size(), 4u);
    QStringList raw;
    for (const HeatPeriodChoice choice : cases)
        raw << rawValue(choice);
    EXPECT_EQ(raw, QStringList({ "today", "chooseDay", "last7Days", "last30Days" }));
    // Only the exact case name is read back; the text keys' short form is not.
    EXPECT_EQ(fromRawValue<HeatPeriodChoice>(u"last7Days"), HeatPeriodChoice::last7Days);
    EXPECT_EQ(fromRawValue<HeatPeriodChoice>(u"last7"), std::nullopt);
    EXPECT_EQ(fromRawValue<HeatPeriodChoice>(u"Today"), std::nullopt);
    EXPECT_TRUE(isFollowedBySeparator(HeatPeriodChoice::chooseDay));
    EXPECT_FALSE(isFollowedBySeparator(HeatPeriodChoice::last30Days));
}

// --- Dock edge

struct DockCase {
    const char* name;
    QRectF frame;
    QRectF visible;
    DockEdge expected;
};

class DockEdges : public ::testing::TestWithParam<DockCase> { };

TEST_P(DockEdges, FromFrameAndUsablePart)
{
    EXPECT_EQ(dockEdgeOf(GetParam().frame, GetParam().visible), GetParam().expected);
}

// Qt's screen coordinates: y grows downwards, the panel at the bottom ends the
// usable part above the frame's bottom edge.
const QRectF screen(0, 0, 1920, 1080);
INSTANTIATE_TEST_SUITE_P(Cases, DockEdges,
    ::testing::Values(DockCase { "bottomPanel", screen, QRectF(0, 0, 1920, 1032), DockEdge::bottom },
        // 0.4 point on the left is rounding, not a dock.
        DockCase { "slightLeftInsetAndBottom", screen, QRectF(0.4, 0, 1919.6, 1020), DockEdge::bottom },
        // The left test comes first.
        DockCase { "leftBeatsBottom", screen, QRectF(1, 0, 1919, 1020), DockEdge::left },
        DockCase { "leftDock", screen, QRectF(64, 27, 1856, 1053), DockEdge::left },
        DockCase { "rightDock", screen, QRectF(0, 0, 1856, 1080), DockEdge::right },
        DockCase { "halfPointRightIsNotADock", screen, QRectF(0, 0, 1919.5, 1080), DockEdge::hidden },
        // A top panel is the menu bar's strip, never a dock.
        DockCase { "topPanelOnly", screen, QRectF(0, 32, 1920, 1048), DockEdge::hidden },
        DockCase { "nothingReserved", screen, screen, DockEdge::hidden },
        // A second display to the left of the first, its panel on its right.
        DockCase { "offsetDisplayRight", QRectF(-1512, 458, 1512, 982), QRectF(-1512, 458, 1460, 982),
            DockEdge::right },
        // A rectangle given with negative sizes is normalised first.
        DockCase {
            "normalised", QRectF(1920, 1080, -1920, -1080), QRectF(0, 0, 1920, 1000), DockEdge::bottom }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DockEdgeValues, RawTexts)
{
    QStringList raw;
    for (const DockEdge edge : allCases<DockEdge>())
        raw << rawValue(edge);
    EXPECT_EQ(raw, QStringList({ "bottom", "left", "right", "hidden" }));
    EXPECT_EQ(fromRawValue<DockEdge>(u"Bottom"), std::nullopt);
}

// --- Areas

struct AreaCase {
    const char* name;
    int column;
    int row;
    DockEdge dock;
    HeatArea expected;
};

class AreaOfCell : public ::testing::TestWithParam<AreaCase> { };

TEST_P(AreaOfCell, NamesTheCell)
{
    const AreaCase& c = GetParam();
    EXPECT_EQ(heatAreaOf(c.column, c.row, c.dock), c.expected)
        << "column " << c.column << ", row " << c.row << ", dock " << rawText(c.dock).data();
}

INSTANTIATE_TEST_SUITE_P(Cases, AreaOfCell,
    ::testing::Values(
        // The top row is the menu bar before any dock strip.
        AreaCase { "topLeftCornerWithLeftDock", 0, 0, DockEdge::left, HeatArea::menuBar },
        AreaCase { "topRowRightEdge", 47, 0, DockEdge::right, HeatArea::menuBar },
        AreaCase { "rowAboveGrid", 20, -3, DockEdge::hidden, HeatArea::menuBar },
        AreaCase { "leftStrip", 0, 15, DockEdge::left, HeatArea::dock },
        AreaCase { "leftStripBottomCell", 0, 29, DockEdge::left, HeatArea::dock },
        AreaCase { "leftEdgeWithBottomDock", 0, 15, DockEdge::bottom, HeatArea::left },
        AreaCase { "cornerBottomDock", 47, 29, DockEdge::bottom, HeatArea::dock },
        AreaCase { "cornerRightDock", 47, 29, DockEdge::right, HeatArea::dock },
        AreaCase { "cornerNoDock", 47, 29, DockEdge::hidden, HeatArea::lowerRight },
        AreaCase { "column46BesideRightDock", 46, 12, DockEdge::right, HeatArea::right },
        AreaCase { "row28AboveBottomDock", 3, 28, DockEdge::bottom, HeatArea::lowerLeft },
        // Band edges: rows 9 | 10, 19 | 20; columns 15 | 16, 31 | 32.
        AreaCase { "row1", 20, 1, DockEdge::hidden, HeatArea::upperCentre },
        AreaCase { "row9", 20, 9, DockEdge::hidden, HeatArea::upperCentre },
        AreaCase { "row10", 20, 10, DockEdge::hidden, HeatArea::centre },
        AreaCase { "row19", 20, 19, DockEdge::hidden, HeatArea::centre },
        AreaCase { "row20", 20, 20, DockEdge::hidden, HeatArea::lowerCentre },
        AreaCase { "column15", 15, 5, DockEdge::hidden, HeatArea::upperLeft },
        AreaCase { "column16", 16, 5, DockEdge::hidden, HeatArea::upperCentre },
        AreaCase { "column31", 31, 25, DockEdge::bottom, HeatArea::lowerCentre },
        AreaCase { "column32", 32, 25, DockEdge::bottom, HeatArea::lowerRight },
        AreaCase { "column47MiddleBand", 47, 14, DockEdge::left, HeatArea::right },
        // Cells outside the grid fall into the nearest band.
        AreaCase { "negativeColumn", -5, 14, DockEdge::hidden, HeatArea::left },
        AreaCase { "hugeColumnAndRow", std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
            DockEdge::hidden, HeatArea::lowerRight }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeatAreas, RawValuesAndTextKeys)
{
    const auto areas = allCases<HeatArea>();
    ASSERT_EQ(areas.size(), 11u);
    EXPECT_EQ(areas.front(), HeatArea::upperLeft);
    EXPECT_EQ(areas.back(), HeatArea::menuBar);
    EXPECT_EQ(areaOfKey(HeatArea::upperLeft), QStringLiteral("heatmap.areaOf.upperLeft"));
    EXPECT_EQ(areaThenKey(HeatArea::menuBar), QStringLiteral("heatmap.areaThen.menuBar"));
    EXPECT_EQ(areaOfKey(HeatArea::centre), QStringLiteral("heatmap.areaOf.centre"));
    for (const HeatArea area : areas)
        EXPECT_EQ(fromRawValue<HeatArea>(rawValue(area)), area);
    // The stored spelling is the only one read back.
    EXPECT_EQ(fromRawValue<HeatArea>(u"centre"), HeatArea::centre);
    EXPECT_EQ(fromRawValue<HeatArea>(u"center"), std::nullopt);
    EXPECT_EQ(fromRawValue<HeatArea>(u"Centre"), std::nullopt);
    EXPECT_EQ(fromRawValue<HeatArea>(u"menubar"), std::nullopt);
}

// --- Display options

DisplayRecord recordSized(QSizeF points, QSizeF pixels)
{
    DisplayRecord record = displayRecord("uuid:R", "Studio Display", "2026-01-01", "2026-03-01");
    record.pointSize = points;
    record.pixelSize = pixels;
    return record;
}

TEST(HeatDisplayOptions, FromADisplayAttachedNow)
{
    OdometerDisplay display;
    display.key = DisplayKey(QStringLiteral("uuid:0B9E"));
    display.name = QStringLiteral("Built-in Display");
    display.bounds = QRectF(-1512, 458, 1512, 982);
    display.pixelSize = QSizeF(3024, 1964);
    const HeatDisplayOption option(display);
    EXPECT_EQ(option.key(), display.key);
    EXPECT_EQ(option.id(), display.key);
    EXPECT_EQ(option.name(), QStringLiteral("Built-in Display"));
    EXPECT_TRUE(option.isConnected());
    EXPECT_EQ(option.pointSize(), QSizeF(1512, 982));
    EXPECT_EQ(option.pixelSize(), QSizeF(3024, 1964));
    EXPECT_EQ(option.aspectRatio(), 1512.0 / 982.0);
    EXPECT_EQ(option.frameDimensions(), (HeatDisplayOption::Dimensions { 1512, 982 }));
}

TEST(HeatDisplayOptions, AZeroPointSizeFallsBackToPixels)
{
    const HeatDisplayOption option(recordSized(QSizeF(0, 0), QSizeF(2560, 1440)), false);
    EXPECT_FALSE(option.isConnected());
    EXPECT_EQ(option.pointSize(), std::nullopt);
    EXPECT_EQ(option.pixelSize(), QSizeF(2560, 1440));
    EXPECT_EQ(option.aspectRatio(), 2560.0 / 1440.0);
    EXPECT_EQ(option.frameDimensions(), (HeatDisplayOption::Dimensions { 2560, 1440 }));
    EXPECT_EQ(option.frameDimensionTexts(enUS), (HeatDisplayOption::DimensionTexts { "2560", "1440" }));
}

TEST(HeatDisplayOptions, WithoutAnySizeTheMapIsWidescreenWithoutAFrameLabel)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Every kind of unusable size is dropped on its own.
    const HeatDisplayOption option(
        DisplayKey(QStringLiteral("geo:0x0")), QString(), false, QSizeF(nan, 900), QSizeF(1600, inf));
    EXPECT_EQ(option.pointSize(), std::nullopt);
    EXPECT_EQ(option.pixelSize(), std::nullopt);
    EXPECT_EQ(option.aspectRatio(), 1.7777777777777777);
    EXPECT_EQ(option.frameDimensions(), std::nullopt);
    EXPECT_EQ(option.frameDimensionTexts(enUS), std::nullopt);

    const HeatDisplayOption negative(recordSized(QSizeF(-1440, 900), QSizeF(2880, -1800)), true);
    EXPECT_EQ(negative.pointSize(), std::nullopt);
    EXPECT_EQ(negative.pixelSize(), std::nullopt);
}

TEST(HeatDisplayOptions, HalvesRoundAwayFromZeroAndTextsHaveNoGrouping)
{
    const HeatDisplayOption option(recordSized(QSizeF(1512.5, 982.5), QSizeF(3025, 1965)), true);
    EXPECT_EQ(option.frameDimensions(), (HeatDisplayOption::Dimensions { 1513, 983 }));
    const HeatDisplayOption wide(recordSized(QSizeF(0, 0), QSizeF(15360, 8640)), true);
    EXPECT_EQ(wide.frameDimensionTexts(enUS), (HeatDisplayOption::DimensionTexts { "15360", "8640" }));
    EXPECT_EQ(wide.frameDimensionTexts(Locale(QStringLiteral("de_DE"))),
        (HeatDisplayOption::DimensionTexts { "15360", "8640" }));
    EXPECT_EQ(wide.frameDimensionTexts(Locale(QStringLiteral("ar_EG"))),
        (HeatDisplayOption::DimensionTexts { QString::fromUtf8("١٥٣٦٠"), QString::fromUtf8("٨٦٤٠") }));
    // A stored size too large for a whole number stops at a large one instead
    // of overflowing.
    const HeatDisplayOption huge(recordSized(QSizeF(1e300, 1e300), QSizeF()), true);
    EXPECT_GT(huge.frameDimensions()->width, int64_t(1) << 62);
}

TEST(HeatDisplayOptions, EqualFieldByFieldWithExactSizes)
{
    const HeatDisplayOption a(recordSized(QSizeF(1440, 900), QSizeF(2880, 1800)), true);
    EXPECT_EQ(a, HeatDisplayOption(recordSized(QSizeF(1440, 900), QSizeF(2880, 1800)), true));
    EXPECT_NE(a, HeatDisplayOption(recordSized(QSizeF(1440, 900), QSizeF(2880, 1800)), false));
    // Qt's fuzzy size comparison would call these equal.
    EXPECT_NE(a, HeatDisplayOption(recordSized(QSizeF(1440.0000000001, 900), QSizeF(2880, 1800)), true));
    EXPECT_NE(a, HeatDisplayOption(recordSized(QSizeF(0, 0), QSizeF(2880, 1800)), true));
}

} // namespace
