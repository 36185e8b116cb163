#include "ActivityModel/Totals/LiveSnapshot.h"

namespace stridelog {

void assignSnapshot(LiveSnapshot& into, const LiveSnapshot& from)
{
    if (&into == &from)
        return;
    // Every field is named here: one added to LiveSnapshot stops this from
    // compiling until it is copied below too.
    const auto& [capturedAt, today, todayHours, lifetime, week, heat, displays, isMoving, isPaused, keyboard,
        storeHealth]
        = from;
    into.capturedAt = capturedAt;
    into.today = today;
    into.todayHours = todayHours;
    into.lifetime = lifetime;
    into.week = week;
    assignHeat(into.heat, heat);
    into.displays = displays;
    into.isMoving = isMoving;
    into.isPaused = isPaused;
    into.keyboard = keyboard;
    into.storeHealth = storeHealth;
}

} // namespace stridelog
