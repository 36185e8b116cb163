#pragma once
// The built-in challenge the challenge widget shows in the gallery and as
// its placeholder: a month of 12 698 m towards a 15 km lake, with a year of
// earned and missed months before it. Pure; any thread.
#include "StridelogFeatures/Widgets/WidgetEntry.h"

namespace stridelog::ChallengeSample {

inline constexpr std::array<double, 30> dailyValues { 645, 516, 222, 189, 690, 744, 651, 633, 493, 277, 148, 709, 697,
    762, 475, 600, 296, 197, 695, 495, 382, 606, 538, 230, 333, 475, 0, 0, 0, 0 };

// The sample challenge for the month of `day`.
WidgetChallenge challenge(const DayKey& day);
// The entry with the sample challenge attached; an empty entry unchanged.
WidgetEntry entry(const WidgetEntry& from);

} // namespace stridelog::ChallengeSample
