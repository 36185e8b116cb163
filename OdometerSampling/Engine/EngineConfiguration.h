#pragma once
// The sampling engine's intervals. The application always runs with
// standard(); tests shorten or stretch single fields.
#include "OdometerSampling/Policies/KeyboardController.h"
#include "Platform/Duration.h"

namespace stridelog {

struct EngineConfiguration {
    Duration movingInterval; // tick period while input arrives
    Duration restingInterval; // tick period at rest and while a timed pause is watched
    Duration movingLeeway;
    Duration restingLeeway;
    Duration restBackoff; // time without input after which moving drops to resting
    Duration movingWindow; // the pointer counts as moving while its last movement is younger
    Duration publishInterval; // least spacing of throttled snapshots
    Duration heatPublishInterval; // least spacing of heat refreshes in throttled snapshots
    Duration saveInterval; // spacing of periodic writes
    Duration scrollGap; // quiet time that closes a scroll session
    Duration displayRefreshMin; // least spacing of display refreshes asked for by the tick
    KeyboardController::Timing keyboard;
    Duration retryInterval; // scroll source restart and unreadable heat grids
    Duration readStallLimit; // a seed older than this no longer holds writes back

    static constexpr EngineConfiguration standard()
    {
        return {
            Duration::milliseconds(50),
            Duration::milliseconds(500),
            Duration::milliseconds(10),
            Duration::milliseconds(250),
            Duration::seconds(2),
            Duration::milliseconds(350),
            Duration::milliseconds(250),
            Duration::seconds(2),
            Duration::seconds(30),
            Duration::seconds(2),
            Duration::seconds(5),
            KeyboardController::Timing::standard(),
            Duration::seconds(60),
            Duration::seconds(5),
        };
    }

    friend constexpr bool operator==(const EngineConfiguration&, const EngineConfiguration&) = default;
};

} // namespace stridelog
