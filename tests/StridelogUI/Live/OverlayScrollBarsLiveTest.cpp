// The window's data screens on a real X display with the application's
// scroll bars laid over: the screen's scroll view asks the application's
// style, its bar shows only while scrolling and takes no column beside the
// content, whether the desktop's style fades scroll bars itself (Fusion) or
// draws them in full with arrows (Windows, as Breeze and most others do).
#include "StridelogUI/Foundation/OverlayScrollBars.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/StageScroll.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The application's style for one case, starting from the desktop style
// `base`; the other cases keep the plain one.
class OverlayStyleScope {
public:
    explicit OverlayStyleScope(const QString& base)
        : name_(QApplication::style()->name())
    {
        QApplication::setStyle(QStyleFactory::create(base));
    }
    ~OverlayStyleScope() { QApplication::setStyle(QStyleFactory::create(name_)); }

private:
    QString name_;
};

QImage screenOf(QWidget& window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The window as the screen shows it, once two reads in a row agree.
QImage settledWindow(QWidget& window)
{
    QImage last;
    QImage now;
    const bool settled = QTest::qWaitFor([&] {
        now = screenOf(window);
        const bool same = !last.isNull() && now == last;
        last = now;
        return same;
    }, 20000);
    EXPECT_TRUE(settled) << "the window kept changing";
    return now;
}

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

class OverlayScrollBarsLive : public testing::TestWithParam<const char*> { };

INSTANTIATE_TEST_SUITE_P(DesktopStyles, OverlayScrollBarsLive, testing::Values("Fusion", "Windows"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_P(OverlayScrollBarsLive, TheDataScreensScrollBarIsLaidOverTheContent)
{
    const OverlayStyleScope scope(QString::fromLatin1(GetParam()));
    ASSERT_EQ(QApplication::style()->name().compare(QLatin1String(GetParam()), Qt::CaseInsensitive), 0);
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
    // So do the window's other scroll views (the sidebar's lists among
    // them, drawn in a style of their own).
    for (QAbstractScrollArea* other : window.findChildren<QAbstractScrollArea*>())
        EXPECT_TRUE(other->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, other))
            << other->metaObject()->className() << " " << other->objectName().toStdString();

    // At rest the bar draws nothing: its place comes to look as it does
    // without the bar. Scrolling shows it there for a while.
    const QRect place(bar->mapTo(&window, QPoint(0, 0)), bar->size());
    ASSERT_FALSE(place.isEmpty());
    bar->hide();
    const QImage without = settledWindow(window).copy(place);
    bar->show();
    QImage atRest;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        atRest = screenOf(window);
        return atRest.copy(place) == without;
    }, 20000)) << "the scroll bar stays drawn at rest";
    if (const QByteArray folder = qgetenv("STRIDELOG_TEST_IMAGES"); !folder.isEmpty())
        atRest.save(QString::fromLocal8Bit(folder) + QStringLiteral("/main-window-overlay-scroll-bar-at-rest-%1.png").arg(QString::fromLatin1(GetParam()).toLower()));
    bar->setValue(bar->maximum());
    QImage scrolling;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        scrolling = screenOf(window);
        return scrolling.copy(place) != without;
    }, 20000)) << "the scroll bar does not show while scrolling";
    if (const QByteArray folder = qgetenv("STRIDELOG_TEST_IMAGES"); !folder.isEmpty())
        scrolling.save(QString::fromLocal8Bit(folder) + QStringLiteral("/main-window-overlay-scroll-bar-scrolling-%1.png").arg(QString::fromLatin1(GetParam()).toLower()));
}

} // namespace
