#pragma once
// Builders for the rows a store delta carries, in UTC, shared by the tests of
// the SQLite store and of the in-memory stores.
#include "ActivityModel/Calendar/DayRange.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Calendar/LocalHour.h"
#include "Platform/Calendar.h"
#include "Platform/TimeZone.h"
#include "TestSupport/DayKeys.h"

#include <QSizeF>
#include <QString>

#include <cstdint>

namespace stridelog::test {

inline Calendar utcCalendar() { return Calendar::gregorian(TimeZone::utc()); }

// 2026-03-15T10:00:00Z
inline constexpr double kBaseUnix = 1773568800.0;

inline LocalHour hourAt(double unixSeconds)
{
    return LocalHour::containing(Instant::fromUnix(unixSeconds), utcCalendar());
}


inline HourBucket storedBucket(const LocalHour& hour, const QString& display, double distanceM, int64_t left = 0,
    int64_t right = 0, int64_t other = 0, double scrollM = 0, int64_t sessions = 0)
{
    HourBucket b;
    b.hour = hour;
    b.display = DisplayKey(display);
    b.distanceM = distanceM;
    b.clicks.left = left;
    b.clicks.right = right;
    b.clicks.other = other;
    b.scrollM = scrollM;
    b.scrollSessions = sessions;
    return b;
}

inline DisplaySighting sighting(const QString& key, const DayKey& day, QSizeF points = QSizeF(1440, 900),
    ScaleSource source = ScaleSource::reported)
{
    DisplaySighting s;
    s.key = DisplayKey(key);
    s.name = QStringLiteral("Display ") + key;
    s.pointSize = points;
    s.pixelSize = QSizeF(2880, 1800);
    s.reportedSizeMM = QSizeF(331, 207);
    s.detectedSource = source;
    s.day = day;
    return s;
}

// Every day a test writes.
inline DayRange allDays()
{
    return DayRange { dayKey("2000-01-01"), dayKey("2099-12-31") };
}

// The display key most store tests count on.
inline const QString kA = QStringLiteral("geo:2880x1800");

} // namespace stridelog::test
