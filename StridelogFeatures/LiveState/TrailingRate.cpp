/*
 * Keeps a short history of distance readings and turns it into a recent speed. Readings enter
 * through record(), which also notes when the distance last grew; metresPerMinute() only reads
 * that state. One reading alone gives no rate, because growth shows only against an earlier
 * sample.
 */
#include "StridelogFeatures/LiveState/TrailingRate.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

void TrailingRate::record(double todayDistanceM, Duration uptime)
{
    const double metres = std::isfinite(todayDistanceM) && todayDistanceM > 0 ? todayDistanceM : 0.0;
    if (!samples_.empty()) {
        const Sample& last = samples_.back();
        if (metres < last.metres || uptime < last.uptime) {
            samples_.clear();
            lastGrowth_.reset();
        } else if (metres > last.metres) {
            lastGrowth_ = uptime;
        }
    }
    // The last sample is always the newest reading. Readings at 0, 2, 4 and 6 s leave samples at
    // 0, 4 and 6.
    if (samples_.size() >= 2 && uptime - samples_[samples_.size() - 2].uptime < sampleSpacing)
        samples_.back() = Sample { uptime, metres };
    else
        samples_.push_back(Sample { uptime, metres });

    const Duration cutoff = uptime - window;
    // The newest sample at or before the cutoff stays; those before it go.
    for (size_t i = samples_.size(); i-- > 0;) {
        if (samples_[i].uptime <= cutoff) {
            samples_.erase(samples_.begin(), samples_.begin() + std::ptrdiff_t(i));
            break;
        }
    }
}

double TrailingRate::metresPerMinute(Duration now, bool isPaused) const
{
    if (isPaused || !lastGrowth_ || now - *lastGrowth_ >= idleCutoff || samples_.empty())
        return 0;
    const Duration oldest = now - window;
    const auto base = std::find_if(samples_.begin(), samples_.end(),
        [oldest](const Sample& sample) { return !(sample.uptime < oldest); });
    const Sample& from = base == samples_.end() ? samples_.back() : *base;
    const double gain = samples_.back().metres - from.metres;
    if (!(gain > 0))
        return 0;
    // 30 m gained in 20 s gives 30 m/min, not 90.
    const Duration span = std::max(now - from.uptime, minimumSpan);
    return gain / (span.toSeconds() / 60.0);
}

} // namespace stridelog
