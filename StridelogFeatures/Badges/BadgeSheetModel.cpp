/*
 * Turns the evaluated badge list into the contents of a detail sheet, a share card and the share
 * picker. Both make functions find the badge by id and give nothing when it may not be shown, but
 * on different terms: the sheet turns down a hidden badge, the card an unearned one. What they
 * return is copied out of the list, so a model stays valid after the list is replaced.
 */
#include "StridelogFeatures/Badges/BadgeSheetModel.h"

#include "StridelogFeatures/Badges/BadgeEngine.h"

#include <algorithm>

namespace stridelog {

namespace {

const BadgeProgress* find(const QString& id, const std::vector<BadgeProgress>& progress)
{
    // The result points into the caller's vector, so it holds only while that vector is unchanged.
    // If an id occurred twice, the first entry would win.
    const auto found = std::find_if(
        progress.begin(), progress.end(), [&](const BadgeProgress& entry) { return entry.id == id; });
    return found == progress.end() ? nullptr : &*found;
}

} // namespace

std::optional<BadgeSheetModel::Rule> BadgeSheetModel::ruleFor(const BadgeDefinition& definition)
{
    using M = BadgeMetric;
    switch (definition.metric) {
    case M::activeRun:
    case M::kmRun:
        return Rule { Rule::Kind::weekend, 0 };
    case M::heatCoverDay:
    case M::corners7d:
    case M::heatCover30d:
        return Rule { Rule::Kind::map, 0 };
    case M::recordDay:
        return Rule { Rule::Kind::longest, BadgeCatalog::recordDayMinimumDays };
    case M::monthsReached:
        // A threshold of 1 is met by a single month and needs no explanation of counting; a
        // threshold of 3 gets the months rule.
        if (definition.threshold > 1)
            return Rule { Rule::Kind::months, 0 };
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<BadgeSheetModel> BadgeSheetModel::make(
    const QString& id, const std::vector<BadgeProgress>& progress)
{
    const BadgeProgress* entry = find(id, progress);
    if (!entry || entry->isHidden)
        return std::nullopt;
    BadgeSheetModel model;
    model.id = id;
    model.definition = entry->definition;
    if (entry->earned)
        model.state = Earned { entry->earned->earnedDay, entry->earned->value, entry->earned->retroactive };
    else
        model.state = Locked { entry->value, entry->threshold, entry->percent() };
    for (const BadgeProgress& other : progress) {
        // The badge itself passes this test, so the total is at least 1. Five badges in a
        // category, one hidden and two of the others earned, give 2 of 4.
        if (other.isHidden || other.definition.category != entry->definition.category)
            continue;
        ++model.categoryTotal;
        if (other.earned)
            ++model.categoryEarned;
    }
    model.rule = ruleFor(entry->definition);
    model.isSecret = entry->definition.secret;
    model.isShareable = entry->isEarned();
    return model;
}

std::optional<BadgeShareModel> BadgeShareModel::make(
    const QString& id, const std::vector<BadgeProgress>& progress, ShareCardFormat format)
{
    const BadgeProgress* entry = find(id, progress);
    if (!entry || !entry->earned)
        return std::nullopt;
    const BadgeEngine::Counts counts = BadgeEngine::counts(progress);
    return BadgeShareModel { format, id, entry->definition, entry->earned->earnedDay,
        entry->earned->retroactive, counts.earned, counts.total };
}

QStringList BadgeShareModel::shareable(const std::vector<BadgeProgress>& progress)
{
    std::vector<const BadgeResult*> earned;
    for (const BadgeProgress& entry : progress)
        if (entry.earned)
            earned.push_back(&*entry.earned);
    // The id breaks ties between equal days, so the order does not depend on std::sort, which is
    // not stable.
    std::sort(earned.begin(), earned.end(), [](const BadgeResult* a, const BadgeResult* b) {
        if (a->earnedDay != b->earnedDay)
            return a->earnedDay > b->earnedDay;
        return a->id < b->id;
    });
    QStringList ids;
    for (const BadgeResult* result : earned)
        ids.push_back(result->id);
    return ids;
}

} // namespace stridelog
