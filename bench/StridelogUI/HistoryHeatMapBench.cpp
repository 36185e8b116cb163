// What the History and Heat Map pages cost when the window builds them
// again: the Heat Map page built, laid out and drawn with a grid the raster
// cache already holds, and with a new live grid each time (one more count in
// one cell, so the picture is rendered again); and the History records of
// six cards laid out again at a narrow width, where every date column
// searches for its narrowest two-line width.
#include "StridelogUI/HeatMap/HeatMapImage.h"
#include "StridelogUI/HeatMapScreen/HeatMapScreen.h"
#include "StridelogUI/HistoryScreen/RecordCard.h"
#include "StridelogUI/Render/HeatMapFixtures.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/WindowParts/WindowColumns.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QVBoxLayout>

using namespace stridelog;

namespace {

const DayKey today = *DayKey::fromString(QStringLiteral("2026-10-15"));

HeatMapScreenModel heatModel(const HeatGrid& grid)
{
    const HeatMapModel map(HeatMapPeriod::today(), HeatLayer::movement, grid, today, DockEdge::bottom);
    return HeatMapScreenModel({ HeatMapFixtures::studioOption(), HeatMapFixtures::builtInOption() },
        HeatMapFixtures::studioOption().key(), map, std::nullopt, DockEdge::bottom);
}

// One page built into a host, laid out at the window's column width and drawn.
void buildAndDraw(const HeatGrid& grid, QImage& image)
{
    const RenderScene scene(QStringLiteral("bench/heatmap"), RenderSize::fixed(796, 640), {},
        [&grid](const RenderContext&) { return new HeatMapScreen(heatModel(grid), nullptr, std::nullopt, nullptr); });
    const std::unique_ptr<QWidget> host = scene.hostView(RenderContext(), 796, 640);
    host->render(&image);
}

void BM_HeatMapRebuildCachedGrid(benchmark::State& state)
{
    const HeatGrid grid = HeatMapFixtures::grid(HeatMapFixtures::studioOption().key(), HeatLayer::movement);
    QImage image(QSize(796, 640) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    buildAndDraw(grid, image); // the picture is in the cache from here on
    const std::int64_t before = HeatRasterCache::shared().computations();
    for (auto _ : state) {
        buildAndDraw(grid, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["renders"] = double(HeatRasterCache::shared().computations() - before);
}
BENCHMARK(BM_HeatMapRebuildCachedGrid)->Unit(benchmark::kMillisecond);

void BM_HeatMapRebuildLiveGrid(benchmark::State& state)
{
    HeatGrid grid = HeatMapFixtures::grid(HeatMapFixtures::studioOption().key(), HeatLayer::movement);
    QImage image(QSize(796, 640) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int cell = 0;
    const std::int64_t before = HeatRasterCache::shared().computations();
    for (auto _ : state) {
        grid.add(cell, 1); // the live grid moved on
        cell = (cell + 97) % (HeatGrid::columns * HeatGrid::rows);
        buildAndDraw(grid, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["renders"] = double(HeatRasterCache::shared().computations() - before);
}
BENCHMARK(BM_HeatMapRebuildLiveGrid)->Unit(benchmark::kMillisecond);

RecordCard* card(const char* name, const char* value, const char* date)
{
    RecordCard::Content content;
    content.kind = HistoryRecordCell::Value::Case::record;
    content.name = QString::fromUtf8(name);
    content.symbol = QStringLiteral("sun.max");
    content.valueText = QString::fromUtf8(value);
    content.dateText = QString::fromUtf8(date);
    content.a11yLabel = content.name;
    return new RecordCard(content);
}

void BM_HistoryRecordsRelayoutNarrow(benchmark::State& state)
{
    QWidget grid;
    ViewEnvironment::set(&grid, ViewEnvironment::standard());
    auto* rows = new QVBoxLayout(&grid);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    const char* cells[6][3] = {
        { "Longest day", "6.8 km", "Wednesday, June 3" },
        { "Most clicks", "11,204", "Monday, September 21" },
        { "Most scroll", "142 m", "Friday, May 8" },
        { "Most keys", "24,318", "Wednesday, September 30" },
        { "Longest scroll session", "18 m", "Sunday, July 12" },
        { "Best week", "27.9 km", "Week of September 21" },
    };
    for (int r = 0; r < 2; ++r) {
        auto* row = new QWidget;
        auto* columns = new WindowColumns({ 1, 1, 1 }, 12, row);
        for (int c = 0; c < 3; ++c)
            columns->addWidget(card(cells[r * 3 + c][0], cells[r * 3 + c][1], cells[r * 3 + c][2]));
        rows->addWidget(row);
    }
    // Shown (offscreen), so every card lays out its row at once.
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.show();
    // Narrow: every date wraps, so each card searches its date's width. The
    // width changes on every pass, past the few widths Qt keeps heights for.
    int step = 0;
    for (auto _ : state) {
        const int width = 500 + step;
        step = (step + 1) % 40;
        const int height = rows->heightForWidth(width);
        grid.resize(width, height);
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_HistoryRecordsRelayoutNarrow)->Unit(benchmark::kMicrosecond);

} // namespace
