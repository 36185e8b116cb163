#pragma once
// The pieces of the challenge format the badge texts share: the day phrase
// split into its count and the rest ("20" and "days"), a number joined to
// its unit, and short month and day names.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <cstdint>

namespace stridelog::BadgeDays {

struct Figure {
    QString number;
    QString unit;
};

Figure spareDays(int64_t days, Units units, const Locale& locale, const Calendar& calendar, const Localizer& localizer);
// The days as a medal prints them (ChallengeFormat::medalDays).
Figure medalDays(int64_t days, Units units, const Locale& locale, const Calendar& calendar, const Localizer& localizer);
// The number alone for an empty unit, "%" directly after it, else a no-break
// space between.
QString joined(const QString& number, const QString& unit);
QString shortMonth(const MonthKey& month, Units units, const Locale& locale, const Calendar& calendar,
    const Localizer& localizer);
// The day and abbreviated month ("Dec 18"), in any year; the key's own text
// when it is not a day.
QString shortDay(const DayKey& day, const Locale& locale, const Calendar& calendar);

} // namespace stridelog::BadgeDays
