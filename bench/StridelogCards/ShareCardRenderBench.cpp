// The wait after Share… or Save Image…: a story card (the larger format)
// rendered into its 1080 × 1920 bitmap and encoded as PNG, and the two steps
// apart. Fonts and painting need a GUI application on the offscreen platform.
#include "StridelogCards/ShareCardRenderer.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "Platform/Calendar.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

using namespace stridelog;

namespace {

// Every value is a fixed literal or computed from one, so each run draws the same card. The date
// strings are dereferenced unchecked and must parse.
ShareCardData sample()
{
    ShareCardData d;
    d.today = *DayKey::fromString(u"2026-10-15");
    d.todayTotals = Totals(2310.48, { 4812, 61, 14 }, 38.6, 212, 9420);
    // All 24 hours get a bar, but only hours 8 to 16 carry distance: hour 8 gives 150 + 8 * 17 =
    // 286, hour 16 gives 422.
    for (int64_t hour = 0; hour < 24; ++hour)
        d.todayHours.push_back(HourBar { hour, Totals(hour >= 8 && hour <= 16 ? 150.0 + double(hour) * 17 : 0, {}, 0, 0) });
    // Days up to today, the 15th, rise from 2600 on the 12th to 2750; the 16th to 18th are still
    // ahead and stay zero.
    for (int day = 12; day <= 18; ++day)
        d.week.push_back(DayBar { *DayKey::fromString(QStringLiteral("2026-10-%1").arg(day)),
            day <= 15 ? Totals(2000 + day * 50, { 5000, 0, 0 }, 40, 0, 9000) : Totals::zero() });
    // 199 is the number of days from 31 March to 15 October 2026, both included.
    d.lifetime = LifetimeTotals { Totals(412816, { 900000, 12000, 340 }, 7400, 0, 1604210),
        *DayKey::fromString(u"2026-03-31"), 199 };
    return d;
}

// Members initialise in declaration order, so calendar and locale must stay above the model and
// context built from them.
struct Fixture {
    Calendar calendar { TimeZone::utc() };
    Locale locale { QStringLiteral("en_US") };
    ShareCardModel model { ShareCardType::week(), ShareCardFormat::story, { true, true, true }, sample(),
        KeyboardPermissionState::on(false), Units::metric, calendar, locale };
    ShareCardContext context { calendar, locale, Units::metric, {} };
};

void BM_StoryCardPNG(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        QByteArray png = ShareCardRenderer::png(f.model, f.context, CardAppearance::dark);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_StoryCardPNG)->Unit(benchmark::kMillisecond);

void BM_StoryCardBitmap(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        // Reading through constBits cannot detach the image, so no pixel copy is added to the
        // time.
        QImage image = ShareCardRenderer::image(f.model, f.context, CardAppearance::dark);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_StoryCardBitmap)->Unit(benchmark::kMillisecond);

void BM_StoryCardEncode(benchmark::State& state)
{
    Fixture f;
    // Rendered once ahead of the loop, which leaves only the encoding timed.
    const QImage image = ShareCardRenderer::image(f.model, f.context, CardAppearance::dark);
    for (auto _ : state) {
        QByteArray png = ShareCardRenderer::encodePNG(image);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_StoryCardEncode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QGuiApplication constructor, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt removes the arguments it recognises from argv before the benchmark library parses the
    // rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
