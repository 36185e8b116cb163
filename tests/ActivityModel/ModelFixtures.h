#pragma once
// Small builders shared by the data-model tests: keys, local hours and rows.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "Platform/Calendar.h"
#include "Platform/Instant.h"
#include "Platform/TimeZone.h"
#include "TestSupport/TimeFixtures.h"
#include "ActivityModel/Coding/JsonError.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

namespace stridelog::fixtures {

using test::at;
using test::day;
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

// The kind of error `decode` throws; a failure when it decodes.
inline JsonDecodingError::Kind decodeFailure(auto decode)
{
    try {
        decode();
    } catch (const JsonDecodingError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "decoded without an error";
    return JsonDecodingError::Kind::typeMismatch;
}

} // namespace stridelog::fixtures
