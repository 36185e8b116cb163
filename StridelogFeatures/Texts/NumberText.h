#pragma once
// Counts, pixel sizes, hours of a day, times and days as display text for a
// locale (and calendar), with a compact "K"/"M" form for large counts; and
// whether a text field that took keyboard focus on its own should lose it.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Platform/Calendar.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace stridelog {

namespace NumberText {

// 1,234,567 with the locale's grouping; a negative count shows as 0.
QString count(int64_t value, const Locale& locale);
// Up to 9,999 as count(); then "12.3K", "100K", "1.00M", "12.3M", "123M": the
// value cut (never rounded up) to 1, 0, 2, 1 and 0 fraction digits.
QString compactCount(int64_t value, const Locale& locale);
// Without grouping (pixel sizes such as 2560); a negative value shows as 0.
QString dimension(int64_t value, const Locale& locale);
// The instant shown with only the date fields of an ICU skeleton ("EEEEMMMMd",
// "MMMMy", "jj" for a two-digit hour), in the locale's order and the
// calendar's zone; nothing when the instant is not finite or the locale data
// cannot form the pattern.
std::optional<QString> dateFields(Instant instant, const char* skeleton, const Calendar& calendar,
    const Locale& locale);
// The day's first instant shown with only the fields of the skeleton, as
// dateFields(); nothing for a key that is not a well-formed day (the calendar
// would read its zero fields leniently as some other day).
std::optional<QString> dayFields(const DayKey& day, const char* skeleton, const Calendar& calendar,
    const Locale& locale);
// The day and the full month name alone ("MMMMd"), whatever the year.
std::optional<QString> dayAndWideMonth(const DayKey& day, const Calendar& calendar, const Locale& locale);
// The time of day in the locale's short style, in the calendar's zone.
QString time(Instant instant, const Calendar& calendar, const Locale& locale);
// The time text of the start of an hour (clamped to 0-23) of a day; a skipped
// hour shows the next time that exists. "7:00" for a day key that is not valid.
QString hour(int hour, const DayKey& day, const Calendar& calendar, const Locale& locale);
// The day in the locale's long date style; the key's own text when invalid.
QString day(const DayKey& day, const Calendar& calendar, const Locale& locale);

} // namespace NumberText

namespace TextFocusPolicy {

enum class Cause {
    automatic, // the window placed the focus itself
    clickInTextView,
    tabKey,
    userElsewhere,
};

// How long after a page was shown the guard may still clear focus.
inline constexpr double armedSeconds = 3.0;
// The X11 keycode of the Tab key on a standard (evdev) keymap, by which the
// guard recognises a Tab press.
inline constexpr uint16_t tabKeyCode = 23;

bool shouldClear(bool isTextInput, Cause cause, double secondsSinceArmed, bool assistiveTechnologyActive);
bool isUnrequested(bool isTextInput, Cause cause);

} // namespace TextFocusPolicy

} // namespace stridelog
