// The tabbed pane: its column width rule, the column at a pane width, a pick
// in the tab bar (written every time, the tab rebuilt and opened at its
// top), the accessory's place and its life across tabs, and the still face.
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/StageScroll.h"
#include "StridelogUI/PageKit/TabbedPane.h"

#include "ControlTestSupport.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Pane width in, column width out. Both are doubles, matching the metric function, which takes a
// plain number and needs no widget.
struct WidthRow {
    const char* name;
    double pane;
    double column;
};

// Checks the width rule as pure arithmetic; PaneColumn further down checks the same rule on a
// laid-out pane.
class PaneColumnWidth : public testing::TestWithParam<WidthRow> { };

TEST_P(PaneColumnWidth, FollowsThePaneBetweenTheBounds)
{
    EXPECT_EQ(StridelogPaneMetrics::columnWidth(GetParam().pane), GetParam().column);
}

// The rows fit pane width less 480, held between 620 and 820: 1200 gives 720, while 1100 and 1300
// land exactly on the bounds. A width of 0 falls to the lower bound instead of giving a negative
// column.
INSTANTIATE_TEST_SUITE_P(Panes, PaneColumnWidth,
    testing::Values(WidthRow { "unmeasured", 0, 620 }, WidthRow { "narrow", 1100, 620 }, WidthRow { "between", 1200, 720 },
        WidthRow { "atTheTop", 1300, 820 }, WidthRow { "wide", 2000, 820 }),
    [](const testing::TestParamInfo<WidthRow>& info) { return info.param.name; });

enum class Pane { general, displays, privacy };

// A tall block standing for a tab's content.
QWidget* block(int height)
{
    auto* widget = new QWidget;
    // The height is fixed and the width expands, so the width a test reads back is the one the
    // pane gave, while the height is a known number.
    widget->setFixedHeight(height);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return widget;
}

// The binding's lambdas capture this, so a Fixture must stay at its address and outlive the pane
// that reads through it. The tests declare it before the pane and the host for that reason.
struct Fixture {
    // Counts calls of the setter, including those that store the value already there. A test that
    // assigns to *stored directly goes round the setter and leaves the count alone.
    int writes = 0;
    std::shared_ptr<Pane> stored = std::make_shared<Pane>(Pane::general);
    Binding<Pane> selection { [this] { return *stored; },
        [this](const Pane& value) {
            ++writes;
            *stored = value;
        } };

    // Picks the constructor by what is asked for: with neither accessory nor pinned view the short
    // one, otherwise the long one. A null accessory with pinned set therefore also goes through
    // the long one.
    StridelogTabbedPane<Pane>* make(QWidget* accessory, bool pinned, int contentHeight = 300)
    {
        // Serves as both headline and subline, so either text tells which tab the heading belongs
        // to.
        const auto name = [](const Pane& pane) {
            return pane == Pane::general ? QStringLiteral("General") : pane == Pane::displays ? QStringLiteral("Displays")
                                                                                             : QStringLiteral("Privacy");
        };
        std::vector<StridelogChoice<Pane>> tabs { { Pane::general, QStringLiteral("General") },
            { Pane::displays, QStringLiteral("Displays") }, { Pane::privacy, QStringLiteral("Privacy") } };
        // contentHeight is captured by value because the pane calls this after make() has
        // returned. Each call creates a new block, which lets a test tell a kept tab from a
        // rebuilt one by its pointer.
        const auto content = [contentHeight](const Pane&) { return block(contentHeight); };
        if (!accessory && !pinned)
            return new StridelogTabbedPane<Pane>(QStringLiteral("Settings"), QStringLiteral("Settings pane"), name,
                name, std::move(tabs), selection, content);
        // The pinned callback gives a view for displays alone and null for the other tabs, so a
        // switch of tabs must both create and drop it.
        return new StridelogTabbedPane<Pane>(QStringLiteral("Settings"), QStringLiteral("Settings pane"), name, name,
            std::move(tabs), selection, accessory,
            [pinned](const Pane& pane) { return pinned && pane == Pane::displays ? block(40) : nullptr; }, content);
    }
};

// Finds the tab by asking the bar itself, pixel by pixel from the left at half height, so no tab
// position or label width is written into the tests.
void clickTab(StageTabBarBase* bar, int index)
{
    for (int x = 0; x < bar->width(); ++x) {
        // Adding 0.5 asks about the middle of the pixel, not its edge.
        if (bar->tabAt(QPointF(x + 0.5, bar->height() / 2.0)) == index) {
            // x is the first pixel that belongs to the tab; the click goes 4 further in, clear of
            // the boundary with the tab before it.
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x + 4, bar->height() / 2));
            return;
        }
    }
    // This failure does not stop the test: the caller runs on without a click, so its later
    // expectations may fail too.
    ADD_FAILURE() << "no tab " << index;
}

struct PaneColumnRow {
    const char* name;
    double pane;
    int column;
};

class PaneColumn : public testing::TestWithParam<PaneColumnRow> { };

// Lays out a real pane at the row's width and measures the content widget, so margins and centring
// count as well as the rule.
TEST_P(PaneColumn, ContentIsAtMostTheColumnWidthCentred)
{
    Fixture f;
    auto* pane = f.make(nullptr, false);
    auto hosted = host(pane, GetParam().pane, 700.0);
    QWidget* content = pane->content();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->width(), GetParam().column);
    // Mapped into the pane's coordinates, since the content may sit inside several nested widgets.
    const QPoint left = content->mapTo(pane, QPoint(0, 0));
    // At 1200 a 720 column starts at 240, and 240 + 360 is the middle, 600. Widget positions are
    // whole pixels, so an odd remainder can shift the centre by a half; hence the tolerance of 1.
    EXPECT_NEAR(left.x() + content->width() / 2.0, GetParam().pane / 2, 1) << "centred";
}

// The rule alone would give 620 for a pane of 600, more than there is room for, so the column
// gives way to the pane less 44, that is 556.
INSTANTIATE_TEST_SUITE_P(Panes, PaneColumn,
    testing::Values(PaneColumnRow { "wide", 1200, 720 }, PaneColumnRow { "widest", 1400, 820 },
        PaneColumnRow { "narrowerThanTheColumn", 600, 600 - 44 }),
    [](const testing::TestParamInfo<PaneColumnRow>& info) { return info.param.name; });

TEST(TabbedPane, APickIsWrittenEveryTimeAndRebuildsTheTab)
{
    Fixture f;
    auto* pane = f.make(nullptr, true);
    auto window = hostLive(pane, 1000, 500.0);
    EXPECT_EQ(pane->heading()->headline(), QStringLiteral("General"));
    EXPECT_EQ(pane->pinned(), nullptr);
    // Kept to compare after the click on the tab that is already selected.
    QWidget* first = pane->content();

    clickTab(pane->tabBar(), 0);
    EXPECT_EQ(f.writes, 1) << "the selected tab is written again";
    // A rebuild would have called the content callback again and brought a new block.
    EXPECT_EQ(pane->content(), first) << "and nothing is rebuilt";

    clickTab(pane->tabBar(), 1);
    EXPECT_EQ(f.writes, 2);
    EXPECT_EQ(*f.stored, Pane::displays);
    EXPECT_EQ(pane->heading()->headline(), QStringLiteral("Displays"));
    EXPECT_EQ(pane->heading()->subline(), QStringLiteral("Displays"));
    EXPECT_NE(pane->pinned(), nullptr) << "this tab's pinned view";
    EXPECT_EQ(pane->tabBar()->selectedIndex(), 1);

    // The owner changes the selection itself.
    *f.stored = Pane::privacy;
    // Assigning to *stored tells the pane nothing; refresh() makes it read the binding again and
    // bring heading, pinned view and bar into line.
    pane->refresh();
    EXPECT_EQ(pane->heading()->headline(), QStringLiteral("Privacy"));
    EXPECT_EQ(pane->pinned(), nullptr);
    EXPECT_EQ(pane->tabBar()->selectedIndex(), 2);
}

// The content is 2000 high in a pane of 500, so there is a distance to scroll.
TEST(TabbedPane, EveryTabOpensAtItsTop)
{
    Fixture f;
    auto* pane = f.make(nullptr, false, 2000);
    auto window = hostLive(pane, 1000, 500.0);
    ASSERT_NE(pane->scroll()->scrollArea(), nullptr);
    QScrollBar* bar = pane->scroll()->scrollArea()->verticalScrollBar();
    // The scroll range is known only after layout. Without this wait maximum() could still be 0,
    // the bar would never leave the top, and the last check would pass without testing anything.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }, 5000));
    bar->setValue(bar->maximum());
    clickTab(pane->tabBar(), 2);
    // The bar is fetched again after the click, so the check does not rely on the earlier scroll
    // area having survived the change of tab.
    EXPECT_EQ(pane->scroll()->scrollArea()->verticalScrollBar()->value(), 0);
}

TEST(TabbedPane, AccessorySitsAtTheTrailingEdgeEightAboveTheContentOnEveryTab)
{
    Fixture f;
    auto* accessory = block(20);
    accessory->setFixedWidth(80);
    auto* pane = f.make(accessory, false);
    auto hosted = host(pane, 1200, 700.0);
    // The first round refreshes with the selection unchanged, the second changes the tab; the
    // accessory must come through both.
    for (const Pane tab : { Pane::general, Pane::privacy }) {
        *f.stored = tab;
        pane->refresh();
        // Fatal on a mismatch, because the lines below use the accessory pointer directly.
        ASSERT_EQ(pane->accessory(), accessory) << "built once";
        ASSERT_TRUE(QTest::qWaitFor([&] { return accessory->isVisible() && pane->content()->width() == 720; }, 5000));
        const QRect a(accessory->mapTo(pane, QPoint(0, 0)), accessory->size());
        const QRect c(pane->content()->mapTo(pane, QPoint(0, 0)), pane->content()->size());
        EXPECT_EQ(a.right(), c.right());
        // QRect::bottom() is the last row inside the rectangle, so one is added to reach the first
        // row below. An accessory at 100 with height 20 ends at row 119, and content at 128 leaves
        // 8.
        EXPECT_EQ(c.top() - (a.bottom() + 1), 8);
    }
}

// The heading is the selected tab's: a subline that wraps on one tab only
// (German Displays) makes that tab's heading taller, and a short one leaves
// no empty room above the tab bar.
TEST(TabbedPane, TheHeadingIsTheSelectedTabsOwn)
{
    Fixture f;
    // The same on every tab, so a difference in heading height can come from the subline alone.
    const auto headline = [](const Pane&) { return QStringLiteral("Every screen, *measured true.*"); };
    const auto subline = [](const Pane& pane) {
        return pane == Pane::displays
            ? QStringLiteral("Die Strecke folgt der Größe jedes Bildschirms. Korrigiere sie hier, wenn sie falsch wirkt, "
                             "und prüfe dabei auch die Angaben jedes weiteren Bildschirms.")
            : QStringLiteral("Short.");
    };
    std::vector<StridelogChoice<Pane>> tabs { { Pane::general, QStringLiteral("General") },
        { Pane::displays, QStringLiteral("Displays") }, { Pane::privacy, QStringLiteral("Privacy") } };
    auto* pane = new StridelogTabbedPane<Pane>(QStringLiteral("Settings"), QStringLiteral("Settings pane"), headline,
        subline, std::move(tabs), f.selection, [](const Pane&) { return block(300); });
    auto hosted = host(pane, 1000, 700.0);
    std::vector<int> tops;
    // The tall tab stands between two short ones, so a heading that grew for displays and did not
    // shrink again shows up at privacy.
    for (const Pane tab : { Pane::general, Pane::displays, Pane::privacy }) {
        *f.stored = tab;
        pane->refresh();
        // Activating the layout and then handling posted events settles the geometry before it is
        // read; otherwise the position could still be the previous tab's.
        pane->layout()->activate();
        QApplication::processEvents();
        // The top of the tab bar stands in for the heading's height, since the heading lies above
        // it.
        tops.push_back(pane->tabBar()->mapTo(pane, QPoint(0, 0)).y());
    }
    EXPECT_LT(tops[0], tops[1]) << "general " << tops[0] << ", displays " << tops[1];
    EXPECT_EQ(tops[2], tops[0]) << "privacy " << tops[2] << ", general " << tops[0];
    // The short tab's heading is as tall as its own lines, no more.
    *f.stored = Pane::general;
    pane->refresh();
    pane->layout()->activate();
    QApplication::processEvents();
    // heightForWidth() at the width actually given is the height the heading asks for; anything
    // above it would be empty room.
    EXPECT_LE(pane->heading()->height(), pane->heading()->heightForWidth(pane->heading()->width()));
    // The wrapped subline is whole above the bar.
    *f.stored = Pane::displays;
    pane->refresh();
    pane->layout()->activate();
    QApplication::processEvents();
    const QRect heading(pane->heading()->mapTo(pane, QPoint(0, 0)), pane->heading()->size());
    EXPECT_GE(heading.height(), pane->heading()->heightForWidth(pane->heading()->width()) - 1);
    // bottom() is the last row inside the heading, so a bar that starts directly below it passes.
    EXPECT_LE(heading.bottom(), pane->tabBar()->mapTo(pane, QPoint(0, 0)).y());
}

// Uses host() where the scrolling tests use hostLive(): here the pane has no scroll area at all,
// and the overlong content is clipped.
TEST(TabbedPane, StillFaceIsCutAtTheBottomWithoutScrolling)
{
    Fixture f;
    auto* pane = f.make(nullptr, false, 2000);
    auto hosted = host(pane, 1000, 500.0);
    EXPECT_EQ(pane->scroll()->scrollArea(), nullptr);
    const QRect content(pane->content()->mapTo(pane, QPoint(0, 0)), pane->content()->size());
    EXPECT_GT(content.bottom(), pane->height()) << "taller than the pane";
    EXPECT_LE(pane->scroll()->geometry().bottom(), pane->height()) << "and cut at its bottom";
}

} // namespace
