/*
 * Turns one stored month into the fields of a share card. Most fields are copied from the result
 * row and the challenge. The route is worked out from a progress rebuilt out of that row, and the
 * optional parts stay empty unless the options, the format and the data allow them.
 */
#include "StridelogFeatures/Challenges/ChallengeShareModel.h"

#include "StridelogFeatures/Challenges/ChallengeEngine.h"

#include <algorithm>

namespace stridelog {

ChallengeShareModel::ChallengeShareModel(const ChallengeResult& result, const ResolvedChallenge& challenge,
    const std::vector<double>& dailyValues, const std::optional<ChallengeHistory::Year>& year,
    ShareCardFormat format, const Options& options, const std::optional<Standing>& standing,
    const Calendar& calendar)
    : format(format)
    , month(result.month)
    , challengeID(challenge.id)
    , nameID(challenge.definition.nameID)
    , glyph(challenge.definition.glyph)
    , metric(challenge.definition.metric)
    , stamp(result, challenge.id, year, format, calendar)
{
    // A mixed challenge shows its fraction on the target's scale: target 100 and fraction 0.8 give
    // 80.
    value = metric == ChallengeMetric::mixed ? result.targetBase * result.finalFraction : result.finalValue;
    target = result.targetBase;
    if (result.detail)
        parts = *result.detail;
    level = result.level;
    if (level != ChallengeLevel::none && result.baseReachedDay) {
        doneOn = result.baseReachedDay;
        // Done on the 24th of a 30-day month leaves 6 spare days; the last day leaves 0.
        spareDays = std::max<int64_t>(ChallengeEngine::daysInMonth(result.month, calendar) - doneOn->day(), 0);
    }
    if (options.byDay)
        bars = dailyValues;
    if (format == ShareCardFormat::story) {
        ChallengeProgress rebuilt;
        rebuilt.challenge = challenge;
        rebuilt.targets = { result.targetBase, result.targetStretch };
        rebuilt.value = result.finalValue;
        // The month is taken as run to its end, where the even split equals the whole base target.
        rebuilt.evenSplitValue = result.targetBase;
        rebuilt.level = result.level;
        rebuilt.isPartial = result.partial;
        route = ChallengesPageModel::route(rebuilt);
        if (options.year && year) {
            std::vector<BadgeState> cells;
            cells.reserve(year->cells.size());
            for (const ChallengeHistory::Month& cell : year->cells)
                cells.push_back(cell.state);
            yearCells = std::move(cells);
            yearEarned = year->earned;
        }
    }
    // The stamp's strip of the year goes with the year's cells: with "the
    // year's challenges" off the card draws none.
    if (!yearCells)
        stamp.miniStamps.reset();
    // A board of 99 players gives no pill, one of 100 does.
    if (options.percentile && standing && standing->players >= minimumPlayers && standing->topPercent >= 1
        && standing->topPercent <= 100)
        percentilePill = standing->topPercent;
}

} // namespace stridelog
