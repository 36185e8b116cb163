/*
 * Keeps changes and stale heat pending across ticks until a publish can carry them. Both methods
 * record the publish they return, so a forced one also restarts the spacing.
 */
#include "OdometerSampling/Policies/SnapshotThrottle.h"

namespace stridelog {

SnapshotThrottle::Outcome SnapshotThrottle::evaluate(Duration now, bool changed, bool heatChanged, bool isMoving)
{
    if (changed)
        hasPendingChange = true;
    if (heatChanged)
        heatIsStale = true;

    // A flip publishes even with nothing pending and inside the interval.
    const bool flip = isMoving != wasMoving;
    const bool spaced = !lastPublish || now - *lastPublish >= interval;
    if (!flip && !(hasPendingChange && spaced))
        return {};

    lastPublish = now;
    wasMoving = isMoving;
    hasPendingChange = false;

    // Stale heat never causes a publish; it rides along with one.
    if (!heatIsStale)
        return { true, false };
    // Heat held back here stays stale, so a later publish carries it. At rest the heat interval
    // doesn't apply.
    if (lastHeat && isMoving && now - *lastHeat < heatInterval)
        return { true, false };
    lastHeat = now;
    heatIsStale = false;
    return { true, true };
}

SnapshotThrottle::Outcome SnapshotThrottle::forcePublish(Duration now, bool isMoving)
{
    lastPublish = now;
    wasMoving = isMoving;
    hasPendingChange = false;
    heatIsStale = false;
    lastHeat = now;
    return { true, true };
}

} // namespace stridelog
