#pragma once
// The personal records of a whole history, worked out the one way every store
// and the screens' in-memory records share: from the per-day totals (earliest
// day first) and the days' longest scroll sessions.
#include "ActivityModel/Totals/Totals.h"

#include <optional>
#include <vector>

namespace stridelog {

class Calendar;

namespace PersonalRecords {

// One step of the walk for the longest scroll session, taken over the days in
// ascending order: a session that is finite and above 0 becomes the best when
// there is none yet or it is strictly longer, so a tie keeps the earliest day.
void considerScrollSession(std::optional<Records::ScrollSessionRecord>& best, const DayKey& day, double metres);

// Four walks over `days` (one entry per day, earliest first): the day with the
// greatest distance, click sum, scroll distance and key presses. A record
// needs a finite value above 0 and ties keep the earliest day; a day without
// key presses never wins the keys record.
//
// The best week sums the distances of the days per week of `calendar` (its own
// first weekday and minimum days), keyed by the week's first day, which may
// lie before the first day with data; a day that is not a valid date or that
// the calendar cannot place is a week of its own. The week with the greatest
// sum above 0 wins, ties going to the earliest week start. Without a calendar
// there is no best week.
Records fromDays(const std::vector<DayTotal>& days,
    std::optional<Records::ScrollSessionRecord> longestScrollSession, const Calendar* calendar);

} // namespace PersonalRecords

} // namespace stridelog
