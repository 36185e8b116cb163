/*
 * Checks when telemetry may be sent, with fixed instants and jitter values so that each expected
 * time can be worked out by hand. An install id is hashed to a minute of the day, that minute
 * gives the latest daily time, and a daily attempt then sets wantsSend and, when late, notBefore.
 * Failures push notBefore back. The current time, zone and jitter are passed in by the caller.
 */
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Telemetry/ORVTelemetrySchedule.h"

#include "TestSupport/QtPrinters.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;
using stridelog::Instant;

namespace {

// A zone with daylight saving, to reach a skipped and a repeated local hour.
const QTimeZone kZone(QByteArrayLiteral("Europe/Berlin"));

Instant at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return Instant::fromUnix(QDateTime(QDate(year, month, day), QTime(hour, minute, second), kZone).toMSecsSinceEpoch() / 1000.0);
}

// An install id whose daily minute is the one asked for.
QString idWithMinute(int minute)
{
    // The search has no bound, so the minute asked for must lie in 0 to 1439.
    for (int i = 0;; ++i) {
        const QString id = QStringLiteral("install-%1").arg(i);
        if (ORVTelemetrySchedule::dailyMinute(id) == minute)
            return id;
    }
}

TEST(ORVTelemetrySchedule, DailyMinuteIsStableAndBelowADay)
{
    const QString id = QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
    EXPECT_EQ(ORVTelemetrySchedule::dailyMinute(id), ORVTelemetrySchedule::dailyMinute(id));
    for (int i = 0; i < 200; ++i)
        EXPECT_LT(ORVTelemetrySchedule::dailyMinute(QStringLiteral("id-%1").arg(i)), 1440);
    // First two digest bytes of SHA-256("abc") are 0xba 0x78: 47736 % 1440.
    EXPECT_EQ(ORVTelemetrySchedule::dailyMinute(QStringLiteral("abc")), 47736 % 1440);
}

TEST(ORVTelemetrySchedule, LatestDailyTimeIsTodayOrYesterday)
{
    const QString id = idWithMinute(9 * 60 + 30);
    EXPECT_EQ(ORVTelemetrySchedule::latestDailyTime(id, at(2024, 3, 7, 10, 0), kZone), at(2024, 3, 7, 9, 30));
    // At 09:00 today's 09:30 is still ahead, so the answer is yesterday's.
    EXPECT_EQ(ORVTelemetrySchedule::latestDailyTime(id, at(2024, 3, 7, 9, 0), kZone), at(2024, 3, 6, 9, 30));
    // 02:30 does not exist on the spring-forward day in Berlin: the next time that does.
    const QString gap = idWithMinute(2 * 60 + 30);
    EXPECT_EQ(ORVTelemetrySchedule::latestDailyTime(gap, at(2024, 3, 31, 12, 0), kZone), at(2024, 3, 31, 3, 0));
    // 02:30 comes twice on the fall-back day: the first, still in summer time.
    EXPECT_EQ(ORVTelemetrySchedule::latestDailyTime(gap, at(2024, 10, 27, 12, 0), kZone), *Instant::fromIso8601(QStringLiteral("2024-10-27T00:30:00Z")));
}

TEST(ORVTelemetrySchedule, DailyAttemptOncePerDayWithLateJitter)
{
    const QString id = idWithMinute(9 * 60 + 30);
    ORVTelemetrySchedule s;
    EXPECT_TRUE(s.isDailyDue(id, at(2024, 3, 7, 9, 31), kZone));
    // Jitter is at its maximum, to show that it is ignored this close to 09:30.
    s.markDailyAttempt(id, at(2024, 3, 7, 9, 31), kZone, 1);
    EXPECT_TRUE(s.wantsSend);
    EXPECT_EQ(s.notBefore, std::nullopt); // 60 s late is on time
    EXPECT_FALSE(s.isDailyDue(id, at(2024, 3, 7, 23, 59), kZone));
    EXPECT_FALSE(s.isDailyDue(id, at(2024, 3, 8, 9, 29), kZone));
    EXPECT_TRUE(s.isDailyDue(id, at(2024, 3, 8, 9, 30), kZone));

    // Three hours late, the attempt is spread over half an hour: 12:30 for jitter 0, 13:00 for
    // jitter 1.
    for (double jitter : { 0.0, 1.0 }) {
        ORVTelemetrySchedule late;
        const Instant now = at(2024, 3, 7, 12, 30);
        late.markDailyAttempt(id, now, kZone, jitter);
        EXPECT_EQ(late.notBefore, now + jitter * 1800);
    }
    // Full jitter would give 13:00, but a later notBefore that is already set wins.
    ORVTelemetrySchedule kept;
    kept.notBefore = at(2024, 3, 8, 0, 0);
    kept.markDailyAttempt(id, at(2024, 3, 7, 12, 30), kZone, 1);
    EXPECT_EQ(kept.notBefore, at(2024, 3, 8, 0, 0));
}

TEST(ORVTelemetrySchedule, SpacingAndBackoff)
{
    const Instant now = at(2024, 3, 7, 12, 0);
    ORVTelemetrySchedule s;
    s.requestSend();
    // Spacing counts from lastSendAt: 300 s after it is too early even for a requested send, 600 s
    // is enough.
    s.lastSendAt = now - 300;
    EXPECT_FALSE(s.isSendDue(now));
    EXPECT_TRUE(s.isSendDue(now + 300));

    ORVTelemetrySchedule f;
    // Jitter 0.5 is the neutral middle, so the waits are the plain steps, and the last step
    // repeats.
    for (double expected : { 900.0, 3600.0, 14400.0, 14400.0 }) {
        f.notBefore.reset();
        f.recordFailure(now, std::nullopt, 0.5);
        EXPECT_EQ(f.notBefore, now + expected);
    }
    EXPECT_EQ(f.failures, 4);
    EXPECT_TRUE(f.wantsSend);
    f.recordFailure(now, 0.0, 0.5); // a shorter wait never pulls the time earlier
    EXPECT_EQ(f.notBefore, now + 14400);
    ORVTelemetrySchedule hinted;
    // A hinted wait is kept between 1 s and one day: 0 is raised to 1, 200000 is cut to 86400.
    hinted.recordFailure(now, 0.0, 0.5);
    EXPECT_EQ(hinted.notBefore, now + 1);
    ORVTelemetrySchedule capped;
    capped.recordFailure(now, 200000.0, 0.5);
    EXPECT_EQ(capped.notBefore, now + 86400);

    f.markSent(now);
    f.resetFailures();
    EXPECT_EQ(f.failures, 0);
    EXPECT_EQ(f.notBefore, std::nullopt);
    EXPECT_EQ(f.lastSendAt, now);
    EXPECT_FALSE(f.wantsSend);
}

TEST(ORVTelemetrySchedule, FileForm)
{
    ORVTelemetrySchedule s;
    s.lastSendAt = Instant::fromUnix(1700000000);
    s.failures = 2;
    s.wantsSend = true;
    const nlohmann::json j = s.toJSON();
    // An unset optional is left out, while a missing wantsSend is an error and not a default of
    // false.
    EXPECT_FALSE(j.contains("notBefore"));
    EXPECT_EQ(ORVTelemetrySchedule::fromJSON(j), s);
    nlohmann::json missing = j;
    missing.erase("wantsSend");
    EXPECT_THROW(ORVTelemetrySchedule::fromJSON(missing), ORVDecodingError);
    nlohmann::json fraction = j;
    fraction["lastSendAt"] = "2023-11-14T22:13:20.250Z";
    EXPECT_EQ(ORVTelemetrySchedule::fromJSON(fraction).lastSendAt, Instant::fromUnix(1700000000.25));
}

} // namespace
