#pragma once
// Small builders shared by the data-model tests: keys, local hours and rows.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "Platform/Calendar.h"
#include "Platform/Instant.h"
#include "Platform/TimeZone.h"
#include "TestSupport/TimeFixtures.h"

namespace stridelog::fixtures {

inline DayKey day(const char* text)
{
    return *DayKey::fromString(QString::fromLatin1(text));
}

using test::at;
using test::calendarIn;

// The UTC hour that starts at the given ISO instant.
inline LocalHour utcHour(const char* iso)
{
    return LocalHour::containing(at(iso), Calendar(TimeZone::utc()));
}

inline HourBucket bucket(const LocalHour& hour, const char* display, double distanceM,
    ClickTotals clicks = {}, double scrollM = 0, int64_t scrollSessions = 0)
{
    return HourBucket { hour, DisplayKey(QString::fromLatin1(display)), InputDevice::any, distanceM, clicks,
        scrollM, scrollSessions };
}

} // namespace stridelog::fixtures
