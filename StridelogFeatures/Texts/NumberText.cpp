#include "StridelogFeatures/Texts/NumberText.h"

#include "Platform/IcuSupport.h"
#include "Platform/NumberFormat.h"
#include "Platform/RecentList.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

namespace stridelog::NumberText {

namespace {

// Building an ICU date format costs far more than using one (a third of a
// millisecond with its pattern generator, against a few microseconds to
// format), and screen models format dozens of dates per build. Formats are
// kept per locale, request and zone, most recently used first, and used under
// the lock since an ICU format must not format on two threads at once.
std::optional<QString> formatCached(Instant instant, const Calendar& calendar, const Locale& locale,
    const QString& request, const std::function<std::unique_ptr<icu::DateFormat>(const icu::Locale&)>& make)
{
    if (!std::isfinite(instant.secondsSinceReference))
        return std::nullopt;
    struct Entry {
        QString locale;
        QString request;
        QString zone;
        std::unique_ptr<icu::DateFormat> format;
    };
    static std::mutex mutex;
    static RecentList<Entry> recent(48);

    const QString zone = calendar.timeZone().identifier();
    const std::lock_guard lock(mutex);
    Entry* entry = recent.find([&](const Entry& e) {
        return e.request == request && e.locale == locale.identifier() && e.zone == zone;
    });
    if (!entry) {
        std::unique_ptr<icu::DateFormat> format = make(icu::Locale(locale.identifier().toUtf8().constData()));
        if (!format)
            return std::nullopt;
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icusupport::toUnicode(zone)));
        entry = &recent.add(Entry { locale.identifier(), request, zone, std::move(format) });
    }
    icu::UnicodeString text;
    entry->format->format(icusupport::toUDate(instant), text);
    return icusupport::toQString(text);
}

QString formatDate(Instant instant, const Calendar& calendar, const Locale& locale,
    icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle)
{
    const QString request = QStringLiteral("style:%1:%2").arg(int(dateStyle)).arg(int(timeStyle));
    return formatCached(instant, calendar, locale, request, [&](const icu::Locale& where) {
        return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, where));
    }).value_or(QString());
}

} // namespace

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
        digits = c <= 9'999'999 ? 2 : (c <= 99'999'999 ? 1 : 0);
    }
    const double scale = std::pow(10.0, digits);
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
    const QString request = QStringLiteral("skeleton:") + QLatin1String(skeleton);
    return formatCached(instant, calendar, locale, request,
        [&](const icu::Locale& where) -> std::unique_ptr<icu::DateFormat> {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::DateTimePatternGenerator> generator(
                icu::DateTimePatternGenerator::createInstance(where, status));
            if (U_FAILURE(status) || !generator)
                return nullptr;
            // The hour keeps the width the skeleton asks for ("jj": "06 AM");
            // the locale still chooses its clock and marker.
            const icu::UnicodeString pattern
                = generator->getBestPattern(icu::UnicodeString(skeleton), UDATPG_MATCH_HOUR_FIELD_LENGTH, status);
            if (U_FAILURE(status))
                return nullptr;
            auto format = std::make_unique<icu::SimpleDateFormat>(pattern, where, status);
            if (U_FAILURE(status))
                return nullptr;
            return format;
        });
}

QString time(Instant instant, const Calendar& calendar, const Locale& locale)
{
    return formatDate(instant, calendar, locale, icu::DateFormat::kNone, icu::DateFormat::kShort);
}

QString hour(int hourOfDay, const DayKey& day, const Calendar& calendar, const Locale& locale)
{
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
    if (cause == Cause::userElsewhere && (std::isnan(secondsSinceArmed) || secondsSinceArmed < 0))
        return false;
    return secondsSinceArmed < armedSeconds;
}

bool isUnrequested(bool isTextInput, Cause cause)
{
    return isTextInput && cause == Cause::automatic;
}

} // namespace stridelog::TextFocusPolicy
