#pragma once
// Instants as dates and times in a locale and time zone, and the locale's
// calendar symbols. Formatters are built once per locale, request and zone
// and kept in a small cache (building one costs a third of a millisecond,
// using one a few microseconds); every function is safe from any thread.
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "Platform/TimeZone.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace stridelog {

// The locale's predefined lengths of a date or a time ("10/15/26", "Oct 15,
// 2026", "October 15, 2026", "Thursday, October 15, 2026"; "3:00 PM").
enum class DateStyle { none, shortForm, mediumForm, longForm, fullForm };

// The instant in the locale's styles for its date and its time, in `zone`.
// Nothing for an instant that is not finite or a locale without the data.
std::optional<QString> formatDate(
    Instant instant, DateStyle date, DateStyle time, const TimeZone& zone, const Locale& locale);

// The instant with only the fields of a date skeleton ("EEEEMMMMd",
// "jj"), in the locale's order for them, in `zone`. An hour field keeps the
// width the skeleton asks for; the locale still chooses its clock and
// marker. Nothing for an instant that is not finite or a locale without the
// data.
std::optional<QString> formatDateFields(Instant instant, QStringView skeleton, const TimeZone& zone, const Locale& locale);
// The same, but the hour takes the width the locale itself writes it in
// ("jmm": "9:12 AM" in en_US, "09:12" in de_DE, "9:12" in ja_JP), as the
// locale's short time does; for a date with its time in the locale's own
// way ("yMMMdjmm": "26. Dez. 2026, 09:12").
std::optional<QString> formatDateFieldsLocaleHour(
    Instant instant, QStringView skeleton, const TimeZone& zone, const Locale& locale);

// The narrow standalone weekday symbols, Sunday first, or month symbols,
// January first, of the Gregorian calendar in the locale ("S", "M", …);
// empty when the locale has no data.
QStringList narrowWeekdaySymbols(const Locale& locale);
QStringList narrowMonthSymbols(const Locale& locale);
// The full standalone month names, January first ("March", "März").
QStringList monthSymbols(const Locale& locale);

} // namespace stridelog

namespace stridelog {

// How long before `now` the instant lies, as the locale says it in words with
// the largest fitting unit ("5 minutes ago", "yesterday", "vor 2 Stunden");
// an instant after `now` reads as the present moment ("now"). Empty when the
// locale has no data.
QString relativePhrase(Instant instant, Instant now, const Locale& locale);

} // namespace stridelog
