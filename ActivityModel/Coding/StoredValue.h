#pragma once
// How a number is stored where the database's CHECK constraints refuse
// negative values: +0 and finite positive values unchanged, everything else
// as 0. Each value stored as 0 because it was negative, infinite or NaN is
// counted as clamped; -0 is stored as 0 and not counted. The SQLite store and
// the in-memory store share these rules, so both hold the same numbers.
#include <cmath>
#include <cstdint>
#include <limits>

namespace stridelog::StoredValue {

inline double measure(double value, int64_t& clamped)
{
    if (std::isfinite(value) && value > 0)
        return value;
    if (value == 0)
        return 0; // +0 and -0 alike, not counted
    ++clamped;
    return 0;
}

inline int64_t count(int64_t value, int64_t& clamped)
{
    if (value >= 0)
        return value;
    ++clamped;
    return 0;
}

// A display dimension: a measure rounded half away from zero; beyond the
// 64-bit range the largest value.
inline int64_t integer(double value, int64_t& clamped)
{
    const double rounded = std::round(measure(value, clamped));
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    return int64_t(rounded);
}

} // namespace stridelog::StoredValue
