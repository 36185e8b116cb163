#pragma once
// Where the badge texts find a badge's name, goal and earned sentence: the
// badge copy tables, keyed by copy stem; the keyboard tables serve the
// keyboard-only badges.
#include "StridelogUI/Foundation/UIString.h"

#include <optional>

namespace stridelog::BadgeCopy {

enum class Kind { name, goal, earned };

std::optional<UIString> entry(Kind kind, const QString& stem, bool keyboard);
// The badge tables first, then the keyboard tables, by badge id.
std::optional<UIString> anyEntry(Kind kind, const QString& badgeID);

} // namespace stridelog::BadgeCopy
