#pragma once
// Every month of the monthly challenge as the interface shows it: one cell
// per month from the month challenges started up to the current one, each
// with its state, the challenge that applies, its base target and the stored
// result row; any single month and whole years with their counts. A value
// built from the stored rows and the current month's progress; it keeps no
// references, reads nothing else and never fails.
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "StridelogFeatures/Badges/BadgeState.h"
#include "StridelogFeatures/Challenges/ChallengeEngine.h"

#include <map>
#include <optional>
#include <vector>

namespace stridelog {

class Calendar;

class ChallengeHistory {
public:
    struct Month {
        MonthKey month;
        BadgeState state = BadgeState::upcoming();
        ResolvedChallenge challenge;
        double targetBase = 0;
        bool isPartial = false;
        bool isNext = false; // the month after the current one
        std::optional<ChallengeResult> result;

        // thisMonth and missed: their fraction as it is; earned cases: at
        // least 1 (the stored final fraction when above); else 0.
        double fraction() const;

        bool operator==(const Month&) const = default;
    };

    struct Year {
        int64_t year = 0;
        std::vector<Month> cells; // January first
        int64_t earned = 0; // reached at least the base (this month included)
        int64_t missed = 0;
        int64_t toCome = 0;

        // Per cell: thisMonth its level, missed none, earned base,
        // earnedStretch stretch, notCounted and upcoming absent.
        std::vector<std::optional<ChallengeLevel>> levels() const;

        bool operator==(const Year&) const = default;
    };

    static constexpr double missedCeiling = 0.99;

    // `today` decides the current month; `current` is used only when its
    // challenge belongs to that month; of two rows of one month the later wins.
    ChallengeHistory(const std::vector<ChallengeResult>& results, const std::optional<ChallengeProgress>& current,
        const DayKey& today, const std::optional<DayKey>& challengesSince, bool keyboardOn, const Calendar& calendar);

    const MonthKey& currentMonth() const { return currentMonth_; }
    const std::optional<DayKey>& challengesSince() const { return challengesSince_; }
    // Oldest first.
    const std::vector<Month>& months() const { return months_; }

    // The cell of any month, inside or outside months().
    Month month(const MonthKey& month) const;
    Year year(int64_t year) const;
    // Finished months that counted, newest first.
    std::vector<Month> pastMonths() const;
    // The first month whose challenge counted.
    std::optional<MonthKey> firstCountedMonth() const;

    static BadgeState state(const ChallengeResult& finished);
    // The challenge a stored row was about (a month's own, its alternate or an
    // encore), also when its identifier has left the catalogue.
    static ResolvedChallenge challenge(const ChallengeResult& row);

    bool operator==(const ChallengeHistory&) const = default;

private:
    MonthKey currentMonth_;
    std::optional<DayKey> challengesSince_;
    std::vector<Month> months_;
    std::map<MonthKey, ChallengeResult> rows_;
    std::optional<ChallengeProgress> current_;
    bool keyboardOn_ = false;
    std::optional<MonthKey> nextMonth_;
};

} // namespace stridelog
