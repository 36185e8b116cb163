/*
 * Answers what a month cell asks of its state by switching on the case and reading just the
 * payload that case owns. The switches name every case and have no default, so a compiler that
 * warns about unhandled enumerators can point out an added one.
 */
#include "StridelogFeatures/Badges/BadgeState.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

bool BadgeState::isEarned() const
{
    switch (case_) {
    case Case::thisMonth:
        return level_ != ChallengeLevel::none;
    case Case::earned:
    case Case::earnedStretch:
        return true;
    case Case::missed:
    case Case::notCounted:
    case Case::upcoming:
        return false;
    }
    return false;
}

double BadgeState::fill() const
{
    switch (case_) {
    case Case::thisMonth:
    case Case::missed:
        // Checked first because std::clamp passes NaN through. Infinity gives 0 too, not 1, while
        // a finite 1.2 is cut to 1.
        if (!std::isfinite(fraction_))
            return 0;
        return std::clamp(fraction_, 0.0, 1.0);
    case Case::earned:
    case Case::earnedStretch:
        return 1;
    case Case::notCounted:
    case Case::upcoming:
        return 0;
    }
    return 0;
}

std::optional<ChallengeLevel> BadgeState::level() const
{
    switch (case_) {
    case Case::thisMonth:
        return level_;
    case Case::missed:
        return ChallengeLevel::none;
    case Case::earned:
        return ChallengeLevel::base;
    case Case::earnedStretch:
        return ChallengeLevel::stretch;
    case Case::notCounted:
    case Case::upcoming:
        return std::nullopt;
    }
    return std::nullopt;
}

bool BadgeState::operator==(const BadgeState& other) const
{
    if (case_ != other.case_)
        return false;
    switch (case_) {
    case Case::thisMonth:
        return level_ == other.level_ && fraction_ == other.fraction_;
    // The raw fractions are compared, so 1.2 and 1.0 are different states although both fill the
    // cell completely.
    case Case::missed:
        return fraction_ == other.fraction_;
    case Case::notCounted:
        return reason_ == other.reason_;
    case Case::earned:
    case Case::earnedStretch:
    case Case::upcoming:
        return true;
    }
    return false;
}

} // namespace stridelog
