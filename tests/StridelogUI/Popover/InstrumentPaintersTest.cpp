// The popover's instruments drawn offscreen: sampled colours of bars, the
// line of hours to come, road segments, the tape's needle and travelled part,
// and the tray label's dimming.
#include "UITestSupport.h"

#include "StridelogUI/MenuBar/MenuBarLabelPainter.h"
#include "StridelogUI/Popover/InstrumentPainters.h"
#include "StridelogUI/Popover/PopoverMetrics.h"
#include "StridelogUI/Popover/RoadLayout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace stridelog {
namespace {

// Renders each painter into an offscreen image at two pixels per point and compares sampled pixels
// with colours taken from a theme. The draw helper hands a painter to a callback and returns the
// finished image, and the tests then read single points where a bar, gap, segment or needle has to
// be. Sample positions are given in points, worked out from the layout. Expected colours are built
// with alphaOf for one translucent layer and with over for two.
QImage draw(QSizeF size, const std::function<void(QPainter&)>& paint)
{
    // The product is cut to whole pixels: 276.8 points become 553 pixels, 22 points become 44.
    QImage image(int(size.width() * 2), int(size.height() * 2), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, callbacks paint in points, the same units that the sample positions use.
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels. Clearing it makes an alpha of 0 mean that nothing was
    // painted there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// Scales the alpha the colour already has instead of replacing it: an ink of alpha 0.5 taken at
// 0.3 comes out at 0.15.
QColor alphaOf(QColor color, double opacity)
{
    color.setAlphaF(float(opacity * color.alphaF()));
    return color;
}

const StridelogTheme lightTheme(ColorScheme::light, ContrastLevel::normal);
const StridelogTheme darkIncreased(ColorScheme::dark, ContrastLevel::increased);

// 276.8 points wide: bars 10 points wide on an 11.6 point step.
HourSeries morning()
{
    // Hour 9 is the peak, so its bar takes the full height and hour 8, with 40 of 80, half of it.
    // The 10 is the current hour.
    std::vector<double> values(24, 0);
    values[8] = 40;
    values[9] = 80;
    values[15] = 20; // later than the current hour: not drawn
    return HourSeries(values, 10);
}

TEST(HourChartPainter, BarsMarkAndHoursToCome)
{
    // The width is 23 steps of 11.6 plus a last bar of 10. Hour n therefore starts at n × 11.6,
    // and adding 5 samples the middle of its bar.
    const QImage image = draw({ 276.8, 22 }, [](QPainter& p) {
        HourChartPainter::paint(p, morning(), 276.8, ThemeToken::clicks, false, lightTheme);
    });
    const QColor clicks = lightTheme.color(ThemeToken::clicks);
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 9 * 11.6 + 5, 2 }), alphaOf(clicks, 0.85), 2); // tallest bar
    // The two samples in this column bracket the top of the half-height bar: y 5 is above it and y
    // 12 inside it.
    EXPECT_EQ(uitest::pixelAt(image, { 8 * 11.6 + 5, 5 }).alpha(), 0); // half as tall
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 8 * 11.6 + 5, 12 }), alphaOf(clicks, 0.85), 2);
    // The mark has the clicks colour at full strength, unlike the bars, which have it at 0.85.
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 10 * 11.6 + 5, 21 }), clicks, 2); // current hour mark
    EXPECT_EQ(uitest::pixelAt(image, { 15 * 11.6 + 5, 10 }).alpha(), 0); // future bar
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 20 * 11.6, 18.5 }), alphaOf(Qt::black, 0.1), 2); // to come
    // Hour 3 counted nothing. If the ink is translucent, a stub painted over the baseline would
    // come out denser than one layer, and this sample would miss the single ink.
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 3 * 11.6 + 5, 18 }),
        lightTheme.ink(InkLevel::label3), 2); // stub over the baseline, drawn once
}

TEST(HourChartPainter, PausedDrawsCountsInTheFaintInk)
{
    // The fifth argument is the pause. It replaces the clicks colour in both the bars and the
    // current hour's mark, while the line of hours to come keeps its own ink, here white at 0.16.
    const QImage image = draw({ 276.8, 22 }, [](QPainter& p) {
        HourChartPainter::paint(p, morning(), 276.8, ThemeToken::clicks, true, darkIncreased);
    });
    const QColor faint = darkIncreased.ink(InkLevel::label3);
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 9 * 11.6 + 5, 2 }), faint, 2);
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 10 * 11.6 + 5, 21 }), faint, 2);
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 20 * 11.6, 18.5 }), alphaOf(Qt::white, 0.16), 2);
}

TEST(HourChartPainter, LateEveningRunsTheBaselineToTheEnd)
{
    const QImage image = draw({ 276.8, 22 }, [](QPainter& p) {
        // No values at all is valid input. At hour 23 no hour is left to come, so the baseline's
        // ink has to reach the right edge, sampled at 276 of 276.8.
        HourChartPainter::paint(p, HourSeries({}, 23), 276.8, ThemeToken::scroll, false, lightTheme);
    });
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 276, 18.25 }), lightTheme.ink(InkLevel::label3), 2);
}

// Oldest day first, today last. The largest value, 3000, is deliberately not today's, so strength
// of colour can't be mistaken for size of value.
const std::vector<double> week { 1000, 0, 500, 3000, 200, 0, 1500 };
const QStringList letters { QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("S"),
    QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W") };

TEST(WeekRoadPainter, TodayStrongestOtherDaysFaded)
{
    const QImage image = draw({ 308, WeekRoadPainter::height },
        [](QPainter& p) { WeekRoadPainter::paint(p, week, letters, false, false, lightTheme); });
    // Asks the layout for the same segments the painter should use, so the sample points follow
    // the widths that these values produce.
    const std::vector<RoadLayout::Segment> segments = RoadLayout::segments(week);
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { segments[6].midX(), 6 }), lightTheme.pointer(), 2);
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { segments[3].midX(), 6 }), alphaOf(lightTheme.pointer(), 0.3), 2);
    // One point past the end of a day with a zero value, where the road is interrupted before the
    // next segment.
    EXPECT_EQ(uitest::pixelAt(image, { segments[1].x + segments[1].width + 1, 6 }).alpha(), 0); // the gap
}

TEST(WeekRoadPainter, FirstRunIsAnEvenTrackAndPauseDimsToday)
{
    // The two flags are first run and pause. On a first run the week's values are ignored: the
    // segments lie as for seven zeros, and today's has the track colour too.
    const QImage first = draw({ 308, WeekRoadPainter::height },
        [](QPainter& p) { WeekRoadPainter::paint(p, week, letters, true, false, darkIncreased); });
    const std::vector<RoadLayout::Segment> even = RoadLayout::segments(std::vector<double>(7, 0));
    EXPECT_PRED3(uitest::near, uitest::pixelAt(first, { even[6].midX(), 6 }), PopoverMetrics::track(darkIncreased), 2);
    EXPECT_EQ(uitest::pixelAt(first, { even[0].x + even[0].width + 1, 6 }).alpha(), 0);

    const QImage paused = draw({ 308, WeekRoadPainter::height },
        [](QPainter& p) { WeekRoadPainter::paint(p, week, letters, false, true, darkIncreased); });
    EXPECT_PRED3(uitest::near, uitest::pixelAt(paused, { RoadLayout::segments(week)[6].midX(), 6 }),
        darkIncreased.ink(InkLevel::label3), 2);
}

// `top` laid over `bottom`, as a painter composes them.
QColor over(const QColor& bottom, const QColor& top)
{
    // One pixel in the same format as the images from draw, so both go through the same
    // premultiplied storage before they are compared.
    QImage mix(1, 1, QImage::Format_ARGB32_Premultiplied);
    mix.fill(Qt::transparent);
    QPainter painter(&mix);
    painter.fillRect(0, 0, 1, 1, bottom);
    painter.fillRect(0, 0, 1, 1, top);
    // Painting has to be finished before the pixel is read, as the painter is still in scope.
    painter.end();
    return mix.pixelColor(0, 0);
}

LandmarkTapePainter::Input tapeInput(bool paused)
{
    LandmarkTapePainter::Input input;
    // The way to the next landmark, 500 m, spans 110 points (128 to 238), which is 0.22 points per
    // metre. The previous one lies 200 m back, so 44 points to the left, at 84.
    input.metres = 1000;
    input.nextName = QStringLiteral("Eiffel Tower");
    input.nextMetres = 1500;
    input.previousName = QStringLiteral("Big Ben");
    input.previousMetres = 800;
    input.unit = QStringLiteral("m");
    input.toGo = LandmarkTapePainter::ToGo { QStringLiteral("500 m to go"), QStringLiteral("500 m") };
    input.isPaused = paused;
    return input;
}

TEST(LandmarkTapePainter, NeedleTravelledPartAndMarkers)
{
    const QImage image = draw({ 308, 62 }, [](QPainter& p) { LandmarkTapePainter::paint(p, tapeInput(false), lightTheme); });
    // Needle at 128, next marker at 238, previous at 84.
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 128, 6 }), lightTheme.pointer(), 2);
    // Same x, 24 points lower: the needle has the pointer colour at both heights.
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 128, 30 }), lightTheme.pointer(), 2);
    // The travelled part: the pointer colour at 0.13 over the band's black at 0.045.
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 110, 36 }),
        over(QColor::fromRgbF(0, 0, 0, 0.045f), alphaOf(lightTheme.pointer(), 0.13)), 3);
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 238, 44 }), lightTheme.ink(InkLevel::label), 3);
    EXPECT_GT(uitest::pixelAt(image, { 84, 44 }).alpha(), 100);
    // The band alone has an alpha of about 11 (0.045 × 255). With the travelled tint of an opaque
    // pointer colour over it, it would be about 43, so a limit of 30 tells the two apart.
    EXPECT_LT(uitest::pixelAt(image, { 250, 36 }).alpha(), 30); // plain band beyond the next landmark
}

TEST(LandmarkTapePainter, PausedNeedleInTheSecondaryInk)
{
    const QImage image = draw({ 308, 62 }, [](QPainter& p) { LandmarkTapePainter::paint(p, tapeInput(true), darkIncreased); });
    // A paused needle takes label2, one step stronger than the label3 used for paused bars and for
    // today's road segment.
    EXPECT_PRED3(uitest::near, uitest::pixelAt(image, { 128, 6 }), darkIncreased.ink(InkLevel::label2), 2);
}

TEST(MenuBarLabelPainter, GlyphAloneOrWithItsTitleAndDimmedWhilePaused)
{
    const MenuBarItemContent iconOnly { QString(), false };
    const MenuBarItemContent paused { QStringLiteral("2.3 km"), true };
    EXPECT_EQ(MenuBarLabelPainter::size(iconOnly), QSizeF(18, 16));
    // The sum, 42, is the glyph's 18 plus room for a gap and some text. The exact width depends on
    // the font, so only a lower bound is checked.
    EXPECT_GT(MenuBarLabelPainter::size(paused).width(), 18 + 4 + 20);

    // A 16 point glyph centred in a height of 22 starts 3 points down, which is the offset the
    // wall samples rely on.
    const QImage shown = draw({ 80, 22 }, [&](QPainter& p) { MenuBarLabelPainter::paint(p, iconOnly, Qt::white, 22); });
    const QImage dimmed = draw({ 80, 22 }, [&](QPainter& p) { MenuBarLabelPainter::paint(p, paused, Qt::white, 22); });
    // The glyph's left wall, 3 points down: x 1.25 to 2 at twice the scale.
    EXPECT_EQ(uitest::pixelAt(shown, { 1.5, 8 }).alpha(), 255);
    // Half of 255, rounded: pausing halves the glyph's alpha.
    EXPECT_NEAR(uitest::pixelAt(dimmed, { 1.5, 8 }).alpha(), 128, 2);
    bool textDrawn = false;
    // These are pixels, not points: 46 is 23 points, clear of the 18 point glyph. Any painted
    // pixel counts, since letter shapes vary with the font.
    for (int x = 46; x < 150 && !textDrawn; ++x) {
        for (int y = 0; y < 44 && !textDrawn; ++y)
            textDrawn = dimmed.pixelColor(x, y).alpha() > 0;
    }
    EXPECT_TRUE(textDrawn);
}

} // namespace
} // namespace stridelog
