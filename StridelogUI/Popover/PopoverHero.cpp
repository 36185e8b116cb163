/*
 * Chooses the unit for a distance and writes its number by cutting off surplus decimals, so parts
 * settles the unit and truncatedText the digits.
 */
#include "StridelogUI/Popover/PopoverHero.h"

#include "Platform/NumberFormat.h"

#include <cmath>

namespace stridelog::PopoverHero {

QString truncatedText(double value, int fractionDigits, const Locale& locale)
{
    const double scale = std::pow(10.0, fractionDigits);
    const double t = value * scale + 0.000001;
    // If scaling a huge value overflows, whole units are shown instead of an infinite result.
    const double shown = std::isfinite(t) ? std::floor(t) / scale : std::floor(value);
    // The shown value is already cut; rounding to nearest only removes the
    // binary representation's noise (532.4 held as 532.39999…).
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(fractionDigits)).format(shown);
}

std::pair<QString, QString> parts(double metres, Units units, const Locale& locale)
{
    // The comparison is false for NaN too.
    const double d = std::isfinite(metres) && metres > 0 ? metres : 0;
    if (units == Units::metric) {
        // 9999.96 m is cut to 9999.9 m; 10000 m becomes 10.00 km.
        if (d < kilometreThreshold)
            return { truncatedText(d, 1, locale), QStringLiteral("m") };
        return { truncatedText(d / 1000, 2, locale), QStringLiteral("km") };
    }
    const double feet = d / 0.3048;
    // The millionth absorbs division noise, so exactly 1.9 miles counts as miles.
    if (feet + 0.000001 >= feetThreshold)
        return { truncatedText(d / 1609.344, 2, locale), QStringLiteral("mi") };
    return { truncatedText(feet, 1, locale), QStringLiteral("ft") };
}

} // namespace stridelog::PopoverHero
