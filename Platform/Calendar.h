#pragma once
// A Gregorian calendar in one time zone, with the week rules (first weekday,
// minimum days in the first week) that decide where weeks start. An immutable
// value that may be copied to and used from any thread: every operation works
// on a private copy of the underlying calendar engine, never on a shared one.
//
// Months run 1-12, weekdays 1 (Sunday) to 7 (Saturday). Years are numbered
// within their era (1 BC is era 0, year 1); days before 1582-10-15 follow the
// Julian calendar, as the civil calendar did.
#include "Platform/Instant.h"
#include "Platform/TimeZone.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace stridelog {

class Locale;

enum class CalendarUnit {
    era,
    year,
    month,
    day,
    hour,
    minute,
    second,
    weekday,
    weekOfYear, // as an interval or a step: one week starting on the first weekday
    weekOfMonth,
    yearForWeekOfYear,
    dayOfYear,
};

// Fields of a date; each may be absent. As read from an instant every field is
// present; as the input of Calendar::date absent fields take their defaults.
struct DateComponents {
    std::optional<int64_t> era;
    std::optional<int64_t> year;
    std::optional<int64_t> month;
    std::optional<int64_t> day;
    std::optional<int64_t> hour;
    std::optional<int64_t> minute;
    std::optional<int64_t> second;
    std::optional<int64_t> nanosecond;
    std::optional<int64_t> weekday;
    std::optional<int64_t> weekOfYear;
    std::optional<int64_t> weekOfMonth;
    std::optional<int64_t> yearForWeekOfYear;
    std::optional<int64_t> dayOfYear;

    std::optional<int64_t> value(CalendarUnit unit) const;
    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// [start, end): `end` is the start of the following interval.
struct DateInterval {
    Instant start;
    Instant end;

    double duration() const { return end - start; }
    // Both ends included, as a closed interval of time is commonly tested.
    bool contains(Instant instant) const { return start <= instant && instant <= end; }
    friend bool operator==(const DateInterval&, const DateInterval&) = default;
};

class Calendar {
public:
    // Sunday first, one day enough for the first week of a year, Saturday and
    // Sunday the weekend.
    explicit Calendar(const TimeZone& zone = TimeZone::current());
    // Week rules and weekend days of the locale's region (de_DE: Monday, four
    // days; he_IL: Friday and Saturday off).
    Calendar(const TimeZone& zone, const Locale& locale);
    static Calendar gregorian(const TimeZone& zone) { return Calendar(zone); }

    TimeZone timeZone() const;
    int firstWeekday() const;
    int minimumDaysInFirstWeek() const;

    // Copies with one setting changed; out-of-range week settings (outside 1-7)
    // are ignored.
    Calendar withTimeZone(const TimeZone& zone) const;
    Calendar withFirstWeekday(int weekday) const;
    Calendar withMinimumDaysInFirstWeek(int days) const;
    // The weekend days of the locale's region; the week rules stay.
    Calendar withWeekendOf(const Locale& locale) const;

    // Every field of the instant in this calendar's zone. All fields absent for
    // an instant that is not finite.
    DateComponents components(Instant instant) const;
    std::optional<int64_t> component(CalendarUnit unit, Instant instant) const;

    // The instant of the given fields in this calendar's zone. Absent fields
    // default to era AD, year 1, month 1, day 1, 00:00:00. Out-of-range values
    // carry over leniently (month 13 is January of the next year, day 0 the
    // last day of the month before). A wall time that is skipped when clocks go
    // forward moves forward by the gap; one that repeats when clocks go back is
    // its first occurrence. Nothing when a value exceeds 32 bits or the result
    // lies outside the calendar's range.
    // With `yearForWeekOfYear` set and `year` absent, the week fields (with
    // `weekday`) take the place of year, month and day.
    std::optional<Instant> date(const DateComponents& components) const;

    // The first instant of the day that contains `instant` (on a day whose
    // midnight is skipped, the first instant that exists).
    Instant startOfDay(Instant instant) const;

    // `value` units later (earlier when negative). Days, weeks, months and years
    // keep the wall time and never wrap into a smaller field: larger fields carry
    // over and the day of month is clamped (January 31 plus one month is the
    // last day of February). Hours, minutes and seconds are elapsed time.
    // Nothing when the calendar cannot form the result.
    std::optional<Instant> adding(CalendarUnit unit, int64_t value, Instant instant) const;

    // The hour, day, week (weekOfYear/weekOfMonth), month or year that contains
    // the instant; also era-less minute and second. Hours are real hours: in the
    // hour that repeats when clocks go back each repetition is its own
    // interval; a day lasts 23 or 25 hours across a daylight-saving change.
    // Nothing for units without an interval (weekday, dayOfYear, ...) or outside
    // the calendar's range.
    std::optional<DateInterval> dateInterval(CalendarUnit unit, Instant instant) const;

    // Whole units from `from` to `to` (negative when `to` is earlier), counted
    // as the calendar steps: from 23:00 to 01:00 the next day is 0 days.
    std::optional<int64_t> difference(CalendarUnit unit, Instant from, Instant to) const;

    bool isSameDay(Instant a, Instant b) const;

    // The instant lies in a weekend of this calendar's region (with the hour
    // at which the weekend begins or ends where a region has one). False for
    // an instant that is not finite.
    bool isWeekend(Instant instant) const;

    // Seconds east of GMT of this calendar's zone at the instant.
    int secondsFromGMT(Instant instant) const { return timeZone().secondsFromGMT(instant); }

    friend bool operator==(const Calendar& a, const Calendar& b);

    struct Data;

private:
    explicit Calendar(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d_;
};

} // namespace stridelog
