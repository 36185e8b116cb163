#pragma once
// The badge evaluation: from the ledger of stored days and today's live
// totals, the progress of every badge the user can see, with the earned
// results, newness and hiddenness; and the summaries the screens show (the
// next badges to earn, the tallies). Pure functions on the caller's thread;
// no state, no store.
#include "StridelogFeatures/Badges/BadgeProgress.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

namespace BadgeEngine {

// One record per visible definition (keyboard-only ones left out while keys
// are off), in catalogue order. Of two previous results of one id the later
// in the list counts.
std::vector<BadgeProgress> evaluate(const BadgeInputs& inputs);

// What an evaluation looks up by id, answered once: for each visible
// definition, in catalogue order, its previous result and its ledger
// crossing. Made for one ledger, one previous list, one today and one
// keyboardOn, and good for any inputs that hold the same four (today's
// totals and heat cover may differ).
struct Lookup {
    struct Entry {
        const BadgeDefinition* definition = nullptr; // in BadgeCatalog::bundled()
        // The index in `previous` of the definition's result (the later of
        // two with one id), or -1 when there is none.
        qsizetype stored = -1;
        // The ledger's crossing when dated today or before (one dated after
        // today is ignored); read only when there is no stored result.
        std::optional<BadgeLedger::Crossing> crossing;
    };
    std::vector<Entry> entries;
};
Lookup lookup(const BadgeInputs& inputs);

inline constexpr size_t metricCount = RawValues<BadgeMetric>::table.size();
// Each metric's current value as an evaluation took it, by BadgeMetric;
// absent for a metric that no definition taken reads.
using MetricValues = std::array<std::optional<double>, metricCount>;

// evaluate(inputs) with the lookup made beforehand for these inputs; fills
// `values`, when given, with the metric values it took.
std::vector<BadgeProgress> evaluate(
    const BadgeInputs& inputs, const Lookup& lookup, MetricValues* values = nullptr);

// Brings an entry that evaluate() made for `entry` to the metric's value
// `current`, under inputs for which the lookup is good: afterwards it is the
// entry evaluate() makes of these inputs at that value. Only what follows the
// value is written (what the stored result or the ledger's crossing decides
// stays as it is).
void follow(BadgeProgress& progress, const Lookup::Entry& entry, const BadgeInputs& inputs, double current);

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
