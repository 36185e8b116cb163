// What one live publish costs on the main thread with the popover open and
// shut: the live state takes the snapshot (the engine publishes at most four
// times a second) and, while the popover is open, the popover builds its
// content again and updates its instruments; with painting, it also draws
// itself at the screen's scale. A shut popover should cost only the live
// state's own work.
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Popover/PopoverPresence.h"
#include "StridelogUI/Popover/PopoverView.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>

using namespace stridelog;

namespace {

struct Popover {
    UIFixtures fixtures = UIFixtures::standard();
    LiveSnapshot snapshot = PopoverFixtures::liveSnapshot(fixtures);
    std::unique_ptr<LiveState> live
        = fixtures.liveState(snapshot, PausePlan::notPaused(), MenuBarChoice::distance);
    PopoverPresence presence { false };
    std::unique_ptr<PopoverView> view;

    explicit Popover(bool open)
    {
        view = std::make_unique<PopoverView>(*live, presence, PopoverView::Actions::none());
        view->resize(view->sizeHint());
        presence.close(*live);
        if (open)
            presence.open();
    }

    // A new snapshot as the engine sends it: a little further, a click more.
    void publish(int64_t i)
    {
        snapshot.capturedAt = snapshot.capturedAt + 0.25;
        snapshot.today.distanceM += 0.37;
        snapshot.today.clicks.left += i % 2;
        live->receive(snapshot);
    }
};

void BM_PublishPopoverShut(benchmark::State& state)
{
    Popover popover(false);
    int64_t i = 0;
    for (auto _ : state)
        popover.publish(++i);
    state.counters["builds"] = double(popover.view->builds());
}
BENCHMARK(BM_PublishPopoverShut)->Unit(benchmark::kMicrosecond);

void BM_PublishPopoverOpen(benchmark::State& state)
{
    Popover popover(true);
    int64_t i = 0;
    for (auto _ : state)
        popover.publish(++i);
}
BENCHMARK(BM_PublishPopoverOpen)->Unit(benchmark::kMicrosecond);

void BM_PublishPopoverOpenAndDraw(benchmark::State& state)
{
    Popover popover(true);
    QImage image(popover.view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int64_t i = 0;
    for (auto _ : state) {
        popover.publish(++i);
        QPainter painter(&image);
        popover.view->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PublishPopoverOpenAndDraw)->Unit(benchmark::kMicrosecond);

} // namespace
