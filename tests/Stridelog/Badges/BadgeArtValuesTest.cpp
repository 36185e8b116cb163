// The medal's value types and colour arithmetic, the glyph table and the
// earn animation's frames: pure functions, checked against worked values.
#include "Stridelog/Badges/BadgeArtModel.h"
#include "Stridelog/Badges/BadgeArtModifiers.h"
#include "Stridelog/Badges/BadgeFaceSpec.h"
#include "Stridelog/Badges/BadgeShapes.h"
#include "BadgeTestSupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace stridelog {
namespace {

// Two packed RGB colours and the channel to mix: shift 16 picks red, 8 green and 0 blue. The
// result is from + (to - from) * fraction, rounded and held within 0 to 255.
struct MixCase {
    const char* name;
    std::uint32_t from, to;
    int shift;
    double fraction;
    std::uint32_t expected;
};

class MixChannel : public testing::TestWithParam<MixCase> { };

TEST_P(MixChannel, RoundsHalvesAwayAndClamps)
{
    const MixCase& c = GetParam();
    EXPECT_EQ(BadgeColors::mixChannel(c.from, c.to, c.shift, c.fraction), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Badges, MixChannel,
    testing::Values(MixCase { "darkenRoundsDown", 0x400000, 0x000000, 16, 0.62, 24 },
        MixCase { "lightenRoundsUp", 0x000040, 0xFFFFFF, 0, 0.24, 110 },
        MixCase { "halfAwayFromZero", 0x000001, 0x000000, 0, 0.5, 1 },
        MixCase { "extrapolatesAndClampsHigh", 0xC80000, 0xFF0000, 16, 2, 255 },
        MixCase { "extrapolatesAndClampsLow", 0xC80000, 0x000000, 16, 2, 0 },
        MixCase { "nanIsWhite", 0x123456, 0x000000, 8, std::numeric_limits<double>::quiet_NaN(), 255 },
        MixCase { "shiftBeyondTheWordReadsZero", 0xFFFFFF, 0xFFFFFF, 32, 0.5, 0 },
        MixCase { "greenChannel", 0x00FF00, 0x000000, 8, 0.5, 128 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadgeFinish, OnlyTheExactTierNamesSelectAFinish)
{
    EXPECT_EQ(BadgeFinishes::fromTier(QStringLiteral("spark")), BadgeFinish::plain);
    EXPECT_EQ(BadgeFinishes::fromTier(QStringLiteral("steady")), BadgeFinish::glazed);
    EXPECT_EQ(BadgeFinishes::fromTier(QStringLiteral("seasoned")), BadgeFinish::engraved);
    EXPECT_EQ(BadgeFinishes::fromTier(QStringLiteral("legend")), BadgeFinish::prism);
    // No trimming and no folding of case: a tier that is only nearly right selects no finish, not
    // even the plain one.
    for (const char* other : { "Spark", "", "legend ", "gold" })
        EXPECT_FALSE(BadgeFinishes::fromTier(QLatin1String(other))) << other;
    // Raw values just outside the range give nothing instead of an enumerator that does not exist.
    EXPECT_FALSE(BadgeFinishes::fromRaw(0));
    EXPECT_FALSE(BadgeFinishes::fromRaw(5));
    EXPECT_EQ(BadgeFinishes::fromRaw(3), BadgeFinish::engraved);
}

TEST(BadgeInk, MonthsClampAndOnlyMonthlyMedalsTakeThem)
{
    // Months below the range share one ink and months above it share another, so a bad month still
    // gets a colour. No month at all is not clamped but has an ink of its own. The distance medal
    // is given month 5 to show that other categories ignore it.
    EXPECT_EQ(BadgeColors::medalInk(BadgeArtCategory::monthly, 0).rgb(), 0x3E6CC4u);
    EXPECT_EQ(BadgeColors::medalInk(BadgeArtCategory::monthly, -3).rgb(), 0x3E6CC4u);
    EXPECT_EQ(BadgeColors::medalInk(BadgeArtCategory::monthly, 13).rgb(), 0xB03646u);
    EXPECT_EQ(BadgeColors::medalInk(BadgeArtCategory::monthly, 99).rgb(), 0xB03646u);
    EXPECT_EQ(BadgeColors::medalInk(BadgeArtCategory::monthly, std::nullopt).rgb(), 0x1C7896u);
    EXPECT_EQ(BadgeColors::medalInk(BadgeArtCategory::distance, 5).rgb(), 0x12827Cu);
}

TEST(BadgeArtState, PayloadsCompareAsNumbers)
{
    EXPECT_EQ(BadgeArtState::filling(0.5), BadgeArtState::filling(0.5));
    // The number is the same, so the kind of state has to be compared as well.
    EXPECT_NE(BadgeArtState::filling(0.5), BadgeArtState::missed(0.5));
    // NaN keeps its usual rule of being unequal to itself. Code that redraws when the state
    // differs would therefore see a change every time.
    EXPECT_NE(BadgeArtState::filling(std::nan("")), BadgeArtState::filling(std::nan("")));
    EXPECT_EQ(BadgeArtState::earned(), BadgeArtState::earned());
    EXPECT_EQ(BadgeArtState::filling(0.847).description(), QStringLiteral("filling(0.847)"));
}

TEST(BadgeGlyph, ResolvesOwnPicturesPlaceholdersAndTheKeyboardSymbol)
{
    const badgetests::Keyboard keyboard;
    // A custom glyph with a picture of its own resolves to the prefixed name, and its placeholder
    // is not used.
    EXPECT_EQ(BadgeGlyph::custom(QStringLiteral("path"), QStringLiteral("x")).resolvedName(nullptr),
        QStringLiteral("badge.glyph.path"));
    // Without a picture of its own the placeholder is returned unchanged, with no prefix.
    EXPECT_EQ(BadgeGlyph::custom(QStringLiteral("rollover"), QStringLiteral("gauge.with.dots.needle.100percent")).resolvedName(nullptr),
        QStringLiteral("gauge.with.dots.needle.100percent"));
    // Own pictures are looked up with their case, so a capital letter is enough to fall back to
    // the placeholder.
    EXPECT_EQ(BadgeGlyph::custom(QStringLiteral("Route"), QStringLiteral("p")).resolvedName(nullptr), QStringLiteral("p"));
    // Only this kind of glyph needs the device passed in. Without one there is no name at all, and
    // a caller has to cope with nullopt.
    EXPECT_EQ(BadgeGlyph::inputSymbol().resolvedName(&keyboard), QStringLiteral("keyboard"));
    EXPECT_EQ(BadgeGlyph::inputSymbol().resolvedName(nullptr), std::nullopt);
    EXPECT_EQ(BadgeGlyph::symbol(QStringLiteral("book")).resolvedName(nullptr), QStringLiteral("book"));
}

TEST(BadgeFaceSpec, EveryCatalogueBadgeHasAFaceAndOthersTheQuestionMark)
{
    // Guards against an entry dropped from the table by accident; adding a badge means raising
    // this number.
    EXPECT_EQ(BadgeFaceSpec::table().size(), 65);
    EXPECT_EQ(BadgeFaceSpec::spec(QStringLiteral("keys-400")).glyph, BadgeGlyph::inputSymbol());
    EXPECT_EQ(BadgeFaceSpec::spec(QStringLiteral("habit-row-7-1km")).dots, 7);
    EXPECT_FALSE(BadgeFaceSpec::spec(QStringLiteral("month-stretch")).showsValue);
    EXPECT_TRUE(BadgeFaceSpec::spec(QStringLiteral("month-3")).showsValue);
    // An unknown or empty id is no error. It gets a plain question mark with no value and no dots,
    // so a medal can still be drawn.
    for (const char* unknown : { "dist-2km", "" }) {
        const BadgeFaceSpec spec = BadgeFaceSpec::spec(QLatin1String(unknown));
        EXPECT_EQ(spec.glyph, BadgeGlyph::symbol(QStringLiteral("questionmark")));
        EXPECT_FALSE(spec.showsValue);
        EXPECT_EQ(spec.dots, 0);
    }
}

TEST(BadgeShapes, OutlinesAtTheirInsets)
{
    const auto bounds = [](BadgeShapeKind shape, double inset) { return BadgeShapes::path(shape, inset).boundingRect(); };
    // The stone shrinks evenly: an inset of 8 takes 8 from each side, so 80 by 98 becomes 64 by
    // 82.
    EXPECT_EQ(bounds(BadgeShapeKind::stone, 0), QRectF(20, 12, 80, 98));
    EXPECT_EQ(bounds(BadgeShapeKind::stone, 8), QRectF(28, 20, 64, 82));
    EXPECT_EQ(bounds(BadgeShapeKind::cap, 0), QRectF(10, 10, 100, 100));
    // The cap does not shrink evenly. From inset 9 to 14 each edge moves by only 2.5, half of what
    // was added: 82 by 78 becomes 77 by 73.
    EXPECT_EQ(bounds(BadgeShapeKind::cap, 9), QRectF(19, 14, 82, 78));
    EXPECT_EQ(bounds(BadgeShapeKind::cap, 14), QRectF(21.5, 16.5, 77, 73));
    // A tiny inset is already the top face.
    EXPECT_LT(bounds(BadgeShapeKind::cap, 0.01).height(), 90);
    EXPECT_EQ(bounds(BadgeShapeKind::drum, 6), QRectF(23, 10, 74, 100));
    const QPointF incentre = BadgeShapes::cairnIncentre();
    EXPECT_DOUBLE_EQ(incentre.x(), 60);
    EXPECT_NEAR(incentre.y(), 77.4876, 1e-4);
}

TEST(BadgeShapes, ScalingAndSegments)
{
    QPainterPath point;
    point.moveTo(60, 60);
    point.lineTo(60, 60);
    // The width sets the scale for both axes. Going from 120 to 240 doubles the point to 120, 120,
    // and the rectangle's origin makes it 130, 140. Were the height of 100 used for y, the result
    // would be 70.
    EXPECT_EQ(BadgeShapes::scaledTo(point, QRectF(10, 20, 240, 100)).elementAt(0), QPointF(130, 140));
    // Four numbers make one segment, from x, y to x, y. Seven hold one whole segment, which is a
    // move and a line; the three left over are dropped instead of being read past the end.
    const std::array<double, 7> seven { 0, 0, 10, 10, 1, 2, 3 };
    EXPECT_EQ(BadgeShapes::segmentsPath(seven).elementCount(), 2);
    // A polygon without corners gives an empty path.
    EXPECT_TRUE(BadgeShapes::roundedPolygonPath({}, 4).isEmpty());
    const BadgeShapes::Metrics& drum = BadgeShapes::metrics(BadgeShapeKind::drum);
    // The label is tied to the value's anchor, 0.35 * 12.5 = 4.375 above it, so moving one without
    // the other fails.
    EXPECT_DOUBLE_EQ(drum.labelCenterY, drum.valueAnchorY - 0.35 * 12.5);
}

// The expected values are given by position, so they follow the member order of BadgeEarnFrame;
// reordering that struct silently changes their meaning.
struct FrameCase {
    const char* name;
    double seconds;
    BadgeEarnFrame expected;
};

class EarnFrame : public testing::TestWithParam<FrameCase> { };

// Compares field by field, so a failure names the track that is off. The tolerance suits expected
// values written with six decimals.
TEST_P(EarnFrame, MatchesTheTracks)
{
    const BadgeEarnFrame f = BadgeJustEarned::frame(GetParam().seconds);
    const BadgeEarnFrame& e = GetParam().expected;
    EXPECT_NEAR(f.fill, e.fill, 1e-5);
    EXPECT_NEAR(f.pop, e.pop, 1e-5);
    EXPECT_NEAR(f.glowOpacity, e.glowOpacity, 1e-5);
    EXPECT_NEAR(f.glowScale, e.glowScale, 1e-5);
    EXPECT_NEAR(f.shineOpacity, e.shineOpacity, 1e-5);
    EXPECT_NEAR(f.shineTravel, e.shineTravel, 1e-5);
    EXPECT_NEAR(f.sparkOpacity, e.sparkOpacity, 1e-5);
    EXPECT_NEAR(f.sparkReach, e.sparkReach, 1e-5);
    EXPECT_NEAR(f.sparkScale, e.sparkScale, 1e-5);
}

// Times before 0 and after 2.8 hold the first and last frame. The fill runs evenly, 0.5 at 0.532 s
// and 1 at 1.064 s. The stars' reach and scale advance together: at 1.568 s the reach has gone
// 0.125 of its 0.55 and the scale 0.159091 of its 0.7, both about 0.227 of the way. The resting
// frame keeps a glow of 0.28, so the end is not the same as the start.
INSTANTIATE_TEST_SUITE_P(Badges, EarnFrame,
    testing::Values(FrameCase { "start", 0, { 0, 1, 0, 0.7, 0, 0, 0, 0.45, 0.3 } },
        FrameCase { "beforeStart", -5, { 0, 1, 0, 0.7, 0, 0, 0, 0.45, 0.3 } },
        FrameCase { "halfFilled", 0.532, { 0.5, 1, 0, 0.7, 0, 0, 0, 0.45, 0.3 } },
        FrameCase { "filled", 1.064, { 1, 1.016, 0.4, 0.833333, 0, 0, 0, 0.45, 0.3 } },
        FrameCase { "popPeak", 1.288, { 1, 1.08, 0.8, 0.966667, 0, 0, 0, 0.45, 0.3 } },
        FrameCase { "shineAndStars", 1.568, { 1, 1.013333, 0.804615, 1, 1, 50, 1, 0.575, 0.459091 } },
        FrameCase { "shineGone", 2.1, { 1, 1, 0.578077, 1, 0, 200, 0.441176, 0.8125, 0.761364 } },
        FrameCase { "rest", 2.8, { 1, 1, 0.28, 1, 0, 200, 0, 1, 1 } },
        FrameCase { "afterTheEnd", 9, { 1, 1, 0.28, 1, 0, 200, 0, 1, 1 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EarnAnimation, StepsThroughTheKeyTimes)
{
    // The resting frame comes first and time 0 second, so the animation begins from the finished
    // medal.
    EXPECT_EQ(BadgeJustEarned::phases().front(), 2.8);
    EXPECT_EQ(BadgeJustEarned::phases()[1], 0.0);
    // No duration: the jump from rest to the empty start is not animated.
    EXPECT_EQ(BadgeJustEarned::animationSeconds(0), std::nullopt);
    // The duration belongs to the step that leads into the given key time. The step into the
    // second key time lasts 0.84 s, the next one 0.168 s and the last one 0.28 s.
    EXPECT_NEAR(*BadgeJustEarned::animationSeconds(BadgeJustEarned::keyTimes()[1]), 0.84, 1e-12);
    EXPECT_NEAR(*BadgeJustEarned::animationSeconds(BadgeJustEarned::keyTimes()[2]), 0.168, 1e-12);
    EXPECT_NEAR(*BadgeJustEarned::animationSeconds(2.8), 0.28, 1e-12);
    // A time that is not a key time has no step leading to it.
    EXPECT_EQ(BadgeJustEarned::animationSeconds(1.0), std::nullopt);
    // The straight steps reproduce the tracks at every key time.
    for (const double t : BadgeJustEarned::keyTimes())
        EXPECT_EQ(BadgeJustEarned::steppedFrame(t), BadgeJustEarned::frame(t)) << t;
    // Pairs of time and value. Halfway between the two times the result is halfway between 1 and
    // 3; outside them the nearest value is held. An empty track gives 0 instead of reading a first
    // element that is not there.
    const std::array<std::pair<double, double>, 2> track { { { 0.2, 1 }, { 0.6, 3 } } };
    EXPECT_EQ(BadgeJustEarned::sample(track, 0), 1);
    EXPECT_EQ(BadgeJustEarned::sample(track, 0.4), 2);
    EXPECT_EQ(BadgeJustEarned::sample(track, 1), 3);
    EXPECT_EQ(BadgeJustEarned::sample({}, 0.5), 0);
}

} // namespace
} // namespace stridelog

namespace stridelog {
namespace {

// In the dark appearance each star carries its ink halo centred on it, at
// every pixel scale and star size: the halo's ink weighs evenly round the
// star's centre instead of lying off to one side.
TEST(EarnStars, TheDarkHaloIsCentredOnItsStar)
{
    for (const double scale : { 1.0, 2.0, 3.0 }) {
        // Two moments with the stars at different sizes and distances, each drawn at all three
        // pixel scales.
        for (const double seconds : { 1.4, 1.75 }) {
            // Takes a real frame and switches off glow, fill and shine, so that the stars and
            // their halos are all that is left to add colour.
            BadgeEarnFrame f = BadgeJustEarned::frame(seconds);
            f.glowOpacity = 0;
            f.fill = 0;
            f.shineOpacity = 0;
            const double size = 120;
            // The image is sized in device pixels; with the ratio set below, drawing still uses a
            // 400 by 400 space at every scale.
            QImage image(QSize(400, 400) * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            // On black, red minus green is 0, so the background adds nothing to the weight
            // measured below.
            image.fill(Qt::black);
            {
                // The painter lives in its own block because it has to be finished before the
                // image is read.
                QPainter painter(&image);
                // Top left 140, 140 and size 120 put the medal's centre at 200, 200. The empty
                // callback leaves out the medal itself, and pure red ink makes the halo easy to
                // separate from the white star.
                BadgeJustEarned::draw(painter, QPointF(140, 140), size, QColor(255, 0, 0), true, f, [](QPainter&) { });
            }
            // The angle is measured from straight up and negative to the left, hence sine for x
            // and minus cosine for y. With a sparkReach of 0.5 the reach is 37.2 and the star sits
            // near 165.0, 187.3. These factors repeat the drawing's own layout, so a change there
            // has to be made here too.
            const double theta = -70.0 * std::numbers::pi / 180.0;
            const double reach = 0.62 * size * f.sparkReach;
            const QPointF star = QPointF(200, 200) + QPointF(reach * std::sin(theta), -reach * std::cos(theta));
            double weight = 0, x = 0, y = 0;
            // Looks only at a square of 14 units around this one star, turned into device pixels,
            // so that the other stars do not pull on the average.
            for (int py = int((star.y() - 14) * scale); py < int((star.y() + 14) * scale); ++py) {
                for (int px = int((star.x() - 14) * scale); px < int((star.x() + 14) * scale); ++px) {
                    const QColor c = image.pixelColor(px, py);
                    const double red = std::max(0, c.red() - c.green()); // the halo's ink, not the white star
                    weight += red;
                    // Half a pixel is added because a pixel's weight sits at its middle; dividing
                    // by the scale returns to the units of the star's position.
                    x += red * (px + 0.5) / scale;
                    y += red * (py + 0.5) / scale;
                }
            }
            // Has to stop the test: with no halo found, the divisions below would be by zero.
            ASSERT_GT(weight, 0) << "no halo at scale " << scale << ", " << seconds << " s";
            // The weighted mean is the halo's centre. The tolerance is in drawing units, so at
            // scale 3 it allows 1.8 device pixels.
            EXPECT_NEAR(x / weight, star.x(), 0.6) << "scale " << scale << ", " << seconds << " s";
            EXPECT_NEAR(y / weight, star.y(), 0.6) << "scale " << scale << ", " << seconds << " s";
        }
    }
}

} // namespace
} // namespace stridelog
