#pragma once
// A formatted distance text ("1,234 km") taken apart again into its number
// and unit, for places that style the two differently (share cards, totals).
#include "ActivityModel/Formatting/DistanceFormat.h"

#include <QString>

namespace stridelog::DistanceSplit {

// Trims white space at both ends and splits at the last white-space character
// left inside: the number before it (trimmed), the unit after it. A text with
// no white space inside is all number with an empty unit. Never fails.
DistanceFormat::Parts parts(const QString& text);

} // namespace stridelog::DistanceSplit
