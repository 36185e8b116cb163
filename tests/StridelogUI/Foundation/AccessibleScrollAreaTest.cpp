// A scroll area as a screen reader walks it: the reader counts the children,
// then asks for them one by one, and a scroll bar may hide in between. The
// index it counted before must find nothing rather than read past the list
// (which ended the program on a segmentation fault while the desktop's
// reader walked Settings).
#include "StridelogUI/Foundation/Accessibility.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

void settle(QWidget& widget)
{
    // The bars show or hide as the area lays out its contents.
    widget.adjustSize();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

} // namespace

TEST(AccessibleScrollArea, AChildCountedBeforeABarHidesIsNotThere)
{
    Accessibility::installFactories();
    QScrollArea area;
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.setWidgetResizable(false);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->resize(200, 2000);
    area.setWidget(content);
    area.resize(240, 300);
    area.show();
    settle(area);
    ASSERT_TRUE(area.verticalScrollBar()->isVisible());

    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&area);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->childCount(), 2) << "the viewport and the vertical bar";
    QAccessibleInterface* bar = reader->child(1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->object(), area.verticalScrollBar()->parentWidget());
    EXPECT_EQ(reader->indexOfChild(bar), 1);

    // The page grows shorter: the bar goes, and the reader asks for the
    // child it counted.
    content->resize(200, 100);
    settle(area);
    ASSERT_FALSE(area.verticalScrollBar()->isVisible());
    EXPECT_EQ(reader->childCount(), 1);
    EXPECT_EQ(reader->child(1), nullptr);
    EXPECT_EQ(reader->child(-1), nullptr);
    ASSERT_NE(reader->child(0), nullptr);
    EXPECT_EQ(reader->child(0)->object(), area.viewport());
    EXPECT_EQ(reader->indexOfChild(bar), -1);
    EXPECT_EQ(reader->role(), QAccessible::Client);
}

// An item view keeps the toolkit's own reader (a list with its rows).
TEST(AccessibleScrollArea, AnItemViewIsStillReadAsAList)
{
    Accessibility::installFactories();
    QStringListModel model({ QStringLiteral("One"), QStringLiteral("Two") });
    QListView view;
    view.setModel(&model);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::List);
    EXPECT_NE(reader->tableInterface(), nullptr);
}
