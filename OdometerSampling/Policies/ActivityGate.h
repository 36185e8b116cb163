#pragma once
// Whether the engine may count at all: four system conditions and the user's
// pause folded into one answer. A plain value with no clock of its own; the
// engine passes the wall-clock time into every question.
#include "ActivityModel/App/PauseState.h"
#include "Platform/Instant.h"

#include <array>

namespace stridelog {

// The system signals the workspace activity source delivers.
enum class ActivitySignal {
    systemWillSleep,
    systemDidWake,
    screensDidSleep,
    screensDidWake,
    screenLocked,
    screenUnlocked,
    sessionResignedActive,
    sessionBecameActive,
    dayMayHaveChanged,
    displaysChanged,
};

inline constexpr std::array<ActivitySignal, 10> kActivitySignalAllCases {
    ActivitySignal::systemWillSleep,
    ActivitySignal::systemDidWake,
    ActivitySignal::screensDidSleep,
    ActivitySignal::screensDidWake,
    ActivitySignal::screenLocked,
    ActivitySignal::screenUnlocked,
    ActivitySignal::sessionResignedActive,
    ActivitySignal::sessionBecameActive,
    ActivitySignal::dayMayHaveChanged,
    ActivitySignal::displaysChanged,
};

// Samples per second that go with the engine's moving and resting ticks.
namespace SamplingRates {
inline constexpr int moving = 20;
inline constexpr int resting = 2;
} // namespace SamplingRates

struct ActivityGate {
    bool systemSleeping = false;
    bool screensAsleep = false;
    bool screenLocked = false;
    bool sessionActive = true;
    PauseState userPause;

    // One of the four system conditions closes the gate, whatever the pause.
    constexpr bool isBlockedBySystem() const
    {
        return systemSleeping || screensAsleep || screenLocked || !sessionActive;
    }

    // Sampling may run at `now`. A timed pause ends at its date, inclusive.
    constexpr bool isOpen(Instant now) const
    {
        if (isBlockedBySystem())
            return false;
        return !userPause.isActive(now);
    }

    // Closed by nothing but a timed pause that has not ended yet: the engine
    // keeps a slow watch so sampling resumes by itself when the date passes.
    constexpr bool isWaitingForPauseEnd(Instant now) const
    {
        if (isBlockedBySystem() || userPause.kind() != PauseState::Case::until)
            return false;
        return now < *userPause.endDate();
    }

    // Each signal sets its flag to a fixed value; repeats change nothing.
    void apply(ActivitySignal signal);
    ActivityGate applying(ActivitySignal signal) const
    {
        ActivityGate copy = *this;
        copy.apply(signal);
        return copy;
    }

    friend constexpr bool operator==(const ActivityGate&, const ActivityGate&) = default;
};

} // namespace stridelog
