#pragma once
// The personal records of a whole history, worked out the one way every store
// shares: from the per-day totals (earliest day first) and the day with the
// longest scroll session.
#include "ActivityModel/Totals.h"

#include <optional>
#include <vector>

namespace stridelog {

class Calendar;

namespace PersonalRecords {

// Four passes over `days` (sorted by day, earliest first): the day with the
// greatest distance, click sum, scroll distance and key presses. A record
// needs a value above 0 and ties keep the earliest day; a day without key
// presses never wins the keys record. The best week sums the distances of the
// days above 0 per week of `calendar` (its own first weekday); ties go to the
// earliest week start, and without a calendar there is no best week. Days the
// calendar cannot place are left out of the weeks only.
Records fromDays(const std::vector<DayTotal>& days,
    std::optional<Records::ScrollSessionRecord> longestScrollSession, const Calendar* calendar);

} // namespace PersonalRecords

} // namespace stridelog
