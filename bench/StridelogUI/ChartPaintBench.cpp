// Painting a month of daily bars: the stage bar chart with its axis, tick
// labels, a label under every bar, a highlighted day and the average line,
// and the window bar chart with the same bars, each into a 2× image the size
// of the History screen's chart. Fonts and painting need a GUI application;
// it runs on the offscreen platform.
#include "StridelogUI/Charts/ChartSupport.h"
#include "StridelogUI/Charts/StageBarChart.h"
#include "StridelogUI/Charts/WindowBarChart.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

using namespace stridelog;

namespace {

std::vector<double> monthOfDays()
{
    std::vector<double> values;
    for (int day = 0; day < 31; ++day)
        values.push_back(day % 7 == 5 ? 0 : 400 + 300 * std::sin(day * 0.7) + day * 11);
    return values;
}

QStringList dayLabels()
{
    QStringList labels;
    for (int day = 1; day <= 31; ++day)
        labels << QString::number(day);
    return labels;
}

void BM_StageBarChart31(benchmark::State& state)
{
    const StridelogTheme theme(ColorScheme::dark, ContrastLevel::normal);
    StageBarChart::Model model;
    model.values = monthOfDays();
    model.labels = dayLabels();
    model.highlight = 14;
    model.tint = theme.pointer();
    model.plotHeight = 190;
    model.gap = 4;
    model.maxBar = 64;
    model.scale = StageBarChart::Scale::coverTop;
    const Locale locale(QStringLiteral("en_US"));
    model.axis = [locale](double v, int digits) { return chartValueText(v, Units::metric, locale, digits); };
    model.average = 520;
    model.softensNonPeakInDark = true;
    const double width = 760;
    QImage image(QSize(int(width), int(StageBarChart::chartHeight(model))) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        StageBarChart::paint(painter, width, model, theme);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_StageBarChart31)->Unit(benchmark::kMicrosecond);

void BM_WindowBarChart31(benchmark::State& state)
{
    const StridelogTheme theme(ColorScheme::light, ContrastLevel::normal);
    WindowBarChart::Model model;
    for (const double v : monthOfDays())
        model.values.push_back(v);
    model.labels = dayLabels();
    model.highlight = 14;
    model.tint = ThemeToken::pointer;
    model.height = 214;
    const Locale locale(QStringLiteral("en_US"));
    model.axis = [locale](double v) { return chartValueText(v, Units::metric, locale); };
    QImage image(QSize(760, 214) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        WindowBarChart::paint(painter, QSizeF(760, 214), model, theme, locale);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WindowBarChart31)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets (the popover) need the widget application.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
