// Painting the badge collection's medals: all 65 catalogue badges at the
// collection's 68 points into one 2× image, each with its effects (the
// locked look composites and greys a layer, the level medal two, the earned
// face blurs its shadow). Fonts and painting need a GUI application; it runs
// on the offscreen platform.
#include "Stridelog/Badges/BadgeArtFixtures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

using namespace stridelog;

namespace {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "StridelogBench";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

// `fresh`: every medal drawn from scratch (the first paint of a collection);
// otherwise the drawn medals kept from the first iteration are reused (a
// repaint on scrolling).
void paintCollection(benchmark::State& state, BadgeArtState (*stateOf)(size_t), bool fresh = true)
{
    ensureApplication();
    const BadgeArtFormat format;
    QImage image(QSize(6 * 90, 11 * 90) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    const auto& all = BadgeArtFixture::all();
    for (auto _ : state) {
        if (fresh)
            BadgeArt::clearDrawnMedals();
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (size_t i = 0; i < all.size(); ++i) {
            const BadgeArt art = all[i].art(stateOf(i), 68, format);
            art.paint(painter, QPointF(double(i % 6) * 90, double(i / 6) * 90), ColorScheme::light, nullptr);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_CollectionEarned(benchmark::State& state)
{
    paintCollection(state, [](size_t) { return BadgeArtState::earned(); });
}

void BM_CollectionLocked(benchmark::State& state)
{
    paintCollection(state, [](size_t) { return BadgeArtState::locked(); });
}

// The drawing a user with a third of the badges meets: earned and locked.
void BM_CollectionMixed(benchmark::State& state)
{
    paintCollection(state, [](size_t i) { return i % 3 == 0 ? BadgeArtState::earned() : BadgeArtState::locked(); });
}

void BM_CollectionMixedRepaint(benchmark::State& state)
{
    paintCollection(state, [](size_t i) { return i % 3 == 0 ? BadgeArtState::earned() : BadgeArtState::locked(); }, false);
}

void BM_LevelMedals(benchmark::State& state)
{
    paintCollection(state, [](size_t i) { return BadgeArtState::filling(double(i % 10) / 10); });
}

} // namespace

BENCHMARK(BM_CollectionEarned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionLocked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectionMixedRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelMedals)->Unit(benchmark::kMillisecond);
