/*
 * Plans posts of monthly scores, judges whether scores are worth sending, and converts the record
 * of the last post to and from JSON. plan() weighs the in-memory Session against the stored
 * PostedScores and asks finalPeriod() whether the previous month still owes a post.
 * recordSuccess() and recordFailure() update the Session that the next plan() reads, the latter
 * taking its wait from retryDelay().
 */
#include "Leaderboard/Models/PostingPolicy.h"

#include "ActivityModel/Coding/RawValue.h"
#include "Leaderboard/Client/WireCoding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stridelog {

template <>
struct RawValues<LeaderboardPostingPolicy::Kind> {
    static constexpr std::array<std::pair<LeaderboardPostingPolicy::Kind, const char*>, 3> table { {
        { LeaderboardPostingPolicy::Kind::hourly, "hourly" },
        { LeaderboardPostingPolicy::Kind::immediate, "immediate" },
        { LeaderboardPostingPolicy::Kind::final, "final" },
    } };
};

// ---- Posted scores --------------------------------------------------------------

QByteArray PostedScores::toJson() const
{
    // A sorted tree: "closed_period", "final_pending", "period", "scores", and
    // the boards inside "scores" by name.
    wire::Json object = wire::Json::object();
    if (closedPeriod)
        object["closed_period"] = wire::text(closedPeriod->string());
    if (finalPending)
        object["final_pending"] = wire::text(finalPending->string());
    object["period"] = wire::text(period.string());
    wire::Json scoresObject = wire::Json::object();
    for (auto it = scores.cbegin(); it != scores.cend(); ++it) {
        const std::string board = it.key().rawValue().toStdString();
        // The path handed along names the board, so an encoding error points at the one score that
        // failed.
        scoresObject[board] = jsoncoding::finiteNumber(it.value(), { QStringLiteral("scores"), it.key().rawValue() });
    }
    object["scores"] = scoresObject;
    return jsoncoding::dump(object);
}

PostedScores PostedScores::fromJson(QByteArrayView json)
{
    return wire::decodeBody(json, [](const wire::Json& value, const QStringList& path) {
        const wire::ObjectReader object(value, path);
        PostedScores record;
        record.period = wire::requireMonthKey(object, "period");
        record.scores = wire::decodeBoardMap<double>(object.require("scores"), object.pathTo("scores"), wire::decodeDouble);
        if (object.has("closed_period"))
            record.closedPeriod = wire::requireMonthKey(object, "closed_period");
        if (object.has("final_pending"))
            record.finalPending = wire::requireMonthKey(object, "final_pending");
        return record;
    });
}

namespace LeaderboardPostingPolicy {

QString rawValue(Kind kind)
{
    // The qualification is needed: inside this namespace the plain name finds the one-argument
    // function above, which hides the outer template.
    return stridelog::rawValue<Kind>(kind);
}

std::optional<Kind> kindFromRawValue(QStringView raw)
{
    return fromRawValue<Kind>(raw);
}

// ---- Planning -------------------------------------------------------------------

std::optional<Plan> plan(const MonthKey& current, const std::optional<MonthKey>& previous, Duration uptime, Instant now,
                         std::optional<Instant> lastPostAt, const std::optional<PostedScores>& posted,
                         const Session& session)
{
    // The backoff gate stands first, so it holds back immediate and final posts as well as hourly
    // ones.
    if (session.retryNotBefore && uptime < *session.retryNotBefore)
        return std::nullopt;
    if (session.immediatePending)
        return Plan { current, Kind::immediate };
    // A final post goes ahead of the hourly one and does not wait for the interval.
    if (const std::optional<MonthKey> month = finalPeriod(current, previous, posted))
        return Plan { *month, Kind::final };

    // Uptime takes precedence over the wall clock once this process has posted: after a success at
    // uptime 1000 s, the next hourly plan comes at 4600 s.
    if (session.lastPostUptime) {
        if (uptime - *session.lastPostUptime >= interval)
            return Plan { current, Kind::hourly };
        return std::nullopt;
    }
    // No success since launch: go by the wall clock of the last one. A stored
    // time that is not a number is no time at all, and a clock set back
    // (the stored time lies ahead) does not block posting.
    if (!lastPostAt || !std::isfinite(lastPostAt->secondsSinceReference) || now < *lastPostAt
        || now - *lastPostAt >= interval.toSeconds())
        return Plan { current, Kind::hourly };
    return std::nullopt;
}

// With current June and previous May, a record last posted in May yields May. Once June has been
// posted, May is returned only while finalPending names it. closedPeriod equal to May ends the
// matter in both cases, so it is tested first.
std::optional<MonthKey> finalPeriod(const MonthKey& current, const std::optional<MonthKey>& previous,
                                    const std::optional<PostedScores>& posted)
{
    if (!posted || !previous)
        return std::nullopt;
    if (posted->closedPeriod == previous)
        return std::nullopt;
    if (posted->period < current || posted->finalPending == previous)
        return previous;
    return std::nullopt;
}

bool shouldSend(const QMap<LeaderboardBoard, double>& scores, const MonthKey& period, bool isFinal,
                const std::optional<PostedScores>& posted)
{
    if (isFinal)
        return true;
    // Within the month already posted, any difference counts, including a score that fell to zero
    // or a board that was added or dropped.
    if (posted && posted->period == period)
        return scores != posted->scores;
    return std::any_of(scores.cbegin(), scores.cend(), [](double score) { return score > 0.0; });
}

double retryDelay(int64_t failures, std::optional<double> retryAfter, double random)
{
    // Infinity passes this test and is clamped to a day; a zero or negative value becomes one
    // second.
    if (retryAfter && !std::isnan(*retryAfter))
        return std::clamp(*retryAfter, 1.0, maxRetryAfter);
    const auto n = std::clamp<int64_t>(failures, 1, 3);
    // Written so that a NaN or negative random number gives the lowest factor, 0.8. Two failures
    // with random 0.5 give 3600 × 1.0 = 3600 s; three with random 1 give 14400 × 1.2 = 17280 s.
    const double jitter = random > 0.0 ? 0.8 + 0.4 * std::min(random, 1.0) : 0.8;
    return backoffDelays[static_cast<size_t>(n - 1)] * jitter;
}

// ---- Session ----------------------------------------------------------------------

void Session::recordSuccess(Duration uptime)
{
    lastPostUptime = uptime;
    failures = 0;
    retryNotBefore.reset();
    immediatePending = false;
}

// Leaves immediatePending set, so a requested post is planned again as soon as the wait is over.
void Session::recordFailure(std::optional<double> retryAfter, Duration now, double random)
{
    // Counted before the delay is computed, so the first failure uses the first backoff step; the
    // guard avoids signed overflow.
    if (failures < std::numeric_limits<int64_t>::max())
        ++failures;
    const double delay = retryDelay(failures, retryAfter, random);
    retryNotBefore = now + Duration::milliseconds(std::llround(delay * 1000.0));
}

} // namespace LeaderboardPostingPolicy

} // namespace stridelog
