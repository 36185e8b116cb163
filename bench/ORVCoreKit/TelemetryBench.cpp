// Usage telemetry's two costs that grow with use: checking an event against
// the schema on the caller's thread (every track call pays it), and reading
// and merging the day files of every process before an upload or for the
// privacy pane's snapshot (eight processes keeping thirty busy days each).
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Telemetry/ORVTelemetry.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

using namespace orv;

namespace {

// Parsed once, on the first call, and shared by the validation benchmarks, so later iterations pay
// for the validation and not for reading the JSON. It declares a single event, "export", with one
// property held to a list of values and one held to a pattern.
const ORVEventSchema& schema()
{
    static const ORVEventSchema s = ORVEventSchema::fromData(R"({"schema":1,
        "events":{"export":{"props":{"format":{"values":["csv","json","gpx"]},"range":{"pattern":"^(day|week|month|year)$"}}}}})");
    return s;
}

void BM_TrackValidationDeclaredEvent(benchmark::State& state)
{
    // Both values satisfy the schema: "csv" is in the list and "month" matches the pattern, so
    // this times the accepting path. The map is built outside the loop and is not timed.
    const QMap<QString, QString> props { { QStringLiteral("format"), QStringLiteral("csv") }, { QStringLiteral("range"), QStringLiteral("month") } };
    for (auto _ : state)
        benchmark::DoNotOptimize(schema().validate(QStringLiteral("export"), props));
}
BENCHMARK(BM_TrackValidationDeclaredEvent);

// Times an event name that the schema does not declare, with eight distinct properties, property_0
// to property_7, to show what the number of properties costs.
void BM_TrackValidationUndeclaredEightProperties(benchmark::State& state)
{
    QMap<QString, QString> props;
    for (int i = 0; i < 8; ++i)
        props.insert(QStringLiteral("property_%1").arg(i), QStringLiteral("value-%1.some_text").arg(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(schema().validate(QStringLiteral("window_opened"), props));
}
BENCHMARK(BM_TrackValidationUndeclaredEightProperties);

// The event name is not in the schema above either; it carries two short properties, for
// comparison with the other two cases.
void BM_TrackValidationKitEvent(benchmark::State& state)
{
    const QMap<QString, QString> props { { QStringLiteral("message"), QStringLiteral("welcome-2024") }, { QStringLiteral("action"), QStringLiteral("primary") } };
    for (auto _ : state)
        benchmark::DoNotOptimize(schema().validate(QStringLiteral("orv_message_action"), props));
}
BENCHMARK(BM_TrackValidationKitEvent);

// Writes the day files first, then times only the snapshot that reads them back. Each of the eight
// files holds 30 days of 40 events and 6 spans, so one iteration covers 9600 event entries and
// 1440 span samples.
void BM_MergeDayFilesOfEightProcesses(benchmark::State& state)
{
    int argc = 0;
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, nullptr);
    Q_UNUSED(app);
    QTemporaryDir temp;
    const QString root = temp.filePath(QStringLiteral("root"));
    QDir().mkpath(root + QStringLiteral("/Telemetry"));
    for (int p = 0; p < 8; ++p) {
        ORVTelemetryFile file;
        for (int d = 0; d < 30; ++d) {
            ORVDayRecord r;
            // Every file covers the same thirty days with the same event and span names, so the
            // records overlap across files and have to be merged, not just joined.
            r.day = QDate(2024, 2, 1).addDays(d).toString(Qt::ISODate);
            r.sessions = 3;
            // The kind follows from the event number, so a name keeps one value throughout:
            // event_5 has k1 in every file and on every day.
            for (int e = 0; e < 40; ++e)
                r.countEvent(QStringLiteral("event_%1").arg(e), { { QStringLiteral("kind"), QStringLiteral("k%1").arg(e % 4) } }, 5);
            for (int s = 0; s < 6; ++s)
                r.addSpanSample(QStringLiteral("span_%1").arg(s), 40.0 * (s + 1));
            file.days.push_back(std::move(r));
        }
        // Closed at the end of each pass, which puts the whole file on disk before the snapshots
        // start.
        QFile f(root + QStringLiteral("/Telemetry/p%1.json").arg(p));
        f.open(QIODevice::WriteOnly);
        f.write(ORVJSON::encode(file.toJSON()));
    }
    ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
    c.storage = ORVStorageLocation::custom(root);
    ORVCoreContext context(c, ORVBundle {});
    auto telemetry = ORVTelemetry::create(ORVEventSchema {}, context, {});
    for (auto _ : state) {
        auto batch = telemetry->fileSnapshot();
        benchmark::DoNotOptimize(batch);
    }
    // Released while the context it was created with and the temporary folder still exist.
    telemetry.reset();
}
BENCHMARK(BM_MergeDayFilesOfEightProcesses)->Unit(benchmark::kMillisecond);

} // namespace
