#pragma once
// The state of one month cell of the monthly challenge, shared by the
// challenge history, the stamps, the year strip and the badge cells: under
// way, missed, not counted, earned (base or stretch) or still to come.
#include "ActivityModel/Catalogs/ChallengeCatalog.h"

#include <optional>

namespace stridelog {

enum class NotCountedReason {
    beforeStart, // before the challenges started counting
    nothingCounted, // the month counted nothing toward its challenge
};

class BadgeState {
public:
    enum class Case { thisMonth, missed, notCounted, earned, earnedStretch, upcoming };

    static BadgeState thisMonth(ChallengeLevel level, double fraction) { return { Case::thisMonth, level, fraction, {} }; }
    static BadgeState missed(double fraction) { return { Case::missed, ChallengeLevel::none, fraction, {} }; }
    static BadgeState notCounted(NotCountedReason reason) { return { Case::notCounted, ChallengeLevel::none, 0, reason }; }
    static BadgeState earned() { return { Case::earned, ChallengeLevel::none, 0, {} }; }
    static BadgeState earnedStretch() { return { Case::earnedStretch, ChallengeLevel::none, 0, {} }; }
    static BadgeState upcoming() { return { Case::upcoming, ChallengeLevel::none, 0, {} }; }

    Case kind() const { return case_; }
    // Payloads: the level of thisMonth, the fraction of thisMonth and missed,
    // the reason of notCounted (each meaningless for other cases).
    ChallengeLevel payloadLevel() const { return level_; }
    double payloadFraction() const { return fraction_; }
    NotCountedReason reason() const { return reason_; }

    // thisMonth above none, earned, earnedStretch.
    bool isEarned() const;
    // 0...1: the payload fraction of thisMonth and missed (0 when not
    // finite), 1 for the earned cases, 0 otherwise.
    double fill() const;
    // thisMonth: its level; missed: none; earned: base; earnedStretch:
    // stretch; notCounted and upcoming: absent.
    std::optional<ChallengeLevel> level() const;

    // Same case and equal payloads (fractions as numbers: NaN equals nothing).
    bool operator==(const BadgeState& other) const;

private:
    BadgeState(Case c, ChallengeLevel level, double fraction, NotCountedReason reason)
        : case_(c)
        , level_(level)
        , fraction_(fraction)
        , reason_(reason)
    {
    }
    Case case_;
    ChallengeLevel level_;
    double fraction_;
    NotCountedReason reason_;
};

} // namespace stridelog
