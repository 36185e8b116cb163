// The delegate lays the application's scroll bars over the content from the
// moment it exists, before any window opens, keeping the style's own look.
#include "Stridelog/App/AppDelegate.h"

#include "StridelogUI/Foundation/OverlayScrollBars.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

using namespace stridelog;

TEST(AppDelegateScrollBars, TheDelegateMakesTheApplicationsScrollBarsTransient)
{
    const QString before = QApplication::style()->name();
    ASSERT_FALSE(QApplication::style()->styleHint(QStyle::SH_ScrollBar_Transient));
    {
        AppDelegate delegate;
        QStyle* style = QApplication::style();
        EXPECT_NE(qobject_cast<OverlayScrollStyle*>(style), nullptr);
        EXPECT_TRUE(style->styleHint(QStyle::SH_ScrollBar_Transient));
        EXPECT_EQ(static_cast<QProxyStyle*>(style)->baseStyle()->name(), before);
        // A scroll view made afterwards asks the same style.
        QScrollArea area;
        EXPECT_TRUE(area.verticalScrollBar()->style()->styleHint(
            QStyle::SH_ScrollBar_Transient, nullptr, area.verticalScrollBar()));
    }
    QApplication::setStyle(QStyleFactory::create(before));
}
