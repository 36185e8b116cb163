#include "StridelogUI/MainWindow/Weekday/WeekdayAbbreviation.h"

#include "Platform/DateFormat.h"

namespace stridelog {

QString weekdayAbbreviation(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    // The calendar would read a malformed key's parts leniently ("2026-13-45"
    // as a day of the next year): check the text first.
    if (!DayKey::isValid(day.string()))
        return QString();
    const std::optional<Instant> start = day.startDate(calendar);
    if (!start)
        return QString();
    return formatDateFields(*start, u"EEE", calendar.timeZone(), locale).value_or(QString());
}

} // namespace stridelog
