/*
 * Derives local hours and their ends from the calendar's intervals, with a fallback when it gives
 * none. The end that nextBoundary returns is the kind of value isStale expects alongside the
 * current time.
 */
#include "ActivityModel/Calendar/LocalHour.h"

#include "Platform/Calendar.h"

#include <cmath>
#include <limits>

namespace stridelog {

LocalHour LocalHour::containing(Instant instant, const Calendar& calendar)
{
    const std::optional<DateInterval> interval = calendar.dateInterval(CalendarUnit::hour, instant);
    const Instant start = interval ? interval->start : instant;
    // All fields come from the start, not the instant asked about, so two instants in one hour
    // give equal values.
    return LocalHour(start, calendar.timeZone().secondsFromGMT(start), DayKey(start, calendar),
        calendar.component(CalendarUnit::hour, start).value_or(0));
}

Instant LocalHour::nextBoundary(Instant after, const Calendar& calendar)
{
    std::optional<Instant> boundary;
    for (const CalendarUnit unit : { CalendarUnit::hour, CalendarUnit::day }) {
        if (const std::optional<DateInterval> interval = calendar.dateInterval(unit, after)) {
            if (!boundary || interval->end < *boundary)
                boundary = interval->end;
        }
    }
    if (boundary && *boundary > after)
        return *boundary;
    return after + 1.0;
}

bool LocalHour::isStale(Instant now, Instant nextBoundary) const
{
    return now >= nextBoundary || now < hourStart;
}

int64_t LocalHour::hourStartUnixSeconds() const
{
    // Rounding down matters before 1970: -0.5 becomes -1, where a bare cast would give 0.
    const double seconds = std::floor(hourStart.toUnix());
    // Instants beyond 64-bit seconds are outside the data model; pin them
    // rather than overflow.
    if (std::isnan(seconds))
        return 0;
    // As a double this literal rounds to 2^63, the first value too large for int64_t, hence >=;
    // -2^63 itself fits, hence the strict < below.
    if (seconds >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (seconds < -9223372036854775807.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(seconds);
}

size_t qHash(const LocalHour& hour, size_t seed) noexcept
{
    return qHashMulti(seed, hour.hourStart.secondsSinceReference, hour.utcOffset, hour.day.string(), hour.hour);
}

} // namespace stridelog
