// The medal face's dots, gloss and star glints: the geometry the painter is
// given, case by case, and the painted medal read back by its pixels, so a
// wrong count, place or opacity shows in either.
#include "Stridelog/Badges/BadgeArt.h"
#include "Stridelog/Badges/BadgeArtFixtures.h"
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "Stridelog/Badges/BadgeFaceSpec.h"
#include "Stridelog/Badges/BadgeShapes.h"
#include "BadgeTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace stridelog {
namespace facetests {

BadgeFace faceOf(BadgeArtCategory category, BadgeFinish finish, int dots = 0, double size = 120)
{
    BadgeFace face;
    face.category = category;
    face.finish = finish;
    face.dots = dots;
    face.ink = BadgeColors::categoryInk(category);
    face.size = size;
    return face;
}

// Drawn at two device pixels a point, on transparency.
QImage paintFace(const BadgeFace& face)
{
    const int side = int(std::ceil(face.size));
    QImage image(QSize(side, side) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    face.paint(painter);
    painter.end();
    return image;
}

// The pixel under a point given in design units of a 120-point medal.
QColor pixelAt(const QImage& image, QPointF design)
{
    return image.pixelColor(int(design.x() * 2), int(design.y() * 2));
}

struct FaceCase {
    const char* name;
    BadgeArtCategory category;
    BadgeFinish finish;
    int dots;
    double size;
    std::vector<double> dotXs; // on y 101
    std::optional<double> gloss;
    std::vector<QPointF> starCentres; // large, then small
};

class FaceGeometry : public testing::TestWithParam<FaceCase> { };

TEST_P(FaceGeometry, DotsGlossAndStarsAsDesigned)
{
    const FaceCase& c = GetParam();
    const BadgeFace face = faceOf(c.category, c.finish, c.dots, c.size);

    const std::vector<QPointF> dots = face.dotCentres();
    ASSERT_EQ(dots.size(), c.dotXs.size());
    for (size_t k = 0; k < dots.size(); ++k) {
        EXPECT_NEAR(dots[k].x(), c.dotXs[k], 1e-9) << k;
        EXPECT_EQ(dots[k].y(), 101) << k;
    }

    EXPECT_EQ(face.glossOpacity(), c.gloss);
    const double s = c.size / 120;
    EXPECT_EQ(face.glossRect(), QRectF(-2 * s, -2 * s, 92 * s, 44 * s));

    const std::vector<BadgeFace::Star> stars = face.stars();
    ASSERT_EQ(stars.size(), c.starCentres.size());
    if (stars.size() == 2) {
        EXPECT_EQ(stars[0].centre, c.starCentres[0]);
        EXPECT_EQ(stars[0].tip, 6.1);
        EXPECT_EQ(stars[0].waist, 1.7);
        EXPECT_EQ(stars[0].opacity, 0.95);
        EXPECT_EQ(stars[1].centre, c.starCentres[1]);
        EXPECT_EQ(stars[1].tip, 3.2);
        EXPECT_EQ(stars[1].waist, 0.9);
        EXPECT_EQ(stars[1].opacity, 0.8);
    }
}

using C = BadgeArtCategory;
using F = BadgeFinish;
const std::vector<QPointF> corner { QPointF(96, 18.1), QPointF(106, 32.2) };

INSTANTIATE_TEST_SUITE_P(Cases, FaceGeometry,
    testing::Values(
        FaceCase { "nineDotsDrawSeven", C::days, F::plain, 9, 120, { 37.8, 45.2, 52.6, 60, 67.4, 74.8, 82.2 },
            std::nullopt, {} },
        FaceCase { "sevenDots", C::days, F::glazed, 7, 120, { 37.8, 45.2, 52.6, 60, 67.4, 74.8, 82.2 }, 0.3, {} },
        FaceCase { "threeDotsCentred", C::days, F::plain, 3, 120, { 52.6, 60, 67.4 }, std::nullopt, {} },
        FaceCase { "oneDotOnTheMiddle", C::days, F::plain, 1, 120, { 60 }, std::nullopt, {} },
        FaceCase { "noDots", C::days, F::plain, 0, 120, {}, std::nullopt, {} },
        FaceCase { "negativeDots", C::days, F::plain, -2, 120, {}, std::nullopt, {} },
        FaceCase { "dotsAt44Points", C::days, F::plain, 2, 44, { 56.3, 63.7 }, std::nullopt, {} },
        FaceCase { "noDotsAt43Points", C::days, F::plain, 2, 43, {}, std::nullopt, {} },
        FaceCase { "dotsOnlyOnTheCell", C::distance, F::plain, 5, 120, {}, std::nullopt, {} },
        FaceCase { "plainStoneNoGloss", C::distance, F::plain, 0, 120, {}, std::nullopt, {} },
        FaceCase { "plainDrumGloss", C::monthly, F::plain, 0, 120, {}, 0.3, {} },
        FaceCase { "glazedGloss", C::clicks, F::glazed, 0, 120, {}, 0.3, {} },
        FaceCase { "engravedGlossNoStars", C::scroll, F::engraved, 0, 120, {}, 0.42, {} },
        FaceCase { "prismStoneStarsAtTheCorner", C::distance, F::prism, 0, 120, {}, 0.42, corner },
        FaceCase { "prismDaysStarsAndDots", C::days, F::prism, 2, 120, { 56.3, 63.7 }, 0.42, corner },
        FaceCase { "prismCairnStarsInside", C::milestones, F::prism, 0, 120, {}, 0.42,
            { QPointF(78, 38), QPointF(90, 58) } },
        FaceCase { "prismDrumAtHalfSize", C::monthly, F::prism, 0, 60, {}, 0.42, corner }),
    [](const testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

// The painted dots, against the same medal without dots: the hexagon's
// inner field leaves only the middle of the row on y 101 in sight (about six
// design units either side of x 60), so the probes there tell which dots are
// drawn where.
struct DotsCase {
    int dots;
    std::vector<double> bright; // probes on y 101 a dot covers
    std::vector<double> dark; // probes between dots
};

class PaintedDots : public testing::TestWithParam<DotsCase> { };

TEST_P(PaintedDots, BrightWhereADotIsAndTheFieldBetween)
{
    const DotsCase& c = GetParam();
    const QImage with = paintFace(faceOf(C::days, F::glazed, c.dots));
    const QImage without = paintFace(faceOf(C::days, F::glazed, 0));
    const auto lift = [&](double x) {
        const QPointF probe(x, 101);
        return qGray(pixelAt(with, probe).rgb()) - qGray(pixelAt(without, probe).rgb());
    };
    for (const double x : c.bright)
        EXPECT_GT(lift(x), 100) << x;
    for (const double x : c.dark)
        EXPECT_LT(lift(x), 10) << x;
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintedDots,
    testing::Values(DotsCase { 0, {}, { 56.3, 60, 63.7 } }, DotsCase { 1, { 60 }, { 56.3, 63.7 } },
        DotsCase { 2, { 56.3, 63.7 }, { 60 } }, DotsCase { 3, { 60 }, { 56.3, 63.7 } },
        DotsCase { 4, { 56.3, 63.7 }, { 60 } }, DotsCase { 9, { 60 }, { 56.3, 63.7 } }),
    [](const testing::TestParamInfo<DotsCase>& info) { return "dots" + std::to_string(info.param.dots); });

// The painted gloss: at (50, 30), inside the ellipse centred on (44, 20)
// with half-axes 46 and 22, the field under white at the gloss's opacity
// times 1 − r (r the point's share of the way to the ellipse's edge); at
// (60, 70), below the ellipse, the field alone. The field there is the
// linear blend of its stops.
struct GlossCase {
    const char* name;
    BadgeArtCategory category;
    BadgeFinish finish;
    double gloss; // 0: none
};

class PaintedGloss : public testing::TestWithParam<GlossCase> { };

QColor blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The field's colour at height y of a 120-point medal.
QColor fieldAt(const BadgeFace& face, double y)
{
    const double t = y / 120;
    const HexColor ink = face.ink;
    const auto dark = [&](double by) { return BadgeColors::darkened(ink, by).color(); };
    const auto light = [&](double by) { return BadgeColors::lightened(ink, by).color(); };
    if (shapeOf(face.category) == BadgeShapeKind::drum) {
        if (t <= 0.42)
            return blend(dark(0.3), light(0.12), t / 0.42);
        if (t <= 0.58)
            return blend(light(0.12), light(0.06), (t - 0.42) / 0.16);
        return blend(light(0.06), dark(0.36), (t - 0.58) / 0.42);
    }
    if (face.finish == BadgeFinish::plain)
        return blend(ink.color(), dark(0.14), t);
    if (t <= 0.55)
        return blend(light(0.16), ink.color(), t / 0.55);
    return blend(ink.color(), dark(0.2), (t - 0.55) / 0.45);
}

void expectNear(const QColor& seen, const QColor& expected, int tolerance)
{
    EXPECT_NEAR(seen.red(), expected.red(), tolerance);
    EXPECT_NEAR(seen.green(), expected.green(), tolerance);
    EXPECT_NEAR(seen.blue(), expected.blue(), tolerance);
    EXPECT_EQ(seen.alpha(), 255);
}

TEST_P(PaintedGloss, WhiteAtItsOpacityOnlyInsideTheEllipse)
{
    const GlossCase& c = GetParam();
    const BadgeFace face = faceOf(c.category, c.finish);
    const QImage image = paintFace(face);
    const QPointF centre(50, 30), below(60, 70);
    const QPainterPath inner = BadgeShapes::path(shapeOf(c.category), BadgeShapes::metrics(shapeOf(c.category)).innerInset);
    ASSERT_TRUE(inner.contains(QRectF(centre - QPointF(3, 3), QSizeF(6, 6))));

    const QColor field = fieldAt(face, centre.y() + 0.25);
    const double r = std::hypot((centre.x() + 0.25 - 44) / 46, (centre.y() + 0.25 - 20) / 22);
    const QColor glossed = blend(field, Qt::white, c.gloss * (1 - r));
    expectNear(pixelAt(image, centre), glossed, 3);
    expectNear(pixelAt(image, below), fieldAt(face, below.y() + 0.25), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintedGloss,
    testing::Values(GlossCase { "plainStone", C::distance, F::plain, 0 },
        GlossCase { "glazedStone", C::distance, F::glazed, 0.3 },
        GlossCase { "engravedStone", C::distance, F::engraved, 0.42 },
        GlossCase { "prismButton", C::clicks, F::prism, 0.42 }, GlossCase { "plainDrum", C::monthly, F::plain, 0.3 },
        GlossCase { "engravedDrum", C::monthly, F::engraved, 0.42 }),
    [](const testing::TestParamInfo<GlossCase>& info) { return std::string(info.param.name); });

// The painted glints: near-white at each star's centre on a prism medal,
// beside the star's points the medal or nothing; no glint on the same
// medal glazed.
TEST(PaintedStars, PrismMedalsShowBothGlintsWhereTheGeometrySays)
{
    for (const BadgeArtCategory category : { C::distance, C::milestones, C::monthly }) {
        SCOPED_TRACE(int(category));
        const BadgeFace prism = faceOf(category, F::prism);
        const QImage lit = paintFace(prism);
        const QImage plainImage = paintFace(faceOf(category, F::glazed));
        const std::vector<BadgeFace::Star> stars = prism.stars();
        ASSERT_EQ(stars.size(), 2u);
        for (const BadgeFace::Star& star : stars) {
            const QColor centre = pixelAt(lit, star.centre);
            EXPECT_GE(std::min({ centre.red(), centre.green(), centre.blue() }), 238);
            // A glint may stand past the medal's edge, over nothing.
            EXPECT_GE(centre.alpha(), int(star.opacity * 255) - 3);
            // Between two points of the star, outside it.
            const QColor off = pixelAt(lit, star.centre + QPointF(star.tip * 0.6, -star.tip * 0.6));
            EXPECT_LT(std::min({ off.red(), off.green(), off.blue() }) * off.alphaF(), 225);
            const QColor glazed = pixelAt(plainImage, star.centre);
            EXPECT_LT(std::min({ glazed.red(), glazed.green(), glazed.blue() }) * glazed.alphaF(), 225);
        }
    }
}

// The gallery's progress bar: a 3-point track as wide as offered, filled
// from the leading edge with a stub at no progress and never past the end.
struct BarCase {
    double fraction;
    int filled; // of a 200-point bar
};

class ProgressBar : public testing::TestWithParam<BarCase> { };

TEST_P(ProgressBar, FillsItsShareOfTheTrackAndStaysThreePointsHigh)
{
    const BarCase& c = GetParam();
    EXPECT_DOUBLE_EQ(BadgeProgressBar::fillWidth(c.fraction, 200), c.filled);

    // Drawn into a 40-point-high place: the bar keeps 3 points, centred.
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor ink(0x12, 0x82, 0x7C);
    BadgeProgressBar::paint(painter, QRectF(0, 0, 200, 40), c.fraction, ink, StridelogTheme(ColorScheme::light, ContrastLevel::normal));
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(100, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(100, 30)), 0);
    EXPECT_GT(qAlpha(image.pixel(100, 19)), 0);
    // Inside the fill the ink, past it the track.
    const auto isInk = [&](int x) { return image.pixelColor(x, 19).rgb() == ink.rgb(); };
    if (c.filled >= 6) {
        EXPECT_TRUE(isInk(c.filled / 2));
    }
    if (c.filled <= 194) {
        EXPECT_FALSE(isInk((c.filled + 200) / 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressBar,
    testing::Values(BarCase { 0, 3 }, BarCase { -1, 3 }, BarCase { std::nan(""), 3 }, BarCase { 0.5, 100 },
        BarCase { 1, 200 }, BarCase { 1.7, 200 }));

// Every catalogue badge's glyph, and the fallback's, is a picture we have:
// a name neither the symbol set nor our own pictures hold would leave the
// medal without its glyph.
TEST(BadgeGlyphImages, EveryFaceSpecGlyphHasAPicture)
{
    const badgetests::Keyboard keyboard;
    for (const BadgeDefinition& definition : BadgeCatalog::bundled()) {
        const std::optional<QString> name = BadgeFaceSpec::spec(definition.id).glyph.resolvedName(&keyboard);
        ASSERT_TRUE(name) << definition.id.toStdString();
        EXPECT_TRUE(BadgeGlyphImage::exists(*name)) << definition.id.toStdString() << ": " << name->toStdString();
    }
    EXPECT_TRUE(BadgeGlyphImage::exists(BadgeFaceSpec::spec(QString()).glyph.resolvedName(nullptr).value_or(QString())));
    for (const char* own : BadgeGlyph::ownImageNames())
        EXPECT_TRUE(BadgeGlyphImage::exists(QStringLiteral("badge.glyph.") + QLatin1String(own))) << own;
    // Only the prefix at the start selects our own pictures.
    EXPECT_FALSE(BadgeGlyphImage::exists(QStringLiteral("x.badge.glyph.route")));
}

} // namespace facetests
} // namespace stridelog
