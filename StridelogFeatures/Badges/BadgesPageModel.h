#pragma once
// The badges tab of the challenges page: the overall tally, the three badges
// closest to being earned, the year of monthly challenge cells beside them,
// one section per category with visible badges, the visible collection by
// category, the results still new and the retroactive badges to reveal
// together. A value built from the tracker's evaluated list and results and
// the challenge history; nothing is read or written.
#include "StridelogFeatures/Badges/BadgeProgress.h"
#include "StridelogFeatures/Challenges/ChallengeHistory.h"

#include <QSet>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace stridelog {

struct BadgesPageModel {
    struct Section {
        BadgeCategory category = BadgeCategory::distance;
        std::vector<BadgeProgress> badges; // visible, in the list's order
        int64_t earned = 0;
        int64_t total = 0;
        friend bool operator==(const Section&, const Section&) = default;
    };
    struct Reveal {
        QStringList ids; // by earned day, then id
        qsizetype count() const { return ids.size(); }
        friend bool operator==(const Reveal&, const Reveal&) = default;
    };

    int64_t earned = 0; // visible and earned
    int64_t total = 0; // visible
    std::vector<BadgeProgress> nextUp; // at most three
    ChallengeHistory::Year year;
    std::vector<Section> sections; // categories with a visible badge, in category order
    std::map<BadgeCategory, std::vector<BadgeProgress>> collection;
    QSet<QString> newIDs; // unseen results of visible badges
    std::optional<Reveal> reveal; // unseen, visible, retroactive results
    bool showsFoot = true;

    // The year shown is `year`, else the year of the history's current month.
    BadgesPageModel(const std::vector<BadgeProgress>& progress, const std::vector<BadgeResult>& results,
        const ChallengeHistory& history, std::optional<int64_t> year);

    bool isEmpty() const { return earned == 0; }

    friend bool operator==(const BadgesPageModel&, const BadgesPageModel&) = default;
};

} // namespace stridelog
