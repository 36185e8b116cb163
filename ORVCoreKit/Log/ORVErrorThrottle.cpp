/*
 * Decides whether a report may go out, from the time since the last one with the same key and a
 * count that starts again when the day's text key changes.
 */
#include "ORVCoreKit/Log/ORVErrorThrottle.h"

#include <QDateTime>

#include <cmath>

namespace orv {

QString ORVDay::key(Instant date, const QTimeZone& zone)
{
    // Rounds down and not toward zero, which matters before 1970: -0.0005 s becomes -1 ms, still
    // 1969-12-31 in UTC.
    const double ms = std::floor(date.toUnix() * 1000.0);
    const QDate day = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), zone).date();
    if (!day.isValid())
        return QStringLiteral("1970-01-01");
    return QStringLiteral("%1-%2-%3").arg(day.year(), 4, 10, QLatin1Char('0')).arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day(), 2, 10, QLatin1Char('0'));
}

bool ORVErrorThrottle::shouldSend(const QString& key, Instant now, const QTimeZone& zone)
{
    const QString today = ORVDay::key(now, zone);
    if (today != day) {
        day = today;
        countToday = 0;
    }
    // A gap of exactly 3600 seconds passes. The interval also holds across midnight, since a new
    // day resets only the count.
    if (auto it = lastSent.constFind(key); it != lastSent.constEnd() && now - *it < kKeyInterval)
        return false;
    // With 19 sent, 19 > 19 is false and the twentieth goes out; the next is refused.
    if (countToday > kMaxPerDay - 1)
        return false;
    lastSent.insert(key, now);
    countToday += 1;
    return true;
}

} // namespace orv
