// The window's pages as their render scenes lay them out at 1180 × 800:
// the space between named parts, the sizes and fonts the pages promise, and
// what assistive technologies are told of them. Offscreen.
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Toolbar/ToolbarParts.h"

#include "UITestSupport.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace stridelog;

namespace {

// The scene's window, hosted and with its page built.
std::unique_ptr<QWidget> hostedScene(const QString& id)
{
    // Built on the first call and shared by the tests that follow; the hosted widget is made anew
    // for each call, so a test can't disturb another's layout.
    static const UIFixtures fixtures = UIFixtures::standard();
    // Scheme, contrast, locale and language are fixed here, so the tables below hold for the light
    // scheme in English. The button titles "This Week", "Today" and "This Year" rest on that.
    const RenderContext context = RenderCatalog::context(
        ColorScheme::light, ContrastLevel::normal, Locale(QStringLiteral("en_US")), QStringLiteral("en"));
    for (const RenderScene& scene : RenderCatalog::everything(fixtures)) {
        if (scene.id() != id)
            continue;
        // The height is given as well as the width, so the page is laid out in the full 1180 ×
        // 800. The distances in the tables are measured in that size.
        std::unique_ptr<QWidget> hosted = scene.hostView(context, 1180, 800.0);
        // Settling comes before the widget is handed out, because the tests read geometry at once.
        // A scene without a MainWindowContent is returned as it was hosted.
        if (auto* content = uitest::findWidget<MainWindowContent>(hosted.get()))
            content->settle();
        return hosted;
    }
    // An id that is not in the catalogue ends here. Callers assert on the null before they look
    // for parts, so a misspelt scene fails its test rather than crashing it.
    return nullptr;
}

QWidget* named(const QWidget* root, const char* name)
{
    // The search goes through all depths and returns one match even where several widgets share
    // the name, or null for none. It finds hidden widgets too, so a caller that needs a visible
    // part has to ask for that itself.
    return root->findChild<QWidget*>(QString::fromLatin1(name));
}

QRect inWindow(const QWidget* widget)
{
    // Both parts of a measured pair go through this mapping: they may sit in different parents,
    // and their own positions could not be subtracted from each other.
    return QRect(widget->mapTo(widget->window(), QPoint()), widget->size());
}

// Whether `widget` is drawn whole: no box around it, up to `root`, is
// shorter or narrower than it.
testing::AssertionResult drawnWhole(const QWidget* widget, const QWidget* root)
{
    // The walk starts at the parent and stops before `root`, so being cut by `root` itself is not
    // noticed. An ancestor further out than the parent counts as well, since it clips what lies
    // inside it.
    for (const QWidget* box = widget->parentWidget(); box && box != root; box = box->parentWidget()) {
        // The widget's rectangle is moved into the box's coordinates first. A widget 100 wide at x
        // 10 covers 10 to 109; a box 105 wide covers 0 to 104, so the widget counts as cut.
        // Touching the box's edge is still whole.
        if (!box->rect().contains(QRect(widget->mapTo(box, QPoint()), widget->size())))
            return testing::AssertionFailure() << "cut by " << box->objectName().toStdString() << ", "
                                               << box->width() << " x " << box->height();
    }
    return testing::AssertionSuccess();
}

// --- distances between named parts

enum class Measure {
    // second's top − first's bottom
    gapBelow,
    // first's bottom − second's bottom: how far `second` ends above `first`
    bottomsApart,
    // first's width
    width,
};

// One distance or width to check. `name` becomes part of the test's name, so it has to be unique
// in its suite and made of letters, digits or underscores. `expected` is in the widgets' logical
// pixels.
struct SpacingRow {
    const char* name;
    const char* scene;
    const char* first;
    // Null is allowed for Measure::width alone; the other two measures use the second widget
    // without a further check.
    const char* second;
    Measure measure;
    int expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the row type's namespace.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const SpacingRow& row, std::ostream* os) { *os << row.name; }

class PageSpacing : public testing::TestWithParam<SpacingRow> { };

TEST_P(PageSpacing, IsWhatThePageAsks)
{
    const SpacingRow& row = GetParam();
    const std::unique_ptr<QWidget> hosted = hostedScene(QString::fromLatin1(row.scene));
    ASSERT_NE(hosted, nullptr) << row.scene;
    QWidget* first = named(hosted.get(), row.first);
    ASSERT_NE(first, nullptr) << row.first;
    QWidget* second = row.second ? named(hosted.get(), row.second) : nullptr;
    // Passes in two cases: the row names no second part, or the named part was found.
    ASSERT_TRUE(!row.second || second) << row.second;
    // A hidden part can be found by name but may hold a stale or default geometry, so its numbers
    // would mean nothing.
    ASSERT_TRUE(first->isVisibleTo(hosted.get()));
    const QRect a = inWindow(first);
    switch (row.measure) {
    case Measure::gapBelow:
        // QRect::bottom() is the last row inside the rectangle, top + height − 1, hence the added
        // 1. A first part at top 100 with height 40 has its bottom at 139; a second part at top
        // 152 is then 152 − 140 = 12 below it.
        EXPECT_EQ(inWindow(second).top() - (a.bottom() + 1), row.expected);
        break;
    case Measure::bottomsApart:
        // Both bottoms are inclusive, so no 1 is needed here. The result is positive when `second`
        // ends higher: 299 against 295 gives 4, and ending lower gives a negative number.
        EXPECT_EQ(a.bottom() - inWindow(second).bottom(), row.expected);
        break;
    case Measure::width:
        EXPECT_EQ(a.width(), row.expected);
        break;
    }
}

// A change to one spacing usually touches one row. Where a page stacks several parts, each row
// measures from the part directly above it, so a shifted part fails its own row and not the ones
// further down.
INSTANTIATE_TEST_SUITE_P(Pages, PageSpacing,
    testing::Values(
        // Today: the displays card ends 4 above the figure column's foot.
        SpacingRow { "TodayDisplaysCardRaised", "window/today-three-displays", "comparisonLine", "displaysCard",
            Measure::bottomsApart, 4 },
        SpacingRow { "TodayDisplaysCardWidth", "window/today-three-displays", "displaysCard", nullptr, Measure::width,
            280 },
        SpacingRow { "TodayComparisonUnderOdometer", "window/today-typical", "stageOdometer", "comparisonLine",
            Measure::gapBelow, 12 },
        SpacingRow { "ScrollComparisonUnderOdometer", "window/scroll-typical", "stageOdometer", "comparisonLine",
            Measure::gapBelow, 12 },
        SpacingRow { "LifetimeComparisonUnderOdometer", "window/lifetime-typical", "stageOdometer",
            "comparisonLine", Measure::gapBelow, 14 },
        SpacingRow { "HistoryComparisonUnderTotal", "window/history-week", "historyTotalFigure",
            "historyComparison", Measure::gapBelow, 10 },
        // Today: ruler 26 under the hero, the chart 22 under the ruler, the
        // tiles 14 under the chart.
        SpacingRow { "TodayRulerUnderHero", "window/today-typical", "comparisonLine", "landmarkRuler",
            Measure::gapBelow, 26 },
        SpacingRow { "TodayChartUnderRuler", "window/today-typical", "landmarkRuler", "chartCard", Measure::gapBelow,
            22 },
        SpacingRow { "TodayTilesUnderChart", "window/today-typical", "chartCard", "todayTiles", Measure::gapBelow,
            14 },
        // Scroll: the fact cards end 6 above the hero's foot.
        SpacingRow { "ScrollFactsRaised", "window/scroll-typical", "comparisonLine", "statCard",
            Measure::bottomsApart, 6 },
        SpacingRow { "ScrollRulerUnderHero", "window/scroll-typical", "comparisonLine", "landmarkRuler",
            Measure::gapBelow, 26 },
        SpacingRow { "ScrollChartUnderRuler", "window/scroll-typical", "landmarkRuler", "chartCard",
            Measure::gapBelow, 22 },
        // Lifetime: the trip card 26 under the hero, the tiles 14 under it.
        SpacingRow { "LifetimeTripUnderHero", "window/lifetime-typical", "comparisonLine", "tripCard",
            Measure::gapBelow, 26 },
        SpacingRow { "LifetimeTilesUnderTrip", "window/lifetime-typical", "tripCard", "lifetimeTiles",
            Measure::gapBelow, 14 },
        // Heat map: the map card 18 under the controls, the stats 14 under it.
        SpacingRow { "HeatMapCardUnderControls", "window/heatmap-movement", "heatControls", "heatMapCard",
            Measure::gapBelow, 18 },
        SpacingRow { "HeatMapStatsUnderCard", "window/heatmap-movement", "heatMapCard", "heatStats",
            Measure::gapBelow, 14 }),
    [](const auto& info) { return std::string(info.param.name); });

// --- the figures: stage odometers and the comparison lines under them

enum class Figure { odometer, comparison };

// One figure on one page. `figure` picks which widget class and which set of promises apply, and
// `size` is the size handed to StridelogTypography for the font to compare with.
struct FigureRow {
    const char* name;
    const char* scene;
    const char* object;
    Figure figure;
    double size;
};
void PrintTo(const FigureRow& row, std::ostream* os) { *os << row.name; }

class PageFigures : public testing::TestWithParam<FigureRow> { };

TEST_P(PageFigures, HaveTheirSizeAndVoice)
{
    const FigureRow& row = GetParam();
    const std::unique_ptr<QWidget> hosted = hostedScene(QString::fromLatin1(row.scene));
    ASSERT_NE(hosted, nullptr) << row.scene;
    QWidget* widget = named(hosted.get(), row.object);
    ASSERT_NE(widget, nullptr) << row.object;
    if (row.figure == Figure::odometer) {
        // Spoken by its label alone; as high as its digits' font.
        auto* odometer = dynamic_cast<StageOdometer*>(widget);
        ASSERT_NE(odometer, nullptr) << widget->metaObject()->className();
        // The expected height is worked out from the font rather than written as a number, so it
        // follows the metrics of whichever font the machine resolves.
        const QFontMetricsF digits(StridelogTypography::system(row.size, QFont::Medium));
        // Ascent and descent are fractional and are added before rounding up; rounding each alone
        // could come out one higher. With 85.3 and 19.3 the sum 104.6 gives 105, while separate
        // rounding would give 86 + 20 = 106. Leading is left out.
        EXPECT_EQ(odometer->height(), int(std::ceil(digits.ascent() + digits.descent())));
        EXPECT_FALSE(odometer->accessibleName().isEmpty());
        EXPECT_FALSE(Accessibility::isHidden(odometer));
    } else {
        // Italic serif, left to the odometer's label.
        auto* line = dynamic_cast<ComparisonLine*>(widget);
        ASSERT_NE(line, nullptr) << widget->metaObject()->className();
        // Compared with the size the typography returns for row.size, not with row.size itself, so
        // the check stays true if the typography adjusts sizes.
        EXPECT_EQ(line->textFont().pointSizeF(), StridelogTypography::serif(row.size).pointSizeF());
        EXPECT_TRUE(line->textFont().italic());
        // If the line were exposed too, a screen reader would come to the comparison a second time
        // after the odometer's label.
        EXPECT_TRUE(Accessibility::isHidden(line));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageFigures,
    testing::Values(FigureRow { "TodayOdometer", "window/today-typical", "stageOdometer", Figure::odometer, 92 },
        FigureRow { "TodayComparison", "window/today-typical", "comparisonLine", Figure::comparison, 21 },
        FigureRow { "ScrollOdometer", "window/scroll-typical", "stageOdometer", Figure::odometer, 92 },
        FigureRow { "ScrollComparison", "window/scroll-typical", "comparisonLine", Figure::comparison, 21 },
        FigureRow { "LifetimeOdometer", "window/lifetime-typical", "stageOdometer", Figure::odometer, 104 },
        FigureRow { "LifetimeComparison", "window/lifetime-typical", "comparisonLine", Figure::comparison, 22 },
        FigureRow { "HistoryTotal", "window/history-week", "historyTotalFigure", Figure::odometer, 64 },
        FigureRow { "HistoryComparison", "window/history-week", "historyComparison", Figure::comparison, 18 }),
    [](const auto& info) { return std::string(info.param.name); });

// --- parts read as one element: a name, and nothing inside read again

struct OneElementRow {
    const char* name;
    // `object` may be shared by several widgets in the scene; the test checks all of them.
    const char* scene;
    const char* object;
};
void PrintTo(const OneElementRow& row, std::ostream* os) { *os << row.name; }

class OneElement : public testing::TestWithParam<OneElementRow> { };

TEST_P(OneElement, CombinesItsChildren)
{
    const OneElementRow& row = GetParam();
    const std::unique_ptr<QWidget> hosted = hostedScene(QString::fromLatin1(row.scene));
    ASSERT_NE(hosted, nullptr) << row.scene;
    const QList<QWidget*> parts = hosted->findChildren<QWidget*>(QString::fromLatin1(row.object));
    // With no match the loop below would run zero times and the test would pass without checking
    // anything, so an empty list has to stop it.
    ASSERT_FALSE(parts.isEmpty()) << row.object;
    for (QWidget* part : parts) {
        EXPECT_FALSE(part->accessibleName().isEmpty());
        EXPECT_FALSE(Accessibility::isHidden(part));
        // This takes in descendants at every depth, not just direct children: a label nested in a
        // layout box has to be hidden as well.
        for (QWidget* child : part->findChildren<QWidget*>())
            EXPECT_TRUE(Accessibility::isHidden(child))
                << child->objectName().toStdString() << " in " << part->accessibleName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, OneElement,
    testing::Values(OneElementRow { "WidgetsStep", "window/widgets", "widgetsStep" },
        OneElementRow { "HeatMapStatCard", "window/heatmap-movement", "heatStatCard" },
        OneElementRow { "HistoryRecordCard", "window/history-week", "recordCard" },
        OneElementRow { "ScrollFactCard", "window/scroll-typical", "statCard" },
        OneElementRow { "LifetimeTotalCard", "window/lifetime-typical", "statCard" },
        OneElementRow { "TodayDisplayRow", "window/today-three-displays", "displayRow" }),
    [](const auto& info) { return std::string(info.param.name); });

// --- chart cards: the header 16 from the card's top, a heading, the chart
// 14 under it

struct ChartCardRow {
    const char* name;
    const char* scene;
    // The object name differs between pages, "chartCard" or "historyChartCard", while the widget
    // class expected is the same ChartCard.
    const char* object;
};
void PrintTo(const ChartCardRow& row, std::ostream* os) { *os << row.name; }

class PageChartCards : public testing::TestWithParam<ChartCardRow> { };

TEST_P(PageChartCards, FollowTheDataPagesCard)
{
    const ChartCardRow& row = GetParam();
    const std::unique_ptr<QWidget> hosted = hostedScene(QString::fromLatin1(row.scene));
    ASSERT_NE(hosted, nullptr) << row.scene;
    QWidget* widget = named(hosted.get(), row.object);
    ASSERT_NE(widget, nullptr) << row.object;
    auto* card = dynamic_cast<ChartCard*>(widget);
    ASSERT_NE(card, nullptr) << widget->metaObject()->className();
    // Mapped to the card rather than read with y(), so the inset is right even if the header sits
    // inside another box within the card.
    EXPECT_EQ(card->header()->mapTo(card, QPoint()).y(), 16);
    EXPECT_EQ(card->header()->mapTo(card, QPoint()).x(), 18);
    EXPECT_EQ(Accessibility::role(card->header()), QAccessible::Heading);
    // The chart's top less the header's foot. With a header at 16 that is 20 high, the foot is at
    // 36 and the chart has to start at 50. Both are mapped to the card because they need not share
    // a parent.
    EXPECT_EQ(card->chart()->mapTo(card, QPoint()).y() - (card->header()->mapTo(card, QPoint()).y()
                                                               + card->header()->height()),
        14);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageChartCards,
    testing::Values(ChartCardRow { "Today", "window/today-typical", "chartCard" },
        ChartCardRow { "Scroll", "window/scroll-typical", "chartCard" },
        ChartCardRow { "HistoryWeek", "window/history-week", "historyChartCard" },
        ChartCardRow { "HistoryDay", "window/history-day", "historyChartCard" }),
    [](const auto& info) { return std::string(info.param.name); });

// The heat map's statistics are the data pages' compact cards, each read as
// label, value and note.
TEST(HeatMapStats, AreCompactStatCards)
{
    const std::unique_ptr<QWidget> hosted = hostedScene(QStringLiteral("window/heatmap-movement"));
    ASSERT_NE(hosted, nullptr);
    const QList<QWidget*> cards = hosted->findChildren<QWidget*>(QStringLiteral("heatStatCard"));
    // An assertion rather than an expectation: with a card missing or doubled, checking the rest
    // would say little.
    ASSERT_EQ(cards.size(), 3);
    for (QWidget* widget : cards) {
        auto* card = dynamic_cast<StatCard*>(widget);
        ASSERT_NE(card, nullptr) << widget->metaObject()->className();
        EXPECT_EQ(card->style(), StatCard::Style::compact);
        auto* note = uitest::findWidget<StatNote>(card);
        ASSERT_NE(note, nullptr);
        // The note has to close the spoken name, after a comma and a space. A note "per day" asks
        // for a name ending in ", per day", so a name that leaves the note out, or puts it first,
        // fails.
        EXPECT_TRUE(card->accessibleName().endsWith(QStringLiteral(", ") + note->text().text))
            << card->accessibleName().toStdString();
    }
}

// --- the History header's current-period button

struct CurrentRow {
    // Serves twice: it finds the scene, and the part after its hyphen names the test.
    const char* scene;
    const char* title;
};
void PrintTo(const CurrentRow& row, std::ostream* os) { *os << row.scene; }

class HistoryCurrentButton : public testing::TestWithParam<CurrentRow> { };

// Its text sits 8 from either edge: the style's 10 less 2.
TEST_P(HistoryCurrentButton, IsTighterThanTheStyle)
{
    const CurrentRow& row = GetParam();
    const std::unique_ptr<QWidget> hosted = hostedScene(QString::fromLatin1(row.scene));
    ASSERT_NE(hosted, nullptr);
    auto* current = dynamic_cast<ToolbarButton*>(named(hosted.get(), "historyCurrent"));
    // Catches both a missing button and one of another class, since dynamic_cast of a null pointer
    // is null too.
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->isVisibleTo(hosted.get()));
    EXPECT_TRUE(drawnWhole(current, hosted.get()));
    EXPECT_EQ(current->text(), QString::fromUtf8(row.title));
    // A button of the same title without the header's tightening, as the measure to compare with.
    // It is not shown; its size hint is enough.
    ToolbarButton plain(QString::fromUtf8(row.title), nullptr);
    // Two less on each side makes 4 in all: where the plain button asks for 90, this one is 86.
    // The height must not change with it.
    EXPECT_EQ(current->width(), plain.sizeHint().width() - 4);
    EXPECT_EQ(current->height(), plain.sizeHint().height());
}

INSTANTIATE_TEST_SUITE_P(Periods, HistoryCurrentButton,
    testing::Values(CurrentRow { "window/history-week", "This Week" }, CurrentRow { "window/history-day", "Today" },
        CurrentRow { "window/history-year", "This Year" }),
    [](const auto& info) {
        std::string name = info.param.scene;
        // "window/history-week" becomes "week". The slash and the hyphen are not allowed in a test
        // name, so a scene without a hyphen, which would be kept whole, could not be added here as
        // it is.
        return name.substr(name.find('-') + 1);
    });

// The header's controls, built from the environment they land in, keep
// their own height in the header row.
TEST(HistoryHeader, ControlsAreDrawnWhole)
{
    const std::unique_ptr<QWidget> hosted = hostedScene(QStringLiteral("window/history-week"));
    ASSERT_NE(hosted, nullptr);
    for (const char* name : { "historyPeriodPicker", "historyMetricMenu", "historyNavigation" }) {
        QWidget* control = named(hosted.get(), name);
        ASSERT_NE(control, nullptr) << name;
        // Needed beside the next check: a control squeezed by its row still lies inside its
        // parents, so drawnWhole alone would pass it. 28 is a lower bound, and taller controls are
        // fine.
        EXPECT_GE(control->height(), 28) << name;
        EXPECT_TRUE(drawnWhole(control, hosted.get())) << name;
    }
}

} // namespace
