#pragma once
// The number rules of the popover's big figure, today's distance: metres
// below 10 km with one decimal, then kilometres with two; feet below 1.9
// miles with one decimal, then miles with two. Like an odometer, the figure
// never runs ahead of the distance covered: every value is cut down to its
// decimals, never rounded up. Unit texts are "m", "km", "ft" and "mi",
// never translated. Pure; any thread.
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Locale.h"

#include <QString>

#include <utility>

namespace stridelog::PopoverHero {

// The fewest drum wheels (integer and fraction) on the first run.
inline constexpr int firstRunWheels = 5;
// Metric distances from here on are shown in kilometres.
inline constexpr double kilometreThreshold = 10000; // metres
// Imperial distances from here on (1.9 miles) are shown in miles.
inline constexpr double feetThreshold = 10032; // feet

// Number text and unit text. A distance that is negative or not finite shows
// as zero in the small unit.
std::pair<QString, QString> parts(double metres, Units units, const Locale& locale);

// The value cut down to `fractionDigits` decimals (a millionth of a last
// digit is added first, so 0.3 stored as 0.2999… stays 0.3) and written with
// exactly that many, with the locale's grouping.
QString truncatedText(double value, int fractionDigits, const Locale& locale);

} // namespace stridelog::PopoverHero
