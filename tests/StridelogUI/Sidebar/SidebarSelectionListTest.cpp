// The sidebar selection list: the live list writes picks and never clears
// the selection; the replica highlights the selected row, keeps its insets
// and puts the shortcut at the trailing end.
#include "StridelogUI/Sidebar/SidebarSelectionList.h"

#include "ControlTestSupport.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

enum class Tab { today, history, heatMap };

std::vector<SidebarItem<Tab>> items()
{
    return { { Tab::today, QStringLiteral("Today"), QStringLiteral("keyboard"), QStringLiteral("⌘1") },
        { Tab::history, QStringLiteral("History"), QStringLiteral("keyboard"), std::nullopt },
        { Tab::heatMap, QStringLiteral("Heat Map"), QStringLiteral("keyboard"), QStringLiteral("⌘3") } };
}

TEST(SidebarSelectionList, LivePicksWriteAndAClearedSelectionIsIgnored)
{
    auto selection = Binding<Tab>::stored(Tab::history);
    auto* list = new SidebarSelectionList<Tab>(QStringLiteral("Sections"), selection, items());
    auto hosted = hostLive(list, 200, 200);
    QListWidget* live = list->listWidget();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->count(), 3);
    EXPECT_EQ(live->currentRow(), 1);
    live->setCurrentRow(2);
    EXPECT_EQ(selection.get(), Tab::heatMap);
    live->setCurrentRow(-1);
    EXPECT_EQ(selection.get(), Tab::heatMap);
    EXPECT_EQ(live->currentRow(), 2) << "the selected row stays selected";
}

// Control-click on the selected row would clear the list's highlight while
// the binding still names the row.
TEST(SidebarSelectionList, ControlClickOnTheSelectedRowKeepsItSelected)
{
    auto selection = Binding<Tab>::stored(Tab::history);
    auto* list = new SidebarSelectionList<Tab>(QStringLiteral("Sections"), selection, items());
    auto hosted = hostLive(list, 200, 200);
    QListWidget* live = list->listWidget();
    ASSERT_NE(live, nullptr);
    const QRect row = live->visualItemRect(live->item(1));
    QTest::mouseClick(live->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    EXPECT_EQ(selection.get(), Tab::history);
    ASSERT_EQ(live->selectedItems().size(), 1);
    EXPECT_EQ(live->selectedItems().front(), live->item(1));
}

// The replica's rows stay separate elements for a screen reader: each a
// button named by its title over its row, the selected one marked, following
// the selection; live the platform list speaks instead.
TEST(SidebarSelectionList, ReplicaRowsAreButtonsSelectedWhereSelected)
{
    auto selection = Binding<Tab>::stored(Tab::history);
    auto* list = new SidebarSelectionList<Tab>(QStringLiteral("Sections"), selection, items());
    auto hosted = host(list, 200, 200);
    const std::vector<QWidget*> rows = list->spokenRows();
    ASSERT_EQ(rows.size(), 3u);
    const char* const titles[] = { "Today", "History", "Heat Map" };
    for (size_t i = 0; i < rows.size(); ++i) {
        QAccessibleInterface* row = accessible(rows[i]);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->role(), QAccessible::Button);
        EXPECT_EQ(row->text(QAccessible::Name), QString::fromUtf8(titles[i]));
        EXPECT_EQ(row->state().selected, i == 1) << titles[i];
        EXPECT_EQ(rows[i]->geometry(), SidebarSelectionListBase::rowRect(int(i), list->width()).toAlignedRect());
    }
    selection.set(Tab::heatMap);
    list->repaint();
    EXPECT_FALSE(accessible(rows[1])->state().selected);
    EXPECT_TRUE(accessible(rows[2])->state().selected);

    ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& e) { e.renderMode = RenderMode::live; });
    EXPECT_TRUE(list->spokenRows().empty());
}

TEST(SidebarSelectionList, ReplicaHighlightsTheSelectedRowOnly)
{
    for (const Tab selected : { Tab::history, Tab(42) }) {
        auto* list = new SidebarSelectionList<Tab>(QStringLiteral("Sections"), Binding<Tab>::constant(selected), items());
        auto hosted = host(list, 204, 200);
        EXPECT_EQ(list->listWidget(), nullptr);
        const QImage image = draw(*list);
        const StridelogTheme theme = ViewEnvironment::of(list).theme();
        const QColor fill = theme.control(ControlToken::selected);
        const QRectF history = SidebarSelectionListBase::rowRect(1, 204);
        EXPECT_EQ(history.top(), 10 + 28 + 1);
        const QColor inHistory = pixelAt(image, QPointF(history.right() - 30, history.center().y()));
        const QColor inToday = pixelAt(image, QPointF(history.right() - 30, SidebarSelectionListBase::rowRect(0, 204).top() + 3));
        EXPECT_EQ(near(inHistory, fill, 2), selected == Tab::history) << inHistory;
        EXPECT_EQ(inToday.alpha(), 0);
    }
}

} // namespace
