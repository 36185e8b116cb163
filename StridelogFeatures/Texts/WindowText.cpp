/*
 * Builds the window's date, hour, distance and percent texts from locale data, with plain English
 * or the key's own text where that data gives nothing. Date texts go through NumberText, so both
 * share its day checks. Distances are cut, not rounded, into a number and a unit, and the spoken
 * form starts from that shown pair instead of the original metres. The one piece of state is the
 * last spoken text, kept separately for each thread.
 */
#include "StridelogFeatures/Texts/WindowText.h"

#include "ActivityModel/Catalogs/Landmarks.h"
#include "Platform/NumberFormat.h"
#include "Platform/TextFormats.h"
#include "StridelogFeatures/Texts/NumberText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace stridelog::WindowText {

namespace {

QString englishUnitName(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::metre:
        return QStringLiteral("meters");
    case LengthUnit::kilometre:
        return QStringLiteral("kilometers");
    case LengthUnit::foot:
        return QStringLiteral("feet");
    case LengthUnit::mile:
        return QStringLiteral("miles");
    }
    // Reached only by a value outside the enumerators, which the switch lets through.
    return QStringLiteral("meters");
}

double positiveOrZero(double metres)
{
    return std::isfinite(metres) && metres > 0 ? metres : 0.0;
}

double cut(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    // The addend lifts products that binary arithmetic leaves just short of a step: 1.15 * 100
    // falls slightly under 115 and would otherwise be cut to 1.14.
    return std::floor(value * scale + 0.000001) / scale;
}

// The spoken figure of a shown distance, worked out anew.
QString spokenDistanceOf(const DistanceFormat::Parts& parts, const Locale& locale);

} // namespace

QString dayTitle(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return dayTitleIfDate(day, calendar, locale).value_or(day.string());
}

std::optional<QString> dayTitleIfDate(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return NumberText::dayFields(day, "EEEEMMMMd", calendar, locale);
}

QString hour(int64_t hour, const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    // The fallback names the hour as given; the formatted time clamps it.
    if (!DayKey::isValid(day.string()) || !day.startDate(calendar))
        return QString::number(hour) + QLatin1String(":00");
    // Clamping happens on the 64-bit value, before the cast, so a huge hour ends at 23 instead of
    // wrapping to some other int.
    return NumberText::hour(static_cast<int>(std::clamp<int64_t>(hour, 0, 23)), day, calendar, locale);
}

QString weekdayLetter(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return NumberText::dayFields(day, "EEEEE", calendar, locale).value_or(QString());
}

std::optional<QString> monthAbbreviation(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return NumberText::dayFields(day, "MMM", calendar, locale);
}

QString longDate(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return NumberText::day(day, calendar, locale);
}

QString smallUnitName(Units units, const Locale& locale)
{
    return unitName(units == Units::metric ? LengthUnit::metre : LengthUnit::foot, locale);
}

QString unitName(LengthUnit unit, const Locale& locale)
{
    return lengthUnitName(unit, locale).value_or(englishUnitName(unit));
}

QString measure(double amount, LengthUnit unit, int minimumFractionDigits, int maximumFractionDigits,
    const Locale& locale)
{
    // The fallback uses QString::number, so it ignores the fraction digit limits and the locale's
    // separators.
    return formatLength(amount, unit, minimumFractionDigits, maximumFractionDigits, locale)
        .value_or(QString::number(amount) + QLatin1Char(' ') + englishUnitName(unit));
}

QString spokenDistance(const DistanceFormat::Parts& parts, const Locale& locale)
{
    // The tray's spoken label asks once a second while the counts move, for
    // a shown figure that changes far less often: the last answer is kept
    // per thread and given again for the same figure, unit and locale,
    // without reading the number back and formatting it again.
    struct Said {
        DistanceFormat::Parts parts;
        std::optional<Locale> locale;
        QString text;
    };
    thread_local std::optional<Said> said;
    // The locale belongs to the key because the same number and unit are spoken differently in
    // another language. It is set whenever an answer is stored, so reading it here is valid. Only
    // one answer is held: two figures asked for in turn are worked out anew each time.
    if (said && said->parts.number == parts.number && said->parts.unit == parts.unit && *said->locale == locale)
        return said->text;
    QString text = spokenDistanceOf(parts, locale);
    said = Said { parts, locale, text };
    return text;
}

namespace {

QString spokenDistanceOf(const DistanceFormat::Parts& parts, const Locale& locale)
{
    const QString shown = parts.string();
    LengthUnit unit;
    if (parts.unit == QLatin1String("m"))
        unit = LengthUnit::metre;
    else if (parts.unit == QLatin1String("km"))
        unit = LengthUnit::kilometre;
    else if (parts.unit == QLatin1String("ft"))
        unit = LengthUnit::foot;
    else if (parts.unit == QLatin1String("mi"))
        unit = LengthUnit::mile;
    else
        return shown;
    // The number as shown, so that what is said is what is read on screen,
    // however the figure was rounded.
    const std::optional<double> value = parseNumber(parts.number, locale);
    if (!value)
        return shown;
    // An empty separator would be found at the very end of the number and hide its fraction
    // digits, so a point stands in for it.
    QString separator = locale.decimalSeparator();
    if (separator.isEmpty())
        separator = QStringLiteral(".");
    const qsizetype at = parts.number.lastIndexOf(separator);
    // For "2.31" the separator is at 1, so 4 - 1 - 1 leaves 2 digits. Passing that count as both
    // minimum and maximum keeps trailing zeros, so "2.30" is not spoken as 2.3.
    const int digits = at < 0 ? 0 : int(parts.number.size() - at - separator.size());
    return formatLength(*value, unit, digits, digits, locale).value_or(shown);
}

} // namespace

DistanceFormat::Parts totalParts(double metres, Units units, const Locale& locale)
{
    return DistanceFormat::totalParts(metres, units, locale);
}

DistanceFormat::Parts recordParts(double metres, Units units, const Locale& locale)
{
    const double value = positiveOrZero(metres);
    // The switch to the large unit is decided in the small one: 304.8 m is 1000 ft, so it is shown
    // as 0.18 mi, while 999.9 m stays at 999 m.
    const double small = units == Units::metric ? value : value / 0.3048;
    // The tolerance matches the one used for the cut below, so a quotient a hair under 1000 moves
    // to the large unit instead of showing as 1000 small ones.
    if (small + 0.000001 >= 1000) {
        const double large = units == Units::metric ? value / 1000.0 : value / 1609.344;
        return { NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(2)).format(cut(large, 2)),
            units == Units::metric ? QStringLiteral("km") : QStringLiteral("mi") };
    }
    return { NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0)).format(std::floor(small + 0.000001)),
        units == Units::metric ? QStringLiteral("m") : QStringLiteral("ft") };
}

int percent(double fraction)
{
    if (!std::isfinite(fraction) || fraction <= 0)
        return 0;
    // Flooring keeps 100 for a completed goal: 0.999 gives 99. Capping at 1.0 first also keeps a
    // huge fraction within the range of int, and NaN has been turned away before the cast.
    return int(std::floor(std::min(fraction, 1.0) * 100.0));
}

QString comparison(double metres, const Locale& locale, bool scroll)
{
    // The flag picks which set of comparisons is asked; both take plain metres, so no unit setting
    // is involved.
    return scroll ? ScrollFormat::comparison(metres, locale) : Landmarks::comparison(metres, locale);
}

} // namespace stridelog::WindowText
