// The stamps' costs: building the perforated outline (once per process) and
// placing it, drawing one stamp at the row's 56 points and the sheet's 200
// (collected, and filling with its grey ghost and masked colour), and the
// story achievement card (1080 × 1920) rendered and encoded as PNG. Fonts
// and painting need a GUI application; it runs on the offscreen platform.
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Stamps/StampCardView.h"
#include "Stridelog/Stamps/StampView.h"
#include "StridelogCards/ShareCardRenderer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

using namespace stridelog;

namespace {

void ensureStampApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "StridelogBench";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

void BM_StampOutlineBuild(benchmark::State& state)
{
    for (auto _ : state) {
        QPainterPath outline = StampShape::buildDesignOutline();
        benchmark::DoNotOptimize(outline.elementCount());
    }
}
BENCHMARK(BM_StampOutlineBuild)->Unit(benchmark::kMicrosecond);

void BM_StampOutlinePlace(benchmark::State& state)
{
    StampShape::designOutline();
    for (auto _ : state) {
        QPainterPath placed = StampShape::path(QRectF(10, 10, 56, 70));
        benchmark::DoNotOptimize(placed.elementCount());
    }
}
BENCHMARK(BM_StampOutlinePlace)->Unit(benchmark::kMicrosecond);

// One stamp into a 2× image; range(0) is the width in points, range(1) 0 for
// collected and 1 for filling at 0.62.
void BM_StampDraw(benchmark::State& state)
{
    ensureStampApplication();
    const double width = double(state.range(0));
    const StampLook look = state.range(1) == 0 ? StampLook::collected() : StampLook::filling(0.62);
    const StampArt art(*MonthKey::fromString(u"2027-11"), QStringLiteral("2027-11"));
    ViewEnvironment env = ViewEnvironment::standard();
    env.locale = Locale(QStringLiteral("en_US"));
    QImage image(QSize(int(width * 2) + 2, int(width * 2.5) + 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        StampPainter::paint(painter, QPointF(0, 0), art, look, width, true, env);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_StampDraw)->Args({ 56, 0 })->Args({ 200, 0 })->Args({ 56, 1 })->Args({ 200, 1 })->Unit(benchmark::kMicrosecond);

// The achievement card to a PNG, square (0) or story (1), title fitted.
void BM_AchievementCardPNG(benchmark::State& state)
{
    ensureStampApplication();
    const ShareCardFormat format = state.range(0) == 0 ? ShareCardFormat::square : ShareCardFormat::story;
    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::done, fixtures.calendar);
    fixtures.live = UIFixtures::make(fixtures.now, fixtures.calendar, fixtures.locale);
    const auto screen = ChallengeFixtures::make(ChallengeFixtures::Sample::done, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
    const std::optional<ChallengeShareModel> model
        = screen->shareModel(*MonthKey::fromString(u"2027-11"), format, { false, true, false });
    if (!model) {
        state.SkipWithError("no share model");
        return;
    }
    const ShareCardContext context(Calendar(TimeZone::utc()), Locale(QStringLiteral("en_US")), Units::metric, {});
    for (auto _ : state) {
        QByteArray png = ShareCardRenderer::png(
            [&](QPainter& painter, const QSizeF&) { StampCardView::paint(painter, *model, context, CardAppearance::dark); },
            format, context, CardAppearance::dark);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_AchievementCardPNG)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The card's background alone (ground, glow, 2304 dots) into a story bitmap.
void BM_AchievementStoryBackground(benchmark::State& state)
{
    ensureStampApplication();
    const AchievementCard::Palette palette { HexColor(0x5557BC), CardAppearance::dark };
    QImage image(QSize(1080, 1920), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        AchievementCard::paintBackground(painter, QSizeF(1080, 1920), palette);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_AchievementStoryBackground)->Unit(benchmark::kMillisecond);

} // namespace
