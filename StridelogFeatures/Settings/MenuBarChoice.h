#pragma once
// Which of today's figures the menu-bar item shows beside its glyph. Stored as
// its raw text under the setting "menuBarText".
#include "ActivityModel/Coding/RawValue.h"

namespace stridelog {

enum class MenuBarChoice {
    distance,
    clicks,
    scroll,
    keys,
    none,
};

template <>
struct RawValues<MenuBarChoice> {
    static constexpr std::array<std::pair<MenuBarChoice, const char*>, 5> table { {
        { MenuBarChoice::distance, "distance" },
        { MenuBarChoice::clicks, "clicks" },
        { MenuBarChoice::scroll, "scroll" },
        { MenuBarChoice::keys, "keys" },
        { MenuBarChoice::none, "none" },
    } };
};

} // namespace stridelog
