#pragma once
// Folding the live snapshot into stored figures without counting anything
// twice. The snapshot's today totals are the whole current day, saved counts
// included, and its lifetime totals all counts ever: so a live figure always
// replaces the stored figure of the same day, or is compared with it, and is
// never added to it. Also decides which day the window shows. Pure; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/DayBreakdown.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Totals/Totals.h"
#include "StridelogFeatures/History/HistoryAggregation.h"

#include <optional>
#include <vector>

namespace stridelog::LiveDay {

// Whether totals hold any count (key presses of 0 count as none).
bool hasActivity(const Totals& totals);

// The snapshot's breakdown when it is of `day`; else nothing.
std::optional<DayBreakdown> breakdown(const DayKey& day, const std::optional<LiveSnapshot>& snapshot);

// The engine's day from the snapshot's breakdown, else the clock's `today`:
// around midnight the window follows the engine's rollover.
DayKey currentDay(const DayKey& today, const std::optional<LiveSnapshot>& snapshot);

// The anchor unless it is missing or after the current day; then the current day.
DayKey shownDay(const std::optional<DayKey>& anchor, const DayKey& today, const std::optional<LiveSnapshot>& snapshot);

// The stored rows (ascending by day) with every row of the live day replaced
// by the one live row, kept in day order; unchanged when the live day lies
// outside the range.
std::vector<DayTotal> overlay(const std::vector<DayTotal>& rows, const DayTotal& live, const DayRange& range);

// The stored records with today taking each day record it beats (a tie keeps
// the stored one), and the longest scroll session when today's is longer.
// The best week stays as stored.
Records records(const Records& stored, const DayTotal& today, std::optional<double> longestSessionM);

// The snapshot's lifetime totals, with days tracked counting today once when
// the store has no activity for it yet, and tracking starting on the
// engine's day when that is earlier than the stored start.
LifetimeTotals lifetime(const LifetimeTotals& stored, const std::optional<Totals>& storedToday,
    const LiveSnapshot& live);

} // namespace stridelog::LiveDay
