#pragma once
// The desktop's accessibility display options as one small value that every
// view finds in its environment: contrast chooses the theme's colour columns,
// motion turns animations off, transparency turns translucent fills opaque.
#include "StridelogUI/Foundation/Theme.h"

namespace stridelog {

enum class MotionLevel : std::uint8_t { full, reduced };

template <>
struct RawValues<MotionLevel> {
    static constexpr std::array<std::pair<MotionLevel, const char*>, 2> table { {
        { MotionLevel::full, "full" },
        { MotionLevel::reduced, "reduced" },
    } };
};

enum class TransparencyLevel : std::uint8_t { full, reduced };

template <>
struct RawValues<TransparencyLevel> {
    static constexpr std::array<std::pair<TransparencyLevel, const char*>, 2> table { {
        { TransparencyLevel::full, "full" },
        { TransparencyLevel::reduced, "reduced" },
    } };
};

struct DisplayPreferences {
    ContrastLevel contrast = ContrastLevel::normal;
    MotionLevel motion = MotionLevel::full;
    TransparencyLevel transparency = TransparencyLevel::full;

    static constexpr DisplayPreferences standard() { return {}; }
    constexpr bool allowsMotion() const { return motion == MotionLevel::full; }

    constexpr bool operator==(const DisplayPreferences&) const = default;
};

} // namespace stridelog
