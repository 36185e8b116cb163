// Painting the stage backdrop of a main window (1180 x 800 points, the
// default window) at a device scale of 1 and 2: the whole backdrop (fill,
// dot grid, shade) as the pages paint it, and its dot grid alone drawn as
// one repeated cell against the same grid filled as one path, as it was
// before. Each page switch and each opening of the window repaints it.
#include "ORVCoreKitUI/ORVStage.h"
#include "ORVCoreKitUI/ORVTheme.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

QImage windowImage(int scale)
{
    QImage image(QSize(1180, 800) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    return image;
}

const QRectF kWindow(0, 0, 1180, 800);

void BM_StageBackdrop(benchmark::State& state)
{
    QImage image = windowImage(int(state.range(0)));
    const orv::ORVColors colors;
    for (auto _ : state) {
        QPainter painter(&image);
        orv::ORVStageBackground::paint(painter, kWindow, colors, orv::ORVColorScheme::light);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_StageBackdrop)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_StageDotsAsCells(benchmark::State& state)
{
    QImage image = windowImage(int(state.range(0)));
    const QColor dots = orv::ORVColors().stageDots.resolve(orv::ORVColorScheme::light);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        orv::ORVStageBackground::paintDots(painter, kWindow, dots);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_StageDotsAsCells)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_StageDotsAsOnePath(benchmark::State& state)
{
    QImage image = windowImage(int(state.range(0)));
    const QColor dots = orv::ORVColors().stageDots.resolve(orv::ORVColorScheme::light);
    const QPainterPath grid = orv::ORVStageBackground::dotGrid(kWindow.size());
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(grid, dots);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_StageDotsAsOnePath)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
