// What the Heat Map page says and decides: the hottest area from the
// smoothed grid (edges weigh more, ties go to the earliest cell, the dock's
// strip), the reach, the cards, display names, the summary by number of
// areas, the map box's proportions and guide lines, and what the controls
// write to the window state.
#include "StridelogUI/HeatMapScreen/HeatMapScreenText.h"

#include "StridelogUI/HeatMapScreen/HeatMapScreen.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "TestSupport/Locales.h"
#include "HistoryScreenFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using stridelog::test::shared::english;
using uitest::today;

HeatGrid gridWith(std::initializer_list<std::tuple<int, int, std::uint16_t>> cells)
{
    HeatGrid grid;
    for (const auto& [column, row, count] : cells)
        grid.add(HeatGrid::index(column, row), count);
    return grid;
}

HeatDisplayOption display(const char* name, bool connected = true)
{
    return HeatDisplayOption(DisplayKey(QStringLiteral("uuid:") + QString::fromLatin1(name)), QString::fromUtf8(name),
        connected, QSizeF(2560, 1440), QSizeF(2560, 1440));
}

HeatMapScreenModel modelOf(std::optional<HeatGrid> grid, HeatLayer layer = HeatLayer::movement,
    std::vector<HeatDisplayOption> displays = { display("Studio Display") })
{
    const HeatMapModel map(HeatMapPeriod::today(), layer, std::move(grid), today, DockEdge::bottom);
    std::optional<DisplayKey> selected;
    if (!displays.empty())
        selected = displays.front().key();
    return HeatMapScreenModel(displays, selected, map, std::nullopt, DockEdge::bottom);
}

HeatMapScreenText text(const HeatMapScreenModel& model, std::optional<QString> covered = std::nullopt)
{
    return HeatMapScreenText(model, std::move(covered), Localizer::defaults(), english);
}

struct HottestRow {
    const char* name;
    std::vector<std::tuple<int, int, std::uint16_t>> cells;
    DockEdge dock;
    std::optional<HeatArea> expected;
};
void PrintTo(const HottestRow& row, std::ostream* os) { *os << row.name; }

class HeatHottestArea : public testing::TestWithParam<HottestRow> { };

TEST_P(HeatHottestArea, IsThePeakOfTheSmoothedGrid)
{
    HeatGrid grid;
    for (const auto& [column, row, count] : GetParam().cells)
        grid.add(HeatGrid::index(column, row), count);
    EXPECT_EQ(HeatMapScreenText::hottestArea(grid, GetParam().dock), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Grids, HeatHottestArea,
    testing::Values(HottestRow { "emptyGrid", {}, DockEdge::bottom, std::nullopt },
        HottestRow { "menuBar", { { 20, 0, 1 } }, DockEdge::bottom, HeatArea::menuBar },
        // Equal counts: the edge cell smooths to a third, the middle one to a
        // quarter, so the menu bar wins although it comes first anyway...
        HottestRow { "edgeBeatsMiddle", { { 24, 15, 9 }, { 20, 0, 9 } }, DockEdge::bottom, HeatArea::menuBar },
        // ...and a middle cell that is later still loses to an earlier edge.
        HottestRow { "edgeWinsAfterMiddle", { { 24, 5, 9 }, { 40, 29, 9 } }, DockEdge::hidden, HeatArea::lowerRight },
        // A tie of the smoothed values: the earlier cell in row order.
        HottestRow { "tieGoesToTheEarliest", { { 40, 12, 8 }, { 5, 22, 8 } }, DockEdge::bottom, HeatArea::right },
        HottestRow { "dockOnTheLeft", { { 0, 15, 5 } }, DockEdge::left, HeatArea::dock },
        HottestRow { "dockHidden", { { 0, 15, 5 } }, DockEdge::hidden, HeatArea::left },
        HottestRow { "bottomDockAtColumnZero", { { 0, 29, 5 } }, DockEdge::bottom, HeatArea::dock },
        HottestRow { "menuBarBeforeDock", { { 0, 0, 5 } }, DockEdge::left, HeatArea::menuBar }),
    [](const testing::TestParamInfo<HottestRow>& info) { return std::string(info.param.name); });

TEST(HeatStatCards, FollowTheMapAndTheCoveredText)
{
    // No grid and no covered text: no card at all.
    const HeatMapScreenModel empty = modelOf(std::nullopt);
    const auto none = text(empty).statCards(text(empty).hottestArea(), text(empty).reach());
    EXPECT_FALSE(none[0] || none[1] || none[2]);
    // A grid of zeros is empty too.
    const HeatMapScreenModel zeros = modelOf(HeatGrid());
    EXPECT_FALSE(text(zeros).hottestArea());
    EXPECT_FALSE(text(zeros).reach());
    // One cell in the top row: The top edge, and 1/1440 reads 0%.
    const HeatMapScreenModel one = modelOf(gridWith({ { 3, 0, 7 } }), HeatLayer::clicks);
    const HeatMapScreenText t = text(one, QStringLiteral("12 m"));
    const auto cards = t.statCards(t.hottestArea(), t.reach());
    ASSERT_TRUE(cards[0] && cards[1] && cards[2]);
    EXPECT_EQ(cards[0]->value, QStringLiteral("12 m"));
    EXPECT_EQ(cards[1]->value, QStringLiteral("The top edge"));
    EXPECT_EQ(cards[1]->note, QStringLiteral("Studio Display"));
    EXPECT_EQ(cards[2]->value, QStringLiteral("0%"));
    EXPECT_EQ(cards[2]->note, QStringLiteral("of the screen, by your clicks"));
    EXPECT_DOUBLE_EQ(HeatMapScreenText::reach(gridWith({ { 1, 1, 1 }, { 2, 2, 3 } })), 2.0 / 1440);
}

TEST(HeatDisplayNames, BlankNamesAndDisconnectedDisplays)
{
    const HeatMapScreenModel model = modelOf(std::nullopt);
    const HeatMapScreenText t = text(model);
    EXPECT_EQ(t.optionTitle(display("Projector", false)), QStringLiteral("Projector, not connected"));
    EXPECT_EQ(t.optionTitle(display("   ")), QStringLiteral("Display"));
    EXPECT_EQ(t.optionTitle(display("  ", false)), QStringLiteral("Display, not connected"));
    // A name is used as it is: "&" is text, not a mnemonic.
    EXPECT_EQ(t.optionTitle(display("Dell & Co")), QStringLiteral("Dell & Co"));
    const HeatMapScreenModel blank = modelOf(gridWith({ { 20, 15, 3 } }), HeatLayer::movement, { display(" ") });
    EXPECT_EQ(text(blank).mapLabel(), QStringLiteral("Heat map of Display, Movement layer"));
    EXPECT_EQ(text(blank).summary(), QStringLiteral("Busiest area: center of Display."));
    const HeatMapScreenModel noDisplays = modelOf(std::nullopt, HeatLayer::movement, {});
    EXPECT_EQ(text(noDisplays).displayName(), QStringLiteral("Display"));
}

TEST(HeatSummary, OneTwoOrThreeAreasAndTheEmptyMap)
{
    const HeatMapScreenModel two = modelOf(gridWith({ { 2, 3, 9 }, { 20, 15, 4 } }));
    EXPECT_EQ(text(two).summary(), QStringLiteral("Busiest area: upper left of Studio Display. Then the center."));
    const HeatMapScreenModel three
        = modelOf(gridWith({ { 2, 3, 9 }, { 20, 15, 4 }, { 40, 15, 2 } }), HeatLayer::clicks);
    EXPECT_EQ(text(three).summary(),
        QStringLiteral("Most clicks: upper left of Studio Display. Then the center and the right."));
    EXPECT_EQ(text(three).topAreaItem(0, HeatArea::upperLeft), QStringLiteral("1, upper left"));
    EXPECT_EQ(text(modelOf(std::nullopt, HeatLayer::clicks)).summary(),
        QStringLiteral("No clicks counted on this display yet."));
}

// A stored grid that could not be read is said, in place of the empty text
// or after the summary of the days that could.
TEST(HeatSummary, UnreadableGridsAreSaid)
{
    HeatMapScreenModel none = modelOf(std::nullopt);
    none.map.unreadableGrids = 1;
    EXPECT_EQ(text(none).summary(),
        QStringLiteral("This heat map can’t be shown: its saved data is damaged. Counting goes on as usual."));
    HeatMapScreenModel some = modelOf(gridWith({ { 2, 3, 9 } }));
    some.map.unreadableGrids = 2;
    EXPECT_EQ(text(some).summary(), QStringLiteral("Busiest area: upper left of Studio Display. Some days are left "
                                                   "out: their saved heat maps are damaged."));
}

TEST(HeatMapBox, RatioIsClampedAndTheMapKeepsItsOwn)
{
    // 32:9: the box is 2.4:1, the map inside keeps 32:9 with bands above and below.
    const QRectF wide = HeatMapScreenText::boxRect(32.0 / 9, 1000);
    EXPECT_EQ(wide, QRectF(136, 0, 728, 728 / 2.4));
    const QRectF wideMap = HeatMapScreenText::mapRect(32.0 / 9, wide);
    EXPECT_DOUBLE_EQ(wideMap.width(), 728);
    EXPECT_NEAR(wideMap.height(), 728 * 9 / 32.0, 1e-9);
    EXPECT_NEAR(wideMap.center().y(), wide.center().y(), 1e-9);
    // Portrait: the box is 1.2:1, the map centred between bands left and right.
    const QRectF tall = HeatMapScreenText::boxRect(1080.0 / 1920, 600);
    EXPECT_EQ(tall, QRectF(0, 0, 600, 500));
    const QRectF tallMap = HeatMapScreenText::mapRect(1080.0 / 1920, tall);
    EXPECT_DOUBLE_EQ(tallMap.height(), 500);
    EXPECT_NEAR(tallMap.center().x(), 300, 1e-9);
    EXPECT_DOUBLE_EQ(HeatMapScreenText::displayRatio(std::nullopt), 1.6);
    EXPECT_DOUBLE_EQ(HeatMapScreenText::displayRatio(HeatDisplayOption(DisplayKey(QStringLiteral("geo:0x0")),
                         QString(), true, std::nullopt, std::nullopt)),
        16.0 / 9);
    EXPECT_DOUBLE_EQ(HeatMapScreenText::displayRatio(HeatDisplayOption(DisplayKey(QStringLiteral("geo:0x0")),
                         QString(), true, QSizeF(3000, 2000), std::nullopt)),
        1.5);
}

TEST(HeatMapBox, GuideLinesStayOnWholePoints)
{
    const QPainterPath path = HeatFrame::gridLines(301, 187);
    std::vector<double> xs;
    std::vector<double> ys;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        EXPECT_EQ(e.x, std::round(e.x));
        EXPECT_EQ(e.y, std::round(e.y));
    }
    // 7 vertical and 4 horizontal lines, two points each.
    EXPECT_EQ(path.elementCount(), 22);
    EXPECT_EQ(path.elementAt(0).x, 38); // 301 / 8 = 37.6
    EXPECT_EQ(path.elementAt(14).y, 37); // 187 / 5 = 37.4
}

TEST(HeatChoices, WriteOnlyRealChangesAndNothingWithoutAState)
{
    MainWindowState state(DeepLink::Tab::heatmap, HistoryPeriod::week, HistoryMetric::distance, HeatLayer::movement,
        HeatMapPeriod::today());
    QSignalSpy layer(&state, &MainWindowState::heatLayerChanged);
    QSignalSpy period(&state, &MainWindowState::heatPeriodChanged);
    QSignalSpy choosing(&state, &MainWindowState::isChoosingHeatDayChanged);
    HeatMapChoices::chooseLayer(&state, HeatLayer::movement);
    HeatMapChoices::choosePeriod(&state, HeatPeriodChoice::today);
    EXPECT_EQ(layer.count() + period.count(), 0);
    HeatMapChoices::chooseLayer(&state, HeatLayer::clicks);
    EXPECT_EQ(layer.count(), 1);
    // Choose Day… only raises the chooser; the period stays.
    HeatMapChoices::choosePeriod(&state, HeatPeriodChoice::chooseDay);
    EXPECT_TRUE(state.isChoosingHeatDay());
    EXPECT_EQ(state.heatPeriod(), HeatMapPeriod::today());
    EXPECT_EQ(choosing.count(), 1);
    HeatMapChoices::choosePeriod(&state, HeatPeriodChoice::last30Days);
    EXPECT_EQ(state.heatPeriod(), HeatMapPeriod::last30Days());
    // Without a state nothing happens (and nothing crashes).
    HeatMapChoices::chooseLayer(nullptr, HeatLayer::clicks);
    HeatMapChoices::choosePeriod(nullptr, HeatPeriodChoice::chooseDay);
    HeatMapChoices::chooseDisplay(nullptr, DisplayKey(QStringLiteral("geo:1x1")));
    // The display menu shows the state's choice, else the model's, else the first.
    const HeatMapScreenModel model = modelOf(std::nullopt, HeatLayer::movement, { display("A"), display("B") });
    EXPECT_EQ(HeatMapChoices::selectedDisplay(model, nullptr), display("A").key());
    state.setHeatDisplay(display("B").key());
    EXPECT_EQ(HeatMapChoices::selectedDisplay(model, &state), display("B").key());
    EXPECT_EQ(HeatMapChoices::selectedLayer(model, nullptr), HeatLayer::movement);
}

TEST(HeatPeriodMenu, TitleFollowsTheModelsPeriod)
{
    const HeatMapModel dayMap(HeatMapPeriod::day(today), HeatLayer::movement, std::nullopt, today, DockEdge::bottom);
    const HeatMapScreenModel chosen({}, std::nullopt, dayMap, QStringLiteral("Thursday, October 15"), DockEdge::bottom);
    EXPECT_EQ(text(chosen).periodMenuTitle(), QStringLiteral("Thursday, October 15"));
    const HeatMapScreenModel unnamed({}, std::nullopt, dayMap, std::nullopt, DockEdge::bottom);
    EXPECT_EQ(text(unnamed).periodMenuTitle(), QStringLiteral("Choose Day…"));
    EXPECT_EQ(text(modelOf(std::nullopt)).periodMenuTitle(), QStringLiteral("Today"));
}

} // namespace
