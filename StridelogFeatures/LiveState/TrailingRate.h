#pragma once
// How fast the pointer has been travelling lately: today's distance readings,
// sampled about every 5 s over the last 10 minutes of monotonic uptime, give
// metres per minute, which drop to zero once the distance has not grown for
// two minutes or counting is paused. A value; its owner serialises access.
#include "Platform/Duration.h"

#include <optional>
#include <vector>

namespace stridelog {

class TrailingRate {
public:
    struct Sample {
        Duration uptime;
        double metres = 0;
        bool operator==(const Sample&) const = default;
    };

    static constexpr Duration window = Duration::seconds(int64_t { 600 });
    static constexpr Duration idleCutoff = Duration::seconds(int64_t { 120 });
    static constexpr Duration sampleSpacing = Duration::seconds(int64_t { 5 });
    static constexpr Duration minimumSpan = Duration::seconds(int64_t { 60 });

    TrailingRate() = default;

    // A distance that is negative or not finite counts as 0. A distance below
    // the last sample's (the day rolled over) or an uptime before it starts
    // afresh. Readings closer than the sample spacing to the second-to-last
    // sample replace the last one, so the list stays about 120 samples long.
    void record(double todayDistanceM, Duration uptime);

    // Metres per minute over the window, over at least one minute; 0 when
    // paused, idle for the idle cutoff or longer, or without growth.
    double metresPerMinute(Duration now, bool isPaused) const;

    const std::vector<Sample>& samples() const { return samples_; }
    const std::optional<Duration>& lastGrowth() const { return lastGrowth_; }

    bool operator==(const TrailingRate&) const = default;

private:
    std::vector<Sample> samples_; // oldest first
    std::optional<Duration> lastGrowth_;
};

} // namespace stridelog
