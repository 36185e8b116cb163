#include "Platform/Instant.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <ctime>

namespace stridelog {

Instant Instant::now()
{
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return fromUnix(static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9);
}

QString Instant::iso8601() const
{
    double unix = std::floor(toUnix());
    // Range-checked before the conversion to whole seconds: -1e300 or NaN
    // must not reach an integer.
    if (!(unix >= kEarliestTextUnix))
        unix = kEarliestTextUnix;
    else if (unix > kLatestTextUnix)
        unix = kLatestTextUnix;
    const QDateTime dt = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(unix), QTimeZone::utc());
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

std::optional<Instant> Instant::fromIso8601(QStringView text)
{
    const QDateTime dt = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!dt.isValid() || dt.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    const Instant instant = fromUnix(static_cast<double>(dt.toMSecsSinceEpoch()) / 1000.0);
    if (!instant.hasTextForm())
        return std::nullopt;
    return instant;
}

double monotonicUptime()
{
    timespec ts {};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace stridelog
