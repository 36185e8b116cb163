/*
 * Picks the monthly-challenge notices that may be posted at this moment. The gates in due come
 * first: permission, switch, month, hour and monthly limit. The level then gives the candidates,
 * and those already delivered drop out. Delivered notices are known by their identifiers alone, so
 * id and prefixOf must build the month part alike.
 */
#include "StridelogFeatures/Challenges/ChallengeNotificationPolicy.h"

#include "Platform/Calendar.h"
#include "StridelogFeatures/Challenges/ChallengeEngine.h"

#include <QSet>

#include <cmath>

namespace stridelog {

QString ChallengeNotification::id() const
{
    return month.string() + QLatin1Char(':') + rawValue(kind);
}

namespace ChallengeNotificationPolicy {

namespace {

QString prefixOf(const MonthKey& month)
{
    return month.string() + QLatin1Char(':');
}

} // namespace

std::vector<ChallengeNotification> due(const ChallengeProgress& progress, const QStringList& sent, bool isOn,
    ChallengeNotificationAuthorization authorization, Instant now, const Calendar& calendar)
{
    if (authorization != ChallengeNotificationAuthorization::authorized || !isOn)
        return {};
    if (progress.firstChallengeStarts)
        return {};
    const MonthKey& month = progress.challenge.month;
    if (!month.contains(DayKey(now, calendar)))
        return {};
    const std::optional<int64_t> hour = calendar.component(CalendarUnit::hour, now);
    if (!hour || *hour < firstHour || *hour > lastHour)
        return {};

    const QString prefix = prefixOf(month);
    // A set, so an identifier listed twice uses up one place of the limit.
    QSet<QString> sentThisMonth;
    for (const QString& id : sent) {
        if (id.startsWith(prefix))
            sentThisMonth.insert(id);
    }
    if (sentThisMonth.size() >= monthlyLimit)
        return {};

    std::vector<ChallengeNotificationKind> candidates;
    switch (progress.level) {
    case ChallengeLevel::none:
        candidates.push_back(ChallengeNotificationKind::monthStart);
        if (isAlmostThere(progress))
            candidates.push_back(ChallengeNotificationKind::almost);
        break;
    case ChallengeLevel::base:
        candidates.push_back(ChallengeNotificationKind::reached);
        break;
    case ChallengeLevel::stretch:
        // A month can pass both targets between two calls, so reached is offered again here, ahead
        // of stretchReached. With monthStart and almost already sent there is room for one:
        // reached goes out and stretchReached does not.
        candidates.push_back(ChallengeNotificationKind::reached);
        candidates.push_back(ChallengeNotificationKind::stretchReached);
        break;
    }

    std::vector<ChallengeNotification> result;
    const qsizetype room = monthlyLimit - sentThisMonth.size();
    for (ChallengeNotificationKind kind : candidates) {
        ChallengeNotification notification { month, kind };
        if (sentThisMonth.contains(notification.id()))
            continue;
        if (static_cast<qsizetype>(result.size()) >= room)
            break;
        result.push_back(std::move(notification));
    }
    return result;
}

bool isAlmostThere(const ChallengeProgress& progress)
{
    if (progress.level != ChallengeLevel::none)
        return false;
    if (progress.daysLeft < 1 || progress.daysLeft > almostDaysLeft)
        return false;
    // Written as a negated comparison so that NaN fails too.
    if (!(progress.fractionOfBase >= almostFraction))
        return false;
    const double base = progress.targets.base;
    if (!(base > 0))
        return false;
    // The share of the base an even split would have brought by now. With base 100 and an even
    // split of 90 the pace is 0.9: a value of 92 projects to about 102 and passes, 80 projects to
    // about 89 and fails.
    const double pace = progress.evenSplitValue / base;
    if (!std::isfinite(pace) || !(pace > 0))
        return false;
    return progress.value / pace >= base;
}

QStringList keepingOnly(const MonthKey& month, const QStringList& sent)
{
    const QString prefix = prefixOf(month);
    QStringList kept;
    for (const QString& id : sent) {
        if (id.startsWith(prefix))
            kept.append(id);
    }
    return kept;
}

} // namespace ChallengeNotificationPolicy

} // namespace stridelog
