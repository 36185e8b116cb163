/*
 * Checks the figures and pixels behind the welcome tour's artwork, from the odometer's drums and
 * the projected desk scene to the heat map, the stages and the example numbers. Formats, positions
 * and geometry are compared as values; the odometer's marks, the caption and the heat map are also
 * drawn into images and read back. The stages are functions of a progress from 0 to 1, so a test
 * can ask for one moment without running a clock. The hero's drums are built from the same example
 * distance that the last tests pin, so a new figure changes both.
 */
#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogUI/Welcome/WelcomeArtKit.h"
#include "StridelogUI/Welcome/WelcomeExamples.h"
#include "StridelogUI/Welcome/WelcomeHeatMap.h"
#include "StridelogUI/Welcome/WelcomeOdometer.h"
#include "StridelogUI/Welcome/WelcomeStages.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

using namespace stridelog;
using Glyph = WelcomeOdometerFormat::Glyph;

namespace {

// --- Odometer.

TEST(WelcomeOdometerFormat, PatternsAndDigitCounts)
{
    // A drum carries the power of ten it shows, and a group mark the power of the drum to its
    // right, so the mark between thousands and hundreds has power 2.
    const WelcomeOdometerFormat thousands = WelcomeOdometerFormat::pattern(QStringLiteral("#,###"));
    EXPECT_EQ(thousands.glyphs(),
        (std::vector<Glyph> { { Glyph::Kind::drum, 3 }, { Glyph::Kind::group, 2 }, { Glyph::Kind::drum, 2 },
            { Glyph::Kind::drum, 1 }, { Glyph::Kind::drum, 0 } }));
    EXPECT_EQ(WelcomeOdometerFormat::digits(4, 0), thousands);
    EXPECT_EQ(WelcomeOdometerFormat::pattern(QStringLiteral("#.#")).drumPowers(), (std::vector<int> { 0, -1 }));
    EXPECT_EQ(WelcomeOdometerFormat::digits(7, 2), WelcomeOdometerFormat::pattern(QStringLiteral("#,###,###.##")));
    // No integer digits still gives one drum, so there is a place to show 0.
    EXPECT_EQ(WelcomeOdometerFormat::digits(0, 0), WelcomeOdometerFormat::pattern(QStringLiteral("#")));
    EXPECT_EQ(WelcomeOdometerFormat::digits(2, 1).fractionDigits(), 1);
}

// One value on one pattern, with a position and a dimmed flag for each drum from left to right.
// Group marks and the decimal point have no entry.
struct WelcomePositionCase {
    const char* name;
    const char* pattern;
    double value;
    std::vector<double> positions;
    // True for the leading drums the value does not reach. The units drum stays lit, so zero reads
    // as one bright 0.
    std::vector<bool> dimmed;
};

class WelcomeOdometerPositions : public ::testing::TestWithParam<WelcomePositionCase> { };

TEST_P(WelcomeOdometerPositions, DrumsRestAndTurnInTheLastFifth)
{
    const WelcomePositionCase& c = GetParam();
    const WelcomeOdometerFormat format = WelcomeOdometerFormat::pattern(QString::fromLatin1(c.pattern));
    const std::vector<double> positions = format.positions(c.value);
    // Must hold before the loop, which indexes the expected list by the format's own count.
    ASSERT_EQ(positions.size(), c.positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_NEAR(positions[i], c.positions[i], 1e-6) << "drum " << i;
    EXPECT_EQ(format.dimmedDrums(c.value), c.dimmed);
}

// A drum rests until the last fifth of its step, then eases to the next digit along 3t² - 2t³. At
// 19.85 the units are 0.85 through their step, so t = (0.85 - 0.8) / 0.2 = 0.25, which eases to
// 0.15625 and puts the drum at 9.15625. A drum turning from 9 to 0 takes its left neighbour along
// by the same amount, hence 1.15625 for the tens. Negative values count as 0.
INSTANTIATE_TEST_SUITE_P(Values, WelcomeOdometerPositions,
    ::testing::Values(WelcomePositionCase { "zero", "#,###", 0, { 0, 0, 0, 0 }, { true, true, true, false } },
        WelcomePositionCase { "clicks", "#,###", 1284, { 1, 2, 8, 4 }, { false, false, false, false } },
        WelcomePositionCase { "negativeShowsZero", "#,###", -5, { 0, 0, 0, 0 }, { true, true, true, false } },
        WelcomePositionCase { "tenthsAtRest", "#.#", 9.9, { 9, 9 }, { false, false } },
        WelcomePositionCase { "tenthsHalfwayRolling", "#.#", 9.99, { 9.5, 9.5 }, { false, false } },
        WelcomePositionCase { "unitsCarryTheTens", "##", 19.85, { 1.15625, 9.15625 }, { false, false } },
        WelcomePositionCase { "digitsAboveTheTopDrumDrop", "#,###", 12345, { 2, 3, 4, 5 }, { false, false, false, false } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WelcomeOdometer, SeparatorsDimBelowTheirPowerAndDrumsWrap)
{
    // The mark of power 2 stands just below the thousands, so it stays dim until the value reaches
    // 1000.
    EXPECT_TRUE(WelcomeOdometerFormat::groupDimmed(2, 999));
    EXPECT_FALSE(WelcomeOdometerFormat::groupDimmed(2, 1000));
    // Positions wrap into the range from 0 up to but not including 10, from below as well, and
    // keep three decimals.
    EXPECT_EQ(WelcomeDrum::normalized(10), 0);
    EXPECT_EQ(WelcomeDrum::normalized(-0.5), 9.5);
    EXPECT_EQ(WelcomeDrum::normalized(23.12345), 3.123);
}

// Every "," of the pattern is a grouping mark in the locale's character,
// whether or not the locale groups such a figure: "#,###" always draws a
// mark, wider than "####" by it, in English as under C.UTF-8 (POSIX
// formats, which group nothing), and German draws its own "." there.
TEST(WelcomeOdometer, MarksEveryGroupOfThePatternInTheLocalesCharacter)
{
    // Draws the same value with the same ink and theme each time, so two results can differ only
    // through the pattern or the locale. Gives the odometer's width and the picture.
    const auto drawn = [](const QString& pattern, const Locale& locale) {
        WelcomeOdometerPainter painter;
        painter.format = WelcomeOdometerFormat::pattern(pattern);
        painter.state = WelcomeOdometerState::counting(painter.format, 1284);
        painter.ink = Qt::black;
        QImage image(QSize(320, 64), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        painter.paint(p, 160, 4, StridelogTheme(ColorScheme::light, ContrastLevel::normal), locale);
        // The painter has to let go of the image before it is copied into the pair.
        p.end();
        return std::pair(painter.width(locale), image);
    };
    for (const Locale& locale : { Locale::posix(), Locale(QStringLiteral("en_US")), Locale(QStringLiteral("de_DE")) }) {
        const auto [grouped, groupedImage] = drawn(QStringLiteral("#,###"), locale);
        const auto [plain, plainImage] = drawn(QStringLiteral("####"), locale);
        EXPECT_GT(grouped, plain) << locale.identifier().toStdString();
        EXPECT_NE(groupedImage, plainImage) << locale.identifier().toStdString();
    }
    // The mark is the locale's: "," and "." differ in the picture.
    EXPECT_NE(drawn(QStringLiteral("#,###"), Locale(QStringLiteral("en_US"))).second,
        drawn(QStringLiteral("#,###"), Locale(QStringLiteral("de_DE"))).second);
}

// The caption under the odometer is one line in the strip's 640-point
// frame: a line a little narrower than the frame is drawn whole, reaching
// to within a few points of its edges, not cut 12 points inside them.
TEST(WelcomeStageFrame, TheCaptionTakesTheStripsWholeWidth)
{
    WelcomeOdometerPainter odometer;
    odometer.format = WelcomeOdometerFormat::pattern(QStringLiteral("#,###"));
    odometer.state = WelcomeOdometerState::counting(odometer.format, 1284);
    odometer.ink = Qt::black;
    // The line is measured in this font, so the edge checks below mean something only while the
    // strip sets its caption in the same one.
    const QFontMetricsF metrics(orv::ORVFonts::system(17, QFont::DemiBold));
    QString line = QStringLiteral("About as far as");
    for (const char* word : { "walking", "the", "whole", "length", "of", "the", "river", "promenade", "and", "back",
             "twice", "over", "on", "a", "long", "and", "quiet", "Sunday", "afternoon", "in", "the", "sun" }) {
        const QString longer = line + u' ' + QString::fromLatin1(word);
        if (metrics.horizontalAdvance(longer) > WelcomeStageFrame::width - 4)
            break;
        line = longer;
    }
    // Then letter by letter up to the frame less 4.
    line += u' ';
    // A narrow letter keeps the steps small, so the line ends close under the limit whatever the
    // font's exact widths.
    while (metrics.horizontalAdvance(line + u'i') <= WelcomeStageFrame::width - 4)
        line += u'i';
    // Wider than the frame less 24, narrower than the frame.
    ASSERT_GT(metrics.horizontalAdvance(line), WelcomeStageFrame::width - 20) << line.toStdString();
    QImage image(QSize(int(WelcomeStageFrame::width), int(WelcomeStageFrame::height)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    WelcomeStageFrame::paintStrip(painter, StridelogTheme(ColorScheme::light, ContrastLevel::normal),
        Locale(QStringLiteral("en_US")), odometer, line, 1);
    painter.end();
    // The caption's band: below the odometer, inside the strip.
    const int top = int(WelcomeStageFrame::artHeight + 2 + odometer.height() + 6);
    // The bounds start beyond the opposite edges, so a band without ink leaves right at -1 and the
    // assertion stops the test. Whatever is not pure white counts as ink, the soft edges of
    // letters included.
    int left = image.width();
    int right = -1;
    for (int y = top; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "the caption is drawn";
    // A centred line more than 620 points wide leaves less than 10 at either side of the 640, so
    // 12 allows for the blank space around the outer letters.
    EXPECT_LT(left, 12) << "drawn whole, not cut inside the frame";
    EXPECT_GT(right, image.width() - 12);
}

// --- The artwork kit and the desk scene.

TEST(WelcomeCamera, ProjectsAlongTheGroundDiagonal)
{
    // The ground axes run at 45 degrees and the view looks down at 30. One unit along x therefore
    // goes cos 45° = 0.70711 to the right and sin 45° × sin 30° = 0.35355 down, and one unit of
    // height goes cos 30° = 0.86603 up, each times the scale of 2 and added to the origin.
    const WelcomeCamera camera { 2, QPointF(10, 20), 0 };
    const QPointF x = camera.project(1, 0, 0);
    EXPECT_NEAR(x.x(), 10 + 0.70711 * 2, 1e-4);
    EXPECT_NEAR(x.y(), 20 + 0.35355 * 2, 1e-4);
    const QPointF z = camera.project(0, 0, 1);
    EXPECT_NEAR(z.x(), 10, 1e-9);
    EXPECT_NEAR(z.y(), 20 - 0.86603 * 2, 1e-4);
    // A side with normal (1, -1) is seen edge on and does not face the viewer. A tiny normal
    // pointing at the viewer is refused too, so rounding noise cannot turn a side to the front.
    EXPECT_FALSE(camera.faces(1, -1));
    EXPECT_FALSE(camera.faces(0.00005, 0.00005));
    EXPECT_TRUE(camera.faces(0, 1));
}

TEST(WelcomeShapes, DeskSceneLandsWhereDrawn)
{
    const WelcomeCamera& desk = WelcomeShapes::deskCamera();
    EXPECT_NEAR(desk.scale, 1.04946, 1e-5);
    EXPECT_NEAR(desk.origin.x(), 322.257, 1e-3);
    EXPECT_NEAR(desk.origin.y(), 158.256, 1e-3);
    const QTransform& screen = WelcomeShapes::screenTransform();
    EXPECT_NEAR(screen.m11(), 0.51437, 1e-5);
    EXPECT_NEAR(screen.m12(), 0.09872, 1e-5);
    // With m21 at 0 the screen's upright edges stay upright in the picture, while m12 lets its
    // rows slope down to the right.
    EXPECT_NEAR(screen.m21(), 0, 1e-9);
    EXPECT_NEAR(screen.m22(), 0.47463, 1e-5);
    EXPECT_NEAR(screen.dx(), 249.736, 1e-3);
    EXPECT_NEAR(screen.dy(), 17.934, 1e-3);
    // Shows that the desk camera turns the scene as well as scaling it: by scale and origin alone
    // this corner would land near (176.8, 136.0). The expected point fits a turn of 24 degrees
    // about the vertical.
    const QPointF front = desk.project(-128, 68, 0);
    EXPECT_NEAR(front.x(), 171.27, 0.01);
    EXPECT_NEAR(front.y(), 167.50, 0.01);
}

TEST(WelcomeShapes, RingsArcsAndHulls)
{
    // Five steps to a corner make six samples, and four corners make 24. Samples 5 and 6 are the
    // end of one corner and the start of the next.
    const Ring ring = WelcomeShapes::roundedRing(0, 0, 10, 4, 9, 5);
    ASSERT_EQ(ring.size(), 24u);
    // The radius is cut to half the shorter side: the corners meet.
    EXPECT_NEAR(ring[5].x, ring[6].x, 1e-12);
    EXPECT_NEAR(ring[5].y, ring[6].y, 1e-12);
    const WelcomeCamera camera { 1, QPointF(), 0 };
    // The last two numbers of a sample are its normal. When all samples face the viewer, the arc
    // goes right round and ends on its first point again, so 4 samples give 5 points.
    Ring facing(4, RingSample { 0, 0, 0, 1 });
    EXPECT_EQ(WelcomeShapes::frontArc(facing, camera).size(), 5u);
    Ring away(4, RingSample { 0, 0, 0, -1 });
    EXPECT_TRUE(WelcomeShapes::frontArc(away, camera).empty());
    EXPECT_TRUE(WelcomeShapes::hull({ QPointF(1, 1) }).empty());
    // (1, 0) lies on the edge from (0, 0) to (2, 0) and is no corner of the hull. A single point,
    // as above, has no hull at all.
    EXPECT_EQ(WelcomeShapes::hull({ QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(1, 1) }).size(), 3u);
    EXPECT_TRUE(WelcomeShapes::closedPath({}).isEmpty());
}

TEST(HairlineInk, ContrastStrengthensLines)
{
    const HairlineInk normal(ColorScheme::light, ContrastLevel::normal, Qt::red);
    const HairlineInk strong(ColorScheme::light, ContrastLevel::increased, Qt::red);
    EXPECT_NEAR(normal.silhouette.alphaF(), 0.46, 0.01);
    EXPECT_NEAR(strong.silhouette.alphaF(), 0.66, 0.01);
    EXPECT_EQ(HairlineInk(ColorScheme::dark, ContrastLevel::normal, Qt::red).plate, QColor(28, 28, 31));
}

// --- The heat map and the stages' values.

TEST(WelcomeHeatMap, ExampleClicksOnly)
{
    EXPECT_EQ(WelcomeHeatMap::fullPeak(), 9.0);
    EXPECT_EQ(WelcomeHeatMap::busiestSpot().key(), QStringLiteral("heatmap.areaOf.upperLeft"));
    double sum3 = 0;
    for (double cell : WelcomeHeatMap::clickGrids()[3])
        sum3 += cell;
    EXPECT_EQ(sum3, 49) << "points off the screen are dropped";
    // One weight for each of nine clicks. With all of them at 0 the result is an absent optional,
    // not a transparent image, so callers have to check before drawing.
    EXPECT_FALSE(WelcomeHeatMap::image(std::vector<double>(9, 0.0), false));
    std::vector<double> first(9, 0.0);
    first[0] = 1;
    const std::optional<QImage> image = WelcomeHeatMap::image(first, false);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(160, 90));
    // Only the first click's corner has colour.
    EXPECT_GT(qAlpha(image->pixel(int(0.24 * 160), int(0.3 * 90))), 0);
    EXPECT_EQ(qAlpha(image->pixel(int(0.77 * 160), int(0.62 * 90))), 0);
}

TEST(WelcomeStages, ClicksKeysAndScrollCountTheirExamples)
{
    EXPECT_EQ(WelcomeClicksStage::odometerValue(1284, 0), 0);
    EXPECT_EQ(WelcomeClicksStage::odometerValue(1284, 0.716), 1284);
    EXPECT_EQ(WelcomeClicksStage::cursor(0), QPointF(0.62, 0.72));
    // The press includes its start at 0.08 but not its end at 0.116.
    EXPECT_TRUE(WelcomeClicksStage::pressed(0.08));
    EXPECT_FALSE(WelcomeClicksStage::pressed(0.08 + 0.036));

    EXPECT_TRUE(WelcomeKeysStage::pressDepths(0.04).empty());
    // The keyboard's order holds 18 presses that share the total evenly: 9420 / 18 = 523.3, so the
    // first one shows 523.
    EXPECT_EQ(WelcomeKeysStage::odometerValue(9420, 0.07), 523);
    EXPECT_TRUE(WelcomeKeysStage::pressDepths(0.75).empty());
    EXPECT_EQ(WelcomeKeysStage::odometerValue(9420, 0.75), 9420);
    EXPECT_TRUE(WelcomeKeysStage::pressDepths(0.05).empty()) << "a press contributes nothing at its very start";

    EXPECT_EQ(WelcomeScrollStage::pageOffset(0.03), 0);
    EXPECT_NEAR(WelcomeScrollStage::pageOffset(0.15), 78, 1e-9);
    // Ten sheets are numbered from 0, and -1 means none is on top yet. With sheet 0 there at 0.21
    // the odometer has one tenth of its total; sheet 9 is the last.
    EXPECT_EQ(WelcomeScrollStage::topSheet(0.15), -1);
    EXPECT_EQ(WelcomeScrollStage::topSheet(0.21), 0);
    EXPECT_NEAR(WelcomeScrollStage::odometerFraction(0.21), 0.1, 1e-12);
    EXPECT_EQ(WelcomeScrollStage::pageOffset(0.7), 520);
    EXPECT_EQ(WelcomeScrollStage::topSheet(0.75), 9);
}

TEST(WelcomeStages, KeyboardPressOrder)
{
    const KeysGeometry& keys = KeysGeometry::shared();
    ASSERT_EQ(keys.caps.size(), 45u);
    std::vector<std::pair<int, int>> order;
    // The order holds indices into the caps, and a cap may come up more than once. Rows and
    // columns count from 1, on a pitch of 18 down and 20 across: a cap at x = 10 is in column
    // int(100 / 20) + 1 = 6.
    for (int position : keys.order) {
        const KeysGeometry::Cap& cap = keys.caps[size_t(position)];
        order.emplace_back(int((cap.y + 36) / 18) + 1, int((cap.x + 90) / 20) + 1);
    }
    EXPECT_EQ(order, (std::vector<std::pair<int, int>> { { 1, 6 }, { 3, 7 }, { 1, 6 }, { 3, 9 }, { 2, 9 }, { 3, 3 },
                         { 1, 9 }, { 3, 1 }, { 1, 3 }, { 3, 9 }, { 1, 3 }, { 1, 5 }, { 1, 9 }, { 2, 8 }, { 2, 2 },
                         { 4, 6 }, { 3, 4 }, { 1, 8 } }));
}

TEST(WelcomeStages, HeroDrumsStartLeftToRight)
{
    const WelcomeExamples examples(Units::metric, Locale(QStringLiteral("en_US")));
    const WelcomeOdometerState start = WelcomeHeroStage::odometerState(examples, 0);
    for (bool dim : start.dimDrums)
        EXPECT_TRUE(dim);
    EXPECT_EQ(start.unitOpacity, 0);
    // Positions keep their full turns: digit 2 after one turn is 12, digit 4 after three is 34.
    const WelcomeOdometerState end = WelcomeHeroStage::odometerState(examples, 1);
    // 2,310.4: five drums, slots 0…4, turns 1, 1, 2, 2, 3.
    EXPECT_EQ(end.positions, (std::vector<double> { 12, 13, 21, 20, 34 }));
    EXPECT_EQ(end.unitOpacity, 1);
    EXPECT_FALSE(WelcomeHeroStage::odometerState(examples, 0.12).dimDrums[0]);
}

// --- Examples.

struct WelcomeExampleCase {
    const char* name;
    Units units;
    const char* locale;
    double distance;
    const char* unit;
    int fraction;
    double scroll;
    const char* scrollUnit;
    const char* distanceText;
};

class WelcomeExampleFigures : public ::testing::TestWithParam<WelcomeExampleCase> { };

TEST_P(WelcomeExampleFigures, CutToTheShownDecimals)
{
    const WelcomeExampleCase& c = GetParam();
    const Locale locale{QString::fromLatin1(c.locale)};
    const WelcomeExamples examples(c.units, locale);
    EXPECT_DOUBLE_EQ(examples.distance, c.distance);
    EXPECT_EQ(examples.distanceUnit, QString::fromLatin1(c.unit));
    EXPECT_EQ(examples.distanceFormat.fractionDigits(), c.fraction);
    EXPECT_DOUBLE_EQ(examples.scroll, c.scroll);
    EXPECT_EQ(examples.scrollUnit, QString::fromLatin1(c.scrollUnit));
    EXPECT_EQ(examples.distanceText(locale), QString::fromUtf8(c.distanceText));
    EXPECT_EQ(examples.clicks, 1284);
    EXPECT_EQ(examples.keyPresses, 9420);
    // Built again from the same units and locale, the examples are equal, so neither time nor
    // chance may enter them.
    EXPECT_EQ(examples, WelcomeExamples(c.units, locale));
}

// The numbers themselves are cut, not rounded, so drums and text agree: 2310.4 m is 1.4356 miles
// and gives 1.43, not 1.44, and 38.6 m is 126.6 feet and gives 126. The locale changes only the
// writing, as the German row shows.
INSTANTIATE_TEST_SUITE_P(Locales, WelcomeExampleFigures,
    ::testing::Values(WelcomeExampleCase { "metricUS", Units::metric, "en_US", 2310.4, "m", 1, 38.6, "m", "2,310.4 m" },
        WelcomeExampleCase { "imperialUS", Units::imperial, "en_US", 1.43, "mi", 2, 126, "ft", "1.43 mi" },
        WelcomeExampleCase { "metricGerman", Units::metric, "de_DE", 2310.4, "m", 1, 38.6, "m", "2.310,4 m" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WelcomeExamples, DrumDigitsOfTheDistance)
{
    // The decimal is included and the separators are not, so there is one digit for each drum.
    EXPECT_EQ(WelcomeExamples(Units::metric, Locale(QStringLiteral("en_US"))).distanceDigits(),
        (std::vector<int> { 2, 3, 1, 0, 4 }));
}

} // namespace
