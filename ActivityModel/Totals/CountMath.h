#pragma once
// Sums of 64-bit counts. Real activity never comes near the range, but a sum
// must never wrap around silently: past the range it sticks at the limit.
#include <cstdint>
#include <limits>

namespace stridelog {

inline constexpr int64_t addCounts(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

} // namespace stridelog
