// Extra line spacing: it falls between lines only, so one line keeps its
// height, and each further line adds its own height and the spacing.
#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVTextBlock.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orv {
namespace {

const QString threeLines = QStringLiteral("one\ntwo\nthree");

struct SpacingCase {
    const char* name;
    double spacing;
    double addedOverThreeLines; // what the two gaps add
};

class TextBlockLineSpacing : public ::testing::TestWithParam<SpacingCase> { };

TEST_P(TextBlockLineSpacing, FallsBetweenLinesOnly)
{
    const SpacingCase& c = GetParam();
    const QFont font = ORVFonts::system(13);
    ORVTextBlock plain(threeLines, font, Qt::black);
    ORVTextBlock spaced(threeLines, font, Qt::black);
    spaced.setLineSpacing(c.spacing);
    ORVTextBlock oneLine(QStringLiteral("one"), font, Qt::black);
    ORVTextBlock oneSpaced(QStringLiteral("one"), font, Qt::black);
    oneSpaced.setLineSpacing(c.spacing);

    EXPECT_EQ(oneSpaced.height(400), oneLine.height(400)) << "no spacing after the last line";
    ASSERT_EQ(spaced.lineCount(400), 3);
    // Heights are rounded up to whole points; the lines themselves are not.
    EXPECT_NEAR(spaced.height(400) - plain.height(400), c.addedOverThreeLines, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Table, TextBlockLineSpacing,
    ::testing::Values(SpacingCase { "None", 0, 0 }, SpacingCase { "OnePoint", 1, 2 },
        SpacingCase { "OneAndAHalf", 1.5, 3 }, SpacingCase { "Three", 3, 6 },
        SpacingCase { "NegativeIsNone", -2, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

bool rowHasInk(const QImage& image, int y)
{
    for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0)
            return true;
    return false;
}

// The top of the second run of inked rows: the second line's glyph.
int secondGlyphTop(const QImage& image)
{
    int y = 0;
    while (y < image.height() && !rowHasInk(image, y))
        ++y;
    while (y < image.height() && rowHasInk(image, y))
        ++y;
    while (y < image.height() && !rowHasInk(image, y))
        ++y;
    return y;
}

// The spacing moves the drawn second line down, not only the measured
// height; a cut last line, drawn apart from the others, moves too.
TEST(TextBlockLineSpacingPaint, MovesTheLaterLinesDown)
{
    const QFont font = ORVFonts::system(13);
    for (const int maxLines : { 0, 2 }) {
        const auto secondLineTop = [&](double spacing) {
            ORVTextBlock block(QStringLiteral("I\nI\nI"), font, Qt::black, Qt::AlignLeft, maxLines);
            block.setLineSpacing(spacing);
            QImage image(60, 120, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            block.paint(painter, QRectF(0, 0, 60, 120));
            painter.end();
            return secondGlyphTop(image);
        };
        EXPECT_EQ(secondLineTop(6) - secondLineTop(0), 6) << "maxLines " << maxLines;
    }
}

} // namespace
} // namespace orv
