// The stage sidebar list: the replica's rows from the top inside the inset,
// the selection drawn only behind the selected row (none for an empty or
// unknown selection), the bottom view at the bottom edge; live, the same
// rows in the same order, picking and clearing written to the binding.
#include "StridelogUI/Sidebar/StageSidebarList.h"

#include "ControlTestSupport.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>

#include <QAccessible>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

enum class StageTab { today, history, lifetime };

QWidget* label(StageTab tab)
{
    static const char* names[] = { "Today", "History", "Lifetime" };
    auto* view = new QLabel(QString::fromLatin1(names[int(tab)]));
    view->setAccessibleName(view->text());
    return view;
}

QWidget* bottomBlock()
{
    auto* block = new QWidget;
    block->setFixedHeight(40);
    return block;
}

using List = StageSidebarList<StageTab>;

struct SelectionRow {
    const char* name;
    std::vector<StageTab> ids;
    std::optional<StageTab> selection;
    std::optional<int> highlighted;
};

class ReplicaSelection : public testing::TestWithParam<SelectionRow> { };

TEST_P(ReplicaSelection, IsDrawnBehindTheSelectedRowOnly)
{
    const SelectionRow& row = GetParam();
    auto* list = new List(QStringLiteral("Sections"), Binding<std::optional<StageTab>>::constant(row.selection), row.ids,
        label, bottomBlock);
    auto hosted = host(list, 200, 300);
    const QColor selection = ViewEnvironment::of(list).theme().palette().sidebarSelection;
    const QImage image = draw(*list);
    for (int i = 0; i < list->rowCount(); ++i) {
        const QRect host = list->rowHost(i)->geometry();
        EXPECT_EQ(host.top(), 10 + i * 32);
        EXPECT_EQ(host.left(), 10);
        EXPECT_EQ(host.height(), 30);
        const QColor behind = pixelAt(image, QPointF(host.right() - 2, host.center().y()));
        EXPECT_EQ(near(behind, selection, 2), row.highlighted == i) << i << " " << behind;
        EXPECT_EQ(accessible(list->rowHost(i))->state().selected, row.highlighted == i);
        EXPECT_EQ(accessible(list->rowHost(i))->role(), QAccessible::Button);
    }
    EXPECT_EQ(list->bottomView()->geometry().bottom(), 299);
    EXPECT_EQ(list->listWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Selections, ReplicaSelection,
    testing::Values(SelectionRow { "second", { StageTab::today, StageTab::history, StageTab::lifetime }, StageTab::history, 1 },
        SelectionRow { "none", { StageTab::today, StageTab::history }, std::nullopt, std::nullopt },
        SelectionRow { "notAmongTheRows", { StageTab::today, StageTab::history }, StageTab::lifetime, std::nullopt },
        SelectionRow { "noRows", {}, StageTab::today, std::nullopt }),
    [](const testing::TestParamInfo<SelectionRow>& info) { return info.param.name; });

// The live list of all three tabs, Today selected, laid out in its host.
class StageSidebarLiveList : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(live, nullptr);
        list->layout()->activate();
    }

    Binding<std::optional<StageTab>> selection = Binding<std::optional<StageTab>>::stored(StageTab::today);
    const std::vector<StageTab> ids { StageTab::today, StageTab::history, StageTab::lifetime };
    List* list = new List(QStringLiteral("Sections"), selection, ids, label, bottomBlock);
    std::unique_ptr<QWidget> hosted = hostLive(list, 200, 300);
    QListWidget* live = list->listWidget();
};

TEST_F(StageSidebarLiveList, HasTheSameRowsAndWritesPicksAndClears)
{
    ASSERT_EQ(live->count(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const std::unique_ptr<QWidget> expected(label(ids[size_t(i)]));
        EXPECT_EQ(static_cast<QLabel*>(live->itemWidget(live->item(i)))->text(), static_cast<QLabel*>(expected.get())->text());
    }
    // The selected row is current (what a reader hears focused) only while
    // the list has the keys.
    ASSERT_EQ(live->selectedItems().size(), 1);
    EXPECT_EQ(live->row(live->selectedItems().first()), 0);
    EXPECT_EQ(live->currentRow(), -1);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(live, &in);
    EXPECT_EQ(live->currentRow(), 0);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(live, &out);
    EXPECT_EQ(live->currentRow(), -1);
    EXPECT_EQ(live->selectedItems().size(), 1);
    EXPECT_EQ(list->bottomView()->geometry().bottom(), 299);
    EXPECT_LE(live->geometry().bottom(), list->bottomView()->geometry().top());

    live->setCurrentRow(2);
    EXPECT_EQ(selection.get(), StageTab::lifetime);
    live->clearSelection();
    EXPECT_EQ(selection.get(), std::nullopt);

    // Back to a still image: the replica shows what the binding holds.
    selection.set(StageTab::history);
    ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& environment) { environment.renderMode = RenderMode::offscreen; });
    EXPECT_EQ(list->listWidget(), nullptr);
    EXPECT_TRUE(accessible(list->rowHost(1))->state().selected);
}

// With nothing selected (a pinned page shows) no row is current, so the
// list frames no row as focused beside the selected pinned entry, even when
// it takes the keyboard focus.
TEST(StageSidebarList, NoRowIsCurrentWhileNothingIsSelected)
{
    auto selection = Binding<std::optional<StageTab>>::stored(std::nullopt);
    const std::vector<StageTab> ids { StageTab::today, StageTab::history };
    auto* list = new List(QStringLiteral("Sections"), selection, ids, label, bottomBlock);
    auto hosted = hostLive(list, 200, 300);
    QListWidget* live = list->listWidget();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->currentRow(), -1);
    live->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(live->currentRow(), -1) << "focus makes no row current";
    EXPECT_TRUE(live->selectedItems().isEmpty());
}


// What the toolkit prints while the test runs.
QStringList& printed()
{
    static QStringList lines;
    return lines;
}

void keepPrinted(QtMsgType, const QMessageLogContext&, const QString& message)
{
    printed().append(message);
}

// A live row is drawn in its list's cell: for assistive technologies it is
// that cell's part, and the cell reads the row's label. A client asking where
// the row sits (as Orca asks at every change the row announces, such as each
// new figure) gets no "QAccessibleTable::indexOfChild Fix my children"
// warning from the toolkit's reader of the list, which lists only cells.
TEST_F(StageSidebarLiveList, ARowIsReadAsTheCellItIsDrawnIn)
{
    printed().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepPrinted);
    for (int i = 0; i < live->count(); ++i) {
        QWidget* rowView = live->itemWidget(live->item(i));
        QAccessibleInterface* row = accessible(rowView);
        ASSERT_NE(row, nullptr) << i;
        QAccessibleInterface* cell = row->parent();
        ASSERT_NE(cell, nullptr) << i;
        cell->indexOfChild(row);
        EXPECT_EQ(cell->role(), QAccessible::ListItem) << i;
        EXPECT_EQ(cell->text(QAccessible::Name), rowView->accessibleName()) << i;
        ASSERT_NE(cell->parent(), nullptr) << i;
        EXPECT_EQ(cell->parent()->object(), live) << i;
        EXPECT_EQ(cell->parent()->indexOfChild(cell), i) << i;
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(printed().filter(QStringLiteral("Fix my children")).isEmpty()) << printed().join(u'\n').toStdString();
}

} // namespace
