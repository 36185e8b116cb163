/*
 * Turns monthly challenge results and history cells into values ready to draw. The share model
 * works from one stored row and uses the year's history, when given, for the stamp's ordinal and
 * the small stamps. The sheet model converts the cells of one year through stamp() and collects
 * the years to offer from the whole history. Both take a stored month's figure from valueOf(), so
 * a mixed month reads the same in either.
 */
#include "StridelogFeatures/Badges/StampModels.h"

#include "StridelogFeatures/Challenges/ChallengeEngine.h"

#include <algorithm>
#include <set>

namespace stridelog {

namespace {

// A stored month's value in target units.
double valueOf(const ChallengeResult& result)
{
    // ChallengeEngine::result() writes finalValue 0 for a mixed challenge, so the figure is
    // rebuilt from the fraction: 0.5 of a base target of 100 gives 50.
    return result.metric == ChallengeMetric::mixed ? result.finalFraction * result.targetBase
                                                   : result.finalValue;
}

} // namespace

StampShareModel::StampShareModel(const ChallengeResult& result, const QString& challengeID,
    const std::optional<ChallengeHistory::Year>& history, ShareCardFormat format, const Calendar& calendar)
    : month(result.month)
    , challengeID(challengeID)
    , number(result.month.month())
    , year(result.month.year())
    , goal(result.targetBase)
    , value(valueOf(result))
{
    if (result.level != ChallengeLevel::none) {
        doneOn = result.baseReachedDay; // also for a stretch month
        // A 30-day month done on day 27 has 3 days to spare; one done on its last day has 0.
        if (doneOn)
            spareDays = std::max<int64_t>(0, ChallengeEngine::daysInMonth(month, calendar) - doneOn->day());
        isStretch = result.level != ChallengeLevel::base;
        // This month's own cell is included: with January and March earned, March is number 2.
        if (history)
            ordinal = std::count_if(
                history->cells.begin(), history->cells.end(), [&](const ChallengeHistory::Month& cell) {
                    return cell.month <= month && cell.state.isEarned();
                });
    }
    if (format == ShareCardFormat::story && history) {
        std::vector<BadgeState> states;
        states.reserve(history->cells.size());
        for (const ChallengeHistory::Month& cell : history->cells)
            states.push_back(cell.state);
        miniStamps = std::move(states);
    }
}

StampSheetModel::Stamp StampSheetModel::stamp(const ChallengeHistory::Month& cell)
{
    Stamp stamp;
    stamp.month = cell.month;
    stamp.number = cell.month.month();
    stamp.challengeID = cell.challenge.id;
    stamp.state = cell.state;
    stamp.target = cell.targetBase;
    // Without a stored result the cell's own fraction (not clamped like fill;
    // 1 for an earned month).
    stamp.value = cell.result ? valueOf(*cell.result) : cell.fraction() * cell.targetBase;
    return stamp;
}

StampSheetModel::StampSheetModel(const ChallengeHistory& history, std::optional<int64_t> shownYear)
{
    const MonthKey& currentMonth = history.currentMonth();
    year = shownYear.value_or(currentMonth.year());
    for (const ChallengeHistory::Month& cell : history.year(year).cells) {
        stamps.push_back(stamp(cell));
        if (stamps.back().isCollected()) {
            ++collected;
            if (cell.month < currentMonth)
                collectedBefore.push_back(stamps.back());
        }
    }
    // Starting from the current year keeps the list from being empty when no month has counted
    // yet; the set sorts the years and drops repeats.
    std::set<int64_t> shownYears { currentMonth.year() };
    const BadgeState beforeStart = BadgeState::notCounted(NotCountedReason::beforeStart);
    for (const ChallengeHistory::Month& cell : history.months())
        if (!(cell.state == beforeStart))
            shownYears.insert(cell.month.year());
    years.assign(shownYears.begin(), shownYears.end());
    if (currentMonth.year() == year)
        current = stamp(history.month(currentMonth));
}

} // namespace stridelog
