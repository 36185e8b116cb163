// The stage tab bar: the keyboard layer's moves (arrows, Home, End, no
// wrapping, grids), clicks that report also the selected value, the cue
// after a key, and no focus offscreen.
#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"

#include "ControlTestSupport.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// One key press and what it must lead to. The key is pressed with item current selected out of
// count items; columns is set for a grid and empty for a single row. The outcome pairs whether the
// key is consumed with the index to move to, which is empty when nothing moves. A default outcome
// lets the key pass on.
struct PressRow {
    const char* name;
    int key;
    int count;
    std::optional<int> current;
    std::optional<int> columns;
    ChoiceKeyboard::Outcome outcome;
};

class ChoiceKeyboardPress : public testing::TestWithParam<PressRow> { };

TEST_P(ChoiceKeyboardPress, MovesWithoutWrapping)
{
    const PressRow& row = GetParam();
    EXPECT_EQ(ChoiceKeyboard::press(row.key, row.count, row.current, row.columns), row.outcome);
}

using O = ChoiceKeyboard::Outcome;

// Consumed without a move is not the same as passed on: Left on the first item is swallowed, while
// Space, or an arrow with no known selection, is left to others. The grid rows have 7 items in 3
// columns: from index 5, Down would reach 5 + 3 = 8, past the last index 6, so nothing moves; Up
// gives 5 - 3 = 2.
INSTANTIATE_TEST_SUITE_P(Keys, ChoiceKeyboardPress,
    testing::Values(PressRow { "rightMoves", Qt::Key_Right, 3, 0, std::nullopt, O { true, 1 } },
        PressRow { "leftAtTheStartConsumed", Qt::Key_Left, 3, 0, std::nullopt, O { true, std::nullopt } },
        PressRow { "rightAtTheEndConsumed", Qt::Key_Right, 3, 2, std::nullopt, O { true, std::nullopt } },
        PressRow { "downIsRightInARow", Qt::Key_Down, 3, 1, std::nullopt, O { true, 2 } },
        PressRow { "upIsLeftInARow", Qt::Key_Up, 3, 1, std::nullopt, O { true, 0 } },
        PressRow { "homeGoesFirst", Qt::Key_Home, 3, 2, std::nullopt, O { true, 0 } },
        PressRow { "homeOnTheFirstCallsNothing", Qt::Key_Home, 3, 0, std::nullopt, O { true, std::nullopt } },
        PressRow { "endGoesLast", Qt::Key_End, 3, 0, std::nullopt, O { true, 2 } },
        PressRow { "unknownSelectionArrowsPassOn", Qt::Key_Right, 3, std::nullopt, std::nullopt, O {} },
        PressRow { "unknownSelectionHomeStillWorks", Qt::Key_Home, 3, std::nullopt, std::nullopt, O { true, 0 } },
        PressRow { "emptyHomePassesOn", Qt::Key_Home, 0, std::nullopt, std::nullopt, O {} },
        PressRow { "gridDownOffTheEnd", Qt::Key_Down, 7, 5, 3, O { true, std::nullopt } },
        PressRow { "gridUpARow", Qt::Key_Up, 7, 5, 3, O { true, 2 } },
        PressRow { "spacePassesOn", Qt::Key_Space, 3, 0, std::nullopt, O {} }),
    [](const testing::TestParamInfo<PressRow>& info) { return info.param.name; });

enum class Section { badges, month, board };

// Three tabs that differ in what they carry: the first has an icon and no detail, the second a
// detail and no icon, the third neither. The order matters, since the tests reach the tabs by
// index and expect badges, month and board at 0, 1 and 2.
std::vector<StridelogChoice<Section>> sections()
{
    return { { Section::badges, QStringLiteral("Badges"), QStringLiteral("keyboard") },
        { Section::month, QStringLiteral("This Month"), std::nullopt, QStringLiteral("The monthly challenge") },
        { Section::board, QStringLiteral("Leaderboard") } };
}

TEST(StridelogStageTabBar, ReportsClicksAndKeyMovesToItsOwner)
{
    std::vector<Section> reported;
    auto* bar = new StridelogStageTabBar<Section>(QStringLiteral("Sections"), sections(), Section::month,
        [&reported](const Section& s) { reported.push_back(s); });
    auto hosted = hostLive(bar, 500);
    ASSERT_TRUE(activate(hosted.get()));
    const std::vector<double> widths = StageTabBarBase::tabWidths(bar->tabs(), 1);
    // The x steps over the first tab and goes 10 pixels into the second, which is the selected
    // one; 17 is half the bar's height of 34.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(int(3 + widths[0] + 2 + 10), 17));
    ASSERT_EQ(reported, std::vector<Section> { Section::month }) << "the selected tab reports too";

    bar->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(bar->showsCue()) << "no cue before a key";
    QTest::keyClick(bar, Qt::Key_End);
    EXPECT_TRUE(bar->showsCue());
    EXPECT_EQ(reported.back(), Section::board);
    EXPECT_EQ(reported.size(), 2u);
    // End reported the last tab, but the owner has not called setSelection, so the bar still
    // stands at index 1 and Left gives index 0. Had the bar moved itself to the last tab, Left
    // would report month.
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(reported.back(), Section::badges) << "the bar shows the owner's selection until told";
    // Telling the bar its selection is not a report: the count stays at 3 through this call as
    // well as through the key after it, which stops at index 0.
    bar->setSelection(Section::badges);
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(reported.size(), 3u) << "nothing left of the first tab";
}

// The cue rings the bar from outside: a layer over it, in its parent,
// reaching past every side, whose ring fades in with the first key and out
// when the focus leaves.
TEST(StridelogStageTabBar, TheFocusCueRingsTheBarFromOutsideAndFades)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    auto* bar = new StridelogStageTabBar<Section>(QStringLiteral("Sections"), sections(), Section::month,
        [](const Section&) {});
    auto* other = new QPushButton(QStringLiteral("Other"));
    column->addWidget(bar, 0, Qt::AlignHCenter);
    column->addWidget(other);
    auto hosted = hostLive(page, 500);
    ASSERT_TRUE(activate(hosted.get()));
    bar->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(bar->cueOpacity(), 0.0);
    QTest::keyClick(bar, Qt::Key_End);
    // The fade needs a running event loop, so the test waits for its end, for at most 5 seconds,
    // rather than for a fixed time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->cueOpacity() == 1.0; }, 5000));
    ASSERT_TRUE(bar->cueLayer());
    EXPECT_TRUE(bar->cueLayer()->isVisible());
    // Qt clips a child to its parent's rectangle, so a layer inside the bar could not show a ring
    // outside it; it has to belong to the page.
    EXPECT_EQ(bar->cueLayer()->parentWidget(), page);
    // The bar and its layer share a parent, so their geometries are in the same coordinates and
    // can be compared without mapping.
    const QRect ring = bar->geometry().adjusted(-int(StageTabBarBase::cueInset), -int(StageTabBarBase::cueInset),
        int(StageTabBarBase::cueInset), int(StageTabBarBase::cueInset));
    EXPECT_TRUE(bar->cueLayer()->geometry().contains(ring)) << "the ring lies outside the bar";

    other->setFocus(Qt::TabFocusReason);
    // Read before the event loop runs again, so the fade has had no time to finish.
    EXPECT_GT(bar->cueOpacity(), 0.0) << "it fades, it does not vanish";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->cueOpacity() == 0.0; }, 5000));
    EXPECT_FALSE(bar->cueLayer()->isVisible());
}

// A screen reader sees the bar as a list of tabs under the bar's label: each
// tab named by its detail (else its title), the selection marked, a press
// reported to the owner like a click.
TEST(StridelogStageTabBar, ScreenReadersSeeEveryTabAndTheSelection)
{
    std::vector<Section> reported;
    auto* bar = new StridelogStageTabBar<Section>(QStringLiteral("Sections"), sections(), Section::month,
        [&reported](const Section& s) { reported.push_back(s); });
    auto hosted = hostLive(bar, 500);
    QAccessibleInterface* list = accessible(bar);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Sections"));
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("Badges"));
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("The monthly challenge"));
    EXPECT_FALSE(list->child(0)->state().selected);
    EXPECT_TRUE(list->child(1)->state().selected);
    EXPECT_EQ(list->indexOfChild(list->child(2)), 2);
    EXPECT_TRUE(list->child(2)->rect().left() > list->child(1)->rect().left());

    // The press reaches the owner through the same callback as a click and does not select by
    // itself; the marks are checked after setSelection.
    list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(reported, std::vector<Section> { Section::board });
    bar->setSelection(Section::board);
    // The states are read again through the same list interface, so it must not hold on to the
    // selection it first reported.
    EXPECT_TRUE(list->child(2)->state().selected);
    EXPECT_FALSE(list->child(1)->state().selected);
}

// A bar made without a parent is a window while it is built, and the
// module's reader of plain windows may be asked first; once placed in a
// page, a screen reader sees the list of tabs, not that window's leftover.
TEST(StridelogStageTabBar, MadeAloneThenPlacedIsReadAsTabs)
{
    delete new StridelogStageTabBar<Section>(QStringLiteral("Sections"), sections(), Section::month, {});
    Accessibility::installFactories(); // the windows' reader asked before the bar's own
    // Qt asks its accessibility factories from the last installed to the first, so what was
    // installed before this point decides which reader answers for this bar.
    auto* bar = new StridelogStageTabBar<Section>(QStringLiteral("Sections"), sections(), Section::month, {});
    // Qt keeps the interface it made for an object and hands it back on the next query. Asking
    // here, while the bar has no parent, is what could leave a stale reader behind.
    QAccessibleInterface* alone = accessible(bar);
    ASSERT_TRUE(alone);
    auto page = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(page.get());
    // Adding the bar to the page's layout makes the page its parent, so the bar stops being a
    // window and is deleted with the page.
    column->addWidget(bar);
    QAccessibleInterface* placed = accessible(bar);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->role(), QAccessible::PageTabList);
    EXPECT_EQ(placed->childCount(), 3);
    EXPECT_EQ(placed->parent() ? placed->parent()->object() : nullptr, page.get());
}

// Offered less than its natural width, the bar keeps every tab on it: the
// tabs' padding gives way (never below its least), and a click on the last
// tab's middle picks it.
TEST(StridelogStageTabBar, ANarrowBarShrinksThePaddingAndKeepsEveryTab)
{
    auto* probe = new StridelogStageTabBar<Section>(QStringLiteral("Sections"), sections(), Section::badges, {});
    const int natural = probe->sizeHint().width();
    const int least = probe->minimumSizeHint().width();
    delete probe;
    ASSERT_LT(least, natural);
    struct Row {
        int offered;
        double padding; // none: between the least and the natural one
    };
    // More than enough, exactly enough, halfway and the least. With a natural width of 300 and a
    // least of 200, the bars would be offered 360, 300, 250 and 200.
    for (const Row row : { Row { natural + 60, StageTabBarBase::tabPadding }, Row { natural, StageTabBarBase::tabPadding },
             Row { (natural + least) / 2, 0 }, Row { least, StageTabBarBase::minimumTabPadding } }) {
        SCOPED_TRACE(row.offered);
        std::vector<Section> reported;
        auto* bar = new StridelogStageTabBar<Section>(QStringLiteral("Sections"), sections(), Section::badges,
            [&reported](const Section& s) { reported.push_back(s); });
        auto hosted = hostLive(bar, row.offered);
        EXPECT_EQ(bar->width(), std::min(row.offered, natural)) << "never wider than its natural width";
        const double padding = StageTabBarBase::tabPaddingFor(bar->tabs(), bar->width());
        if (row.padding > 0)
            EXPECT_DOUBLE_EQ(padding, row.padding);
        else
            EXPECT_TRUE(padding > StageTabBarBase::minimumTabPadding && padding < StageTabBarBase::tabPadding) << padding;
        // A selected title is set in a heavier weight, so the widths depend on the selection; the
        // tabs must fit with the first or the last one selected.
        for (const std::optional<int> selected : { std::optional<int>(0), std::optional<int>(2) }) {
            const std::vector<double> widths = StageTabBarBase::tabWidths(bar->tabs(), selected, bar->width());
            // Adds up the tabs from the leading padding on, with one spacing after each. The last
            // spacing is one too many, so the check takes it off and adds the trailing padding;
            // 0.01 absorbs rounding.
            double end = StageTabBarBase::padding;
            for (const double w : widths)
                end += w + StageTabBarBase::spacing;
            EXPECT_LE(end - StageTabBarBase::spacing + StageTabBarBase::padding, bar->width() + 0.01);
        }
        // The pill's rectangle is asked for as if the last tab were selected, though badges is;
        // its middle must still hit the last tab.
        const QRectF last = *StageTabBarBase::pillRect(bar->tabs(), 2, bar->width());
        QTest::mouseClick(bar, Qt::LeftButton, {}, last.center().toPoint());
        EXPECT_EQ(reported, std::vector<Section> { Section::board });
    }
}

// Narrower still than the padding can give, the icons give way so that no
// title is cut (six panes with French titles, each with its icon).
TEST(StridelogStageTabBar, TheIconsGiveWayBeforeATitleIsCut)
{
    const std::vector<StridelogChoice<int>> panes { { 0, QStringLiteral("Général"), QStringLiteral("gearshape") },
        { 1, QStringLiteral("Écrans"), QStringLiteral("display") }, { 2, QStringLiteral("Classement"), QStringLiteral("list.number") },
        { 3, QStringLiteral("Confidentialité et données"), QStringLiteral("hand.raised") },
        { 4, QStringLiteral("Mises à jour"), QStringLiteral("arrow.triangle.2.circlepath") },
        { 5, QStringLiteral("À propos"), QStringLiteral("info") } };
    auto* probe = new StridelogStageTabBar<int>(QStringLiteral("Panes"), panes, 2, {});
    const int natural = probe->sizeHint().width();
    const int least = probe->minimumSizeHint().width();
    const std::vector<TabFace> faces = probe->tabs();
    delete probe;
    // The width at which the tabs still have their icons but their padding is at its least: two
    // sides of six tabs make 12 paddings, each giving up the difference between the natural and
    // the least one.
    const int withIcons = natural - int(2 * (StageTabBarBase::tabPadding - StageTabBarBase::minimumTabPadding) * 6);
    ASSERT_LT(least, withIcons);
    // One pixel above and one below the threshold bracket the point where the icons go, and leave
    // room for the rounding to whole pixels.
    const struct {
        int width;
        bool icons;
    } rows[] = { { natural, true }, { withIcons + 1, true }, { withIcons - 1, false }, { least, false } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(StageTabBarBase::showsIcons(faces, row.width), row.icons);
        const double inset = StageTabBarBase::tabPaddingFor(faces, row.width);
        EXPECT_GE(inset, StageTabBarBase::minimumTabPadding);
        const std::vector<double> widths = StageTabBarBase::tabWidths(faces, 2, row.width);
        // Starts one spacing short, because the loop adds a spacing before each tab, the first
        // included.
        double end = StageTabBarBase::padding - StageTabBarBase::spacing;
        for (size_t i = 0; i < widths.size(); ++i) {
            end += StageTabBarBase::spacing + widths[i];
            const QFontMetricsF metrics(StridelogTypography::system(12.5, i == 2 ? QFont::DemiBold : QFont::Medium));
            // What is left between a tab's two paddings must hold the title in full, whether or
            // not the icons are shown.
            EXPECT_GE(widths[i] - 2 * inset + 0.01, metrics.horizontalAdvance(faces[i].title)) << i;
        }
        EXPECT_LE(end + StageTabBarBase::padding, row.width + 0.01);
    }
}

TEST(StridelogStageTabBar, OffscreenTakesNoFocus)
{
    auto* bar = new StridelogStageTabBar<Section>(QStringLiteral("Sections"), sections(), Section::badges, {});
    auto hosted = host(bar, 500);
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(bar->height(), 34);
    EXPECT_EQ(accessible(bar)->text(QAccessible::Name), QStringLiteral("Sections"));
}

} // namespace

namespace {

TEST(StageTabBarSpring, StartsAtRestAndSettlesWithinItsRun)
{
    EXPECT_DOUBLE_EQ(StageTabBarBase::spring(0), 0);
    EXPECT_GT(StageTabBarBase::spring(0.05), 0.2);
    EXPECT_NEAR(StageTabBarBase::spring(StageTabBarBase::springMs / 1000.0), 1, 0.005);
    // Sampled at every millisecond to find the peak, which must pass 1 by less than one hundredth.
    double highest = 0;
    for (int ms = 0; ms <= StageTabBarBase::springMs; ++ms)
        highest = std::max(highest, StageTabBarBase::spring(ms / 1000.0));
    EXPECT_GT(highest, 1); // a light overshoot, as a spring does
    EXPECT_LT(highest, 1.01);
}

TEST(StageTabBarSpring, ThePillSlidesByTheAnimationClockOnlyWithMotion)
{
    for (const MotionLevel motion : { MotionLevel::full, MotionLevel::reduced }) {
        auto* bar = new StridelogStageTabBar<Section>(QStringLiteral("Sections"), sections(), Section::badges, {});
        auto hosted = hostLive(bar, 500, std::nullopt, motion);
        draw(*bar);
        bar->setSelection(Section::board);
        draw(*bar);
        if (motion == MotionLevel::reduced) {
            EXPECT_EQ(bar->animation(), nullptr);
            EXPECT_FALSE(bar->slide().has_value());
            continue;
        }
        ASSERT_NE(bar->animation(), nullptr);
        // Paused, the animation no longer follows the wall clock; setting its time by hand puts
        // the pill at the same point on every run.
        bar->animation()->pause();
        bar->animation()->setCurrentTime(40);
        ASSERT_TRUE(bar->slide().has_value());
        EXPECT_EQ(bar->slide()->from, 0);
        EXPECT_GT(bar->slide()->progress, 0);
        EXPECT_LT(bar->slide()->progress, 1);
        // Between the first tab and the last: the first's pill is gone.
        const QRectF first = *StageTabBarBase::pillRect(bar->tabs(), 0);
        // Sampled 4 pixels inside the left end of the first tab's pill, at mid-height, where a
        // pill left behind would change the colour.
        const QColor atFirst = pixelAt(draw(*bar), QPointF(first.left() + 4, first.center().y()));
        bar->animation()->setCurrentTime(StageTabBarBase::springMs);
        EXPECT_FALSE(bar->slide().has_value());
        const QColor afterwards = pixelAt(draw(*bar), QPointF(first.left() + 4, first.center().y()));
        EXPECT_EQ(atFirst, afterwards);
    }
}

} // namespace
