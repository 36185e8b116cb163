#pragma once
// The user's unit system. Stored in settings and in the widget snapshot as its
// raw text; any other text gives no value and the caller's default applies.
#include "ActivityModel/Coding/RawValue.h"

namespace stridelog {

enum class Units {
    metric,
    imperial,
};

template <>
struct RawValues<Units> {
    static constexpr std::array<std::pair<Units, const char*>, 2> table { {
        { Units::metric, "metric" },
        { Units::imperial, "imperial" },
    } };
};

inline constexpr double metresPerFoot = 0.3048;
inline constexpr double metresPerMile = 1609.344;

} // namespace stridelog
