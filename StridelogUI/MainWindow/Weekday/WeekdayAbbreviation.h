#pragma once
// The short weekday name of a calendar day ("Thu", "Do."), such as the
// labels under a seven-day chart. Pure; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"

#include <QString>

namespace stridelog {

// The abbreviated weekday of the day's first instant in the calendar's own
// time zone, in the locale's language (not the system's); the empty text for
// a malformed key.
QString weekdayAbbreviation(const DayKey& day, const Calendar& calendar, const Locale& locale);

} // namespace stridelog
