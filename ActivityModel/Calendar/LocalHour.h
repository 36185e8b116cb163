#pragma once
// One real hour of local time: when it starts, the offset from UTC in force,
// the local day it belongs to and its hour number. In the hour that repeats
// when clocks go back, the two runs are two distinct local hours (same day and
// hour number, different start and offset); an hour skipped when clocks go
// forward never occurs.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Coding/JsonDateForm.h"
#include "Platform/Instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>

#include <cstdint>
#include <functional>

namespace stridelog {

class Calendar;

struct LocalHour {
    Instant hourStart;
    int64_t utcOffset = 0; // seconds east of UTC at hourStart (UTC+2 is 7200)
    DayKey day;
    int64_t hour = 0; // 0-23

    LocalHour() = default;
    LocalHour(Instant hourStart, int64_t utcOffset, DayKey day, int64_t hour)
        : hourStart(hourStart)
        , utcOffset(utcOffset)
        , day(std::move(day))
        , hour(hour)
    {
    }

    // The local hour that contains the instant in the calendar.
    static LocalHour containing(Instant instant, const Calendar& calendar);

    // When the local hour (or the local day, if sooner) that contains the
    // instant ends; an instant exactly on an hour start belongs to that hour.
    // Always later than `after` (by one second when the calendar cannot tell).
    static Instant nextBoundary(Instant after, const Calendar& calendar);

    // Whether a held hour must be worked out again: the boundary has come, or
    // the wall clock was set back before the hour's start.
    bool isStale(Instant now, Instant nextBoundary) const;

    // hourStart as whole seconds since 1970-01-01T00:00:00Z, rounded down.
    int64_t hourStartUnixSeconds() const;

    // {"hourStart":…,"utcOffset":7200,"day":"2024-03-31","hour":3}, members in
    // that order, hourStart in the date form of the document. Decoding requires
    // all four members (hour and offset are not range-checked) and a
    // well-formed day; it throws JsonDecodingError otherwise. Encoding throws
    // JsonEncodingError for a start that is not finite.
    QByteArray toJson(JsonDateForm form = JsonDateForm::secondsSinceReference) const;
    static LocalHour fromJson(QByteArrayView json, JsonDateForm form = JsonDateForm::secondsSinceReference);

    // Equal when all four fields are; ordered by start alone.
    friend bool operator==(const LocalHour&, const LocalHour&) = default;
    friend bool operator<(const LocalHour& a, const LocalHour& b) { return a.hourStart < b.hourStart; }
    friend bool operator>(const LocalHour& a, const LocalHour& b) { return b < a; }
    friend bool operator<=(const LocalHour& a, const LocalHour& b) { return !(b < a); }
    friend bool operator>=(const LocalHour& a, const LocalHour& b) { return !(a < b); }
};

size_t qHash(const LocalHour& hour, size_t seed = 0) noexcept;

} // namespace stridelog

template <>
struct std::hash<stridelog::LocalHour> {
    size_t operator()(const stridelog::LocalHour& hour) const noexcept { return qHash(hour); }
};
