// The tray glyph drawn at the display scales it meets: image sizes, the grid
// chosen, walls on whole pixels and the transparent cut around the arrow.
#include "StridelogUI/MenuBar/MenuBarGlyph.h"

#include "ORVCoreKitUI/ORVDrawing.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>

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
    // The continuous corners ease in over the whole of the 1× window's
    // 8-point sides, so the middle of the left wall is 253 and the pixel
    // inside it 9; a wall off its pixels by half a point would be about 128.
    if (row.opaque)
        EXPECT_GE(alpha, 250);
    else
        EXPECT_LE(alpha, 12);
}

// At 1× the left wall covers x 1 to 3; the right divider (x 9 to 11) and the
// bottom wall (y 11 to 13) are cut within one point of the arrow's left edge
// (x 11).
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

// On both grids the window's outline has continuous corners, the kit's
// shape, with the dividers after it.
TEST(MenuBarGlyph, TheOutlineHasContinuousCorners)
{
    for (const MenuBarGlyph::Grid grid : { MenuBarGlyph::Grid::oneX, MenuBarGlyph::Grid::twoX }) {
        const MenuBarGlyph::Geometry geometry(grid);
        QPainterPath expected = orv::ORVDrawing::continuousRoundedRect(geometry.window, geometry.cornerRadius);
        for (const double x : geometry.dividers) {
            expected.moveTo(x, geometry.dividerTop);
            expected.lineTo(x, geometry.dividerBottom);
        }
        EXPECT_EQ(MenuBarGlyph::outlinePath(geometry), expected) << int(grid);
    }
}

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
    // The arrow's body, opaque (the walls' continuous corners ease in over
    // the whole side at 1×).
    EXPECT_EQ(white.pixelColor(12, 10), QColor(Qt::white));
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

// Contrast as the accessibility guidelines measure it, from relative luminance.
double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The glyph as the panel shows it: `picture` laid over the panel's colour,
// read back at the pixel that stands out most (the glyph's solid ink).
double drawnContrast(const QImage& picture, const QColor& panel)
{
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(panel);
    {
        QPainter painter(&shown);
        painter.drawImage(0, 0, picture);
    }
    double best = 1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            best = std::max(best, contrast(shown.pixelColor(x, y), panel));
    return best;
}

QImage renderedSvg(const QByteArray& svg, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

struct PanelRow {
    const char* name;
    QColor panel;
    ColorScheme scheme;
};

class GlyphOnPanel : public testing::TestWithParam<PanelRow> { };

// Hosts that take our pixels (the icon pixmap, or the named SVG from our own
// folder, as lxqt-panel does) show the ink picked for the desktop's scheme:
// readable at 4.5 : 1 or better on light and dark panels alike.
TEST_P(GlyphOnPanel, InkOfTheSchemeIsReadable)
{
    const PanelRow& row = GetParam();
    const QColor ink = MenuBarGlyph::panelInk(row.scheme);
    EXPECT_GE(drawnContrast(MenuBarGlyph::image(2, ink), row.panel), 4.5);
    EXPECT_GE(drawnContrast(renderedSvg(MenuBarGlyph::symbolicSvg(1, ink), QSize(36, 32)), row.panel), 4.5);
}

INSTANTIATE_TEST_SUITE_P(Panels, GlyphOnPanel,
    testing::Values(PanelRow { "white", QColor(0xFF, 0xFF, 0xFF), ColorScheme::light },
        PanelRow { "lightGrey", QColor(0xE0, 0xE0, 0xE0), ColorScheme::light },
        PanelRow { "lightLxqt", QColor(0xEF, 0xEF, 0xEF), ColorScheme::light },
        PanelRow { "black", QColor(0x00, 0x00, 0x00), ColorScheme::dark },
        PanelRow { "darkGrey", QColor(0x30, 0x30, 0x30), ColorScheme::dark },
        PanelRow { "darkBlueGrey", QColor(0x2B, 0x30, 0x3B), ColorScheme::dark }),
    [](const auto& info) { return std::string(info.param.name); });

// A desktop that states no scheme: the glyph cannot know its panel, so its
// grey holds 3 : 1 on light and black panels alike. The usual symbolic grey
// (#bebebe) does not on the light one.
TEST(NeutralGlyphOnPanel, HoldsThreeToOneOnLightAndBlackPanels)
{
    for (const QColor panel : { QColor(0xEA, 0xEA, 0xEA), QColor(0xFF, 0xFF, 0xFF), QColor(0, 0, 0) }) {
        EXPECT_GE(drawnContrast(renderedSvg(MenuBarGlyph::symbolicSvg(1), QSize(36, 32)), panel), 3.0)
            << panel.name().toStdString();
        EXPECT_GE(drawnContrast(MenuBarGlyph::image(2, MenuBarGlyph::neutralInk()), panel), 3.0)
            << panel.name().toStdString();
    }
    EXPECT_LT(drawnContrast(renderedSvg(MenuBarGlyph::symbolicSvg(1, QColor(0xBE, 0xBE, 0xBE)), QSize(36, 32)),
                  QColor(0xEA, 0xEA, 0xEA)),
        2.0);
}

// A panel that does not follow the desktop's scheme (a light scheme over a
// black panel, a dark one over white): the glyph's edge still stands out,
// where the ink alone would vanish.
TEST(SchemeGlyphOnTheOtherPanel, ItsEdgeStandsOut)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        const QColor other = scheme == ColorScheme::light ? QColor(0, 0, 0) : QColor(0xFF, 0xFF, 0xFF);
        const QColor ink = MenuBarGlyph::panelInk(scheme);
        const QColor edge = MenuBarGlyph::panelEdge(scheme);
        EXPECT_LT(drawnContrast(MenuBarGlyph::image(2, ink), other), 1.5) << "the ink alone";
        EXPECT_GE(drawnContrast(MenuBarGlyph::image(2, ink, edge), other), 3.0);
        EXPECT_GE(drawnContrast(renderedSvg(MenuBarGlyph::symbolicSvg(1, ink, edge), QSize(36, 32)), other), 3.0);
    }
}

// The edge lies outside the glyph's shapes: the cut between the arrow and
// the outline stays clear, and the ink still covers what it covered.
TEST(SchemeGlyphOnTheOtherPanel, TheEdgeLeavesTheCutAndTheInk)
{
    const QImage plain = MenuBarGlyph::image(4, Qt::black).convertToFormat(QImage::Format_ARGB32);
    const QImage edged = MenuBarGlyph::image(4, Qt::black, Qt::white).convertToFormat(QImage::Format_ARGB32);
    int inkKept = 0, ink = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixelColor(x, y).alpha() == 255) {
                ++ink;
                inkKept += edged.pixelColor(x, y) == QColor(Qt::black);
            }
    EXPECT_EQ(inkKept, ink);
    // A point in the cut, between the arrow's left edge and the right
    // divider (fine grid, scale 4): clear in both.
    const QPoint cut(int(std::round((10.6 - 1.0) * 4)), int(std::round(9.5 * 4)));
    EXPECT_EQ(plain.pixelColor(cut).alpha(), 0);
    EXPECT_LT(edged.pixelColor(cut).alpha(), 64);

    // In the SVG the edge's paths come first, in their own class.
    QXmlStreamReader svg(MenuBarGlyph::symbolicSvg(1, Qt::black, Qt::white));
    QStringList classes;
    while (!svg.atEnd())
        if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QLatin1String("path"))
            classes.append(svg.attributes().value(QStringLiteral("class")).toString());
    EXPECT_EQ(classes,
        (QStringList { QStringLiteral("ColorScheme-Background"), QStringLiteral("ColorScheme-Background"),
            QStringLiteral("ColorScheme-Text"), QStringLiteral("ColorScheme-Text") }));
}

} // namespace
// The installed symbolic icon is a 16 × 16 square holding the whole glyph.
TEST(MenuBarGlyph, InstalledSymbolicIconIsASixteenSquare)
{
    QXmlStreamReader svg(MenuBarGlyph::symbolicIconSvg());
    int paths = 0;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (svg.name() == QLatin1String("svg")) {
            EXPECT_EQ(svg.attributes().value(QStringLiteral("viewBox")), QLatin1String("0 0 16 16"));
        }
        if (svg.name() != QLatin1String("path"))
            continue;
        ++paths;
        // Inside the square: none of the glyph cut off.
        for (const QString& word : svg.attributes().value(QStringLiteral("d")).toString().split(u' ', Qt::SkipEmptyParts)) {
            bool number = false;
            const double value = QString(word).remove(QRegularExpression(QStringLiteral("^[MLCZ]"))).toDouble(&number);
            if (number) {
                EXPECT_TRUE(value >= 0 && value <= 16) << word.toStdString();
            }
        }
    }
    EXPECT_FALSE(svg.hasError());
    EXPECT_GT(paths, 0);
}

} // namespace stridelog
