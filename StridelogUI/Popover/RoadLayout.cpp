/*
 * Splits a road's width into one segment per input value, in proportion to the values but with a
 * minimum width, and places them left to right with gaps between.
 */
#include "StridelogUI/Popover/RoadLayout.h"

#include <algorithm>
#include <cmath>

namespace stridelog::RoadLayout {

std::vector<Segment> segments(const std::vector<double>& input, double totalWidth, double gapWidth,
    double minimumWidth)
{
    const size_t n = input.size();
    if (n == 0)
        return {};
    std::vector<double> values(n);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        // Negative, NaN and infinite inputs count as zero but keep their segment, so results match
        // the input by index.
        values[i] = std::isfinite(input[i]) && input[i] > 0 ? input[i] : 0;
        sum += values[i];
    }
    const double available = std::max(0.0, totalWidth - double(n - 1) * gapWidth);
    const double equal = available / double(n);
    std::vector<double> widths(n, equal);

    if (sum > 0) {
        // Capped at the equal share, so the minimums together never need more than the available
        // width.
        const double floor = std::min(equal, minimumWidth);
        std::vector<bool> fixed(n, false);
        size_t fixedCount = 0;
        // Pinning one segment shrinks the rest, so shares are recomputed until none falls short.
        // With 100 available, minimum 20 and values 0, 21, 79, the first pass pins the 0; the
        // second gives 21 only 16.8 and pins it; the last gets 60.
        for (;;) {
            double freeSum = 0;
            for (size_t i = 0; i < n; ++i) {
                if (!fixed[i])
                    freeSum += values[i];
            }
            const size_t freeCount = n - fixedCount;
            const double remaining = available - double(fixedCount) * floor;
            const double share = remaining / double(std::max<size_t>(freeCount, 1));
            for (size_t i = 0; i < n; ++i)
                widths[i] = fixed[i] ? floor : (freeSum > 0 ? values[i] / freeSum * remaining : share);
            if (freeCount == 0)
                break;
            bool added = false;
            for (size_t i = 0; i < n; ++i) {
                if (!fixed[i] && widths[i] < floor) {
                    fixed[i] = true;
                    ++fixedCount;
                    added = true;
                }
            }
            if (!added || fixedCount == n)
                break;
        }
        if (fixedCount == n)
            std::fill(widths.begin(), widths.end(), equal);
    }

    std::vector<Segment> result(n);
    double x = 0;
    for (size_t i = 0; i < n; ++i) {
        result[i] = { x, widths[i] };
        x += widths[i] + gapWidth;
    }
    return result;
}

} // namespace stridelog::RoadLayout
