#pragma once
// Locale-aware texts beyond plain numbers: lengths with their unit written
// out, plural categories, date intervals, and reading a number the locale
// wrote. Every formatter is built once per locale and options and kept in a
// small cache (building one costs far more than using it); all functions are
// safe from any thread. Nothing here reads a clock or a setting.
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "Platform/TimeZone.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace stridelog {

// The lengths a distance is worded in.
enum class LengthUnit { metre, kilometre, foot, mile };

// An amount with its unit written out ("1.2 kilometers", "999 feet"), with
// between `minimumFractionDigits` and `maximumFractionDigits` fraction digits
// (each clamped to 0...15), the last one rounded half to even. The amount is
// shown as given: no conversion to the locale's own units. Nothing when the
// locale data cannot form the text.
std::optional<QString> formatLength(
    double amount, LengthUnit unit, int minimumFractionDigits, int maximumFractionDigits, const Locale& locale);

// The long name of a length unit in the locale ("kilometers", "Meilen");
// nothing when the locale data has none.
std::optional<QString> lengthUnitName(LengthUnit unit, const Locale& locale);

// The plural category the locale's rules give `n`: "zero", "one", "two",
// "few", "many" or "other"; "other" for a locale without rules.
QString pluralCategory(double n, const Locale& locale);

// The interval from `from` to `to` with the fields of a date skeleton
// ("dMMMM", "dMMMMy"), as the locale joins one ("October 9 – 15, 2026"), in
// `zone`. Nothing when the locale data cannot form it.
std::optional<QString> formatDateInterval(
    Instant from, Instant to, QStringView skeleton, const TimeZone& zone, const Locale& locale);

// The number a text the locale wrote stands for ("1,234.5" in en_US,
// "1.234,5" in de_DE); nothing unless the whole text is one number.
std::optional<double> parseNumber(QStringView text, const Locale& locale);

// A fraction as a whole percent in the locale ("12%", "12 %"), with the
// number formatter's own rounding (halves to even: 0.5 % reads 0%). Nothing when the value is not finite or the locale data cannot form it.
std::optional<QString> formatWholePercent(double fraction, const Locale& locale);

// The items joined as the locale joins a list with "and" in its standard
// width ("a", "a and b", "a, b, and c"); the empty text for no items.
QString formatAndList(const QStringList& items, const Locale& locale);

} // namespace stridelog
