#pragma once
// Where an install stands in the daily upload cycle ("Telemetry/schedule.json"):
// the install's daily send minute (from a digest of its install id), the
// last daily attempt, the last upload start, failures with their back-off,
// and whether an upload is wanted. A plain value, read and changed only on
// the telemetry queue.
#include "ORVCoreKit/Core/ORVClock.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orv {

struct ORVTelemetrySchedule {
    static constexpr double kMinimumSpacing = 600;
    static constexpr double kLateThreshold = 120;
    static constexpr double kLateJitter = 1800;
    static constexpr double kLaunchDelayMin = 60;
    static constexpr double kLaunchDelayMax = 600;

    std::optional<Instant> lastDailyAttempt;
    std::optional<Instant> lastSendAt;
    qint64 failures = 0;
    std::optional<Instant> notBefore;
    bool wantsSend = false;

    bool operator==(const ORVTelemetrySchedule&) const = default;

    static int dailyMinute(const QString& installId);
    static Instant latestDailyTime(const QString& installId, Instant now, const QTimeZone& zone);
    // The first instant at which the day shows that minute of the day in
    // the zone: the earlier of two when the clocks go back, the next minute
    // that exists when they skip it; none when the zone cannot say.
    static std::optional<Instant> firstInstant(const QDate& day, int minute, const QTimeZone& zone);
    bool isDailyDue(const QString& installId, Instant now, const QTimeZone& zone) const;
    void markDailyAttempt(const QString& installId, Instant now, const QTimeZone& zone, double jitter);
    void requestSend() { wantsSend = true; }
    void postpone(Instant until);
    Instant earliestSend(Instant now) const;
    bool isSendDue(Instant now) const { return wantsSend && earliestSend(now) <= now; }
    void markSent(Instant at);
    void resetFailures();
    void recordFailure(Instant now, std::optional<double> retryAfter, double jitter);

    nlohmann::json toJSON() const;
    // "failures" and "wantsSend" are required; throws ORVDecodingError.
    static ORVTelemetrySchedule fromJSON(const nlohmann::json& value);
};

} // namespace orv
