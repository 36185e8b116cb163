#pragma once
// Day keys and the shared throttle of error and hang reports: each key at
// most once an hour, all keys together at most 20 a calendar day.
#include "ORVCoreKit/Core/ORVClock.h"

#include <QHash>
#include <QString>
#include <QTimeZone>

namespace orv {

namespace ORVDay {
// "%04d-%02d-%02d" of the date in the given zone.
QString key(Instant date, const QTimeZone& zone = QTimeZone::systemTimeZone());
} // namespace ORVDay

struct ORVErrorThrottle {
    static constexpr double kKeyInterval = 3600;
    static constexpr qint64 kMaxPerDay = 20;

    QHash<QString, Instant> lastSent;
    QString day;
    qint64 countToday = 0;

    // Refused keys keep their date; lastSent is never pruned.
    bool shouldSend(const QString& key, Instant now, const QTimeZone& zone = QTimeZone::systemTimeZone());
};

} // namespace orv
