#pragma once
// Stored-row builders for the screen-model tests: hour buckets and key hours
// filed under a local day and hour as the engine files them, day totals and
// display records, all from literal test text.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Calendar.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

namespace stridelog::test {

// The local hour that holds the instant of `iso` in the calendar.
inline LocalHour hourAt(const char* iso, const Calendar& calendar)
{
    return LocalHour::containing(at(iso), calendar);
}

// A local hour given by its day and hour number alone (its start a nominal UTC
// hour); enough where only the filing matters.
inline LocalHour filedHour(const char* day, int64_t hour)
{
    const DayKey key = dayKey(day);
    const Instant start = at((std::string(day) + "T00:00:00Z").c_str()) + double(hour) * 3600.0;
    return LocalHour(start, 0, key, hour);
}

inline HourBucket bucket(LocalHour hour, double metres, ClickTotals clicks = {}, double scrollM = 0,
    int64_t sessions = 0, const char* display = "uuid:A")
{
    HourBucket row;
    row.hour = std::move(hour);
    row.display = DisplayKey(QString::fromLatin1(display));
    row.distanceM = metres;
    row.clicks = clicks;
    row.scrollM = scrollM;
    row.scrollSessions = sessions;
    return row;
}

inline KeyHour keyHour(LocalHour hour, int64_t presses)
{
    return KeyHour { std::move(hour), presses };
}

inline DayTotal dayTotal(const char* day, double metres, int64_t leftClicks = 0, double scrollM = 0,
    std::optional<int64_t> keys = std::nullopt)
{
    return DayTotal { dayKey(day), Totals(metres, { leftClicks, 0, 0 }, scrollM, 0, keys) };
}

inline DisplayRecord displayRecord(const char* key, const char* name, const char* firstSeen, const char* lastSeen)
{
    DisplayRecord record;
    record.key = DisplayKey(QString::fromLatin1(key));
    record.name = QString::fromUtf8(name);
    record.firstSeen = dayKey(firstSeen);
    record.lastSeen = dayKey(lastSeen);
    return record;
}

} // namespace stridelog::test
