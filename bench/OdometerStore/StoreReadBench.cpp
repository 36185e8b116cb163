// The History screen's heaviest reads on a store that holds two years of
// hourly rows on two displays (with key hours, heat grids and day statistics):
// a year of day totals, one day's hours and the personal records, plus the
// heat map's merge of a month of grids. Each read is timed as a caller sees
// it (hop onto the store's thread, query, hop back); the median is reported.
#include "StoreReadTiming.h"

#include "ActivityModel/Totals/PersonalRecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <qcoro/qcorotask.h>

using namespace stridelog;
using namespace stridelog::bench;

namespace {

void BM_YearOfDays(benchmark::State& state)
{
    timeRead(state, [](OdometerStore& store) { return store.days(DayRange { dayAt(kDays - 365), dayAt(kDays - 1) }); });
}

void BM_DayOfHours(benchmark::State& state)
{
    timeRead(state, [](OdometerStore& store) { return store.hours(dayAt(kDays - 1)); });
}

void BM_Records(benchmark::State& state)
{
    timeRead(state, [](OdometerStore& store) { return store.records(); });
}

void BM_MonthOfHeat(benchmark::State& state)
{
    timeRead(state, [](OdometerStore& store) {
        return store.heat(DayRange { dayAt(kDays - 30), dayAt(kDays - 1) }, DisplayKey(kMain), HeatLayer::movement);
    });
}

// The in-memory part of the records: four passes and the week sums of two
// years of days in the calendar.
void BM_RecordsFromTwoYearsOfDays(benchmark::State& state)
{
    const std::vector<DayTotal> days
        = QCoro::waitFor(filledStore().days(DayRange { dayAt(0), dayAt(kDays - 1) }));
    for (auto _ : state)
        benchmark::DoNotOptimize(PersonalRecords::fromDays(days, std::nullopt, &calendar()));
}

// The records as the first caller after a launch gets them: a fresh store on
// a copy of the filled file, with the file dropped from the page cache before
// it opens. Reports the opening (lock, quick check, the held day totals) and
// the first records() on its own.
void BM_RecordsOnAFreshConnection(benchmark::State& state)
{
    QString why;
    const QString disk = diskFolder(&why);
    if (disk.isEmpty()) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    // A consistent copy of the filled file: its daily backup.
    OdometerStore& filled = filledStore();
    QCoro::waitFor(filled.writeDailyBackup(dayAt(kDays)));
    const QStringList backups = QDir(filled.backupsURL()).entryList({ QStringLiteral("*.sqlite") }, QDir::Files);
    QTemporaryDir copy(disk + QStringLiteral("/stridelog-cold-bench-XXXXXX"));
    const QString database = copy.filePath(StoreNaming::release().databaseFileName());
    if (backups.isEmpty() || !QFile::copy(filled.backupsURL() + backups.front(), database)) {
        state.SkipWithError("no copy of the filled store");
        return;
    }
    const auto dropFromPageCache = [&copy]() {
        for (const QString& name : QDir(copy.path()).entryList(QDir::Files)) {
            const int fd = ::open(QFile::encodeName(copy.filePath(name)).constData(), O_RDONLY);
            if (fd >= 0) {
                ::fdatasync(fd);
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
                ::close(fd);
            }
        }
    };
    std::vector<double> opening, records, cpuRecords;
    for (auto _ : state) {
        dropFromPageCache();
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<OdometerStore> fresh = makeStore(copy.path(), kDays);
        const auto opened = std::chrono::steady_clock::now();
        const double cpuStart = processCpuMilliseconds();
        const Records answer = QCoro::waitFor(fresh->records());
        const auto answered = std::chrono::steady_clock::now();
        cpuRecords.push_back(processCpuMilliseconds() - cpuStart);
        benchmark::DoNotOptimize(answer);
        opening.push_back(std::chrono::duration<double, std::milli>(opened - start).count());
        records.push_back(std::chrono::duration<double, std::milli>(answered - opened).count());
    }
    for (std::vector<double>* v : { &opening, &records, &cpuRecords })
        std::sort(v->begin(), v->end());
    if (!records.empty()) {
        state.counters["open_median_ms"] = opening[opening.size() / 2];
        state.counters["records_median_ms"] = records[records.size() / 2];
        state.counters["records_p90_ms"] = records[records.size() * 9 / 10];
        state.counters["records_median_cpu_ms"] = cpuRecords[cpuRecords.size() / 2];
    }
}

} // namespace

BENCHMARK(BM_RecordsOnAFreshConnection)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RecordsFromTwoYearsOfDays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOfDays)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_DayOfHours)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_Records)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_MonthOfHeat)->Unit(benchmark::kMillisecond)->Iterations(200);
