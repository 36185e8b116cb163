/*
 * Turns each signal into one of four independent flags that isBlockedBySystem reads. No signal
 * clears another's flag: after a sleep and a lock, the wake alone leaves the gate closed until the
 * unlock arrives too.
 */
#include "OdometerSampling/Policies/ActivityGate.h"

namespace stridelog {

void ActivityGate::apply(ActivitySignal signal)
{
    switch (signal) {
    case ActivitySignal::systemWillSleep:
        systemSleeping = true;
        break;
    case ActivitySignal::systemDidWake:
        systemSleeping = false;
        break;
    case ActivitySignal::screensDidSleep:
        screensAsleep = true;
        break;
    case ActivitySignal::screensDidWake:
        screensAsleep = false;
        break;
    case ActivitySignal::screenLocked:
        screenLocked = true;
        break;
    case ActivitySignal::screenUnlocked:
        screenLocked = false;
        break;
    case ActivitySignal::sessionResignedActive:
        // Inverted against the other three: true is the open state here.
        sessionActive = false;
        break;
    case ActivitySignal::sessionBecameActive:
        sessionActive = true;
        break;
    case ActivitySignal::dayMayHaveChanged: // the engine checks its day boundary
    case ActivitySignal::displaysChanged: // the engine refreshes its display map
        break;
    }
}

} // namespace stridelog
