/*
 * Flattens one evaluated month into a value ready for display. The flags are worked out first
 * because later steps read them: isKeysOff and isDone steer the aside, and isDone also settles the
 * spoken status and whether there is a tick. The day segments share out the base target in day
 * order, so together they never fill more than the whole strip.
 */
#include "StridelogFeatures/Challenges/PopoverChallengeModel.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

std::optional<PopoverChallengeModel::NewBadge> PopoverChallengeModel::NewBadge::make(
    const std::vector<BadgeResult>& unseen)
{
    if (unseen.empty())
        return std::nullopt;
    return NewBadge { unseen.back().id, unseen.back().category, static_cast<int64_t>(unseen.size()) };
}

std::optional<PopoverChallengeModel> PopoverChallengeModel::make(const std::optional<ChallengeProgress>& progress,
    const std::vector<DayTotal>& days, const std::optional<DayKey>& countingSince, Instant now,
    const Calendar& calendar, bool isPaused, KeyboardPermissionState keyboard, std::optional<int64_t> topPercent,
    std::optional<NewBadge> newBadge)
{
    if (!progress || progress->firstChallengeStarts)
        return std::nullopt;
    const ChallengeProgress& p = *progress;
    const ChallengeDefinition& definition = p.challenge.definition;
    const DayKey today(now, calendar);

    PopoverChallengeModel model;
    model.month = p.challenge.month;
    model.challengeID = p.challenge.id;
    model.nameID = definition.nameID;
    model.glyph = definition.glyph;
    model.metric = definition.metric;
    model.value = p.value;
    model.target = p.targets.base;
    model.isDone = p.level != ChallengeLevel::none;
    model.isKeysOff = definition.metric == ChallengeMetric::keys
        && keyboard.kind() != KeyboardPermissionState::Case::on;
    model.isPaused = isPaused;
    model.newBadge = std::move(newBadge);

    // The first match wins, so keys that are not counted hide even a finished challenge. A done
    // month without a baseReachedDay falls through to the rank or the days left. daysLeft includes
    // today here, so 2 shows as 1 day after today and anything below 2 as the last day.
    if (model.isKeysOff)
        model.aside = Aside::notCounted();
    else if (model.isDone && p.baseReachedDay)
        model.aside = *p.baseReachedDay == today ? Aside::doneToday() : Aside::doneOn(*p.baseReachedDay);
    else if (definition.board && topPercent && *topPercent >= 1 && *topPercent <= 100)
        model.aside = Aside::ranked(*topPercent);
    else if (p.daysLeft < 2)
        model.aside = Aside::lastDay();
    else
        model.aside = Aside::daysLeft(p.daysLeft - 1);

    if (model.isDone)
        model.spokenStatus = { SpokenStatus::Case::done, 0 };
    else if (p.daysLeft > 1)
        model.spokenStatus = { SpokenStatus::Case::daysLeft, p.daysLeft - 1 };
    else
        model.spokenStatus = { SpokenStatus::Case::lastDay, 0 };

    const std::vector<double> values = p.dailyValues(days, countingSince, calendar);
    const double base = model.target;
    double sum = 0;
    model.segments.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const int64_t d = static_cast<int64_t>(i) + 1;
        const QString text = QStringLiteral("%1-%2").arg(model.month.string()).arg(d, 2, 10, QLatin1Char('0'));
        SegmentKind kind = SegmentKind::past;
        // Index 4 is day 5 and is padded to "05" for parsing. If the text gives no day, the
        // segment stays past.
        if (const std::optional<DayKey> key = DayKey::fromString(text)) {
            if (countingSince && *key < *countingSince)
                kind = SegmentKind::beforeStart;
            else if (*key == today)
                kind = SegmentKind::today;
            else if (today < *key)
                kind = SegmentKind::future;
        }
        const double ratio = base > 0 ? values[i] / base : 0;
        const double v = ratio > 0 ? ratio : 0; // also for a value that is not a number
        // Each day gets at most what is still free. With a base of 100, the values 60, 50 and 20
        // give 0.6, 0.4 and 0.
        const double portion = std::min(std::max(1 - sum, 0.0), v);
        const bool drawn = kind == SegmentKind::past || kind == SegmentKind::today;
        model.segments.push_back({ d, drawn ? portion : 0, kind });
        sum += portion;
    }

    if (!model.isDone && base > 0) {
        // An even split of 50 against a base of 200 puts the tick at 0.25. The finite test is
        // needed because clamp would let NaN through.
        const double q = p.evenSplitValue / base;
        model.tick = std::isfinite(q) ? std::clamp(q, 0.0, 1.0) : 0.0;
    }
    return model;
}

} // namespace stridelog
