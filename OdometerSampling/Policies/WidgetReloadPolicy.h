#pragma once
// Whether a widget update writes the snapshot file and whether it reloads
// the widgets' timelines, for each reason the engine considers one. Reloads
// are rationed; the spacing depends on whether the app is the active one.
#include "Platform/Duration.h"

#include <array>
#include <optional>

namespace stridelog::WidgetReloadPolicy {

enum class Reason {
    storeWrite,
    countsChanged,
    appDeactivated,
    dayRollover,
    pauseChanged,
    keyboardToggled,
    unitsChanged,
    erase,
    gateClosed,
    landmarkCrossed,
    extrapolationDrift,
    idle,
};

inline constexpr std::array<Reason, 12> kReasonAllCases { Reason::storeWrite, Reason::countsChanged,
    Reason::appDeactivated, Reason::dayRollover, Reason::pauseChanged, Reason::keyboardToggled,
    Reason::unitsChanged, Reason::erase, Reason::gateClosed, Reason::landmarkCrossed, Reason::extrapolationDrift,
    Reason::idle };

struct Decision {
    bool writeSnapshot = false;
    bool reloadTimelines = false;
    Reason reason = Reason::idle;

    bool isEmpty() const { return !writeSnapshot && !reloadTimelines; }
    friend constexpr bool operator==(Decision, Decision) = default;
};

inline constexpr Duration activeSpacing = Duration::seconds(60);
inline constexpr Duration inactiveSpacing = Duration::seconds(900);

// `lastReload` and `lastWrite` are monotonic uptimes of this run's last
// reload and write, none when they never happened.
Decision decide(Reason reason, Duration now, std::optional<Duration> lastReload, std::optional<Duration> lastWrite,
    bool appActive);

} // namespace stridelog::WidgetReloadPolicy
