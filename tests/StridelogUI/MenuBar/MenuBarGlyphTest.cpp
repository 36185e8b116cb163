// The tray glyph drawn at the display scales it meets: image sizes, the grid
// chosen, walls on whole pixels and the transparent cut around the arrow.
#include "StridelogUI/MenuBar/MenuBarGlyph.h"

#include <QPainter>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <string>

namespace stridelog {
namespace {

struct ScaleRow {
    std::string name;
    double scale;
    QSize pixels;
    MenuBarGlyph::Grid grid;
};

class MenuBarGlyphScale : public testing::TestWithParam<ScaleRow> { };

TEST_P(MenuBarGlyphScale, SizesTheImageAndPicksTheGrid)
{
    const ScaleRow& row = GetParam();
    const QImage image = MenuBarGlyph::image(row.scale);
    EXPECT_EQ(image.size(), row.pixels);
    EXPECT_EQ(MenuBarGlyph::grid(std::max(row.scale, 1.0)), row.grid);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuBarGlyphScale,
    testing::Values(ScaleRow { "one", 1.0, { 18, 16 }, MenuBarGlyph::Grid::oneX },
        ScaleRow { "justBelowOneAndAHalf", 1.49, { 27, 24 }, MenuBarGlyph::Grid::oneX },
        ScaleRow { "oneAndAHalf", 1.5, { 27, 24 }, MenuBarGlyph::Grid::twoX },
        ScaleRow { "two", 2.0, { 36, 32 }, MenuBarGlyph::Grid::twoX },
        ScaleRow { "belowOneDrawsAtOne", 0.5, { 18, 16 }, MenuBarGlyph::Grid::oneX }),
    [](const auto& info) { return info.param.name; });

int alphaAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).alpha();
}

struct PixelRow {
    std::string name;
    double scale;
    QPoint pixel;
    bool opaque;
};

class MenuBarGlyphPixels : public testing::TestWithParam<PixelRow> { };

TEST_P(MenuBarGlyphPixels, DrawsWallsAndCutsAroundTheArrow)
{
    const PixelRow& row = GetParam();
    const int alpha = alphaAt(MenuBarGlyph::image(row.scale), row.pixel.x(), row.pixel.y());
    EXPECT_EQ(alpha, row.opaque ? 255 : 0);
}

// At 1× the left wall covers x 1 to 3 exactly; the right divider (x 9 to 11)
// and the bottom wall (y 11 to 13) are cut within one point of the arrow's
// left edge (x 11).
INSTANTIATE_TEST_SUITE_P(Table, MenuBarGlyphPixels,
    testing::Values(PixelRow { "leftWallFirstPixel", 1, { 1, 8 }, true },
        PixelRow { "leftWallSecondPixel", 1, { 2, 8 }, true },
        PixelRow { "outsideTheLeftWall", 1, { 0, 8 }, false },
        PixelRow { "insideTheLeftWall", 1, { 3, 8 }, false }, PixelRow { "leftDivider", 1, { 5, 8 }, true },
        PixelRow { "rightDividerAwayFromTheArrow", 1, { 9, 8 }, true },
        PixelRow { "rightDividerCutBesideTheArrow", 1, { 10, 8 }, false },
        PixelRow { "bottomWallCutBesideTheArrow", 1, { 10, 12 }, false },
        PixelRow { "bottomWallAwayFromTheArrow", 1, { 7, 12 }, true },
        PixelRow { "arrowBody", 1, { 12, 10 }, true }, PixelRow { "aboveTheWindow", 1, { 8, 1 }, false },
        PixelRow { "arrowBodyAtTwo", 2, { 24, 20 }, true },
        PixelRow { "cutBesideTheArrowAtTwo", 2, { 20, 16 }, false },
        PixelRow { "leftWallAtTwo", 2, { 2, 14 }, true }),
    [](const auto& info) { return info.param.name; });

TEST(MenuBarGlyph, DrawingIntoAPainterKeepsWhatLiesBeneathTheCut)
{
    // The cut clears the glyph's own strokes only; a backdrop already on the
    // device stays where the arrow's band crosses it.
    QImage backdrop(36, 32, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(Qt::red);
    {
        QPainter painter(&backdrop);
        painter.scale(2, 2);
        MenuBarGlyph::draw(painter, MenuBarGlyph::Grid::twoX);
    }
    EXPECT_EQ(backdrop.pixelColor(20, 16), QColor(Qt::red));
    EXPECT_EQ(backdrop.pixelColor(24, 20), QColor(Qt::black));
}

TEST(MenuBarGlyph, TintsWithTheInkGiven)
{
    const QImage white = MenuBarGlyph::image(1, Qt::white);
    EXPECT_EQ(white.pixelColor(1, 8), QColor(Qt::white));
}

// Hosts recolour a symbolic icon by refilling its paths: a stroke, a mask or
// an element of another kind would keep its grey on any panel.
TEST(MenuBarGlyph, SymbolicIconIsFilledPathsOnly)
{
    QXmlStreamReader svg(MenuBarGlyph::symbolicSvg(0.5));
    int paths = 0;
    QString opacity;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = svg.name().toString();
        EXPECT_TRUE(QStringList(
            { QStringLiteral("svg"), QStringLiteral("style"), QStringLiteral("g"), QStringLiteral("path") })
                        .contains(name))
            << name.toStdString();
        EXPECT_FALSE(svg.attributes().hasAttribute(QStringLiteral("stroke"))) << name.toStdString();
        if (name == QLatin1String("g"))
            opacity = svg.attributes().value(QStringLiteral("opacity")).toString();
        if (name == QLatin1String("path")) {
            ++paths;
            EXPECT_EQ(svg.attributes().value(QStringLiteral("class")), QLatin1String("ColorScheme-Text"));
            EXPECT_FALSE(svg.attributes().value(QStringLiteral("d")).isEmpty());
        }
    }
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_GT(paths, 0);
    EXPECT_EQ(opacity, QStringLiteral("0.50"));
}

} // namespace
} // namespace stridelog
