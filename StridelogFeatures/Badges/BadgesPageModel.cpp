/*
 * Builds the whole page value in one constructor. The tally and the next badges come from the
 * engine, the visible entries are then grouped by category, and the stored results are read last.
 * That order is needed: the first loop fills the set of visible ids, and an unseen result counts
 * as new only if its id is in that set.
 */
#include "StridelogFeatures/Badges/BadgesPageModel.h"

#include "StridelogFeatures/Badges/BadgeEngine.h"

#include <algorithm>

namespace stridelog {

BadgesPageModel::BadgesPageModel(const std::vector<BadgeProgress>& progress,
    const std::vector<BadgeResult>& results, const ChallengeHistory& history,
    std::optional<int64_t> shownYear)
{
    const BadgeEngine::Counts counts = BadgeEngine::counts(progress);
    earned = counts.earned;
    total = counts.total;
    nextUp = BadgeEngine::nextUp(progress, 3);
    year = history.year(shownYear.value_or(history.currentMonth().year()));

    QSet<QString> visible;
    for (const BadgeProgress& entry : progress) {
        if (entry.isHidden)
            continue;
        collection[entry.definition.category].push_back(entry);
        visible.insert(entry.id);
    }
    // A category whose badges are all hidden has no entry in the map and so gets no section.
    for (const BadgeCategory category : allCases<BadgeCategory>()) {
        const auto group = collection.find(category);
        if (group == collection.end())
            continue;
        const int64_t earnedInGroup = std::count_if(group->second.begin(), group->second.end(),
            [](const BadgeProgress& entry) { return entry.isEarned(); });
        sections.push_back(
            Section { category, group->second, earnedInGroup, static_cast<int64_t>(group->second.size()) });
    }

    std::vector<const BadgeResult*> revealed;
    for (const BadgeResult& result : results) {
        if (result.seen || !visible.contains(result.id))
            continue;
        newIDs.insert(result.id);
        if (result.retroactive)
            revealed.push_back(&result);
    }
    // Two badges of one day are ordered by id, so the reveal does not depend on the order of
    // `results`.
    std::sort(revealed.begin(), revealed.end(), [](const BadgeResult* a, const BadgeResult* b) {
        if (a->earnedDay != b->earnedDay)
            return a->earnedDay < b->earnedDay;
        return a->id < b->id;
    });
    if (!revealed.empty()) {
        Reveal batch;
        for (const BadgeResult* result : revealed)
            batch.ids.push_back(result->id);
        reveal = batch;
    }
}

} // namespace stridelog
