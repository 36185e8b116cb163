#include "Leaderboard/Models/LeaderboardScore.h"

#include "ActivityModel/Totals/HourRows.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>

namespace stridelog {

double BoardScore::uncounted() const
{
    const double rest = measured - value;
    return rest > 0.0 ? rest : 0.0;
}

QMap<LeaderboardBoard, double> ScoreBreakdown::scores() const
{
    QMap<LeaderboardBoard, double> values;
    for (auto it = boards.cbegin(); it != boards.cend(); ++it)
        values.insert(it.key(), it.value().value);
    return values;
}

double ScoreBreakdown::value(const LeaderboardBoard& board) const
{
    const auto found = boards.constFind(board);
    return found == boards.cend() ? 0.0 : found->value;
}

double ScoreBreakdown::uncounted(const LeaderboardBoard& board) const
{
    const auto found = boards.constFind(board);
    return found == boards.cend() ? 0.0 : found->uncounted();
}

namespace LeaderboardScore {

namespace {

using Quantity = std::function<double(const HourBucket&)>;

// The quantity a board takes from an hour, or nothing for a board this
// computation does not know.
std::optional<Quantity> quantityOf(const LeaderboardBoard& board)
{
    if (board == LeaderboardBoard::pointer())
        return Quantity([](const HourBucket& hour) { return hour.distanceM; });
    if (board == LeaderboardBoard::scroll())
        return Quantity([](const HourBucket& hour) { return hour.scrollM; });
    if (board == LeaderboardBoard::clicks())
        return Quantity([](const HourBucket& hour) { return static_cast<double>(hour.clicks.total()); });
    return std::nullopt;
}

// Negative amounts count as nothing; so do amounts that are not finite, which
// no real hour holds and which would otherwise poison the month's sum.
double counted(double quantity)
{
    return std::isfinite(quantity) && quantity > 0.0 ? quantity : 0.0;
}

bool isEmpty(const HourBucket& hour)
{
    return hour.distanceM == 0.0 && hour.clicks.left == 0 && hour.clicks.right == 0 && hour.clicks.other == 0
        && hour.scrollM == 0.0 && hour.scrollSessions == 0;
}

bool isEligible(const HourBucket& hour)
{
    return hour.clicks.total() > 0 || hour.scrollSessions > 0;
}

} // namespace

ScoreBreakdown scores(const QList<HourBucket>& buckets, const QMap<LeaderboardBoard, BoardCaps>& caps)
{
    // 1. All displays and devices of one local hour become one merged hour.
    //    The two runs of a repeated clock hour differ in start and offset and
    //    stay two hours.
    QList<HourBucket> merged;
    QHash<LocalHour, qsizetype> indexOf;
    for (const HourBucket& bucket : buckets) {
        const auto found = indexOf.constFind(bucket.hour);
        if (found == indexOf.cend()) {
            indexOf.insert(bucket.hour, merged.size());
            merged.append(bucket);
        } else {
            merged[*found].add(bucket);
        }
    }

    // 2. Classify; group the eligible hours by local day.
    ScoreBreakdown breakdown;
    QMap<DayKey, QList<const HourBucket*>> eligibleByDay;
    for (const HourBucket& hour : merged) {
        if (isEligible(hour)) {
            ++breakdown.eligibleHours;
            eligibleByDay[hour.hour.day].append(&hour);
        } else if (!isEmpty(hour)) {
            ++breakdown.ineligibleHours;
        }
    }

    // 3. Each known board: capped hours, the best of each day.
    for (auto entry = caps.cbegin(); entry != caps.cend(); ++entry) {
        const std::optional<Quantity> quantity = quantityOf(entry.key());
        if (!quantity)
            continue;
        const BoardCaps& cap = entry.value();
        BoardScore score;
        for (const HourBucket& hour : merged)
            score.measured += counted((*quantity)(hour));

        QList<double> capped;
        for (const QList<const HourBucket*>& day : std::as_const(eligibleByDay)) {
            capped.clear();
            for (const HourBucket* hour : day) {
                const double amount = counted((*quantity)(*hour));
                capped.append(amount > cap.hourly ? cap.hourly : amount);
            }
            std::sort(capped.begin(), capped.end(), std::greater<double>());
            const auto hours = static_cast<int64_t>(capped.size());
            const int64_t kept = cap.hoursPerDay <= 0 ? 0 : std::min(hours, cap.hoursPerDay);
            double dayValue = 0.0;
            for (int64_t i = 0; i < kept; ++i)
                dayValue += capped[static_cast<qsizetype>(i)];
            score.value += dayValue;
            score.eligibleHours += kept;
        }
        breakdown.boards.insert(entry.key(), score);
    }
    return breakdown;
}

} // namespace LeaderboardScore

ScoreBreakdown ScorePolicy::scores(const QList<HourBucket>& buckets, const QMap<LeaderboardBoard, BoardCaps>& caps)
{
    return LeaderboardScore::scores(buckets, caps);
}

} // namespace stridelog
