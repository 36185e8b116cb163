// One timeline request of the host: read the widget file once (a real file
// of the sample snapshot with its heat preview and challenge) and build the
// entries of one size, as the host does for each placed widget.
#include "StridelogWidgets/Timeline/WidgetTimelines.h"

#include "Platform/Calendar.h"
#include "Platform/TimeZone.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace stridelog;

void timelineRequest(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/widget-snapshot.json");
    WidgetSnapshot snapshot = WidgetSnapshot::sample();
    const Instant now = Instant::now();
    snapshot.capturedAt = now - 120;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(snapshot.encoded());
    file.close();
    const Calendar calendar(TimeZone::utc(), Locale(QStringLiteral("en_US")));
    const WidgetFamilyKind family = WidgetFamilyKind(state.range(0));
    for (auto _ : state) {
        const WidgetSnapshotReader::Outcome outcome = WidgetSnapshotReader::outcomeAt(path);
        HostTimeline timeline = WidgetTimelines::timeline(outcome, now, calendar, family);
        benchmark::DoNotOptimize(timeline);
    }
    state.SetLabel(rawValue(family).toStdString());
}

BENCHMARK(timelineRequest)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
