/*
 * Decides when a telemetry upload may start and saves that state as JSON. The install id yields a
 * fixed minute of the day, and latestDailyTime() turns it into the most recent instant at which
 * that minute came round in the zone. isDailyDue() compares that instant with the last attempt,
 * while markDailyAttempt() records it and asks for a send. Postponements, late-start jitter and
 * failure back-off share the one notBefore, which earliestSend() combines with the spacing after
 * the last send.
 */
#include "ORVCoreKit/Telemetry/ORVTelemetrySchedule.h"

#include "ORVCoreKit/Reports/ORVTransport.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace orv {

namespace {

QDateTime toDateTime(Instant instant, const QTimeZone& zone)
{
    // Rounds down to whole milliseconds, also before 1970, where a plain cast would round up.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(instant.toUnix() * 1000.0)), zone);
}

Instant fromDateTime(const QDateTime& dateTime)
{
    return Instant::fromUnix(static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

std::optional<Instant> later(std::optional<Instant> a, Instant b)
{
    // An empty a gives way to b; a set one can be pushed back by this but not brought forward.
    return a && *a > b ? *a : b;
}

std::optional<Instant> date(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    // A missing key and an explicit null both mean no date; a value of another type or a text that
    // doesn't parse throws.
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw ORVDecodingError(std::string("Expected a date at ") + key);
    const std::string& text = it->get_ref<const std::string&>();
    auto instant = Instant::fromIso8601(QString::fromStdString(text));
    if (!instant)
        throw ORVDecodingError("Not an ISO 8601 date: " + text);
    return instant;
}

} // namespace

int ORVTelemetrySchedule::dailyMinute(const QString& installId)
{
    const QByteArray digest = QCryptographicHash::hash(installId.toUtf8(), QCryptographicHash::Sha256);
    // The first two digest bytes form a number from 0 to 65535: 0x05 and 0xA1 give 1441, which is
    // minute 1. The unsigned casts keep bytes above 127 from turning negative.
    const int value = (static_cast<unsigned char>(digest[0]) << 8) | static_cast<unsigned char>(digest[1]);
    return value % 1440;
}

Instant ORVTelemetrySchedule::latestDailyTime(const QString& installId, Instant now, const QTimeZone& zone)
{
    const int m = dailyMinute(installId);
    const QDate today = toDateTime(now, zone).date();
    const std::optional<Instant> candidate = firstInstant(today, m, zone);
    if (!candidate)
        return now;
    if (*candidate <= now)
        return *candidate;
    // The same wall-clock time the day before.
    const QTime wall = toDateTime(*candidate, zone).time();
    // Uses the wall time the candidate really has, which differs from m when the clocks skipped
    // it: if 02:30 fell in a gap and 03:00 stood in, the day before is searched at 03:00.
    if (const std::optional<Instant> previous = firstInstant(today.addDays(-1), wall.hour() * 60 + wall.minute(), zone))
        return *previous;
    return *candidate - 86400;
}

std::optional<Instant> ORVTelemetrySchedule::firstInstant(const QDate& day, int minute, const QTimeZone& zone)
{
    // The zone's offsets on either side of the day: a wall-clock time that a
    // change of offset repeats has an instant under each, and the earlier
    // one is the first; one that the change skips has none, and the next
    // minute that exists stands in (within the same day).
    const qint64 offsets[] = { zone.offsetFromUtc(QDateTime(day.addDays(-1), QTime(12, 0), Qt::UTC)),
        zone.offsetFromUtc(QDateTime(day.addDays(1), QTime(12, 0), Qt::UTC)) };
    for (int m = minute; m < 1440 && m <= minute + 180; ++m) {
        const QTime time(m / 60, m % 60);
        const QDateTime wall(day, time, Qt::UTC);
        std::optional<QDateTime> first;
        for (qint64 offset : offsets) {
            const QDateTime utc = wall.addSecs(-offset);
            const QDateTime local = utc.toTimeZone(zone);
            // An offset counts if converting back gives the same day and time. When 02:30 occurs
            // under both +2 h and +1 h, the two yield 00:30 and 01:30 UTC, and 00:30 wins.
            if (local.date() == day && local.time() == time && (!first || utc < *first))
                first = utc;
        }
        if (first)
            return fromDateTime(*first);
    }
    return std::nullopt;
}

bool ORVTelemetrySchedule::isDailyDue(const QString& installId, Instant now, const QTimeZone& zone) const
{
    const Instant latest = latestDailyTime(installId, now, zone);
    return !lastDailyAttempt || *lastDailyAttempt < latest;
}

void ORVTelemetrySchedule::markDailyAttempt(const QString& installId, Instant now, const QTimeZone& zone, double jitter)
{
    const Instant t = latestDailyTime(installId, now, zone);
    // Stores the scheduled time, not now, so an attempt made hours late doesn't shift the next
    // day's.
    lastDailyAttempt = t;
    wantsSend = true;
    // More than 120 s late, the send is put off by a share of 1800 s: a jitter of 0.5 gives 900 s.
    if (now - t > kLateThreshold)
        notBefore = later(notBefore, now + jitter * kLateJitter);
}

void ORVTelemetrySchedule::postpone(Instant until)
{
    notBefore = later(notBefore, until);
}

Instant ORVTelemetrySchedule::earliestSend(Instant now) const
{
    Instant earliest = now;
    if (notBefore && *notBefore > earliest)
        earliest = *notBefore;
    if (lastSendAt && *lastSendAt + kMinimumSpacing > earliest)
        earliest = *lastSendAt + kMinimumSpacing;
    return earliest;
}

void ORVTelemetrySchedule::markSent(Instant at)
{
    wantsSend = false;
    lastSendAt = at;
}

void ORVTelemetrySchedule::resetFailures()
{
    // Lifts postponements as well, since they share notBefore with the back-off; wantsSend and the
    // spacing after the last send stay.
    failures = 0;
    notBefore.reset();
}

void ORVTelemetrySchedule::recordFailure(Instant now, std::optional<double> retryAfter, double jitter)
{
    // Counted before the delay is worked out, so the first failure passes 1; the count stops at
    // the largest qint64 instead of overflowing.
    failures += failures < std::numeric_limits<qint64>::max() ? 1 : 0;
    wantsSend = true;
    notBefore = later(notBefore, now + ORVBackoff::delay(failures, retryAfter, jitter));
}

nlohmann::json ORVTelemetrySchedule::toJSON() const
{
    nlohmann::json out { { "failures", failures }, { "wantsSend", wantsSend } };
    if (lastDailyAttempt)
        out["lastDailyAttempt"] = ORVJSON::string(*lastDailyAttempt).toStdString();
    if (lastSendAt)
        out["lastSendAt"] = ORVJSON::string(*lastSendAt).toStdString();
    if (notBefore)
        out["notBefore"] = ORVJSON::string(*notBefore).toStdString();
    return out;
}

ORVTelemetrySchedule ORVTelemetrySchedule::fromJSON(const nlohmann::json& value)
{
    if (!value.is_object())
        throw ORVDecodingError("Expected an object.");
    auto failures = value.find("failures");
    auto wants = value.find("wantsSend");
    if (failures == value.end() || !failures->is_number_integer() || wants == value.end() || !wants->is_boolean())
        throw ORVDecodingError("The schedule lacks failures or wantsSend.");
    ORVTelemetrySchedule s;
    // An unsigned number above the qint64 range is cut to its maximum, where a direct conversion
    // would wrap to a negative count.
    s.failures = failures->is_number_unsigned() && failures->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max())
        ? std::numeric_limits<qint64>::max()
        : failures->get<std::int64_t>();
    s.wantsSend = wants->get<bool>();
    s.lastDailyAttempt = date(value, "lastDailyAttempt");
    s.lastSendAt = date(value, "lastSendAt");
    s.notBefore = date(value, "notBefore");
    return s;
}

} // namespace orv
