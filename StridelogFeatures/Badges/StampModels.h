#pragma once
// The monthly challenge stamps: one month's stamp as a share card draws it,
// and the sheet of one year's twelve stamps with the collected count and the
// years the sheet can switch to. Values built from stored results and the
// challenge history; nothing is read or written.
#include "ActivityModel/Catalogs/ChallengeResults.h"
#include "StridelogFeatures/Badges/BadgeState.h"
#include "StridelogFeatures/Challenges/ChallengeHistory.h"
#include "StridelogFeatures/Share/ShareCardKind.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class Calendar;

struct StampShareModel {
    MonthKey month;
    QString challengeID;
    int64_t number = 0; // 1-12; 0 for a key that is not numeric
    std::optional<int64_t> ordinal; // stamps of the year collected up to this month
    int64_t year = 0;
    double goal = 0; // the base target
    double value = 0; // in target units (a mixed challenge: fraction x base target)
    std::optional<DayKey> doneOn; // the base target's day
    std::optional<int64_t> spareDays; // days of the month left after doneOn
    bool isStretch = false;
    std::optional<std::vector<BadgeState>> miniStamps; // the year's cells, story format only

    StampShareModel(const ChallengeResult& result, const QString& challengeID,
        const std::optional<ChallengeHistory::Year>& year, ShareCardFormat format, const Calendar& calendar);

    friend bool operator==(const StampShareModel&, const StampShareModel&) = default;
};

struct StampSheetModel {
    struct Stamp {
        MonthKey month;
        int64_t number = 0;
        QString challengeID;
        BadgeState state = BadgeState::upcoming();
        double value = 0;
        double target = 0;

        bool isCollected() const { return state.isEarned(); }
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    int64_t year = 0;
    std::vector<Stamp> stamps; // one per cell of the year, in cell order
    int64_t collected = 0;
    std::vector<int64_t> years; // ascending, without repeats
    std::optional<Stamp> current; // the current month, when it lies in the year shown
    std::vector<Stamp> collectedBefore; // collected stamps before the current month

    // The year shown is `year`, else the year of the history's current month.
    StampSheetModel(const ChallengeHistory& history, std::optional<int64_t> year);

    bool isFull() const { return !stamps.empty() && collected == static_cast<int64_t>(stamps.size()); }
    // One history cell as a stamp.
    static Stamp stamp(const ChallengeHistory::Month& cell);

    friend bool operator==(const StampSheetModel&, const StampSheetModel&) = default;
};

} // namespace stridelog
