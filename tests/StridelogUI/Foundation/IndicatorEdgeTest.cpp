// An empty check box and radio button under the application's style over
// Fusion, drawn offscreen on a dark and on a light window: the edge of the
// box stands out from the window by at least 3:1, the least a control's
// outline needs to be seen.
#include "StridelogUI/Foundation/OverlayScrollBars.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace stridelog;

namespace {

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

struct Case {
    const char* name;
    QColor window, base, text;
    bool radio;
};

class IndicatorEdge : public testing::TestWithParam<Case> { };

INSTANTIATE_TEST_SUITE_P(Palettes, IndicatorEdge,
    testing::Values(Case { "darkCheckBox", QColor(0x26, 0x26, 0x26), QColor(0x1E, 0x1E, 0x1E), QColor(0xEB, 0xEB, 0xEB), false },
        Case { "darkRadio", QColor(0x26, 0x26, 0x26), QColor(0x1E, 0x1E, 0x1E), QColor(0xEB, 0xEB, 0xEB), true },
        Case { "lightCheckBox", QColor(0xEC, 0xEC, 0xEC), QColor(0xFF, 0xFF, 0xFF), QColor(0x26, 0x26, 0x26), false }),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_P(IndicatorEdge, AnEmptyIndicatorsEdgeStandsOutFromTheWindow)
{
    const Case& c = GetParam();
    OverlayScrollStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QAbstractButton> button;
    if (c.radio)
        button = std::make_unique<QRadioButton>();
    else
        button = std::make_unique<QCheckBox>();
    button->setStyle(&style);
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::Text, c.text);
    button->setPalette(palette);
    button->setChecked(false);
    button->resize(button->sizeHint());
    QImage image(button->size(), QImage::Format_RGB32);
    image.fill(c.window);
    button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    // The strongest step from the window anywhere in the picture: the
    // box's edge, since the box holds no mark and the button no text.
    double strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, contrast(image.pixelColor(x, y), c.window));
    EXPECT_GE(strongest, 3.0) << c.name;
}

} // namespace
