// The History screen's heaviest reads on a store that holds two years of
// hourly rows on two displays (with key hours, heat grids and day statistics):
// a year of day totals, one day's hours and the personal records, plus the
// heat map's merge of a month of grids. Each read is timed as a caller sees
// it (hop onto the store's thread, query, hop back); the median is reported.
#include "StoreReadTiming.h"

#include "ActivityModel/Totals/PersonalRecords.h"

#include <benchmark/benchmark.h>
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

} // namespace

BENCHMARK(BM_RecordsFromTwoYearsOfDays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOfDays)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_DayOfHours)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_Records)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_MonthOfHeat)->Unit(benchmark::kMillisecond)->Iterations(200);
