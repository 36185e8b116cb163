#pragma once
// Why the challenge and badge trackers reload from the store. Both trackers
// take the same reason; each decides for itself what a reason asks of it.
#include "ActivityModel/Coding/RawValue.h"

#include <array>

namespace stridelog {

enum class ReloadReason {
    launch,
    didBecomeActive,
    wake,
    dayChanged,
    localeOrZoneChanged,
    dataErased,
    keyboardCountsDeleted,
    challengesEnabled,
};

// The raw value of a reason is its case name; a text that names no case
// gives no reason (fromRawValue answers nothing).
template <> struct RawValues<ReloadReason> {
    using R = ReloadReason;
    static constexpr std::array<std::pair<R, const char*>, 8> table { {
        { R::launch, "launch" },
        { R::didBecomeActive, "didBecomeActive" },
        { R::wake, "wake" },
        { R::dayChanged, "dayChanged" },
        { R::localeOrZoneChanged, "localeOrZoneChanged" },
        { R::dataErased, "dataErased" },
        { R::keyboardCountsDeleted, "keyboardCountsDeleted" },
        { R::challengesEnabled, "challengesEnabled" },
    } };
};

} // namespace stridelog
