#pragma once
// Turns the system's cumulative click counters into per-button increments.
// The counters run from a moment we don't control and can be reset or wrap:
// a small step across a 32-bit wrap is counted, anything else going
// backwards counts as a reset.
#include "ActivityModel/Totals/Totals.h"

#include <optional>

namespace stridelog {

struct ClickDeltaTracker {
    // The largest increment accepted across a 32-bit counter wrap.
    static constexpr int64_t wrapLimit = 65536;

    std::optional<ClickCounts> baseline;

    // Increments from the baseline to `reading`; the reading becomes the new
    // baseline in every case. A first reading gives zero.
    ClickTotals delta(const ClickCounts& reading);
    // A new reference without an increment: clicks made while the gate was
    // closed are not counted.
    void rebase(const ClickCounts& reading) { baseline = reading; }
    void reset() { baseline.reset(); }

    // One button's increment from `old` to `now`.
    static int64_t step(int64_t old, int64_t now);

    friend bool operator==(const ClickDeltaTracker&, const ClickDeltaTracker&) = default;
};

} // namespace stridelog
