/*
 * Turns one evaluated challenge month into the values a page shows, computed once in the
 * constructor from the arguments alone. A month whose first challenge has yet to start ends early
 * as a preview; otherwise the hero, the facts and the personal goal row are filled in that order.
 * The static route function stands apart: it reads only the progress and gives nothing for a
 * challenge without a usable route.
 */
#include "StridelogFeatures/Challenges/ChallengesPageModel.h"

#include <algorithm>

namespace stridelog {

namespace {

double clamped(double value, double upper)
{
    // The negated test also sends NaN to 0, which a plain value <= 0 would let through to
    // std::min.
    if (!(value > 0))
        return 0;
    return std::min(value, upper);
}

} // namespace

ChallengesPageModel::ChallengesPageModel(const ChallengeProgress& progress, const std::vector<DayTotal>& /*days*/,
    const ChallengeHistory& history, const std::optional<DayKey>& countingSince, Instant /*now*/,
    const Calendar& calendar, bool notifyOn, ChallengeNotificationAuthorization authorization, bool keyboardOn)
    : month(progress.challenge.month)
    , content(Preview {})
    , year(history.year(progress.challenge.month.year()))
    , stamps(history, progress.challenge.month.year())
{
    showsFoot = true;
    // The return below leaves facts and personalGoal as they were initialised, while year and
    // stamps are already built for a preview too.
    if (progress.firstChallengeStarts) {
        const DayKey starts = *progress.firstChallengeStarts;
        content = Preview { starts,
            ChallengeCatalog::resolve(MonthKey(starts), keyboardOn, ChallengeCatalog::bundled()) };
        return;
    }
    const ChallengeDefinition& definition = progress.challenge.definition;
    Hero hero;
    hero.month = progress.challenge.month;
    hero.challenge = progress.challenge;
    hero.isEncore = progress.challenge.isEncore;
    hero.value = progress.value;
    hero.target = progress.targets.base;
    hero.level = progress.level;
    for (const auto& [metric, targets] : progress.partTargets)
        hero.partTargets[metric] = targets.base;
    if (definition.metric == ChallengeMetric::activeDays)
        hero.activeDayMinimumM = definition.base.activeDayMinimumM.value_or(ChallengeCatalog::activeDayMinimumM);
    if (progress.isPartial)
        hero.partialSince = countingSince;
    content = hero;

    const int64_t days = ChallengeEngine::daysInMonth(month, calendar);
    Facts f;
    // The count includes today: 1 left gives 0 further days and marks the last day, and 0 left
    // gives the same.
    const int64_t left = progress.daysLeft;
    f.daysLeft = std::max<int64_t>(left - 1, 0);
    f.isLastDay = left < 2;
    const double missing = progress.targets.base - progress.value;
    f.toGo = missing > 0 ? missing : 0;
    f.evenSplit = progress.evenSplitValue;
    f.aheadBy = progress.aheadByValue;
    f.stretchTarget = progress.targets.stretch;
    if (progress.level != ChallengeLevel::none && progress.baseReachedDay) {
        f.doneOn = progress.baseReachedDay;
        // Days left over after the day the base target was reached: day 27 of a 30-day month gives
        // 3, the last day gives 0.
        f.spareDays = std::max<int64_t>(days - progress.baseReachedDay->day(), 0);
    }
    f.notifyOn = notifyOn;
    f.notifyDenied = notifyOn && authorization == ChallengeNotificationAuthorization::denied;
    facts = f;

    const ChallengeMetric metric = definition.metric;
    if (metric == ChallengeMetric::mixed || (metric == ChallengeMetric::keys && !keyboardOn))
        personalGoal.reset();
    else
        personalGoal = PersonalGoalRow { progress.personalGoal };
}

std::optional<ChallengesPageModel::Route> ChallengesPageModel::route(const ChallengeProgress& progress)
{
    const ChallengeDefinition& definition = progress.challenge.definition;
    if (!definition.route || definition.route->empty())
        return std::nullopt;
    if (definition.metric != ChallengeMetric::pointer && definition.metric != ChallengeMetric::scroll)
        return std::nullopt;
    const double definitionBase = definition.base.value;
    const double base = progress.targets.base;
    // Keeps the division below from a zero or NaN base.
    if (!(definitionBase > 0) || !(base > 0))
        return std::nullopt;
    // Stops are placed for the definition's base and stretched to this month's target: with a base
    // of 10000 and a target of 5000, a stop at 4000 moves to 2000.
    const double scale = base / definitionBase;
    Route route;
    route.headerID = definition.nameID;
    route.length = base;
    route.position = clamped(progress.value, base);
    route.evenSplitPosition = clamped(progress.evenSplitValue, base);
    bool nextTaken = false;
    for (const ChallengeStop& stop : *definition.route) {
        RouteStop entry;
        entry.nameID = stop.nameID;
        entry.atM = stop.atM * scale;
        entry.isPassed = entry.atM <= route.position;
        // Takes the first stop in list order beyond the position, so it is the nearest only while
        // the route is listed in ascending order. A stop exactly at the position counts as passed.
        if (!nextTaken && entry.atM > route.position) {
            entry.isNext = true;
            nextTaken = true;
            const double distance = entry.atM - route.position;
            route.next = NextStop { entry, distance > 0 ? distance : 0 };
        }
        route.stops.push_back(entry);
    }
    return route;
}

} // namespace stridelog
