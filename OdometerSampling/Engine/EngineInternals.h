#pragma once
// Small helpers shared by the engine's source files; not part of its interface.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "ActivityModel/Totals/StoreDelta.h"
#include "ActivityModel/Totals/StoreHealth.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Duration.h"
#include "OdometerSampling/Engine/ScrollSession.h"
#include "Platform/Instant.h"

#include <cmath>

#include <limits>
#include <optional>
#include <set>

namespace stridelog::engine {

// Forces the next hour check to work the hour out again.
inline constexpr Instant kDistantPast { -std::numeric_limits<double>::infinity() };
// Scroll sessions shorter than this are dropped when they close.
inline constexpr double kMinimumSessionMetres = 0.01;
// A deferred widget reload waits at least this long after the last reload.
inline constexpr Duration kDeferredReloadSpacing = Duration::seconds(60);

// The day before any the store can hold: asking for displays seen since it
// asks for every display.
inline DayKey earliestDay() { return *DayKey::fromString(u"0001-01-01"); }

inline std::set<DisplayKey> displayKeys(const DisplayMap& map)
{
    std::set<DisplayKey> keys;
    for (const OdometerDisplay& display : map.displays())
        keys.insert(display.key);
    return keys;
}

// While keys are counted, "no key presses yet" shows as 0, not as absent.
inline Totals withKeyPressRule(Totals totals, KeyboardPermissionState keyboard)
{
    if (keyboard.isCounting() && !totals.keyPresses)
        totals.keyPresses = 0;
    return totals;
}

// Which of two write reasons wins when requests are combined; on a tie the
// one already held stays.
inline int strength(ApplyReason reason)
{
    switch (reason) {
    case ApplyReason::periodic:
        return 0;
    case ApplyReason::flush:
        return 1;
    case ApplyReason::rollover:
        return 2;
    case ApplyReason::quit:
        return 3;
    }
    return 0;
}

inline std::optional<ApplyReason> stronger(std::optional<ApplyReason> held, std::optional<ApplyReason> other)
{
    if (!held)
        return other;
    if (!other)
        return held;
    return strength(*other) > strength(*held) ? other : held;
}

// The length of a scroll sample in points: hypot(dx, dy), which is exactly
// |dy| or |dx| when the other is 0 (nearly every wheel event).
inline double scrollMagnitude(const ScrollSample& sample)
{
    if (sample.dx == 0)
        return std::fabs(static_cast<double>(sample.dy));
    if (sample.dy == 0)
        return std::fabs(static_cast<double>(sample.dx));
    return sample.magnitude();
}

} // namespace stridelog::engine
