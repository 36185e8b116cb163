// The what-is-sent preview's entries for a report of 20 attachments of
// 1 MiB each (the report is encoded three times: pretty for the summary and
// the complete report, compact for the footer), and one kit string lookup
// with its placeholders.
#include "ORVReportUI/ORVReportPreview.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace orv;

namespace {

ORVReport largeReport()
{
    ORVReport report;
    report.message = QStringLiteral("twenty attachments");
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random() & 0xFF);
        report.attachments.append(ORVReport::Attachment::data(QStringLiteral("file-%1.bin").arg(i), ORVReport::Attachment::Kind::file,
            bytes, QStringLiteral("application/octet-stream")));
    }
    return report;
}

void PreviewItemsOfTwentyMebibytes(benchmark::State& state)
{
    const ORVReport report = largeReport();
    const ORVBrand brand(QStringLiteral("Stridelog"));
    for (auto _ : state) {
        QList<ORVReportPreview::Item> items = ORVReportPreview::items(report, ORVStrings::standard(), brand);
        QByteArray compact = report.encoded(false);
        benchmark::DoNotOptimize(items);
        benchmark::DoNotOptimize(compact);
    }
}
BENCHMARK(PreviewItemsOfTwentyMebibytes)->Unit(benchmark::kMillisecond);

void StringLookup(benchmark::State& state)
{
    ORVStrings strings;
    strings.setHostTable(std::make_shared<const ORVStrings::Table>(ORVStrings::Table { { QStringLiteral("crash.title_many"),
        QStringLiteral("{app} wurde {count}-mal unerwartet beendet") } }));
    const ORVBrand brand(QStringLiteral("Stridelog"));
    const ORVStrings::Values values { { QStringLiteral("count"), QStringLiteral("3") } };
    for (auto _ : state)
        benchmark::DoNotOptimize(strings.string(ORVStringKey::crashTitleMany, brand, values));
}
BENCHMARK(StringLookup);

} // namespace

