#pragma once
// Decides after each tick whether a live snapshot goes out now and whether
// the heat grids go with it: at once on a moving flip, otherwise spaced by a
// fixed interval; fresh heat at most once per heat interval while moving.
#include "Platform/Duration.h"

#include <optional>

namespace stridelog {

struct SnapshotThrottle {
    struct Outcome {
        bool publish = false;
        bool refreshHeat = false; // only together with publish
        friend constexpr bool operator==(Outcome, Outcome) = default;
    };

    Duration interval;
    Duration heatInterval;
    std::optional<Duration> lastPublish;
    std::optional<Duration> lastHeat;
    bool wasMoving = false;
    bool hasPendingChange = false;
    bool heatIsStale = false;

    SnapshotThrottle(Duration interval, Duration heatInterval)
        : interval(interval)
        , heatInterval(heatInterval)
    {
    }

    Outcome evaluate(Duration now, bool changed, bool heatChanged, bool isMoving);
    // Records a publish with fresh heat whatever the timers say.
    Outcome forcePublish(Duration now, bool isMoving);

    friend bool operator==(const SnapshotThrottle&, const SnapshotThrottle&) = default;
};

} // namespace stridelog
