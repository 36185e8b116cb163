// The stage scroll view on a real X display, read back from the screen: its
// content shows over the whole viewport (the edge fades only dim the edges,
// also after the view changes size) and it follows its scroll bar.
#include "StridelogUI/PageKit/StageScroll.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Bands 100 high, alternating pure red and pure blue, so that the colour at
// a screen row tells which content row is shown there.
class Bands final : public QWidget {
public:
    explicit Bands(int height)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    static QColor at(int y) { return (y / 100) % 2 == 0 ? QColor(255, 0, 0) : QColor(0, 0, 255); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int y = 0; y < height(); y += 100)
            painter.fillRect(0, y, width(), 100, at(y));
    }
};

struct Hosted {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    StageScroll* scroll = nullptr;

    explicit Hosted(QSize size)
    {
        window->setPalette(QPalette(Qt::white));
        window->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        scroll = new StageScroll(QVariant(0), true, new Bands(3000));
        layout->addWidget(scroll);
        window->resize(size);
        window->show();
    }

    QImage screen() const
    {
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QPoint viewportPoint(int y) const
    {
        QWidget* viewport = scroll->scrollArea()->viewport();
        return viewport->mapTo(window.get(), QPoint(viewport->width() / 2, y));
    }
};

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

struct SizeRow {
    const char* name;
    QSize first;
    QSize then;
};

class StageScrollLive : public testing::TestWithParam<SizeRow> { };

TEST_P(StageScrollLive, ContentShowsOverTheWholeViewportAndFollowsTheBar)
{
    Hosted hosted(GetParam().first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hosted.window.get(), 20000));
    if (GetParam().then != GetParam().first) {
        hosted.window->resize(GetParam().then);
        QTRY_COMPARE_WITH_TIMEOUT(hosted.window->size(), GetParam().then, 20000);
    }
    QScrollArea* area = hosted.scroll->scrollArea();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, 20000);
    const int viewportHeight = area->viewport()->height();

    // Rows well inside the fades, down to just above the bottom fade.
    for (const int offset : { 0, 1150 }) {
        bar->setValue(offset);
        for (const int y : { 30, viewportHeight / 2, viewportHeight - 30 }) {
            const QPoint point = hosted.viewportPoint(y);
            const QColor expected = Bands::at(offset + y);
            QColor seen;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                seen = hosted.screen().pixelColor(point);
                return near(seen, expected);
            }, 10000)) << "scrolled " << offset << ", row " << y << " of " << viewportHeight << ": "
                       << seen.name().toStdString() << " instead of " << expected.name().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StageScrollLive,
    testing::Values(SizeRow { "asShown", QSize(500, 600), QSize(500, 600) },
        SizeRow { "grown", QSize(500, 300), QSize(500, 700) }, SizeRow { "shrunk", QSize(500, 700), QSize(500, 350) }),
    [](const testing::TestParamInfo<SizeRow>& info) { return info.param.name; });

} // namespace

