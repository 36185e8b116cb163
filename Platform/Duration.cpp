/*
 * Turns a floating-point second count into exact attoseconds, splitting off the whole seconds so
 * that the fraction scales separately.
 */
#include "Platform/Duration.h"

#include <cmath>

namespace stridelog {

Duration Duration::seconds(double seconds)
{
    if (!std::isfinite(seconds))
        return zero();
    constexpr double kLimit = 9223372036854775807.0; // 2^63
    // Converting 2^63 to int64_t would be undefined, so clamping comes before the cast.
    if (seconds >= kLimit)
        return Duration::seconds(INT64_MAX);
    if (seconds <= -kLimit)
        return Duration::seconds(INT64_MIN);
    const double whole = std::trunc(seconds);
    const double fraction = seconds - whole; // exact
    return components(static_cast<int64_t>(whole), static_cast<int64_t>(std::llround(fraction * 1e18)));
}

} // namespace stridelog
