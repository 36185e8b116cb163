// The Heat Map page as a view: the controls row with the trailing view at
// its end, the display menu only with displays, the top three areas as the
// map's accessible children, one stats column for an empty map, and the map
// drawn in both appearances.
#include "StridelogUI/HeatMapScreen/HeatMapScreen.h"

#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/StagePillMenu.h"
#include "StridelogUI/Render/HeatMapFixtures.h"
#include "UITestSupport.h"
#include "HistoryScreenFixture.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using uitest::today;

HeatMapScreenModel fixtureModel(bool withGrid, std::vector<HeatDisplayOption> displays)
{
    std::optional<HeatGrid> grid;
    if (withGrid)
        grid = HeatMapFixtures::grid(HeatMapFixtures::studioOption().key(), HeatLayer::movement);
    const HeatMapModel map(HeatMapPeriod::today(), HeatLayer::movement, grid, today, DockEdge::bottom);
    std::optional<DisplayKey> selected;
    if (!displays.empty())
        selected = displays.front().key();
    return HeatMapScreenModel(displays, selected, map, std::nullopt, DockEdge::bottom);
}

TEST(HeatMapScreenView, ControlsMapAndCards)
{
    auto* trailing = new QWidget;
    trailing->setObjectName(QStringLiteral("trailing"));
    trailing->setFixedSize(30, 28);
    auto* screen = new HeatMapScreen(fixtureModel(true, { HeatMapFixtures::studioOption() }), nullptr,
        QStringLiteral("1.2 km"), trailing);
    const std::unique_ptr<QWidget> hosted = uitest::host(screen, 820);
    ASSERT_TRUE(screen->controls());
    EXPECT_TRUE(screen->controls()->findChild<QWidget*>(QStringLiteral("heatDisplayMenu")));
    // The trailing view ends the row.
    EXPECT_EQ(trailing->parentWidget(), screen->controls());
    EXPECT_EQ(trailing->geometry().right() + 1, screen->controls()->width());
    // Three cards; the top areas are the map's accessible children.
    EXPECT_EQ(screen->statsRow()->findChildren<QWidget*>(QStringLiteral("heatStatCard"), Qt::FindDirectChildrenOnly).size(), 3);
    QStringList children;
    for (QWidget* child : screen->frame()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        children.push_back(child->accessibleName());
    ASSERT_EQ(children.size(), 4);
    EXPECT_EQ(children[0], QStringLiteral("Top three areas"));
    EXPECT_TRUE(children[1].startsWith(QStringLiteral("1, ")));
    EXPECT_EQ(screen->frame()->accessibleName(), QStringLiteral("Heat map of Studio Display, Movement layer"));
    // The studio display is 16:9: the map fills the box's width at that ratio.
    EXPECT_NEAR(double(screen->frame()->width()) / screen->frame()->height(), 16.0 / 9, 0.02);
}

// The legend row is 12 apart with a flexible space of at least 8 before the
// privacy note: the note starts at least 32 points after "More", at the
// narrowest page as at a wide one where the space takes the rest.
TEST(HeatMapScreenView, ThePrivacyNoteKeepsThirtyTwoPointsFromTheLegend)
{
    for (const int width : { 360, 520, 820 }) {
        SCOPED_TRACE(width);
        auto* screen = new HeatMapScreen(fixtureModel(true, { HeatMapFixtures::studioOption() }), nullptr,
            QStringLiteral("1.2 km"), nullptr);
        const std::unique_ptr<QWidget> hosted = uitest::host(screen, width);
        const QWidget* row = screen->findChild<QWidget*>(QStringLiteral("heatLegendRow"));
        const QWidget* more = screen->findChild<QWidget*>(QStringLiteral("heatLegendMore"));
        const QWidget* shield = screen->findChild<QWidget*>(QStringLiteral("heatPrivacySymbol"));
        ASSERT_TRUE(row && more && shield);
        const int gap = shield->geometry().left() - (more->geometry().right() + 1);
        EXPECT_GE(gap, 32);
        if (width == 360) {
            // Squeezed: the space keeps no more than its least length.
            EXPECT_EQ(gap, 32) << "row " << row->width();
        }
    }
}

// The controls row is 10 apart with a flexible space between the layer tabs
// and the period menu: the menu stays two spacings from the tabs however
// narrow the page.
TEST(HeatMapScreenView, ThePeriodMenuKeepsBothSpacingsFromTheLayerTabs)
{
    for (const int width : { 420, 820 }) {
        SCOPED_TRACE(width);
        auto* screen = new HeatMapScreen(fixtureModel(true, { HeatMapFixtures::studioOption() }), nullptr,
            QStringLiteral("1.2 km"), nullptr);
        const std::unique_ptr<QWidget> hosted = uitest::host(screen, width);
        const QWidget* tabs = screen->findChild<QWidget*>(QStringLiteral("heatLayerBar"));
        const QWidget* period = screen->findChild<QWidget*>(QStringLiteral("heatPeriodMenu"));
        ASSERT_TRUE(tabs && period);
        const int gap = period->mapTo(screen, QPoint()).x() - (tabs->mapTo(screen, QPoint()).x() + tabs->width());
        EXPECT_GE(gap, 20);
    }
}

// Where the legend row runs short, the privacy note gives way (shrinking,
// then truncating) and "Less" and "More" keep their whole words.
TEST(HeatMapScreenView, TheLegendKeepsItsWordsWhereTheRowRunsShort)
{
    for (const int width : { 300, 360, 520 }) {
        SCOPED_TRACE(width);
        auto* screen = new HeatMapScreen(fixtureModel(true, { HeatMapFixtures::studioOption() }), nullptr,
            QStringLiteral("1.2 km"), nullptr);
        const std::unique_ptr<QWidget> hosted = uitest::host(screen, width);
        for (const char* name : { "heatLegendLess", "heatLegendMore" }) {
            const auto* word = screen->findChild<ScreenText*>(QString::fromLatin1(name));
            ASSERT_TRUE(word) << name;
            EXPECT_GE(word->width(), word->sizeHint().width()) << name;
        }
    }
}

// The covered distance reads its unit in words, the card shows it short.
TEST(HeatMapScreenView, CoveredCardSpeaksItsUnitInWords)
{
    auto* screen = new HeatMapScreen(fixtureModel(true, { HeatMapFixtures::studioOption() }), nullptr,
        QStringLiteral("0 ft"), nullptr, nullptr, QStringLiteral("0 feet"));
    const std::unique_ptr<QWidget> hosted = uitest::host(screen, 820);
    const QList<QWidget*> cards = screen->statsRow()->findChildren<QWidget*>(QStringLiteral("heatStatCard"), Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(cards.isEmpty());
    EXPECT_EQ(cards.front()->accessibleName(), QStringLiteral("Covered, 0 feet, on this display today"));
}

TEST(HeatMapScreenView, ControlsFollowTheStateAtOnce)
{
    MainWindowState state(DeepLink::Tab::heatmap, HistoryPeriod::week, HistoryMetric::distance, HeatLayer::movement,
        HeatMapPeriod::today());
    auto* screen = new HeatMapScreen(
        fixtureModel(true, { HeatMapFixtures::studioOption(), HeatMapFixtures::builtInOption() }), &state,
        std::nullopt, nullptr);
    const std::unique_ptr<QWidget> hosted = uitest::host(screen, 820);
    auto* menu = screen->controls()->findChild<StagePillMenuBase*>(QStringLiteral("heatDisplayMenu"));
    auto* layers = screen->controls()->findChild<StageTabBarBase*>(QStringLiteral("heatLayerBar"));
    ASSERT_TRUE(menu && layers);
    EXPECT_EQ(menu->shownTitle(), QStringLiteral("Studio Display"));
    state.setHeatDisplay(HeatMapFixtures::builtInOption().key());
    state.setHeatLayer(HeatLayer::clicks);
    EXPECT_EQ(menu->shownTitle(), QStringLiteral("Built-in Display"));
    EXPECT_EQ(layers->selectedIndex(), 1);
}

TEST(HeatMapScreenView, NoDisplaysAndAnEmptyMap)
{
    auto* screen = new HeatMapScreen(fixtureModel(false, {}), nullptr, std::nullopt, nullptr);
    const std::unique_ptr<QWidget> hosted = uitest::host(screen, 820);
    EXPECT_FALSE(screen->controls()->findChild<QWidget*>(QStringLiteral("heatDisplayMenu")));
    EXPECT_TRUE(screen->statsRow()->findChildren<QWidget*>(QStringLiteral("heatStatCard")).isEmpty());
    // No display: the 1.6 box.
    EXPECT_NEAR(double(screen->frame()->width()) / screen->frame()->height(), 1.6, 0.02);
}

// Damaged days are told on screen, under the legend, and only then.
TEST(HeatMapScreenView, DamagedDaysAreToldUnderTheMap)
{
    const auto note = [](HeatMapScreenModel model) -> QString {
        auto* screen = new HeatMapScreen(std::move(model), nullptr, std::nullopt, nullptr);
        const std::unique_ptr<QWidget> hosted = uitest::host(screen, 820);
        auto* shown = screen->findChild<ScreenText*>(QStringLiteral("heatDamagedNote"));
        if (!shown)
            return QStringLiteral("(none)");
        EXPECT_TRUE(shown->isVisible());
        EXPECT_GT(shown->height(), 0);
        return shown->text();
    };
    EXPECT_EQ(note(fixtureModel(true, {})), QStringLiteral("(none)"));
    HeatMapScreenModel some = fixtureModel(true, {});
    some.map.unreadableGrids = 2;
    EXPECT_EQ(note(some), QStringLiteral("Some days are left out: their saved heat maps are damaged."));
    HeatMapScreenModel all = fixtureModel(false, {});
    all.map.unreadableGrids = 1;
    EXPECT_EQ(note(all),
        QStringLiteral("This heat map can’t be shown: its saved data is damaged. Counting goes on as usual."));
}

struct AppearanceRow {
    const char* name;
    ColorScheme scheme;
    QColor background;
};
void PrintTo(const AppearanceRow& row, std::ostream* os) { *os << row.name; }

class HeatFrameAppearance : public testing::TestWithParam<AppearanceRow> { };

TEST_P(HeatFrameAppearance, BackgroundWithoutAGridAndTheBorder)
{
    const StridelogTheme theme(GetParam().scheme, ContrastLevel::normal);
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        HeatFrame::paint(painter, QSizeF(200, 100), std::nullopt, HeatLayer::movement, theme);
    }
    // Away from the guide lines and the border: the plain background.
    EXPECT_TRUE(uitest::near(image.pixelColor(10, 10), GetParam().background));
    // Outside the rounded corner: nothing.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    // A guide line at x = 25 tints the background by 5 %.
    EXPECT_FALSE(uitest::near(image.pixelColor(25, 10), GetParam().background, 0));
}

INSTANTIATE_TEST_SUITE_P(Schemes, HeatFrameAppearance,
    testing::Values(AppearanceRow { "light", ColorScheme::light, QColor(238, 240, 243) },
        AppearanceRow { "dark", ColorScheme::dark, QColor(20, 21, 24) }),
    [](const testing::TestParamInfo<AppearanceRow>& info) { return std::string(info.param.name); });

} // namespace
