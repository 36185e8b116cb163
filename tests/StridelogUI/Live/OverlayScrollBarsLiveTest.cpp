// The window's data screens on a real X display with the application's
// scroll bars laid over: the screen's scroll view asks the application's
// style, its bar shows only while scrolling and takes no column beside the
// content.
#include "StridelogUI/Foundation/OverlayScrollBars.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/StageScroll.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The application's style for one case; the other cases keep the plain one.
class OverlayStyleScope {
public:
    OverlayStyleScope()
        : name_(QApplication::style()->name())
    {
    }
    ~OverlayStyleScope() { QApplication::setStyle(QStyleFactory::create(name_)); }

private:
    QString name_;
};

QScrollArea* dataScrollArea(const QWidget& window)
{
    // StageScroll has no meta-object of its own: findChildren<StageScroll*>
    // would answer every widget.
    for (QWidget* child : window.findChildren<QWidget*>())
        if (auto* scroll = dynamic_cast<StageScroll*>(child); scroll && scroll->isVisible() && scroll->scrollArea() && scroll->content()
            && scroll->content()->objectName() == QLatin1String("dataColumnHost"))
            return scroll->scrollArea();
    return nullptr;
}

TEST(OverlayScrollBarsLive, TheDataScreensScrollBarIsLaidOverTheContent)
{
    const OverlayStyleScope scope;
    ASSERT_FALSE(QApplication::style()->styleHint(QStyle::SH_ScrollBar_Transient));
    ASSERT_TRUE(OverlayScrollBars::install());
    // Once is enough: a second call keeps the wrapped style.
    QStyle* installed = QApplication::style();
    EXPECT_TRUE(OverlayScrollBars::install());
    EXPECT_EQ(QApplication::style(), installed);

    QTemporaryDir folder;
    const UIFixtures fixtures = UIFixtures::standard();
    MainWindow::Inputs inputs { std::shared_ptr<MainWindowState>(MainWindowState::makeDefault()), nullptr,
        std::make_unique<FixedModelSource>(WindowFixtures::models(fixtures, WindowFixtureState::typical)),
        fixtures.window.lifetime.trackingSince, nullptr, std::nullopt,
        SceneStorage(folder.filePath(QStringLiteral("windows.conf"))), {} };
    MainWindow window(std::move(inputs));
    // Low enough that the screen has something to scroll.
    window.setMinimumSize(0, 0);
    window.resize(MainWindow::minimumWindowSize.width(), 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));

    // (QTRY_ macros end a GoogleTest case silently when they time out.)
    QScrollArea* area = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (area = dataScrollArea(window)) != nullptr; }, 20000));
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, 20000)) << "nothing to scroll";
    EXPECT_TRUE(bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar));
    EXPECT_TRUE(area->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, area));
    // Laid over: the viewport keeps the scroll view's whole width.
    EXPECT_EQ(area->viewport()->width(), area->width());
}

} // namespace
