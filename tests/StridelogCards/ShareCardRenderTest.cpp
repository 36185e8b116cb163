// Cards rendered the way the user gets them: every activity card in both
// formats and appearances comes out as an opaque PNG of exactly its size at
// 72 dpi, painted in its palette; a bitmap of another size, no bitmap and a
// PNG that cannot be written each fail with their own error.
#include "StridelogCards/ShareCard.h"
#include "StridelogCards/ShareCardRenderer.h"

#include "TestSupport/Locales.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace cardrender {

// Every copy text resolves to its default value, so the words on the cards do not depend on a
// translation.
ShareCardContext context()
{
    return ShareCardContext(calendarIn("Europe/Bucharest").withFirstWeekday(2), shared::enUS, Units::metric,
        [](const CopyText& text) { return text.defaultValue; });
}

ShareCardData data()
{
    ShareCardData d;
    d.today = *DayKey::fromString(u"2026-10-15");
    d.todayTotals = Totals(2310.48, { 4812, 61, 14 }, 38.6, 212, 9420);
    // Hours 8 to 16 rise by 20 each, from 260 to 420. The others are zero but still present, so
    // the day keeps all 24 slots.
    for (int64_t hour = 0; hour < 24; ++hour)
        d.todayHours.push_back(HourBar { hour, Totals(hour >= 8 && hour <= 16 ? 100.0 + double(hour) * 20 : 0, {}, 0, 0) });
    // Days 12 to 15 rise from 2600 to 2750; 16 to 18 lie after today and stay zero. All have two
    // digits, so the key needs no padding.
    for (int day = 12; day <= 18; ++day)
        d.week.push_back(DayBar { *DayKey::fromString(QStringLiteral("2026-10-%1").arg(day)),
            day <= 15 ? Totals(2000 + day * 50, { 5000, 0, 0 }, 40, 0, 9000) : Totals::zero() });
    // From 31 March to 15 October, both ends counted, there are 199 days. The months below add up
    // to 412800, within 16 of this lifetime distance.
    d.lifetime = LifetimeTotals { Totals(412816, { 900000, 12000, 340 }, 7400, 0, 1604210),
        *DayKey::fromString(u"2026-03-31"), 199 };
    const double months[12] = { 0, 0, 2100, 57000, 70300, 69100, 52000, 47500, 83600, 31200, 0, 0 };
    // Pads the month to two digits: m = 0 gives 2026-01-01, where a bare number would give
    // 2026-1-01.
    for (int m = 0; m < 12; ++m)
        d.months.push_back(MonthBar { *DayKey::fromString(QStringLiteral("2026-%1-01").arg(m + 1, 2, 10, QLatin1Char('0'))),
            Totals(months[m], {}, 0, 0) });
    return d;
}

// Builds everything anew from fixed values, so two calls with the same arguments describe the same
// card. The rendering test relies on that when it lays out a second card to find the chart of the
// first.
ShareCardModel model(const ShareCardType& type, ShareCardFormat format)
{
    return ShareCardModel(type, format, { true, true, true }, data(), KeyboardPermissionState::on(false),
        Units::metric, calendarIn("Europe/Bucharest"), shared::enUS);
}

struct CardRow {
    const char* name;
    ShareCardType type;
    ShareCardFormat format;
    CardAppearance appearance;
};

class RenderedCard : public testing::TestWithParam<CardRow> { };

// Decodes the finished bytes instead of looking at the bitmap before encoding, so size, opacity,
// resolution and colours are checked as the PNG holds them.
TEST_P(RenderedCard, OpaquePNGOfExactSizeAt72DpiInItsPalette)
{
    const CardRow& row = GetParam();
    const QByteArray png = ShareCardRenderer::png(model(row.type, row.format), context(), row.appearance);
    ASSERT_FALSE(png.isEmpty());
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(read.size(), pixelSize(row.format));
    EXPECT_FALSE(read.hasAlphaChannel());
    // PNG stores resolution per metre: 72 dots per 0.0254 m is 2834.65, rounded to 2835.
    EXPECT_EQ(read.dotsPerMeterX(), 2835);
    EXPECT_EQ(read.dotsPerMeterY(), 2835);

    const CardPalette palette(row.appearance);
    // The top-left corner is the plain card fill, far from the glow.
    EXPECT_EQ(read.pixelColor(4, 4).rgb(), palette.background.rgb());
    // The bottom-right corner is the glow's centre: the fill with teal laid
    // over at the glow's opacity.
    const QColor corner = read.pixelColor(read.width() - 1, read.height() - 1);
    // The glow supplies only its opacity, the colour comes from teal. At an opacity of 0.25, a
    // fill of 20 under a teal channel of 100 would give 20 * 0.75 + 100 * 0.25 = 40. The allowance
    // of 3 leaves room for rounding.
    const double a = palette.glow.alphaF();
    auto over = [a](int fill, int glow) { return fill * (1 - a) + glow * a; };
    EXPECT_NEAR(corner.red(), over(palette.background.red(), palette.teal.red()), 3);
    EXPECT_NEAR(corner.green(), over(palette.background.green(), palette.teal.green()), 3);
    EXPECT_NEAR(corner.blue(), over(palette.background.blue(), palette.teal.blue()), 3);

    // Some pixel of the chart is a teal bar.
    const ShareCard card { model(row.type, row.format), context(), row.appearance };
    // Stays empty if the layout has no chart frame, which the assertion below reports. The
    // layout's units serve directly as pixel coordinates in the PNG.
    QRectF chart;
    for (const auto& frame : card.layout().frames())
        if (frame.part == ShareCardLayout::Part::chart)
            chart = frame.rect;
    ASSERT_FALSE(chart.isEmpty());
    int teal = 0;
    // Samples every second pixel both ways, a quarter of the area, so 50 hits stand for about 200
    // teal pixels. Blended edge pixels do not match exactly and are not counted.
    for (int y = int(chart.top()); y < int(chart.bottom()); y += 2)
        for (int x = int(chart.left()); x < int(chart.right()); x += 2)
            teal += read.pixelColor(x, y).rgb() == palette.teal.rgb();
    EXPECT_GT(teal, 50) << "teal bars in the chart";
}

// Each type is drawn once as a square and once as a story, in opposite appearances. Across the
// types both formats appear dark and light without running all twelve combinations.
INSTANTIATE_TEST_SUITE_P(Cards, RenderedCard,
    testing::Values(CardRow { "todaySquareDark", ShareCardType::today(), ShareCardFormat::square, CardAppearance::dark },
        CardRow { "todayStoryLight", ShareCardType::today(), ShareCardFormat::story, CardAppearance::light },
        CardRow { "weekSquareLight", ShareCardType::week(), ShareCardFormat::square, CardAppearance::light },
        CardRow { "weekStoryDark", ShareCardType::week(), ShareCardFormat::story, CardAppearance::dark },
        CardRow { "lifetimeSquareDark", ShareCardType::lifetime(), ShareCardFormat::square, CardAppearance::dark },
        CardRow { "lifetimeStoryLight", ShareCardType::lifetime(), ShareCardFormat::story, CardAppearance::light }),
    [](const testing::TestParamInfo<CardRow>& info) { return info.param.name; });

TEST(ShareCard, ViewByType)
{
    auto view = [](const ShareCardType& type) {
        return ShareCard { model(type, ShareCardFormat::square), context(), CardAppearance::dark }.view();
    };
    EXPECT_EQ(view(ShareCardType::today()), ShareCardView::today);
    EXPECT_EQ(view(ShareCardType::week()), ShareCardView::week);
    EXPECT_EQ(view(ShareCardType::lifetime()), ShareCardView::lifetime);
    // A badge type gets no view of its own here; it falls back to today's.
    EXPECT_EQ(view(ShareCardType::badge(QStringLiteral("b"))), ShareCardView::today);
}

TEST(ShareCard, StoryHasRulerSquareNever)
{
    // Keeps the frames' order, so the comparisons below fix the sequence of the parts as well as
    // their presence.
    auto parts = [](ShareCardFormat format) {
        std::vector<ShareCardLayout::Part> result;
        for (const auto& frame :
            ShareCard { model(ShareCardType::today(), format), context(), CardAppearance::dark }.layout().frames())
            result.push_back(frame.part);
        return result;
    };
    using P = ShareCardLayout::Part;
    EXPECT_EQ(parts(ShareCardFormat::story),
        (std::vector<P> { P::header, P::hero, P::comparison, P::ruler, P::chart, P::stats, P::footer }));
    EXPECT_EQ(parts(ShareCardFormat::square),
        (std::vector<P> { P::header, P::hero, P::comparison, P::chart, P::stats, P::footer }));
}

TEST(ShareCard, FooterEndsAtTheColumnsBottomEvenWithoutStats)
{
    ShareCardModel bare(ShareCardType::week(), ShareCardFormat::story, { false, false, false }, data(),
        KeyboardPermissionState::on(false), Units::metric, calendarIn("Europe/Bucharest"), shared::enUS);
    const auto layout = ShareCard { bare, context(), CardAppearance::light }.layout();
    ASSERT_TRUE(layout.stats().empty());
    const auto frames = layout.frames();
    // The footer is the last frame and the stats come just before it. The story's height less 110
    // puts the footer's end at 1810.
    EXPECT_DOUBLE_EQ(frames.back().rect.bottom(), 1920 - 110);
    // Story stats without rows take no height.
    EXPECT_DOUBLE_EQ(frames[frames.size() - 2].rect.height(), 0);
}

// --- Failures of the "any view" entry.

void paintNothing(QPainter&, const QSizeF&) { }

TEST(ShareCardRenderer, AnyViewIsForcedToTheFormatsSize)
{
    // Shows that the painter ran; otherwise the size check inside the lambda could be skipped
    // unnoticed.
    bool painted = false;
    const QImage image = ShareCardRenderer::image(
        [&](QPainter& painter, const QSizeF& size) {
            painted = true;
            EXPECT_EQ(size, QSizeF(1080, 1920));
            painter.fillRect(QRectF(0, 0, 3000, 3000), Qt::red); // spills beyond
        },
        ShareCardFormat::story, context(), CardAppearance::dark);
    EXPECT_TRUE(painted);
    EXPECT_EQ(image.size(), QSize(1080, 1920));
}

TEST(ShareCardRenderer, WrongSizeCarriesTheSizeMadeAndEncodesNothing)
{
    const auto maker = [](const ShareCardRenderer::CardPainter&, const QSize&) {
        return QImage(1080, 1079, QImage::Format_RGB32);
    };
    // Caught by hand because the size carried by the error is inspected too. FAIL is reached only
    // when nothing was thrown.
    try {
        ShareCardRenderer::png(paintNothing, ShareCardFormat::square, context(), CardAppearance::dark, maker);
        FAIL() << "no error";
    } catch (const ShareCardRenderError& error) {
        EXPECT_EQ(error, ShareCardRenderError::wrongSize(QSize(1080, 1079)));
        EXPECT_EQ(error.size(), QSize(1080, 1079));
    }
}

TEST(ShareCardRenderer, NoBitmapIsNoImage)
{
    // A null QImage measures 0 by 0 and would also miss the wanted size, so expecting noImage
    // requires telling it apart from a wrong size.
    const auto maker = [](const ShareCardRenderer::CardPainter&, const QSize&) { return QImage(); };
    try {
        ShareCardRenderer::image(paintNothing, ShareCardFormat::story, context(), CardAppearance::light, maker);
        FAIL() << "no error";
    } catch (const ShareCardRenderError& error) {
        EXPECT_EQ(error.kind(), ShareCardRenderError::Case::noImage);
    }
}

TEST(ShareCardRenderer, UnwritablePNGIsEncodingFailed)
{
    const QImage image = ShareCardRenderer::image(paintNothing, ShareCardFormat::square, context(), CardAppearance::dark);
    QByteArray bytes;
    // The bitmap is valid and the device opens, so the write refused by a read-only buffer is what
    // has to raise the error.
    QBuffer readOnly(&bytes);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_THROW(ShareCardRenderer::encodePNG(image, readOnly), ShareCardRenderError);
    try {
        ShareCardRenderer::encodePNG(QImage());
        FAIL() << "no error";
    } catch (const ShareCardRenderError& error) {
        EXPECT_EQ(error.kind(), ShareCardRenderError::Case::encodingFailed);
    }
}

} // namespace cardrender
