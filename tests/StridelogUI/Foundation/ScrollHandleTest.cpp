// The overlay scroll bar's handle as the user meets it: a scroll area in the
// application's palette, light and dark, over the faces our pages paint
// (the window, the stage behind the pages, a card), drawn offscreen while
// the user scrolls and again under the pointer. The handle stands out from
// what it scrolls over by at least 3:1.
#include "StridelogUI/Foundation/OverlayScrollBars.h"
#include "StridelogUI/Foundation/RootEnvironment.h"
#include "StridelogUI/Foundation/Theme.h"

#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace stridelog;

namespace scrollhandle {

double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A page of one colour, taller than the area.
class Page final : public QWidget {
public:
    explicit Page(QColor face)
        : face_(face)
    {
        setMinimumHeight(2000);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), face_); }

private:
    QColor face_;
};

// Opens the bar's own option, to draw it as under the pointer.
class OpenBar final : public QScrollBar {
public:
    using QScrollBar::initStyleOption;
};

enum class Face { window, stage, card };

struct Case {
    const char* name;
    ColorScheme scheme;
    Face face;
};

QColor faceColor(const Case& c, const StridelogTheme& theme)
{
    switch (c.face) {
    case Face::window:
        return theme.surface(ThemeSurface::window);
    case Face::stage:
        return theme.palette().stage;
    case Face::card:
        return theme.palette().stageCard;
    }
    return {};
}

// The strongest step from the face in the bar's column of the picture.
double strongestInBar(const QImage& image, QRect bar, QColor face)
{
    double strongest = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            strongest = std::max(strongest, contrast(image.pixelColor(x, y), face));
    return strongest;
}

class ScrollHandle : public testing::TestWithParam<Case> { };

INSTANTIATE_TEST_SUITE_P(Faces, ScrollHandle,
    testing::Values(Case { "lightWindow", ColorScheme::light, Face::window },
        Case { "lightStage", ColorScheme::light, Face::stage }, Case { "lightCard", ColorScheme::light, Face::card },
        Case { "darkWindow", ColorScheme::dark, Face::window }, Case { "darkStage", ColorScheme::dark, Face::stage },
        Case { "darkCard", ColorScheme::dark, Face::card }),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_P(ScrollHandle, StandsOutWhileScrollingAndUnderThePointer)
{
    const Case& c = GetParam();
    const StridelogTheme theme(c.scheme, ContrastLevel::normal);
    const QColor face = faceColor(c, theme);
    OverlayScrollStyle style(QStyleFactory::create(QStringLiteral("Fusion")));

    QScrollArea area;
    area.setStyle(&style);
    auto* openBar = new OpenBar;
    area.setVerticalScrollBar(openBar);
    area.verticalScrollBar()->setStyle(&style);
    area.setPalette(ThemePalette::of(theme));
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    area.setWidget(new Page(face));
    area.resize(320, 400);
    area.ensurePolished();
    area.show();
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_TRUE(bar->maximum() > 0);

    // At rest the bar draws nothing.
    QImage rest(area.size(), QImage::Format_RGB32);
    area.render(&rest);
    const QRect barRect(bar->mapTo(&area, QPoint()), bar->size());
    EXPECT_LT(strongestInBar(rest, barRect, face), 1.01) << "hidden at rest";

    // A scroll shows it.
    bar->setValue(bar->maximum() / 3);
    QImage scrolled(area.size(), QImage::Format_RGB32);
    area.render(&scrolled);
    EXPECT_GE(strongestInBar(scrolled, barRect, face), 3.0) << c.name << " while scrolling";

    // Under the pointer.
    QStyleOptionSlider option;
    openBar->initStyleOption(&option);
    option.activeSubControls = QStyle::SC_ScrollBarSlider;
    option.state |= QStyle::State_MouseOver;
    QImage hovered(bar->size(), QImage::Format_RGB32);
    hovered.fill(face);
    {
        QPainter painter(&hovered);
        style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar);
    }
    EXPECT_GE(strongestInBar(hovered, hovered.rect(), face), 3.0) << c.name << " under the pointer";
}

} // namespace scrollhandle
