#include "StridelogUI/MainWindow/Weekday/WeekdayAbbreviation.h"

#include "Platform/DateFormat.h"

namespace stridelog {

QString weekdayAbbreviation(const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    const std::optional<Instant> start = day.startDate(calendar);
    if (!start)
        return QString();
    return formatDateFields(*start, u"EEE", calendar.timeZone(), locale).value_or(QString());
}

} // namespace stridelog
