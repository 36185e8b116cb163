/*
 * Names the widget sizes and pairs each with its raw text; a new size needs a row in the table and
 * a larger array length.
 */
#pragma once
// The three widget sizes.
#include "ActivityModel/Coding/RawValue.h"

namespace stridelog {

enum class WidgetFamilyKind { small, medium, large };

template <>
struct RawValues<WidgetFamilyKind> {
    static constexpr std::array<std::pair<WidgetFamilyKind, const char*>, 3> table { {
        { WidgetFamilyKind::small, "small" },
        { WidgetFamilyKind::medium, "medium" },
        { WidgetFamilyKind::large, "large" },
    } };
};

} // namespace stridelog
