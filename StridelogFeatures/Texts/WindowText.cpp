#include "StridelogFeatures/Texts/WindowText.h"

#include "Platform/IcuSupport.h"
#include "Platform/NumberFormat.h"
#include "Platform/RecentList.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/DistanceSplit.h"

#include <unicode/datefmt.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace stridelog::WindowText {

namespace {

icu::Locale icuLocale(const Locale& locale)
{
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
    return NumberText::dateFields(*start, skeleton, calendar, locale);
}

icu::MeasureUnit icuUnit(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::metre:
        return icu::MeasureUnit::getMeter();
    case LengthUnit::kilometre:
        return icu::MeasureUnit::getKilometer();
    case LengthUnit::foot:
        return icu::MeasureUnit::getFoot();
    case LengthUnit::mile:
        return icu::MeasureUnit::getMile();
    }
    return icu::MeasureUnit::getMeter();
}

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
    return QStringLiteral("meters");
}

double positiveOrZero(double metres)
{
    return std::isfinite(metres) && metres > 0 ? metres : 0.0;
}

double cut(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    return std::floor(value * scale + 0.000001) / scale;
}

// A measure format for one locale, unit and precision. Building one costs
// several times more than formatting with it; a short most-recently-used list
// keeps the few in use. A localized ICU number formatter is immutable and may
// format on several threads at once.
class MeasureFormat {
public:
    MeasureFormat(const Locale& locale, LengthUnit unit, int least, int most)
        : locale_(locale)
        , unit_(unit)
        , least_(least)
        , most_(most)
        , formatter_(std::make_shared<const icu::number::LocalizedNumberFormatter>(
              icu::number::NumberFormatter::withLocale(icuLocale(locale))
                  .unit(icuUnit(unit))
                  .unitWidth(UNUM_UNIT_WIDTH_FULL_NAME)
                  .precision(icu::number::Precision::minMaxFraction(least, most))))
    {
    }

    bool matches(const Locale& locale, LengthUnit unit, int least, int most) const
    {
        return unit_ == unit && least_ == least && most_ == most && locale_ == locale;
    }

    std::optional<QString> format(double amount) const
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::number::FormattedNumber formatted = formatter_->formatDouble(amount, status);
        const icu::UnicodeString text = formatted.toString(status);
        if (U_FAILURE(status))
            return std::nullopt;
        return icusupport::toQString(text);
    }

private:
    Locale locale_;
    LengthUnit unit_;
    int least_;
    int most_;
    std::shared_ptr<const icu::number::LocalizedNumberFormatter> formatter_;
};

MeasureFormat measureFormat(const Locale& locale, LengthUnit unit, int least, int most)
{
    static std::mutex mutex;
    static RecentList<MeasureFormat> recent(24);
    const std::lock_guard lock(mutex);
    if (const MeasureFormat* found
        = recent.find([&](const MeasureFormat& f) { return f.matches(locale, unit, least, most); }))
        return *found;
    return recent.add(MeasureFormat(locale, unit, least, most));
}

} // namespace

QString dayTitle(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return dayTitleIfDate(day, calendar, locale).value_or(day.string());
}

std::optional<QString> dayTitleIfDate(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return formatDay(day, "EEEEMMMMd", calendar, locale);
}

QString hour(int64_t hour, const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    // The fallback names the hour as given; the formatted time clamps it.
    if (!DayKey::isValid(day.string()) || !day.startDate(calendar))
        return QString::number(hour) + QLatin1String(":00");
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
    return unitName(units == Units::metric ? LengthUnit::metre : LengthUnit::foot, locale);
}

QString unitName(LengthUnit unit, const Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::MeasureFormat format(icuLocale(locale), UMEASFMT_WIDTH_WIDE, status);
    if (U_FAILURE(status))
        return englishUnitName(unit);
    const icu::UnicodeString name = format.getUnitDisplayName(icuUnit(unit), status);
    if (U_FAILURE(status))
        return englishUnitName(unit);
    return icusupport::toQString(name);
}

QString measure(double amount, LengthUnit unit, int minimumFractionDigits, int maximumFractionDigits,
    const Locale& locale)
{
    // More digits than a double holds say nothing; the bounds keep ICU's
    // precision within its range.
    const int most = std::clamp(maximumFractionDigits, 0, 15);
    const int least = std::clamp(minimumFractionDigits, 0, most);
    const std::optional<QString> text = measureFormat(locale, unit, least, most).format(amount);
    return text.value_or(QString::number(amount) + QLatin1Char(' ') + englishUnitName(unit));
}

QString spokenDistance(double metres, const DistanceFormat::Parts& parts, const Locale& locale)
{
    double value = positiveOrZero(metres);
    LengthUnit unit = LengthUnit::metre;
    if (parts.unit == QLatin1String("km")) {
        unit = LengthUnit::kilometre;
        value /= 1000.0;
    } else if (parts.unit == QLatin1String("ft")) {
        unit = LengthUnit::foot;
        value /= 0.3048;
    } else if (parts.unit == QLatin1String("mi")) {
        unit = LengthUnit::mile;
        value /= 1609.344;
    }
    QString separator = locale.decimalSeparator();
    if (separator.isEmpty())
        separator = QStringLiteral(".");
    const qsizetype at = parts.number.lastIndexOf(separator);
    // More digits than a double holds say nothing.
    const int digits = at < 0 ? 0 : int(std::min<qsizetype>(parts.number.size() - at - separator.size(), 15));
    return measure(cut(value, digits), unit, digits, digits, locale);
}

DistanceFormat::Parts totalParts(double metres, Units units, const Locale& locale)
{
    return DistanceSplit::parts(DistanceFormat::total(metres, units, locale));
}

DistanceFormat::Parts recordParts(double metres, Units units, const Locale& locale)
{
    const double value = positiveOrZero(metres);
    const double small = units == Units::metric ? value : value / 0.3048;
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
    return int(std::floor(std::min(fraction, 1.0) * 100.0));
}

} // namespace stridelog::WindowText
