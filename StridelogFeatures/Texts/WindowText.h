#pragma once
// The small texts the main window's screen models and pages share: a day's
// title, an hour's time text, a weekday letter, the long date, the name of the
// small distance unit, a distance spoken with its unit written out, distance
// parts of totals and records, and a whole percent. Every word and digit comes
// from the locale data for the locale and calendar passed in (dates in the
// calendar's own zone); nothing reads a clock or a setting. Pure; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "Platform/TextFormats.h"

#include <QString>

#include <optional>

namespace stridelog::WindowText {

using stridelog::LengthUnit;

// Weekday, month and day of month in the locale's order ("Thursday, October
// 15"); the key's own text for a key that forms no date.
QString dayTitle(const DayKey& day, const Calendar& calendar, const Locale& locale);
// The same text; nothing for a key that forms no date.
std::optional<QString> dayTitleIfDate(const DayKey& day, const Calendar& calendar, const Locale& locale);
inline QString weekdayDate(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return dayTitle(day, calendar, locale);
}

// The short time text of the start of hour `hour` (clamped to 0-23) on the
// day: a skipped hour shows the next time that exists, a repeated hour its
// first run. The unclamped number followed by ":00" when the day forms no date.
QString hour(int64_t hour, const DayKey& day, const Calendar& calendar, const Locale& locale);

// The narrow weekday symbol ("T"); empty for a key that forms no date.
QString weekdayLetter(const DayKey& day, const Calendar& calendar, const Locale& locale);

// The month of the day abbreviated, standing alone ("Oct", "Mär"); nothing
// for a key that forms no date.
std::optional<QString> monthAbbreviation(const DayKey& day, const Calendar& calendar, const Locale& locale);

// The long date ("October 15, 2026"); the key's own text for a key that forms no date.
QString longDate(const DayKey& day, const Calendar& calendar, const Locale& locale);

// The long name of metres or feet in the locale ("meters", "feet").
QString smallUnitName(Units units, const Locale& locale);
// The long name of a length unit in the locale ("kilometers", "Meilen").
QString unitName(LengthUnit unit, const Locale& locale);

// An amount with its unit written out ("1.2 kilometers", "999 feet"), with
// between `minimumFractionDigits` and `maximumFractionDigits` fraction digits.
// The amount is shown as given: no conversion to the locale's own units.
QString measure(double amount, LengthUnit unit, int minimumFractionDigits, int maximumFractionDigits,
    const Locale& locale);

// What a screen reader says for a distance shown as `parts`: the number as
// shown, with as many fraction digits, and the unit written out ("2.31" and
// "km" give "2.31 kilometers"), however the shown figure was rounded. A
// number the locale cannot read, or a unit other than "m", "km", "ft" and
// "mi" (the menu bar's "12K"), gives the shown text ("<number> <unit>").
QString spokenDistance(const DistanceFormat::Parts& parts, const Locale& locale);

// A total as number and unit (rounded down, see DistanceFormat::total).
DistanceFormat::Parts totalParts(double metres, Units units, const Locale& locale);

// A record distance: whole metres or feet below 1000 of them, else km or mi
// cut to hundredths. Anything but a finite value above 0 counts as 0.
DistanceFormat::Parts recordParts(double metres, Units units, const Locale& locale);

// Whole percent of a fraction, rounded down, 0 to 100; 0 when not finite.
int percent(double fraction);

// The sentence under a distance figure: the landmark comparison from half a
// metre on, "Not moved yet" below it (no landmark compares with less).
// `scroll` takes the scroll sentence.
QString comparison(double metres, const Locale& locale, bool scroll = false);

} // namespace stridelog::WindowText
