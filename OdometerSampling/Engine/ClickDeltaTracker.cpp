/*
 * Subtracts the previous reading from the new one button by button, so a reset of one counter
 * zeroes that button's increment alone.
 */
#include "OdometerSampling/Engine/ClickDeltaTracker.h"

namespace stridelog {

namespace {
constexpr int64_t kTwoTo32 = int64_t { 1 } << 32;
}

int64_t ClickDeltaTracker::step(int64_t old, int64_t now)
{
    if (now >= old) {
        int64_t difference = 0;
        // Counters far apart in sign cannot be a real step; never overflow.
        return __builtin_sub_overflow(now, old, &difference) ? 0 : difference;
    }
    if (old < 0 || old >= kTwoTo32 || now < 0)
        return 0; // reset
    // From 4294967290 to 4 this gives 10, which counts; from 1000 to 0 it gives 4294966296, far
    // over the limit, so 0.
    const int64_t wrapped = now + kTwoTo32 - old;
    return wrapped <= wrapLimit ? wrapped : 0;
}

ClickTotals ClickDeltaTracker::delta(const ClickCounts& reading)
{
    ClickTotals result;
    if (baseline) {
        result.left = step(baseline->left, reading.left);
        result.right = step(baseline->right, reading.right);
        result.other = step(baseline->other, reading.other);
    }
    baseline = reading;
    return result;
}

} // namespace stridelog
