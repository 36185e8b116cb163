// The welcome tour's costs: rendering the whole cue bank at 48 kHz (once per
// welcome window, off the main thread: a page asked for before it is ready
// is cut by its lateness), and drawing one frame of the clicks and keys
// stages (60 frames a second while a page plays) into a 2× image of the
// stage's frame.
#include "StridelogUI/Welcome/WelcomeCueBank.h"
#include "StridelogUI/Welcome/WelcomeStages.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

using namespace stridelog;

namespace {

void BM_WelcomeCueBank48k(benchmark::State& state)
{
    for (auto _ : state) {
        WelcomeCueBank bank(48000);
        benchmark::DoNotOptimize(bank.pages().size());
    }
}
BENCHMARK(BM_WelcomeCueBank48k)->Unit(benchmark::kMillisecond);

void stageFrame(benchmark::State& state, WelcomePage page)
{
    const WelcomeExamples examples(Units::metric, Locale(QStringLiteral("en_US")));
    WelcomeStageInputs inputs;
    inputs.examples = &examples;
    inputs.unit = QStringLiteral("clicks");
    inputs.line = QStringLiteral("Most clicks: upper left");
    QImage image(1280, 600, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    double progress = 0.3;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintWelcomeStage(painter, page, inputs, progress);
        progress = progress > 0.7 ? 0.3 : progress + 0.01;
    }
}

void BM_WelcomeClicksStageFrame(benchmark::State& state) { stageFrame(state, WelcomePage::clicks); }
BENCHMARK(BM_WelcomeClicksStageFrame)->Unit(benchmark::kMillisecond);

void BM_WelcomeKeysStageFrame(benchmark::State& state) { stageFrame(state, WelcomePage::keys); }
BENCHMARK(BM_WelcomeKeysStageFrame)->Unit(benchmark::kMillisecond);

} // namespace
