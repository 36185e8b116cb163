#pragma once
// The engine's published picture of "now": built on the engine's queue at
// most every 0.25 s and copied to the main thread for the live state, the
// trackers, the keyboard capture monitor, the widget feed and the screens.
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Calendar/DayBreakdown.h"
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "ActivityModel/Totals/StoreDelta.h"
#include "ActivityModel/Totals/StoreHealth.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Instant.h"

#include <optional>
#include <vector>

namespace stridelog {

struct LiveSnapshot {
    Instant capturedAt; // the time source's now at capture
    Totals today; // stored base plus what was counted since
    std::optional<DayBreakdown> todayHours; // absent unless given (the engine always gives it)
    Totals lifetime; // stored base plus what was counted since
    std::vector<DayTotal> week; // at most 7 days, oldest first, ending with today
    DisplayHeat heat; // today's grids per display and layer
    std::vector<OdometerDisplay> displays; // as the engine's display map knows them
    bool isMoving = false; // sampling and the pointer moved within the moving window
    bool isPaused = false; // a user pause is in force at capture
    // While counting, the engine gives today's, the lifetime's and today's
    // week entry's key presses (0 rather than absent).
    KeyboardPermissionState keyboard = KeyboardPermissionState::off();
    StoreHealth storeHealth;

    friend bool operator==(const LiveSnapshot&, const LiveSnapshot&) = default;
};

// `into = from`, keeping the storage `into` already has: its heat grids are
// assigned in place when the displays and layers are the same (a plain
// assignment builds every grid anew), its lists keep their capacity. For the
// copies made of every snapshot on its way, four a second.
void assignSnapshot(LiveSnapshot& into, const LiveSnapshot& from);

} // namespace stridelog
