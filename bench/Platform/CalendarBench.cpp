// Costs of the calendar and number-formatting calls that sit on hot-ish paths:
// working out the local hour and day of an instant, and rendering a figure.
#include "Platform/Calendar.h"
#include "Platform/NumberFormat.h"

#include <benchmark/benchmark.h>

using namespace stridelog;

namespace {

// Berlin switches between summer and winter time, so the UTC offset depends on the instant asked
// about, unlike in a UTC calendar.
Calendar berlin()
{
    return Calendar(TimeZone::fromIdentifier(QStringLiteral("Europe/Berlin")).value());
}

void componentsOfInstant(benchmark::State& state)
{
    const Calendar cal = berlin();
    Instant t(733539600.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cal.components(t));
        // Stepping by 61 seconds gives every iteration a new instant, so a result kept for the
        // previous one cannot simply be returned.
        t = t + 61.0;
    }
}
BENCHMARK(componentsOfInstant);

void hourInterval(benchmark::State& state)
{
    const Calendar cal = berlin();
    Instant t(733539600.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cal.dateInterval(CalendarUnit::hour, t));
        // The instant enters a new hour after about 59 steps (3600 / 61), so most calls fall in
        // the same hour as the one before.
        t = t + 61.0;
    }
}
BENCHMARK(hourInterval);

void dayInterval(benchmark::State& state)
{
    const Calendar cal = berlin();
    Instant t(733539600.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cal.dateInterval(CalendarUnit::day, t));
        t = t + 61.0;
    }
}
BENCHMARK(dayInterval);

void formatCachedNumber(benchmark::State& state)
{
    const Locale locale(QStringLiteral("de_DE"));
    const NumberFormatOptions options = NumberFormatOptions::fractionDigits(2);
    double v = 1234.5;
    for (auto _ : state) {
        // Locale and options stay fixed while the value grows by the last digit shown, 1234.50 and
        // then 1234.51, so the text keeps changing.
        benchmark::DoNotOptimize(formatNumber(v, locale, options));
        v += 0.01;
    }
}
BENCHMARK(formatCachedNumber);

} // namespace
