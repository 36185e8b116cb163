#pragma once
// The badge evaluation: from the ledger of stored days and today's live
// totals, the progress of every badge the user can see, with the earned
// results, newness and hiddenness; and the summaries the screens show (the
// next badges to earn, the tallies). Pure functions on the caller's thread;
// no state, no store.
#include "StridelogFeatures/Badges/BadgeProgress.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

namespace BadgeEngine {

// One record per visible definition (keyboard-only ones left out while keys
// are off), in catalogue order. Of two previous results of one id the later
// in the list counts.
std::vector<BadgeProgress> evaluate(const BadgeInputs& inputs);

// The ledger's crossing of the definition, with no date filter.
std::optional<BadgeLedger::Crossing> crossingDay(
    const BadgeDefinition& definition, const BadgeLedger& ledger);

// At most `count` unearned, visible, not secret badges, the highest fraction
// first, then the lower tier, then the catalogue position.
std::vector<BadgeProgress> nextUp(const std::vector<BadgeProgress>& progress, int64_t count);

struct Counts {
    int64_t earned = 0; // visible and earned
    int64_t total = 0; // visible
    int64_t earnedWithoutKeys = 0; // visible, earned, outside the keys category
    friend bool operator==(const Counts&, const Counts&) = default;
};
Counts counts(const std::vector<BadgeProgress>& progress);

// The current value of a metric: the ledger's stored history with today's
// live totals (lifetime metrics add, day metrics take the larger).
double currentValue(BadgeMetric metric, const BadgeInputs& inputs);

// The fraction evaluate() gives a badge that is neither stored nor crossed
// at the metric's value `current` (0 to 1).
double openFraction(const BadgeDefinition& definition, double current);
// A badge that is neither stored nor crossed in the ledger is crossed today
// at the metric's value `current`.
bool crossesToday(const BadgeDefinition& definition, double current);

// Whole calendar days from one day's noon to the other's; 0 when either noon
// cannot be formed.
int64_t daysBetween(const DayKey& from, const DayKey& to, const Calendar& calendar);

// A run that last grew on `from` still counts on `to`: `to` lies 1 to 8 days
// later and every day in between is a weekend day of the calendar.
bool runContinues(const DayKey& from, const DayKey& to, const Calendar& calendar);

// The day's local noon lies in the calendar's weekend; false when the noon
// cannot be formed.
bool isWeekendDay(const DayKey& day, const Calendar& calendar);

} // namespace BadgeEngine

} // namespace stridelog
