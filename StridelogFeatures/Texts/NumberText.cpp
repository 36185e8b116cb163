/*
 * Turns counts, pixel sizes, times and calendar days into text for a locale, and decides when a
 * text field should lose keyboard focus. The number functions raise negative values to 0 before
 * using a cached formatter. The day functions check the key, resolve it to the day's first instant
 * in the given calendar and format that instant in the same calendar's zone; another zone could
 * show the day before. The focus rules depend on their arguments alone.
 */
#include "StridelogFeatures/Texts/NumberText.h"

#include "Platform/DateFormat.h"
#include "Platform/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace stridelog::NumberText {

QString count(int64_t value, const Locale& locale)
{
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0)).format(std::max<int64_t>(value, 0));
}

QString compactCount(int64_t value, const Locale& locale)
{
    const int64_t c = std::max<int64_t>(value, 0);
    if (c <= 9999)
        return count(c, locale);
    double divisor = 1000.0;
    int digits = 1;
    QChar suffix = u'K';
    if (c <= 99'999) {
        digits = 1;
    } else if (c <= 999'999) {
        digits = 0;
    } else {
        divisor = 1'000'000.0;
        suffix = u'M';
        // Fewer digits as the number grows keep three figures in view: 1,234,567 gives 1.23M,
        // 12,345,678 gives 12.3M and 123,456,789 gives 123M.
        digits = c <= 9'999'999 ? 2 : (c <= 99'999'999 ? 1 : 0);
    }
    const double scale = std::pow(10.0, digits);
    // Cuts by scaling, flooring and scaling back: 12,399 becomes 123.99, then 123, then 12.3. The
    // tiny addend makes up for binary error: 1.15 * 100 comes out just under 115, which would turn
    // 1,150,000 into 1.14M. One count is worth at least 0.000001 at this scale, so the addend
    // cannot carry a smaller count over a step.
    const double cut = std::floor(double(c) / divisor * scale + 0.000000001) / scale;
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(digits, false)).format(cut) + suffix;
}

QString dimension(int64_t value, const Locale& locale)
{
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0, false)).format(std::max<int64_t>(value, 0));
}

std::optional<QString> dateFields(Instant instant, const char* skeleton, const Calendar& calendar,
    const Locale& locale)
{
    return formatDateFields(instant, QString::fromLatin1(skeleton), calendar.timeZone(), locale);
}

std::optional<QString> dayFields(const DayKey& day, const char* skeleton, const Calendar& calendar,
    const Locale& locale)
{
    if (!DayKey::isValid(day.string()))
        return std::nullopt;
    const std::optional<Instant> start = day.startDate(calendar);
    if (!start)
        return std::nullopt;
    return dateFields(*start, skeleton, calendar, locale);
}

std::optional<QString> dayAndWideMonth(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    return dayFields(day, "MMMMd", calendar, locale);
}

QString time(Instant instant, const Calendar& calendar, const Locale& locale)
{
    return formatDate(instant, DateStyle::none, DateStyle::shortForm, calendar.timeZone(), locale).value_or(QString());
}

QString hour(int hourOfDay, const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    // Built from the hour before it is clamped: 25 reads "25:00" on an invalid day but is
    // formatted as hour 23 on a valid one.
    const QString fallback = QString::number(hourOfDay) + QLatin1String(":00");
    if (!DayKey::isValid(day.string()) || !day.startDate(calendar))
        return fallback;
    DateComponents components;
    components.year = day.year();
    components.month = day.month();
    components.day = day.day();
    components.hour = std::clamp(hourOfDay, 0, 23);
    components.minute = 0;
    components.second = 0;
    const std::optional<Instant> start = calendar.date(components);
    if (!start)
        return fallback;
    return time(*start, calendar, locale);
}

QString day(const DayKey& key, const Calendar& calendar, const Locale& locale)
{
    if (!DayKey::isValid(key.string()))
        return key.string();
    const std::optional<Instant> start = key.startDate(calendar);
    if (!start)
        return key.string();
    return formatDate(*start, DateStyle::longForm, DateStyle::none, calendar.timeZone(), locale).value_or(QString());
}

} // namespace stridelog::NumberText

namespace stridelog::TextFocusPolicy {

bool shouldClear(bool isTextInput, Cause cause, double secondsSinceArmed, bool assistiveTechnologyActive)
{
    if (!isTextInput || assistiveTechnologyActive)
        return false;
    if (cause == Cause::clickInTextView || cause == Cause::tabKey)
        return false;
    // A negative age would pass the final comparison, so it is refused here for this cause.
    if (cause == Cause::userElsewhere && (std::isnan(secondsSinceArmed) || secondsSinceArmed < 0))
        return false;
    // The bound is exclusive, so at exactly 3.0 seconds the focus stays.
    return secondsSinceArmed < armedSeconds;
}

bool isUnrequested(bool isTextInput, Cause cause)
{
    return isTextInput && cause == Cause::automatic;
}

} // namespace stridelog::TextFocusPolicy
