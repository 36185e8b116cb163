/*
 * Renders instants as localized text through ICU. Style and skeleton formatting share one path:
 * each passes a request string and a callback, and the cache either finds a ready formatter or
 * runs the callback to build one. The request string therefore has to name everything the callback
 * depends on besides locale and zone, or two different formats would share an entry. Symbol lists
 * and relative phrases bypass the cache and build their ICU objects on each call. ICU failures
 * come back as no value or an empty result, not as exceptions.
 */
#include "Platform/DateFormat.h"

#include "Platform/IcuSupport.h"
#include "Platform/RecentList.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

namespace stridelog {

namespace {

// kNone leaves that half out of the text, so a date can be written without its time or the
// reverse. The return after the switch serves only values outside the enum.
icu::DateFormat::EStyle icuStyle(DateStyle style)
{
    switch (style) {
    case DateStyle::none:
        return icu::DateFormat::kNone;
    case DateStyle::shortForm:
        return icu::DateFormat::kShort;
    case DateStyle::mediumForm:
        return icu::DateFormat::kMedium;
    case DateStyle::longForm:
        return icu::DateFormat::kLong;
    case DateStyle::fullForm:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// Formats are kept per locale, request and zone, most recently used first,
// and used under the lock since an ICU date format must not format on two
// threads at once.
std::optional<QString> formatCached(Instant instant, const TimeZone& zone, const Locale& locale,
    const QString& request, const std::function<std::unique_ptr<icu::DateFormat>(const icu::Locale&)>& make)
{
    // Checked before the cache is touched: NaN and infinity have no calendar date to format.
    if (!std::isfinite(instant.secondsSinceReference))
        return std::nullopt;
    struct Entry {
        QString locale;
        QString request;
        QString zone;
        std::unique_ptr<icu::DateFormat> format;
    };
    // One mutex and one list for the whole process, shared by every caller whatever its request.
    static std::mutex mutex;
    static RecentList<Entry> recent(48);

    const QString zoneId = zone.identifier();
    // Held until the text is made, since `entry` points into the shared list and another thread
    // could change it. `make` also runs under this lock, so it must not call back into this
    // function: the mutex is not recursive.
    const std::lock_guard lock(mutex);
    Entry* entry = recent.find([&](const Entry& e) {
        return e.request == request && e.locale == locale.identifier() && e.zone == zoneId;
    });
    if (!entry) {
        std::unique_ptr<icu::DateFormat> format = make(icu::Locale(locale.identifier().toUtf8().constData()));
        // A failed build is not stored, so the next call with the same key tries again.
        if (!format)
            return std::nullopt;
        // The format takes ownership of the zone, so nothing is freed here. The zone is fixed when
        // the entry is built, which is why its identifier is part of the key.
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icusupport::toUnicode(zoneId)));
        entry = &recent.add(Entry { locale.identifier(), request, zoneId, std::move(format) });
    }
    icu::UnicodeString text;
    entry->format->format(icusupport::toUDate(instant), text);
    return icusupport::toQString(text);
}

QStringList calendarSymbols(const Locale& locale, bool weekdays, icu::DateFormatSymbols::DtWidthType width)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale icuLocale(locale.identifier().toUtf8().constData());
    icuLocale.setKeywordValue("calendar", "gregorian", status);
    // ICU functions do nothing when handed a failed status. Clearing it lets the symbols load even
    // if the calendar keyword could not be set.
    status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icuLocale, status);
    if (U_FAILURE(status))
        return {};
    int32_t count = 0;
    // The array belongs to `symbols`, so its strings are converted to QString before that object
    // goes out of scope.
    const icu::UnicodeString* list = weekdays
        ? symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, width)
        : symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, width);
    QStringList result;
    // ICU's weekday list leaves its index 0 empty so that 1 is Sunday.
    for (int32_t i = weekdays ? 1 : 0; list && i < count; ++i)
        result.append(icusupport::toQString(list[i]));
    return result;
}

} // namespace

std::optional<QString> formatDate(
    Instant instant, DateStyle date, DateStyle time, const TimeZone& zone, const Locale& locale)
{
    // A short date without time gives "style:1:0". The prefix keeps style requests apart from
    // skeleton requests in the shared cache.
    const QString request = QStringLiteral("style:%1:%2").arg(int(date)).arg(int(time));
    return formatCached(instant, zone, locale, request, [&](const icu::Locale& where) {
        return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(icuStyle(date), icuStyle(time), where));
    });
}

namespace {

std::optional<QString> formatSkeleton(
    Instant instant, QStringView skeleton, const TimeZone& zone, const Locale& locale, bool keepHourWidth)
{
    // The two prefixes keep the hour-width variants apart; with a common one, whichever was built
    // first would answer for both.
    const QString request = (keepHourWidth ? QStringLiteral("skeleton:") : QStringLiteral("skeleton-locale-hour:")) + skeleton;
    return formatCached(instant, zone, locale, request, [&](const icu::Locale& where) -> std::unique_ptr<icu::DateFormat> {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(where, status));
        if (U_FAILURE(status) || !generator)
            return nullptr;
        // The generator turns the requested fields into a full pattern in the locale's order and
        // punctuation. The match option decides whether the hour keeps the skeleton's width or
        // takes the locale's.
        const icu::UnicodeString pattern = generator->getBestPattern(icusupport::toUnicode(skeleton.toString()),
            keepHourWidth ? UDATPG_MATCH_HOUR_FIELD_LENGTH : UDATPG_MATCH_NO_OPTIONS, status);
        if (U_FAILURE(status))
            return nullptr;
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, where, status);
        if (U_FAILURE(status))
            return nullptr;
        return format;
    });
}

} // namespace

std::optional<QString> formatDateFields(Instant instant, QStringView skeleton, const TimeZone& zone, const Locale& locale)
{
    return formatSkeleton(instant, skeleton, zone, locale, true);
}

std::optional<QString> formatDateFieldsLocaleHour(
    Instant instant, QStringView skeleton, const TimeZone& zone, const Locale& locale)
{
    return formatSkeleton(instant, skeleton, zone, locale, false);
}

QStringList narrowWeekdaySymbols(const Locale& locale)
{
    return calendarSymbols(locale, true, icu::DateFormatSymbols::NARROW);
}

QStringList narrowMonthSymbols(const Locale& locale)
{
    return calendarSymbols(locale, false, icu::DateFormatSymbols::NARROW);
}

QStringList monthSymbols(const Locale& locale)
{
    return calendarSymbols(locale, false, icu::DateFormatSymbols::WIDE);
}

} // namespace stridelog

namespace stridelog {

QString relativePhrase(Instant instant, Instant now, const Locale& locale)
{
    // An instant after `now` gives a negative difference, which is raised to 0 and ends in the
    // "now" phrase below. An infinite gap returns an empty string.
    const double seconds = std::max(0.0, now - instant);
    if (!std::isfinite(seconds))
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale(locale.identifier().toUtf8().constData()), nullptr,
        UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status))
        return {};
    struct Step {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // Ordered from largest to smallest, because the loop takes the first unit that fits. Months
    // and years are fixed lengths of 30 and 365 days, not calendar ones: 364 days count as 12
    // months.
    static constexpr Step steps[] = {
        { 365.0 * 86400, UDAT_REL_UNIT_YEAR },
        { 30.0 * 86400, UDAT_REL_UNIT_MONTH },
        { 7.0 * 86400, UDAT_REL_UNIT_WEEK },
        { 86400, UDAT_REL_UNIT_DAY },
        { 3600, UDAT_REL_UNIT_HOUR },
        { 60, UDAT_REL_UNIT_MINUTE },
        { 1, UDAT_REL_UNIT_SECOND },
    };
    icu::UnicodeString text;
    bool formatted = false;
    for (const Step& step : steps) {
        if (seconds < step.seconds)
            continue;
        // Whole units, rounded down: 7199 seconds are 1 hour, 10 days are 1 week. The negative
        // sign marks the past, and this call may choose a word such as "yesterday" over a number.
        formatter.format(-std::floor(seconds / step.seconds), step.unit, text, status);
        formatted = true;
        break;
    }
    // Reached when less than one second has passed, as no step fits then.
    if (!formatted)
        formatter.format(UDAT_DIRECTION_PLAIN, UDAT_ABSOLUTE_NOW, text, status);
    if (U_FAILURE(status))
        return {};
    return icusupport::toQString(text);
}

} // namespace stridelog
