// The pure geometry of a share card: the column's air, give-way and sinking
// bottom, the chart's bars, stubs and labels, the ruler's track, marker and
// ticks, and the fixed numbers of palette, type and metrics.
#include "StridelogCards/CardChart.h"
#include "StridelogCards/CardLayout.h"
#include "StridelogCards/CardPalette.h"
#include "StridelogCards/CardParts.h"

#include "TestSupport/QtPrinters.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace stridelog;

namespace cardgeometry {

// --- Column.

struct ColumnRow {
    const char* name;
    double air;
    double height; // of the column
    // A chart child's own height is ignored: its slot carries label height and plot, so 999 and 0
    // in the rows below change nothing.
    std::vector<CardColumn::Child> children;
    // The free height, held between half of the air and all of it: with 70, anything from 35 to
    // 70.
    double airInUse;
    // Height left after placing. It goes above the bottom slot when positive; when negative the
    // column overflows by that much and nothing is pulled up.
    double leftover;
    std::vector<double> tops; // relative to the column's top
    std::vector<double> heights;
};

class Column : public testing::TestWithParam<ColumnRow> { };

TEST_P(Column, PlacesItsChildren)
{
    const ColumnRow& row = GetParam();
    const CardColumn::Placement placement = CardColumn { row.air }.place(row.children, QRectF(88, 88, 904, row.height));
    EXPECT_DOUBLE_EQ(placement.airInUse, row.airInUse);
    EXPECT_DOUBLE_EQ(placement.leftover, row.leftover);
    // Fatal on purpose: the loop indexes frames by the expected size and would read past the end
    // of a shorter result.
    ASSERT_EQ(placement.frames.size(), row.tops.size());
    for (size_t i = 0; i < row.tops.size(); ++i) {
        // Frames come back in the card's coordinates, so the column's own top of 88 is taken off
        // before comparing.
        EXPECT_DOUBLE_EQ(placement.frames[i].top() - 88, row.tops[i]) << "child " << i;
        EXPECT_DOUBLE_EQ(placement.frames[i].height(), row.heights[i]) << "child " << i;
        EXPECT_DOUBLE_EQ(placement.frames[i].left(), 88);
        EXPECT_DOUBLE_EQ(placement.frames[i].width(), 904);
    }
}

using S = CardSlot;
using C = CardColumn::Child;

// In the first row 954 of content misses 912 by 42, and half air adds 35, so the chart must give
// 77: its 234 becomes 157 and the column ends exactly at 912. In chartGivesAtMostHalf the plot
// stops at 50 of its 100, the chart is 60 high, and 345 in 200 leaves -145. With plenty of room,
// 500 less 250 of children and 70 of air leaves 180, which moves the bottom from 270 to 450.
INSTANTIATE_TEST_SUITE_P(Cases, Column,
    testing::Values(
        // header 120, hero 250, comparison 90, chart 44 + 190, stats 160, footer 100 = 954 in 912.
        ColumnRow { "overflowHalvesAirThenChartGivesWay", 70, 912,
            { C { S::fixed(), 120 }, C { S::afterAir(), 250 }, C { S::fixed(), 90 }, C { S::chart(44, 190), 999 },
                C { S::bottom(), 160 }, C { S::fixed(), 100 } },
            35, 0, { 0, 155, 405, 495, 652, 812 }, { 120, 250, 90, 157, 160, 100 } },
        ColumnRow { "fitsExactly", 70, 300, { C { S::fixed(), 100 }, C { S::afterAir(), 100 }, C { S::bottom(), 30 } },
            70, 0, { 0, 170, 270 }, { 100, 100, 30 } },
        ColumnRow { "plentyOfRoomSinksTheBottom", 70, 500,
            { C { S::fixed(), 100 }, C { S::afterAir(), 100 }, C { S::bottom(), 30 }, C { S::fixed(), 20 } }, 70,
            180, { 0, 170, 450, 480 }, { 100, 100, 30, 20 } },
        ColumnRow { "freeBetweenHalfAndWholeAir", 70, 250,
            { C { S::fixed(), 100 }, C { S::afterAir(), 100 }, C { S::chart(10, 0), 0 } }, 40, 0, { 0, 140, 240 },
            { 100, 100, 10 } },
        ColumnRow { "chartGivesAtMostHalf", 70, 200,
            { C { S::fixed(), 100 }, C { S::afterAir(), 100 }, C { S::chart(10, 100), 0 }, C { S::bottom(), 50 } }, 35,
            -145, { 0, 135, 235, 295 }, { 100, 100, 60, 50 } },
        ColumnRow { "undeclaredIsFixed", 0, 100, { C { {}, 40 }, C { {}, 20 } }, 0, 40, { 0, 40 }, { 40, 20 } }),
    [](const testing::TestParamInfo<ColumnRow>& info) { return info.param.name; });

// A plain TEST can share the fixture's name because the parameterized suite is registered with its
// prefix, as Cases/Column. The two kinds cannot be mixed within one suite.
TEST(Column, OpenProposalCountsAsTen)
{
    EXPECT_EQ(CardColumn::size(std::nullopt, std::nullopt), QSizeF(10, 10));
    EXPECT_EQ(CardColumn::size(904, std::nullopt), QSizeF(904, 10));
}

struct MetricsRow {
    const char* name;
    ShareCardFormat format;
    ShareCardType type;
    double heroSize;
    QRectF column;
};

class Metrics : public testing::TestWithParam<MetricsRow> { };

TEST_P(Metrics, HeroSizeAndColumn)
{
    const CardMetrics m = CardMetrics::make(GetParam().format, GetParam().type);
    EXPECT_DOUBLE_EQ(m.heroSize, GetParam().heroSize);
    EXPECT_EQ(m.column(), GetParam().column);
    // Ties the metrics to the size of the exported image, so that changing one of them alone fails
    // here.
    EXPECT_EQ(QSizeF(m.width, m.height), QSizeF(pixelSize(GetParam().format)));
}

// In these rows the column follows from the format alone: 96 to 984 across and 130 to 1810 down on
// a story, 88 to 992 and 88 to 1000 on a square. The type affects only the hero, which is smaller
// on a today card: 206 against 290, and 196 against 250.
INSTANTIATE_TEST_SUITE_P(Cards, Metrics,
    testing::Values(MetricsRow { "todayStory", ShareCardFormat::story, ShareCardType::today(), 206,
                        QRectF(96, 130, 888, 1680) },
        MetricsRow { "weekStory", ShareCardFormat::story, ShareCardType::week(), 290, QRectF(96, 130, 888, 1680) },
        MetricsRow { "todaySquare", ShareCardFormat::square, ShareCardType::today(), 196, QRectF(88, 88, 904, 912) },
        MetricsRow { "lifetimeSquare", ShareCardFormat::square, ShareCardType::lifetime(), 250,
            QRectF(88, 88, 904, 912) },
        MetricsRow { "badgeSquare", ShareCardFormat::square, ShareCardType::badge(QStringLiteral("b")), 250,
            QRectF(88, 88, 904, 912) }),
    [](const testing::TestParamInfo<MetricsRow>& info) { return info.param.name; });

// --- Chart.

ShareCardContent::Chart chart(std::vector<double> values, double ratio = 0.56, int highlighted = -1)
{
    ShareCardContent::Chart c;
    c.widthRatio = ratio;
    for (size_t i = 0; i < values.size(); ++i) {
        ShareCardContent::Chart::Bar bar;
        bar.value = values[i];
        bar.label = QString::number(i);
        bar.isHighlighted = int(i) == highlighted;
        // The check for a non-negative index matters: with the default of -1 every index is
        // greater, and all bars would become future stubs.
        bar.isFuture = highlighted >= 0 && int(i) > highlighted;
        c.bars.push_back(bar);
    }
    return c;
}

TEST(CardChart, NoBarsDrawOnlyTheBaseline)
{
    const auto g = CardChart::layout(chart({}), 40, QSizeF(900, 234));
    // The baseline is 2 thick and centred on y 194, which is the height of 234 less the label's
    // 40; hence the top at 193.
    EXPECT_EQ(g.baseline, QRectF(0, 193, 900, 2));
    EXPECT_TRUE(g.bars.empty());
    EXPECT_TRUE(g.labels.empty());
}

TEST(CardChart, ZeroBarsKeepTheirLabels)
{
    const auto g = CardChart::layout(chart({ 0, 0, 0 }), 40, QSizeF(300, 100));
    EXPECT_TRUE(g.bars.empty());
    ASSERT_EQ(g.labels.size(), 3u);
    // The middle of the second 100-wide slot, at a height of 88.6. A bar without height still owns
    // a slot, so the labels do not close up.
    EXPECT_EQ(g.labels[1].centre, QPointF(150, 100 - 3 - 8.4));
}

TEST(CardChart, TallestFillsThePlotAndTinyBarsKeepTwoPoints)
{
    // H 234, label 40: plot 190, baseline 194.
    const auto g = CardChart::layout(chart({ 0, 5, 0.01 }), 40, QSizeF(300, 234));
    // The zero value yields no bar, so bars[0] belongs to the second value and bars[1] to the
    // third. Bars and labels cannot be matched by index when there are zeros.
    ASSERT_EQ(g.bars.size(), 2u);
    EXPECT_DOUBLE_EQ(g.bars[0].rect.top(), 4);
    EXPECT_DOUBLE_EQ(g.bars[0].rect.bottom(), 194);
    // In proportion it would be 0.01 / 5 × 190 = 0.38 high, so it is raised to 2 to remain
    // visible.
    EXPECT_DOUBLE_EQ(g.bars[1].rect.height(), 2);
}

TEST(CardChart, SevenBarsOnSevenHundred)
{
    const auto g = CardChart::layout(chart({ 1, 1, 1, 1, 1, 1, 1 }), 40, QSizeF(700, 200));
    ASSERT_EQ(g.bars.size(), 7u);
    // Each slot is 700 / 7 = 100 wide and the bar takes 0.56 of it, 56. The remaining 44 is split
    // evenly, which puts the bars at 22, 122 and so on.
    EXPECT_DOUBLE_EQ(g.bars[0].rect.left(), 22);
    EXPECT_DOUBLE_EQ(g.bars[0].rect.width(), 56);
    EXPECT_DOUBLE_EQ(g.bars[0].radius, 3);
    EXPECT_DOUBLE_EQ(g.bars[1].rect.left(), 122);
}

TEST(CardChart, NarrowSlotsGiveTwoPointBars)
{
    // 2 / 0.56 ≈ 3.57: slots of 3 are narrower.
    const auto g = CardChart::layout(chart({ 1, 1, 1 }), 40, QSizeF(9, 100));
    ASSERT_EQ(g.bars.size(), 3u);
    // 3 × 0.56 = 1.68 is raised to 2. The radius then drops from the usual 3 to half the width, as
    // a larger one would not fit the bar.
    EXPECT_DOUBLE_EQ(g.bars[0].rect.width(), 2);
    EXPECT_DOUBLE_EQ(g.bars[0].radius, 1);
}

TEST(CardChart, FutureDaysAreStubsWhateverTheirValue)
{
    const auto g = CardChart::layout(chart({ 1, 2, 3, 4, 5, 6, 7 }, 0.56, 3), 40, QSizeF(700, 234));
    ASSERT_EQ(g.bars.size(), 7u);
    // Index 3 is the current day, so 4 to 6 lie ahead. Their values 5 to 7 are the largest in the
    // list, yet each gets a height of 3 standing on the baseline, with half of that as its radius.
    for (size_t i = 4; i < 7; ++i) {
        EXPECT_TRUE(g.bars[i].isStub) << i;
        EXPECT_DOUBLE_EQ(g.bars[i].rect.height(), 3);
        EXPECT_DOUBLE_EQ(g.bars[i].rect.bottom(), 194);
        EXPECT_DOUBLE_EQ(g.bars[i].radius, 1.5);
    }
    // The highlighted day itself is drawn by its value; only the days after it are stubs.
    EXPECT_FALSE(g.bars[3].isStub);
    EXPECT_TRUE(g.labels[3].isHighlighted);
    EXPECT_FALSE(g.labels[2].isHighlighted);
}

// --- Ruler.

struct RulerRow {
    const char* name;
    double fraction;
    double width;
    // Empty at a fraction of zero, where no progress is drawn at all, rather than a rectangle
    // without width.
    std::optional<QRectF> progress;
    // Not kept inside the track: at 0 and at 1 half of the 34-wide marker, 17, reaches beyond the
    // track's end.
    double markerCentre;
};

class Ruler : public testing::TestWithParam<RulerRow> { };

TEST_P(Ruler, ProgressAndMarker)
{
    const auto g = cards::LandmarkRuler::layout(GetParam().fraction, GetParam().width);
    EXPECT_EQ(g.track, QRectF(0, 44, GetParam().width, 14));
    EXPECT_EQ(g.progress, GetParam().progress);
    EXPECT_NEAR(g.marker.center().x(), GetParam().markerCentre, 1e-9);
    // The middle of the track, 44 + 14 / 2.
    EXPECT_DOUBLE_EQ(g.marker.center().y(), 51);
    EXPECT_DOUBLE_EQ(g.marker.width(), 34);
}

// In the tiny row 0.001 × 900 gives 0.9, but the progress is widened to 14, the track's height, so
// that it is never narrower than high. The marker is not moved along with it and stays at 0.9.
INSTANTIATE_TEST_SUITE_P(Fractions, Ruler,
    testing::Values(RulerRow { "none", 0, 900, std::nullopt, 0 },
        RulerRow { "tiny", 0.001, 900, QRectF(0, 44, 14, 14), 0.9 },
        RulerRow { "half", 0.5, 888, QRectF(0, 44, 444, 14), 444 },
        RulerRow { "whole", 1, 888, QRectF(0, 44, 888, 14), 888 }),
    [](const testing::TestParamInfo<RulerRow>& info) { return info.param.name; });

TEST(Ruler, TwentyOneTicksEveryFifthLonger)
{
    const auto g = cards::LandmarkRuler::layout(0.3, 800);
    // Twenty intervals of 800 / 20 = 40 have twenty-one ends, so a tick stands on both edges of
    // the track. Ticks 0, 5, 10, 15 and 20 are the longer ones.
    ASSERT_EQ(g.ticks.size(), 21u);
    for (size_t i = 0; i < 21; ++i) {
        EXPECT_DOUBLE_EQ(g.ticks[i].x, double(i) * 40) << i;
        EXPECT_DOUBLE_EQ(g.ticks[i].bottom, i % 5 == 0 ? 90 : 80) << i;
    }
    EXPECT_EQ(g.from, QPointF(0, 108.9));
    EXPECT_EQ(g.to, QPointF(800, 108.9));
    // The distance to go is anchored at the right end above the track even though the fraction is
    // 0.3; it does not follow the marker.
    EXPECT_EQ(g.toGo, QPointF(800, 16.9));
}

// --- Palette, type, chrome numbers.

TEST(CardPalette, OpacitiesDifferByAppearance)
{
    const CardPalette dark(CardAppearance::dark);
    const CardPalette light(CardAppearance::light);
    // QColor keeps a channel in 16 bits, so an opacity comes back slightly rounded and cannot be
    // compared exactly.
    EXPECT_NEAR(dark.secondaryInk.alphaF(), 0.58, 1e-4);
    EXPECT_NEAR(light.secondaryInk.alphaF(), 0.56, 1e-4);
    EXPECT_NEAR(dark.line.alphaF(), 0.14, 1e-4);
    EXPECT_NEAR(light.line.alphaF(), 0.12, 1e-4);
    EXPECT_NEAR(dark.glow.alphaF(), 0.14, 1e-4);
    EXPECT_NEAR(light.glow.alphaF(), 0.16, 1e-4);
    EXPECT_EQ(dark.background, QColor(18, 21, 23));
    EXPECT_EQ(light.teal, QColor(31, 140, 136));
    // rgb() leaves the opacity out, which makes this a comparison of the hue alone.
    EXPECT_EQ(dark.secondaryInk.rgb(), dark.ink.rgb()) << "secondary ink is ink at lower opacity";
    EXPECT_EQ(colorScheme(CardAppearance::dark), CardColorScheme::dark);
    EXPECT_EQ(colorScheme(CardAppearance::light), CardColorScheme::light);
    EXPECT_EQ(rawValue(CardAppearance::dark), QStringLiteral("dark"));
    // Raw values are matched with their case, so a stored name in another spelling gives no
    // appearance instead of a near match.
    EXPECT_FALSE(fromRawValue<CardAppearance>(QStringLiteral("Dark")).has_value());
}

TEST(CardFonts, HeroUnitIsThreeTenthsRounded)
{
    // 206 × 0.3 = 61.8 and 196 × 0.3 = 58.8 both round up, to 62 and 59; the other two come out
    // whole.
    for (const auto& [size, unit] : std::vector<std::pair<double, double>> { { 290, 87 }, { 206, 62 }, { 196, 59 },
             { 250, 75 } })
        EXPECT_DOUBLE_EQ(CardFonts::heroUnitSize(size), unit) << size;
}

TEST(CardBackground, GlowRadiiOnAStory)
{
    const QSizeF radii = CardBackground::glowRadii(QSizeF(1080, 1920));
    // 0.63 of the width and 0.42 of the height; the products are not exact in binary, hence the
    // tolerance.
    EXPECT_NEAR(radii.width(), 680.4, 1e-9);
    EXPECT_NEAR(radii.height(), 806.4, 1e-9);
}

TEST(CardFooter, MarkIsSixtyFourSquareAtTheLeadingEdge)
{
    // Centred vertically: the 80-high row leaves 16, so the mark starts 8 below the top of 100.
    EXPECT_EQ(CardFooter::markRect(QRectF(96, 100, 888, 80)), QRectF(96, 108, 64, 64));
}

// --- Rows with a flexible space between a leading and a trailing text.

// The widest run of blank pixel columns between the first and the last inked
// column of a part painted on its palette's background.
double widestInnerGap(const std::function<void(QPainter&, const QRectF&)>& paint, const QRectF& rect,
    const CardPalette& palette)
{
    // The margin of 20 to the right and below keeps ink that runs past the rectangle within the
    // image, where it is still counted.
    QImage image(QSize(int(rect.right()) + 20, int(rect.bottom()) + 20), QImage::Format_RGB32);
    image.fill(palette.background);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paint(painter, rect);
    }
    // Both sides of the comparison are opaque 32-bit values, so one unequal pixel, even a faint
    // antialiased edge, marks its column as inked.
    const QRgb ground = palette.background.rgb();
    std::vector<bool> inked(size_t(image.width()), false);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != ground)
                inked[size_t(x)] = true;
    }
    int widest = 0, run = 0;
    bool started = false;
    for (int x = 0; x < image.width(); ++x) {
        if (inked[size_t(x)]) {
            // A run is counted only when ink closes it and ink came before it. That leaves out the
            // blank margins on both sides: with columns blank, ink, three blank, ink, blank the
            // result is 3.
            if (started)
                widest = std::max(widest, run);
            started = true;
            run = 0;
        } else {
            ++run;
        }
    }
    return widest;
}

struct SpacedRow {
    const char* name;
    std::function<void(QPainter&, const QRectF&)> paint;
    double spacing; // of the row, on both sides of its flexible space
};

// The rows are measured from painted pixels, so the check covers what the text drawing really
// leaves free and not only the computed rectangles.
class RowAroundItsSpace : public testing::TestWithParam<SpacedRow> { };

// Even when the trailing text is too long and is shrunk and cut, it keeps the
// row's spacing twice from the leading one: once on each side of the space.
TEST_P(RowAroundItsSpace, KeepsTheSpacingOnBothSides)
{
    const SpacedRow& row = GetParam();
    const CardPalette palette(CardAppearance::light);
    const double gap = widestInnerGap(row.paint, QRectF(10, 10, 700, 90), palette);
    // The flexible space itself has shrunk to nothing here, so two spacings remain. The slack
    // covers glyph edges and the letter lost in cutting: a spacing of 20 would allow 38 to 54. The
    // measure holds only while no other gap in the row is wider.
    EXPECT_GE(gap, 2 * row.spacing - 2) << row.name;
    EXPECT_LE(gap, 2 * row.spacing + 14) << row.name;
}

// Narrow letters: cut with an ellipsis, the text still reaches the start of
// its span within a letter's width.
const QString longText(240, QLatin1Char('l'));

// Each painter uses the light palette, like the ground the helper fills. A new row needs a
// trailing text long enough to use up the space, or the gap would measure the free width instead.
INSTANTIATE_TEST_SUITE_P(Cards, RowAroundItsSpace,
    testing::Values(
        SpacedRow { "header",
            [](QPainter& p, const QRectF& r) {
                CardHeader { QStringLiteral("Today"), longText, CardPalette(CardAppearance::light) }.paint(p, r);
            },
            CardHeader::spacing },
        SpacedRow { "storyStat",
            [](QPainter& p, const QRectF& r) {
                // The empty last text is the unit, so the long value alone makes up the trailing
                // side.
                CardStat { { ShareCardContent::StatKind::keys, QStringLiteral("Keys"),
                               longText, QString() },
                    true, CardPalette(CardAppearance::light) }
                    .paint(p, r);
            },
            CardStat::storySpacing },
        SpacedRow { "footer",
            [](QPainter& p, const QRectF& r) {
                CardFooter { QStringLiteral("Stridelog"), longText, CardPalette(CardAppearance::light) }.paint(p, r);
            },
            CardFooter::spacing }),
    [](const testing::TestParamInfo<SpacedRow>& info) { return std::string(info.param.name); });

} // namespace cardgeometry
