#pragma once
// What one badge evaluation reads (BadgeInputs) and the evaluated state of
// one badge (BadgeProgress). Plain values, copied by value; the evaluation
// fills them.
#include "ActivityModel/Catalogs/BadgeResult.h"
#include "ActivityModel/Totals/Totals.h"
#include "StridelogFeatures/Badges/BadgeLedger.h"

#include <optional>
#include <vector>

namespace stridelog {

struct BadgeInputs {
    BadgeLedger ledger; // the stored days before today
    std::optional<Totals> today; // today's live totals; none: zero figures
    DayKey todayKey;
    double todayHeatCover = 0; // share 0...1
    DayKey trackingSince;
    // The day badges started counting as they happen; none: todayKey. A new
    // result of a retroactive badge crossed before it is marked retroactive.
    std::optional<DayKey> badgesSince;
    bool keyboardOn = false; // false: keyboard-only badges are left out
    std::vector<BadgeResult> previous; // the stored results, one per id
    Calendar calendar;
};

struct BadgeProgress {
    QString id; // the definition's id
    BadgeDefinition definition;
    double value = 0; // the metric's current value (earned: at least the stored value)
    double threshold = 0;
    double fraction = 0; // 0...1, exactly 1 when earned
    std::optional<BadgeResult> earned;
    bool isNew = false; // earned by this evaluation, nothing stored before
    bool isHidden = false; // a secret badge not earned yet

    bool isEarned() const { return earned.has_value(); }
    // The one percent every screen shows: 100 when earned, otherwise the
    // whole part of fraction x 100 after adding a billionth (0.29 gives 29,
    // not 28), at most 99 and at least 0; 0 for a fraction that is not a
    // number.
    int percent() const;

    friend bool operator==(const BadgeProgress&, const BadgeProgress&) = default;
};

} // namespace stridelog
