/*
 * Turns days, hours, units and distances into text for a locale, using ICU and the number
 * formatters. Day titles, weekday letters and month names share formatDay and differ in the fields
 * they ask for and in what they do when it yields nothing. A spoken distance is built from the raw
 * metres but follows the unit and decimals of the parts already written, so the two forms agree.
 */
#include "StridelogFeatures/WindowText.h"

#include "Platform/IcuSupport.h"
#include "Platform/NumberFormat.h"
#include "StridelogFeatures/NumberText.h"
#include "StridelogFeatures/DistanceSplit.h"

#include <unicode/datefmt.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace stridelog::WindowText {

namespace {

icu::Locale icuLocale(const Locale& locale)
{
    // The UTF-8 bytes last only until this statement ends; the ICU locale keeps its own copy.
    return icu::Locale(locale.identifier().toUtf8().constData());
}

// The day's first instant formatted with only the fields of the skeleton, in
// the locale's order for them; nothing for a key that forms no date.
std::optional<QString> formatDay(const DayKey& day, const char* skeleton, const Calendar& calendar,
    const Locale& locale)
{
    // A key that is not a well-formed day forms no date (the calendar would
    // read its zero fields leniently as some other day).
    if (!DayKey::isValid(day.string()))
        return std::nullopt;
    const std::optional<Instant> start = day.startDate(calendar);
    if (!start)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString(skeleton), icuLocale(locale), status));
    if (U_FAILURE(status) || !format)
        return std::nullopt;
    // The format takes ownership of the zone. It must be the calendar's: the instant is the start
    // of the day there, and in a zone further west it would print as the day before.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icusupport::toUnicode(calendar.timeZone().identifier())));
    icu::UnicodeString text;
    format->format(icusupport::toUDate(*start), text);
    return icusupport::toQString(text);
}

double positiveOrZero(double metres)
{
    return std::isfinite(metres) && metres > 0 ? metres : 0.0;
}

double cut(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    // Cuts instead of rounding: 1.239 at two digits gives 1.23. The small addition rescues values
    // stored just under a step: 1.15 times 100 comes out as 114.99999999999999, which would
    // otherwise be cut to 1.14.
    return std::floor(value * scale + 0.000001) / scale;
}

} // namespace

QString dayTitle(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    // The fallback is the key's own text, so the title isn't blank for a key that forms no date.
    return formatDay(day, "EEEEMMMMd", calendar, locale).value_or(day.string());
}

QString hour(int64_t hour, const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    // The fallback names the hour as given; the formatted time clamps it.
    if (!DayKey::isValid(day.string()) || !day.startDate(calendar))
        return QString::number(hour) + QLatin1String(":00");
    // An hour of 25 is formatted as 23 here, while the fallback above would print 25:00.
    return NumberText::hour(static_cast<int>(std::clamp<int64_t>(hour, 0, 23)), day, calendar, locale);
}

QString weekdayLetter(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return formatDay(day, "EEEEE", calendar, locale).value_or(QString());
}

std::optional<QString> monthAbbreviation(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return formatDay(day, "MMM", calendar, locale);
}

QString longDate(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return NumberText::day(day, calendar, locale);
}

QString smallUnitName(Units units, const Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::MeasureFormat format(icuLocale(locale), UMEASFMT_WIDTH_WIDE, status);
    // A failed ICU call gives the English name, here and after the lookup below.
    if (U_FAILURE(status))
        return units == Units::metric ? QStringLiteral("meters") : QStringLiteral("feet");
    const icu::MeasureUnit unit = units == Units::metric ? icu::MeasureUnit::getMeter() : icu::MeasureUnit::getFoot();
    const icu::UnicodeString name = format.getUnitDisplayName(unit, status);
    if (U_FAILURE(status))
        return units == Units::metric ? QStringLiteral("meters") : QStringLiteral("feet");
    return icusupport::toQString(name);
}

QString spokenDistance(double metres, const DistanceFormat::Parts& parts, const Locale& locale)
{
    // Starts in metres, and stays so for a unit other than the three tested below.
    double value = positiveOrZero(metres);
    icu::MeasureUnit unit = icu::MeasureUnit::getMeter();
    if (parts.unit == QLatin1String("km")) {
        unit = icu::MeasureUnit::getKilometer();
        value /= 1000.0;
    } else if (parts.unit == QLatin1String("ft")) {
        unit = icu::MeasureUnit::getFoot();
        value /= 0.3048;
    } else if (parts.unit == QLatin1String("mi")) {
        unit = icu::MeasureUnit::getMile();
        value /= 1609.344;
    }
    QString separator = locale.decimalSeparator();
    if (separator.isEmpty())
        separator = QStringLiteral(".");
    const qsizetype at = parts.number.lastIndexOf(separator);
    // More digits than a double holds say nothing; the bound keeps ICU's
    // precision within its range.
    const int digits = at < 0 ? 0 : int(std::min<qsizetype>(parts.number.size() - at - separator.size(), 15));
    // Cut before formatting because ICU rounds: 1.239 would be spoken as 1.24 where recordParts
    // writes 1.23.
    value = cut(value, digits);

    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted = icu::number::NumberFormatter::withLocale(icuLocale(locale))
                                                       .unit(unit)
                                                       .unitWidth(UNUM_UNIT_WIDTH_FULL_NAME)
                                                       .precision(icu::number::Precision::fixedFraction(digits))
                                                       .formatDouble(value, status);
    const icu::UnicodeString text = formatted.toString(status);
    // One test covers both calls, since ICU leaves an earlier failure in the status; the written
    // form then stands in.
    if (U_FAILURE(status))
        return parts.string();
    return icusupport::toQString(text);
}

DistanceFormat::Parts totalParts(double metres, Units units, const Locale& locale)
{
    return DistanceSplit::parts(DistanceFormat::total(metres, units, locale));
}

DistanceFormat::Parts recordParts(double metres, Units units, const Locale& locale)
{
    const double value = positiveOrZero(metres);
    const double small = units == Units::metric ? value : value / 0.3048;
    // The switch comes at 1000 of the small unit, so 1000 ft, or 304.8 m, reads 0.18 mi. The
    // tolerance matches the one in the floor below; without it a value a hair under 1000 would be
    // written as 1000 m instead of 1.00 km.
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
    // Rounds down, so 0.999 gives 99 and 100 appears only once the whole is reached. Capping first
    // keeps larger fractions at 100 and the conversion to int in range.
    return int(std::floor(std::min(fraction, 1.0) * 100.0));
}

} // namespace stridelog::WindowText
