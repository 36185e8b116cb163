/*
 * Turns a raw amount and its unit string into the number and unit text printed on a medal. The
 * value method picks the route: metres scale by size and unit system, counts shorten when large,
 * days go to BadgeDays, and other units print a whole number. Text follows the locale field
 * throughout.
 */
#include "Stridelog/Badges/BadgeArtFormat.h"

#include "Platform/NumberFormat.h"
#include "Stridelog/Badges/BadgeDays.h"
#include "StridelogFeatures/Texts/NumberText.h"

#include <cmath>

namespace stridelog {

int64_t BadgeArtFormat::wholeOrZero(double amount)
{
    // 2^63 itself does not fit; every double below it in magnitude does.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the 64-bit range is undefined behaviour, so this test must stay
    // ahead of the cast.
    if (!std::isfinite(amount) || amount >= limit || amount <= -limit)
        return 0;
    return int64_t(std::trunc(amount));
}

QString BadgeArtFormat::decimal(double amount, int maxFractionDigits) const
{
    if (!std::isfinite(amount))
        amount = 0;
    NumberFormatOptions options;
    options.minimumFractionDigits = 0;
    options.maximumFractionDigits = maxFractionDigits;
    // Ties go to the even digit: 12.25 with one digit gives 12.2.
    options.roundingMode = RoundingMode::halfEven;
    return formatNumber(amount, locale, options);
}

BadgeArtValue BadgeArtFormat::metres(double metres) const
{
    // Done before the unit is chosen; otherwise NaN would fail the comparisons below and print as
    // 0 km instead of 0 m.
    if (!std::isfinite(metres))
        metres = 0;
    if (units == Units::imperial) {
        if (metres < 1609.344)
            return { decimal(metres / 0.3048, 0), QStringLiteral("ft") };
        return { decimal(metres / 1609.344, 1), QStringLiteral("mi") };
    }
    if (metres < 1000)
        return { decimal(metres, 0), QStringLiteral("m") };
    return { decimal(metres / 1000, 1), QStringLiteral("km") };
}

QString BadgeArtFormat::count(double amount) const
{
    const int64_t n = wholeOrZero(amount);
    if (n < 10000)
        return NumberText::count(n, locale);
    return NumberFormat::cached(locale, NumberFormatOptions::compactName(1)).format(n);
}

BadgeArtValue BadgeArtFormat::value(double amount, const QString& unit) const
{
    if (unit == QLatin1String("m"))
        return metres(amount);
    if (unit == QLatin1String("count"))
        return { count(amount), QString() };
    if (unit == QLatin1String("days")) {
        const BadgeDays::Figure figure = BadgeDays::medalDays(wholeOrZero(amount), units, locale, calendar, localizer);
        return { figure.number, figure.unit };
    }
    if (unit == QLatin1String("fraction")) {
        // Rounding must precede wholeOrZero, which truncates: 0.29 * 100 is slightly under 29 in
        // binary and would print as 28.
        const double percent = std::isfinite(amount) ? std::round(amount * 100) : 0; // halves away from zero
        return { NumberText::count(wholeOrZero(percent), locale), QStringLiteral("%") };
    }
    return { NumberText::count(wholeOrZero(amount), locale), QString() };
}

} // namespace stridelog
