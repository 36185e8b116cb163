/*
 * Turns stored month results and the live progress of the current month into badge states for a
 * calendar of challenges. The constructor indexes the rows by month, then walks from the month of
 * `challengesSince` to the current one and keeps a cell for each month reached. `month` is the
 * single place where a cell is decided; the walk and `year` both go through it, so the list and
 * the year grid agree. `pastMonths` and `firstCountedMonth` only filter the cells already built.
 */
#include "StridelogFeatures/Challenges/ChallengeHistory.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// The comparison is false for NaN, so NaN gives 0 as well; positive infinity passes through.
double positiveOrZero(double fraction)
{
    return fraction > 0 ? fraction : 0;
}

// A first month with fewer than seven days left from the start gets no
// challenge (the engine's rule, measured without a calendar).
bool isShortFirstMonth(const MonthKey& month, const DayKey& challengesSince)
{
    if (!month.contains(challengesSince))
        return false;
    const int64_t days = ChallengeEngine::daysInMonthByDayKeys(month).value_or(0);
    // The starting day counts: in a 31-day month, the 25th leaves 31 - 25 + 1 = 7 days and is long
    // enough, the 26th leaves 6 and is short.
    return days - challengesSince.day() + 1 < ChallengeEngine::minimumDaysForAFirstMonth;
}

} // namespace

double ChallengeHistory::Month::fraction() const
{
    switch (state.kind()) {
    case BadgeState::Case::thisMonth:
    case BadgeState::Case::missed:
        return state.payloadFraction();
    case BadgeState::Case::earned:
    case BadgeState::Case::earnedStretch:
        // An earned badge stays full even when the stored fraction is lower: 0.8 gives 1.0, while
        // 1.3 stays 1.3.
        return result ? std::max(1.0, result->finalFraction) : 1.0;
    case BadgeState::Case::notCounted:
    case BadgeState::Case::upcoming:
        return 0;
    }
    return 0;
}

// Entries run parallel to `cells`, so a month that `year` skipped is absent here too.
std::vector<std::optional<ChallengeLevel>> ChallengeHistory::Year::levels() const
{
    std::vector<std::optional<ChallengeLevel>> result;
    result.reserve(cells.size());
    for (const Month& cell : cells)
        result.push_back(cell.state.level());
    return result;
}

ChallengeHistory::ChallengeHistory(const std::vector<ChallengeResult>& results,
    const std::optional<ChallengeProgress>& current, const DayKey& today, const std::optional<DayKey>& challengesSince,
    bool keyboardOn, const Calendar& calendar)
    : currentMonth_(today)
    , challengesSince_(challengesSince)
    , keyboardOn_(keyboardOn)
{
    // Progress left over from another month is dropped, so `month` can use `current_` without
    // checking its month beyond `m == currentMonth_`.
    if (current && current->challenge.month == currentMonth_)
        current_ = current;
    // When several rows share a month, the last one wins.
    for (const ChallengeResult& row : results)
        rows_.insert_or_assign(row.month, row);
    // The rows, `current_` and `nextMonth_` must be set before the walk below, because `month`
    // reads them.
    nextMonth_ = currentMonth_.next(calendar);

    if (!challengesSince_)
        return;
    const MonthKey first(*challengesSince_);
    if (currentMonth_ < first)
        return;
    MonthKey walk = first;
    while (true) {
        months_.push_back(month(walk));
        if (!(walk < currentMonth_))
            break;
        const std::optional<MonthKey> next = walk.next(calendar);
        // A successor that is missing or not later ends the walk, which would otherwise never
        // stop.
        if (!next || !(walk < *next))
            break;
        walk = *next;
    }
}

ChallengeHistory::Month ChallengeHistory::month(const MonthKey& m) const
{
    Month cell;
    cell.month = m;
    const auto found = rows_.find(m);
    const ChallengeResult* row = found == rows_.end() ? nullptr : &found->second;

    // A stored row outranks live progress, so the month keeps the challenge and targets it was
    // stored with. Without either, the catalogue's full base target is shown, unscaled.
    if (row) {
        cell.challenge = challenge(*row);
        cell.targetBase = row->targetBase;
        cell.isPartial = row->partial;
    } else if (m == currentMonth_ && current_) {
        cell.challenge = current_->challenge;
        cell.targetBase = current_->targets.base;
        cell.isPartial = current_->isPartial;
    } else {
        cell.challenge = ChallengeCatalog::resolve(m, keyboardOn_, ChallengeCatalog::bundled());
        cell.targetBase = cell.challenge.definition.base.value;
        cell.isPartial = false;
    }
    cell.isNext = nextMonth_ && *nextMonth_ == m;
    if (row)
        cell.result = *row;

    const BadgeState beforeStart = BadgeState::notCounted(NotCountedReason::beforeStart);
    // The order of these cases matters: a future month is upcoming even if it has a row, and a
    // month before the start is not counted even if it has one.
    if (currentMonth_ < m) {
        cell.state = BadgeState::upcoming();
    } else if (!challengesSince_ || m < MonthKey(*challengesSince_)) {
        cell.state = beforeStart;
    } else if (m == currentMonth_) {
        if (current_ && current_->firstChallengeStarts) {
            cell.state = beforeStart;
        } else if (current_) {
            // The higher level is kept: a row at base with live progress at none after an erase
            // still shows base. The fraction follows the live figures and may fall.
            const ChallengeLevel level = row ? std::max(current_->level, row->level) : current_->level;
            cell.state = BadgeState::thisMonth(level, positiveOrZero(current_->fractionOfBase));
        } else if (row) {
            cell.state = BadgeState::thisMonth(row->level, positiveOrZero(row->finalFraction));
        } else {
            cell.state = beforeStart;
        }
    } else if (row) {
        cell.state = state(*row);
    } else if (m == MonthKey(*challengesSince_) && isShortFirstMonth(m, *challengesSince_)) {
        cell.state = beforeStart;
    } else {
        // A past month without a row was open for counting but recorded nothing, unlike a month
        // before the start; `pastMonths` keeps the former and hides the latter.
        cell.state = BadgeState::notCounted(NotCountedReason::nothingCounted);
    }
    return cell;
}

ChallengeHistory::Year ChallengeHistory::year(int64_t y) const
{
    Year result;
    result.year = y;
    for (int number = 1; number <= 12; ++number) {
        // Zero padding yields keys such as "2025-03"; a year that gives no valid key leaves its
        // cells out.
        const std::optional<MonthKey> key = MonthKey::fromString(
            QStringLiteral("%1-%2").arg(y, 4, 10, QLatin1Char('0')).arg(number, 2, 10, QLatin1Char('0')));
        if (!key)
            continue;
        Month cell = month(*key);
        switch (cell.state.kind()) {
        case BadgeState::Case::thisMonth:
            // The running month counts as earned once a level is reached; until then it enters
            // none of the three tallies.
            if (cell.state.payloadLevel() != ChallengeLevel::none)
                ++result.earned;
            break;
        case BadgeState::Case::earned:
        case BadgeState::Case::earnedStretch:
            ++result.earned;
            break;
        case BadgeState::Case::missed:
            ++result.missed;
            break;
        case BadgeState::Case::upcoming:
            ++result.toCome;
            break;
        case BadgeState::Case::notCounted:
            break;
        }
        result.cells.push_back(std::move(cell));
    }
    return result;
}

std::vector<ChallengeHistory::Month> ChallengeHistory::pastMonths() const
{
    std::vector<Month> result;
    // `months_` is ascending, so walking it backwards lists the newest month first.
    for (auto it = months_.rbegin(); it != months_.rend(); ++it) {
        if (!(it->month < currentMonth_))
            continue;
        if (it->state == BadgeState::notCounted(NotCountedReason::beforeStart))
            continue;
        result.push_back(*it);
    }
    return result;
}

std::optional<MonthKey> ChallengeHistory::firstCountedMonth() const
{
    for (const Month& cell : months_) {
        // A month with nothing counted also qualifies, as does the current month.
        if (!(cell.state == BadgeState::notCounted(NotCountedReason::beforeStart)))
            return cell.month;
    }
    return std::nullopt;
}

BadgeState ChallengeHistory::state(const ChallengeResult& finished)
{
    switch (finished.level) {
    case ChallengeLevel::base:
        return BadgeState::earned();
    case ChallengeLevel::stretch:
        return BadgeState::earnedStretch();
    case ChallengeLevel::none:
        break;
    }
    double detailSum = 0;
    if (finished.detail) {
        for (const auto& [metric, value] : *finished.detail)
            detailSum += value;
    }
    // A positive detail sum alone makes the month missed rather than not counted, so activity in
    // one part shows even when the value and fraction are 0.
    if (finished.finalValue <= 0 && finished.finalFraction <= 0 && (!finished.detail || detailSum <= 0))
        return BadgeState::notCounted(NotCountedReason::nothingCounted);
    const double fraction = finished.finalFraction;
    // NaN would pass through the clamp unchanged, and infinity would land on the ceiling; both
    // become 0 instead.
    if (!std::isfinite(fraction))
        return BadgeState::missed(0);
    return BadgeState::missed(std::clamp(fraction, 0.0, missedCeiling));
}

ResolvedChallenge ChallengeHistory::challenge(const ChallengeResult& row)
{
    const std::vector<ChallengeDefinition>& table = ChallengeCatalog::bundled();
    const bool isAlternate = row.challengeID.contains(QLatin1StringView("-alt"));
    // The stored id, not the present keyboard setting, picks the variant tried first, so changing
    // the setting leaves old months alone. If neither variant matches, the id is looked up
    // directly, and an unknown id falls back to the first variant.
    const ResolvedChallenge first = ChallengeCatalog::resolve(row.month, !isAlternate, table);
    if (first.id == row.challengeID)
        return first;
    const ResolvedChallenge second = ChallengeCatalog::resolve(row.month, isAlternate, table);
    if (second.id == row.challengeID)
        return second;
    if (std::optional<ChallengeDefinition> definition = ChallengeCatalog::definition(row.challengeID, table))
        return { row.challengeID, row.month, std::move(*definition), false, isAlternate };
    return first;
}

} // namespace stridelog
