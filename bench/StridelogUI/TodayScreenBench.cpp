// What a live tick costs the Today page: a new TodayModel applied to the
// page in place (odometer, ruler, charts, tiles refilled) and the page
// painted into a 2x image at the window's column width, offscreen.
#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"
#include "StridelogUI/Screens/Today/TodayScreen.h"

#include <benchmark/benchmark.h>

#include <QImage>

using namespace stridelog;

namespace {

void BM_TodayModelAppliedAndPainted(benchmark::State& state)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const TodayModel first = WindowFixtures::models(fixtures, WindowFixtureState::typical).today;
    // The next tick: a few metres, a click and a scroll more.
    TodayModel second = first;
    second.distance.number = QStringLiteral("1.44");
    second.clicksTotal = QStringLiteral("4,888");
    second.hourly[14].totals.distanceM += 9;
    second.spokenDistance = QStringLiteral("1.44 miles");
    auto* screen = new TodayScreen(first, true);
    const RenderScene scene(QStringLiteral("bench/today"), RenderSize::width(796, 1, 2000), {},
        [screen](const RenderContext&) { return screen; });
    const std::unique_ptr<QWidget> hosted = scene.hostView(RenderContext(), 796, std::nullopt);
    bool flip = false;
    for (auto _ : state) {
        screen->setModel(flip ? first : second, true);
        flip = !flip;
        const QImage image = rasterize(*hosted, 2);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TodayModelAppliedAndPainted)->Unit(benchmark::kMillisecond);

} // namespace
