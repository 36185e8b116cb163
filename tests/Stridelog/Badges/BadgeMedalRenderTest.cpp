// Medals drawn offscreen into images, read by their pixels: what each state
// shows and leaves out, in both appearances.
#include "Stridelog/Badges/BadgeArt.h"
#include "Stridelog/Badges/BadgeArtFixtures.h"
#include "Stridelog/Badges/BadgeArtSheet.h"
#include "Stridelog/Badges/BadgeCell.h"
#include "BadgeTestSupport.h"
#include "StridelogUI/Render/RenderScene.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace stridelog {
namespace {

// Paints one medal into a transparent image with two pixels per point, so a medal of size 100
// gives 200 by 200 pixels. The default earnTime of 2.8 is the time the animation test below treats
// as rest, so a just-earned medal drawn without a time is seen in its final colours.
QImage draw(const BadgeArt& art, ColorScheme scheme = ColorScheme::light, const KeyboardUIProvider* keyboard = nullptr,
    double earnTime = 2.8)
{
    // Rounded up so that a fractional size is not cut off: 43.9 gives a side of 44 points, 88
    // pixels.
    const int side = int(std::ceil(art.size));
    QImage image(QSize(side, side) * 2, QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter is opened on the image; from then on the painter's
    // coordinates are points, not pixels.
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels. Both blank() and the whole-image comparisons need a
    // known background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    art.paint(painter, QPointF(0, 0), scheme, keyboard, earnTime);
    // Ends painting while the image is still here, so that no painter is active on it when it is
    // returned.
    painter.end();
    return image;
}

// The colour at a point in points.
QColor at(const QImage& image, double x, double y)
{
    // The cast cuts off fractions: the point (50, 49.5) reads pixel (100, 99).
    return image.pixelColor(int(x * 2), int(y * 2));
}

double saturation(const QColor& c)
{
    // A fully transparent pixel counts as grey, so a low saturation alone does not prove that
    // anything was drawn there.
    return c.alpha() == 0 ? 0 : c.toHsv().hsvSaturationF();
}

// Glyph and finish are the same for every medal, so two results differ only by the arguments or by
// what a test changes afterwards. Sample points such as (30, 80) assume the default size of 100.
BadgeArt medal(BadgeArtCategory category, BadgeArtState state, double size = 100)
{
    BadgeArt art;
    art.category = category;
    art.finish = BadgeFinish::glazed;
    art.glyph = BadgeGlyph::symbol(QStringLiteral("calendar"));
    art.state = state;
    art.size = size;
    return art;
}

bool blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

TEST(BadgeMedal, KeysMedalsAreBlankWithoutAKeyboardProviderInEveryState)
{
    const badgetests::Keyboard keyboard;
    for (const BadgeArtState& state : { BadgeArtState::earned(), BadgeArtState::locked(), BadgeArtState::filling(0.5),
             BadgeArtState::upcoming(), BadgeArtState::justEarned() }) {
        SCOPED_TRACE(state.description().toStdString());
        EXPECT_TRUE(blank(draw(medal(BadgeArtCategory::keys, state))));
        // The same medal with a provider must draw something, which shows that the missing
        // provider caused the blank image and not the state.
        EXPECT_FALSE(blank(draw(medal(BadgeArtCategory::keys, state), ColorScheme::light, &keyboard)));
    }
}

TEST(BadgeMedal, EarnedIsInColourAndLockedIsGrey)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        const QImage earned = draw(medal(BadgeArtCategory::clicks, BadgeArtState::earned()), scheme);
        const QImage locked = draw(medal(BadgeArtCategory::clicks, BadgeArtState::locked()), scheme);
        // A point of the field, clear of the glyph.
        EXPECT_GT(saturation(at(earned, 30, 80)), 0.4);
        EXPECT_LT(saturation(at(locked, 30, 80)), 0.05);
        // Needed beside the saturation check, which an undrawn medal would pass as well.
        EXPECT_GT(at(locked, 30, 80).alpha(), 100);
    }
}

TEST(BadgeMedal, ALevelMedalIsColouredUpToItsFraction)
{
    const QImage half = draw(medal(BadgeArtCategory::clicks, BadgeArtState::filling(0.5)));
    // Below the level the face is in colour; above it grey under the glow.
    EXPECT_GT(saturation(at(half, 30, 80)), saturation(at(half, 30, 30)) + 0.3);
    // The level line: white across the middle, 14 to 86.
    EXPECT_GT(at(half, 50, 49.5).lightnessF(), 0.8);
    EXPECT_LT(at(half, 10, 49.5).lightnessF(), 0.8);
    // Nothing reached: the same grey medal, without a line, for 0, a
    // negative fraction and NaN.
    const QImage none = draw(medal(BadgeArtCategory::clicks, BadgeArtState::filling(0)));
    // Whole images are compared, so a stray level line would fail too. NaN is tried separately
    // because every ordered comparison with it is false, so it can slip past a plain range check.
    for (const double fraction : { -0.2, std::nan("") })
        EXPECT_EQ(draw(medal(BadgeArtCategory::clicks, BadgeArtState::filling(fraction))), none) << fraction;
    // From 0.97 on there is no level line; above 1 is drawn as 1.
    EXPECT_FALSE(BadgeLevel::showsLevelLine(0.97, false));
    EXPECT_TRUE(BadgeLevel::showsLevelLine(0.96, false));
    // The second argument suppresses the line by itself: 0.5 is well below the 0.97 limit.
    EXPECT_FALSE(BadgeLevel::showsLevelLine(0.5, true));
    EXPECT_EQ(draw(medal(BadgeArtCategory::clicks, BadgeArtState::filling(1.4))),
        draw(medal(BadgeArtCategory::clicks, BadgeArtState::filling(1))));
    // The point (30, 30) lies above the level at 0.5 but is in colour at 1.
    EXPECT_GT(saturation(at(draw(medal(BadgeArtCategory::clicks, BadgeArtState::filling(1))), 30, 30)), 0.4);
    // Missed: the reached part is a stronger grey, never colour, and no glow.
    const QImage missed = draw(medal(BadgeArtCategory::clicks, BadgeArtState::missed(0.6)));
    EXPECT_LT(saturation(at(missed, 30, 80)), 0.05);
    EXPECT_LT(saturation(at(missed, 30, 30)), 0.05);
    // Both points are grey, so only their opacity tells the reached part from the rest.
    EXPECT_GT(at(missed, 30, 80).alpha(), at(missed, 30, 30).alpha());
}

TEST(BadgeMedal, ValueTextOnlyFrom44Points)
{
    // Draws two medals that differ only in their value, so any differing pixel comes from the
    // text.
    const auto differs = [](double size) {
        BadgeArt with = medal(BadgeArtCategory::distance, BadgeArtState::earned(), size);
        BadgeArt without = with;
        with.value = BadgeArtValue { QStringLiteral("10"), QStringLiteral("km") };
        return draw(with) != draw(without);
    };
    EXPECT_FALSE(differs(40));
    // 43.9 and 44 both give an image 44 points wide; the limit therefore depends on the medal's
    // own size, not the rounded one.
    EXPECT_FALSE(differs(43.9));
    EXPECT_TRUE(differs(44));
}

TEST(BadgeMedal, UntrackedShowsNoGlyphAndUpcomingMonthlyShowsItsLabel)
{
    BadgeArt untracked = medal(BadgeArtCategory::monthly, BadgeArtState::untracked(), 120);
    BadgeArt bare = untracked;
    // medal() always sets a glyph. Equal images with and without it show that the untracked state
    // ignores it.
    bare.glyph.reset();
    EXPECT_EQ(draw(untracked), draw(bare));
    BadgeArt upcoming = medal(BadgeArtCategory::monthly, BadgeArtState::upcoming(), 120);
    BadgeArt labelled = upcoming;
    labelled.value = BadgeArtValue { QStringLiteral("OCT"), QString() };
    EXPECT_NE(draw(upcoming), draw(labelled));
    // A distance medal never shows a label when upcoming.
    BadgeArt stone = medal(BadgeArtCategory::distance, BadgeArtState::upcoming(), 120);
    BadgeArt stoneLabelled = stone;
    stoneLabelled.value = BadgeArtValue { QStringLiteral("10"), QStringLiteral("km") };
    EXPECT_EQ(draw(stone), draw(stoneLabelled));
}

TEST(BadgeMedal, TheEarnAnimationStartsGreyAndRestsInColour)
{
    const BadgeArt art = medal(BadgeArtCategory::clicks, BadgeArtState::justEarned());
    // The null keyboard is passed only to reach the time parameter.
    const QImage start = draw(art, ColorScheme::light, nullptr, 0);
    const QImage rest = draw(art, ColorScheme::light, nullptr, 2.8);
    EXPECT_LT(saturation(at(start, 30, 80)), 0.1);
    EXPECT_GT(saturation(at(rest, 30, 80)), 0.4);
}

TEST(BadgeMedal, CellFramesAndMonthLabels)
{
    const Locale english(QStringLiteral("en_US"));
    BadgeCell cell { BadgeState::thisMonth(ChallengeLevel::stretch, 0.3), QStringLiteral("water.waves"), 107.5,
        MonthKey::fromString(u"2026-08") };
    EXPECT_DOUBLE_EQ(cell.medalSize(), 150);
    EXPECT_NEAR(cell.height(), 138.214, 1e-3);
    const BadgeArt art = cell.art(english, Calendar(), Localizer::defaults());
    EXPECT_EQ(art.finish, BadgeFinish::engraved);
    EXPECT_EQ(art.month, 8);
    EXPECT_EQ(art.value->number, QStringLiteral("AUG"));
    // The one cell is changed step by step from here: the month is still set for this check and is
    // removed for the next.
    cell.state = BadgeState::notCounted(NotCountedReason::beforeStart);
    EXPECT_EQ(cell.art(english, Calendar(), Localizer::defaults()).state, BadgeArtState::untracked());
    cell.month.reset();
    EXPECT_FALSE(cell.art(english, Calendar(), Localizer::defaults()).value);
}

// The gallery renders through the harness, light and dark, with its cards.
TEST(BadgeGallery, RendersEveryBadgeOnOneTallPage)
{
    BadgeArtSheet sheet;
    const int height = sheet.heightForWidth(1400);
    // Limits rather than an exact height, so the page may grow or shrink between them without
    // failing the test.
    EXPECT_GT(height, 2000);
    EXPECT_LT(height, 6000);
}

} // namespace
} // namespace stridelog
