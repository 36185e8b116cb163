// What one posting step's month of hours costs: the leaderboard's hour reader
// over a real store file holding a 31-day month of hourly rows on three
// displays, read one day at a time as the client asks for it (the last day
// of the month is "today", so every day is read). Reported: the wall time of
// one whole month, median.
#include "Stridelog/Leaderboard/LeaderboardServices.h"

#include "ActivityModel/Calendar/LocalHour.h"
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "Platform/TimeZone.h"
#include "ActivityModel/Calendar/TimeSource.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace stridelog;

namespace leaderboard_hour_read_bench {

// 2026-01-01T00:00:00Z
constexpr double kMonthStart = 1767225600.0;
// Must match the length of the month that starts at kMonthStart, since the fill, both clocks and
// the expected row count are derived from it.
constexpr int kDays = 31;

void LeaderboardMonthOfHoursOnThreeDisplays(benchmark::State& run)
{
    // QCoreApplication keeps references to argc and argv, so they are static to outlive this
    // function along with the application, which is created only if the process has none yet.
    static int argc = 1;
    static char name[] = "StridelogBench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    const Calendar utc = Calendar::gregorian(TimeZone::utc());
    QTemporaryDir dir;
    OdometerStore::Configuration configuration;
    configuration.directory = dir.path();
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    // Noon UTC on the last day: 30 whole days plus 43200 seconds after the month's start, which is
    // 2026-01-31 12:00. The reader's clock below is set to the same instant, so store and reader
    // agree on the current day.
    configuration.time = std::make_shared<FakeTime>(Instant::fromUnix(kMonthStart + (kDays - 1) * 86400.0 + 43200), Duration());
    configuration.calendar = utc;
    configuration.appVersion = QStringLiteral("1.0.0 (1)");
    std::shared_ptr<OdometerStore> store = OdometerStore::create(std::move(configuration));
    StoreDelta month;
    for (int day = 0; day < kDays; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            const LocalHour local = LocalHour::containing(Instant::fromUnix(kMonthStart + day * 86400.0 + hour * 3600.0), utc);
            int index = 0;
            // The index shifts the distance by 5 per display, so rows of one hour differ: at hour
            // 23 they hold 53, 58 and 63.
            for (const char* display : { "uuid:A", "uuid:B", "vms:1552-41010-16843009" }) {
                HourBucket b;
                b.hour = local;
                b.display = DisplayKey(QString::fromLatin1(display));
                b.distanceM = 30.0 + hour + index * 5;
                b.clicks.left = 200 + hour;
                b.scrollM = 3.0;
                b.scrollSessions = 1;
                month.buckets.push_back(b);
                ++index;
            }
        }
    }
    // All 2232 rows go in as one write, and waiting for it here ensures they are stored before the
    // first timed read.
    QCoro::waitFor(store->apply(month, ApplyReason::flush));

    auto time = std::make_shared<FakeTime>(Instant::fromUnix(kMonthStart + (kDays - 1) * 86400.0 + 43200), Duration());
    auto calendar = std::make_shared<LockedCalendar>();
    calendar->set(utc);
    const HourBucketSource source
        = hourBucketSource(store, time, calendar, std::make_shared<std::atomic_bool>(false));
    // Has to name the month that kMonthStart begins, or the reader would look for rows that were
    // never written.
    const MonthKey key = *MonthKey::fromString(QStringLiteral("2026-01"));
    std::vector<double> milliseconds;
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        const QList<HourBucket> hours = QCoro::waitFor(source(key));
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Expects 31 * 24 * 3 = 2232 rows, including those of the last day that lie after the
        // clock's noon. The check runs after the sample is taken, so it adds nothing to the
        // reported median.
        if (hours.size() != kDays * 24 * 3)
            run.SkipWithError("the month's hours did not all come back");
        benchmark::DoNotOptimize(hours);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    // With 20 samples this picks index 10 of the sorted list, the upper of the two middle values.
    if (!milliseconds.empty())
        run.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
}

BENCHMARK(LeaderboardMonthOfHoursOnThreeDisplays)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace leaderboard_hour_read_bench
