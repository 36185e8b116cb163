#pragma once
// When the month's scores are posted, whether they are worth sending, how a
// failed post backs off, and the record of what was last posted. Pure
// functions of their inputs: the caller passes uptime, time, the stored record
// and a random number.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Leaderboard/Models/BoardModels.h"
#include "Platform/Duration.h"
#include "Platform/Instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>

#include <array>
#include <cstdint>
#include <optional>

namespace stridelog {

// The record of the last successful post, kept in the settings (as its JSON
// with sorted keys, stored as data) so the rules hold across launches.
struct PostedScores {
    MonthKey period; // "period": month of the last successful post
    QMap<LeaderboardBoard, double> scores; // "scores": the scores then sent
    std::optional<MonthKey> closedPeriod; // "closed_period": latest month that takes no more posts
    std::optional<MonthKey> finalPending; // "final_pending": a month whose final post is still owed

    // Throws JsonEncodingError for a score JSON cannot hold (then the settings
    // store keeps nothing) and JsonDecodingError for data that is no record.
    QByteArray toJson() const;
    static PostedScores fromJson(QByteArrayView json);

    friend bool operator==(const PostedScores&, const PostedScores&) = default;
};

namespace LeaderboardPostingPolicy {

// Least time between two hourly posts.
inline constexpr Duration interval = Duration::seconds(int64_t { 3600 });
// Retry delays after the 1st, the 2nd, and the 3rd or later consecutive failure.
inline constexpr std::array<double, 3> backoffDelays { 900.0, 3600.0, 14400.0 };
// A service's retry-after is clamped to 1 s … one day.
inline constexpr double maxRetryAfter = 86400.0;

enum class Kind {
    hourly, // the interval has passed
    immediate, // a post was asked for at the next step
    final, // the last post for a month that has ended
};

QString rawValue(Kind kind);
std::optional<Kind> kindFromRawValue(QStringView raw);

struct Plan {
    MonthKey period;
    Kind kind = Kind::hourly;

    friend bool operator==(const Plan&, const Plan&) = default;
};

// The client's posting state in memory; starts empty at every launch.
struct Session {
    std::optional<Duration> lastPostUptime; // uptime at this process's last successful post
    int64_t failures = 0; // consecutive failed posts
    std::optional<Duration> retryNotBefore; // no plan before this uptime
    bool immediatePending = false; // post at the next step, whatever the interval

    void recordSuccess(Duration uptime);
    // A retry-after that is not a number counts as none given.
    void recordFailure(std::optional<double> retryAfter, Duration now, double random);

    friend bool operator==(const Session&, const Session&) = default;
};

// The plan of this posting step, or nothing when no post is due.
std::optional<Plan> plan(const MonthKey& current, const std::optional<MonthKey>& previous, Duration uptime, Instant now,
                         std::optional<Instant> lastPostAt, const std::optional<PostedScores>& posted,
                         const Session& session);

// The month that still owes its final post, if any.
std::optional<MonthKey> finalPeriod(const MonthKey& current, const std::optional<MonthKey>& previous,
                                    const std::optional<PostedScores>& posted);

// A final post always; the month last posted only when the scores changed;
// otherwise when any score is above zero.
bool shouldSend(const QMap<LeaderboardBoard, double>& scores, const MonthKey& period, bool isFinal,
                const std::optional<PostedScores>& posted);

// Seconds to wait after `failures` consecutive failures: the service's
// retry-after clamped to 1 … 86400, else 900, 3600 or 14400 s times a jitter
// of 0.8 … 1.2 from `random` (0 … 1).
double retryDelay(int64_t failures, std::optional<double> retryAfter, double random);

} // namespace LeaderboardPostingPolicy

} // namespace stridelog
