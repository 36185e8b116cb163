#pragma once
// What one badge's detail sheet and share card show, built from the
// evaluated badge list: the sheet's earned or locked state, the tally of its
// category, an extra rule line, and the card's earned day and overall tally;
// and the order in which the share picker lists earned badges. Values, built
// on demand; nothing is read or written.
#include "StridelogFeatures/Badges/BadgeProgress.h"
#include "StridelogFeatures/Share/ShareCardKind.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace stridelog {

class BadgeSheetModel {
public:
    struct Earned {
        DayKey day;
        double value = 0;
        bool fromEarlierTotals = false; // the result is retroactive
        friend bool operator==(const Earned&, const Earned&) = default;
    };
    struct Locked {
        double value = 0;
        double threshold = 0;
        int percent = 0; // BadgeProgress::percent: at most 99
        friend bool operator==(const Locked&, const Locked&) = default;
    };
    using State = std::variant<Earned, Locked>;

    struct Rule {
        enum class Kind { longest, weekend, map, months };
        Kind kind = Kind::weekend;
        int64_t days = 0; // longest only
        friend bool operator==(const Rule&, const Rule&) = default;
    };

    QString id;
    BadgeDefinition definition;
    State state = Locked {};
    int64_t categoryEarned = 0; // visible badges of the category, earned
    int64_t categoryTotal = 0; // visible badges of the category
    std::optional<Rule> rule;
    bool isSecret = false;
    bool isShareable = false;

    // Nothing for an id not in the list or a hidden badge.
    static std::optional<BadgeSheetModel> make(const QString& id, const std::vector<BadgeProgress>& progress);
    // Runs carry over weekends, heat badges read the map, record days need
    // 14 days before them, several challenge months count months.
    static std::optional<Rule> ruleFor(const BadgeDefinition& definition);

    friend bool operator==(const BadgeSheetModel&, const BadgeSheetModel&) = default;
};

struct BadgeShareModel {
    ShareCardFormat format = ShareCardFormat::square;
    QString id;
    BadgeDefinition definition;
    DayKey earnedDay;
    bool fromEarlierTotals = false;
    int64_t earnedCount = 0; // visible and earned, whole catalogue
    int64_t total = 0; // visible, whole catalogue

    // Nothing unless the badge is earned; a hidden earned badge still shares.
    static std::optional<BadgeShareModel> make(
        const QString& id, const std::vector<BadgeProgress>& progress, ShareCardFormat format);
    // Every earned badge, hidden or not: the latest earned day first, then by id.
    static QStringList shareable(const std::vector<BadgeProgress>& progress);

    friend bool operator==(const BadgeShareModel&, const BadgeShareModel&) = default;
};

} // namespace stridelog
