/*
 * Formats counts, times and dates for a locale, and holds the rules for taking focus away from a
 * text field. Negative counts are shown as 0. Clock times and dates share one ICU helper, while
 * hours and days are first turned into an instant through the calendar and fall back to plain text
 * when that fails.
 */
#include "StridelogFeatures/NumberText.h"

#include "Platform/IcuSupport.h"
#include "Platform/NumberFormat.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace stridelog::NumberText {

namespace {

// Passing kNone for one style leaves that half out, which is how time() and day() share this
// helper. The text is empty when ICU provides no format.
QString formatDate(Instant instant, const Calendar& calendar, const Locale& locale,
    icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle)
{
    const icu::Locale icuLocale(locale.identifier().toUtf8().constData());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, icuLocale));
    if (!format)
        return {};
    const QString zone = calendar.timeZone().identifier();
    // The format takes ownership of the zone. Without this step ICU would use the process's
    // default zone instead of the calendar's.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icusupport::toUnicode(zone)));
    icu::UnicodeString text;
    format->format(icusupport::toUDate(instant), text);
    return icusupport::toQString(text);
}

} // namespace

QString count(int64_t value, const Locale& locale)
{
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0)).format(std::max<int64_t>(value, 0));
}

// Shortens by cutting, not rounding: 12,345 becomes 12.3K, 999,999 becomes 999K and 1,234,567
// becomes 1.23M. Up to 9,999 the full count is shown.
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
        digits = c <= 9'999'999 ? 2 : (c <= 99'999'999 ? 1 : 0);
    }
    const double scale = std::pow(10.0, digits);
    // The small addition makes up for binary fractions: 1,150,000 gives 1.15 * 100, just under
    // 115, which floor alone would cut to 1.14.
    const double cut = std::floor(double(c) / divisor * scale + 0.000000001) / scale;
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(digits, false)).format(cut) + suffix;
}

QString dimension(int64_t value, const Locale& locale)
{
    return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0, false)).format(std::max<int64_t>(value, 0));
}

QString time(Instant instant, const Calendar& calendar, const Locale& locale)
{
    return formatDate(instant, calendar, locale, icu::DateFormat::kNone, icu::DateFormat::kShort);
}

QString hour(int hourOfDay, const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    // Holds the hour as given; the clamp to 0 to 23 below affects only the formatted time.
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

// An invalid key, or a day without a start in this calendar, comes back as its own string.
QString day(const DayKey& key, const Calendar& calendar, const Locale& locale)
{
    if (!DayKey::isValid(key.string()))
        return key.string();
    const std::optional<Instant> start = key.startDate(calendar);
    if (!start)
        return key.string();
    return formatDate(*start, calendar, locale, icu::DateFormat::kLong, icu::DateFormat::kNone);
}

} // namespace stridelog::NumberText

namespace stridelog::TextFocusPolicy {

bool shouldClear(bool isTextInput, Cause cause, double secondsSinceArmed, bool assistiveTechnologyActive)
{
    if (!isTextInput || assistiveTechnologyActive)
        return false;
    if (cause == Cause::clickInTextView || cause == Cause::tabKey)
        return false;
    // For userElsewhere a negative or NaN time means no clearing. Other causes go straight to the
    // comparison below, where NaN is also false.
    if (cause == Cause::userElsewhere && (std::isnan(secondsSinceArmed) || secondsSinceArmed < 0))
        return false;
    return secondsSinceArmed < armedSeconds;
}

bool isUnrequested(bool isTextInput, Cause cause)
{
    return isTextInput && cause == Cause::automatic;
}

} // namespace stridelog::TextFocusPolicy
