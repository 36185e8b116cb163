/*
 * Maps each reason to a write and a reload, judged separately against the caller's times. It keeps
 * no state, so the caller must record what was carried out for the spacing to work.
 */
#include "OdometerSampling/Policies/WidgetReloadPolicy.h"

namespace stridelog::WidgetReloadPolicy {

namespace {
bool elapsed(std::optional<Duration> since, Duration now, Duration interval)
{
    return !since || now - *since >= interval;
}
} // namespace

Decision decide(Reason reason, Duration now, std::optional<Duration> lastReload, std::optional<Duration> lastWrite,
    bool appActive)
{
    const Duration spacing = appActive ? activeSpacing : inactiveSpacing;
    switch (reason) {
    case Reason::storeWrite:
    case Reason::idle:
        return { false, false, reason };
    case Reason::appDeactivated:
    case Reason::gateClosed:
        return { true, true, reason };
    // The only reason whose write is spaced too. With both last done 600 s ago, an active app (60
    // s) gets both and an inactive one (900 s) neither.
    case Reason::countsChanged:
        return { elapsed(lastWrite, now, spacing), elapsed(lastReload, now, spacing), reason };
    case Reason::landmarkCrossed:
    // The write is immediate, but the reload keeps the spacing of the app's current state.
    case Reason::extrapolationDrift:
        return { true, elapsed(lastReload, now, spacing), reason };
    case Reason::dayRollover:
    case Reason::pauseChanged:
    case Reason::keyboardToggled:
    case Reason::unitsChanged:
    case Reason::erase:
        // A minute, whether or not the app is active.
        return { true, elapsed(lastReload, now, activeSpacing), reason };
    }
    return { false, false, reason };
}

} // namespace stridelog::WidgetReloadPolicy
