// The placeholder screen: its stack and spacing, a wrapping figure, the
// theme's swatches drawn in both appearances, and one accessible element.
#include "StridelogUI/Screens/PlaceholderScreen.h"

#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Render/RenderScene.h"
#include "UITestSupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Shared by the computed layouts and the built screens, so that both work with the same text.
const QString title = QStringLiteral("Widgets");

TEST(PlaceholderScreen, StacksTitleSwatchesAndSlabSixteenPointsApart)
{
    // The geometry is computed without a widget, from a width, a title and an optional figure.
    // With no figure the swatches follow the title directly.
    const PlaceholderScreen::Layout layout = PlaceholderScreen::layout(600, title, std::nullopt);
    EXPECT_FALSE(layout.detail);
    EXPECT_EQ(layout.title.topLeft(), QPointF(24, 24));
    EXPECT_DOUBLE_EQ(layout.swatches[0].top(), layout.title.bottom() + 16);
    EXPECT_DOUBLE_EQ(layout.swatches[1].left() - layout.swatches[0].right(), 10);
    EXPECT_DOUBLE_EQ(layout.slab.top(), layout.swatches[0].bottom() + 16);
    // The slab fills the width between the margins of 24 on either side: 600 − 48 = 552.
    EXPECT_DOUBLE_EQ(layout.slab.width(), 600 - 48);
    EXPECT_DOUBLE_EQ(layout.slab.height(), 72);
    EXPECT_DOUBLE_EQ(layout.height, layout.slab.bottom() + 24);
}

TEST(PlaceholderScreen, ALongFigureWrapsAtItsFullSize)
{
    const QString figure = QStringLiteral("12 345 678 metres and counting onwards");
    const PlaceholderScreen::Layout layout = PlaceholderScreen::layout(320, title, figure);
    ASSERT_TRUE(layout.detail);
    const double line = QFontMetricsF(PlaceholderScreen::detailFont()).height();
    // One line would give about 1 × the line height and two about 2 ×, so 1.5 tells them apart
    // with room for rounding. A figure shrunk to fit on one line would fail here.
    EXPECT_GT(layout.detail->height(), 1.5 * line);
    EXPECT_DOUBLE_EQ(layout.swatches[0].top(), layout.detail->bottom() + 16);
}

TEST(PlaceholderScreen, ReadsAsOneElementWithTitleAndFigure)
{
    PlaceholderScreen screen(CopyText { QStringLiteral("test.placeholder"), {}, std::nullopt, title },
        QStringLiteral("42"));
    EXPECT_EQ(screen.accessibleName(), QStringLiteral("Widgets, 42"));
    // The screen has no child widgets, so there is nothing inside it that could be read
    // separately.
    EXPECT_TRUE(screen.findChildren<QWidget*>().isEmpty());
    const PlaceholderScreen fromEntry(UIStrings::Common::labelToday, std::nullopt);
    // Without a figure the name is the title alone, with no trailing comma.
    EXPECT_EQ(fromEntry.accessibleName(), QStringLiteral("Today"));
}

TEST(PlaceholderScreen, SwatchesAndFigureFollowTheAppearance)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        auto* screen = new PlaceholderScreen(CopyText { QStringLiteral("test.placeholder"), {}, std::nullopt, title },
            QStringLiteral("1.2 km"));
        const std::unique_ptr<QWidget> hosted = host(screen, 560, std::nullopt, scheme);
        const QImage image = rasterize(*hosted, 2);
        const StridelogTheme theme(scheme, ContrastLevel::normal);
        // Width, title and figure must equal those of the hosted screen above; otherwise the
        // swatch centres would point at other places in the picture.
        const PlaceholderScreen::Layout layout = PlaceholderScreen::layout(560, title, QStringLiteral("1.2 km"));
        EXPECT_TRUE(near(pixelAt(image, layout.swatches[1].center()), theme.pointer()));
        EXPECT_TRUE(near(pixelAt(image, layout.swatches[8].center()), theme.destructive()));
        // An unset variable and an empty one both read as empty, so nothing is written by default.
        // The saved pictures are for looking at; no expectation depends on them.
        if (const QByteArray keep = qgetenv("STRIDELOG_KEEP_PNG"); !keep.isEmpty()) {
            // Over the content surface the window puts behind it.
            QImage backdrop(image.size(), QImage::Format_ARGB32_Premultiplied);
            backdrop.fill(theme.surface(ThemeSurface::content));
            QImage pixels = image;
            // The picture was rasterized at scale 2. Left at that ratio it would be drawn at half
            // size on the backdrop, which has ratio 1; set on a copy, it leaves `image` as it was.
            pixels.setDevicePixelRatio(1);
            // The painter is a temporary and ends with this statement, so the backdrop is free of
            // it before it is saved.
            QPainter(&backdrop).drawImage(QPoint(), pixels);
            backdrop.save(QDir(QString::fromLocal8Bit(keep))
                           .filePath(scheme == ColorScheme::dark ? QStringLiteral("placeholder-dark.png")
                                                                 : QStringLiteral("placeholder-light.png")));
        }
    }
}

} // namespace
