// The posting step: which month and kind of post is due, the month's scores
// from its hour buckets, and sending them with back-off after failures.
#include "Leaderboard/Client/LeaderboardClient.h"

#include "ActivityModel/Totals/HourRows.h"

namespace stridelog {

namespace {

// Clears the re-entry flag on every exit of a posting step.
class TickingGuard {
public:
    explicit TickingGuard(bool& ticking)
        : m_ticking(ticking)
    {
        m_ticking = true;
    }
    ~TickingGuard() { m_ticking = false; }
    // A copy would clear the flag in its own destructor while the step that set it is still
    // running.
    TickingGuard(const TickingGuard&) = delete;
    TickingGuard& operator=(const TickingGuard&) = delete;

private:
    bool& m_ticking;
};

} // namespace

// Runs one posting step from start to end: settle the local player, plan, ask for the status,
// score the month, send, then store the result. Gates that stop it early return an outcome of
// their own, and the state behind them differs: some record back-off, some only set the last
// error, some leave both alone.
QCoro::Task<LeaderboardPostOutcome> LeaderboardClient::postHere()
{
    assertCurrent(__func__);
    using Kind = LeaderboardPostOutcome::Kind;
    using PostKind = LeaderboardPostingPolicy::Kind;

    // Tested before the guard is built: a guard in a refused step would clear the running step's
    // flag on return. There is no wait between test and set, so no other step can start in
    // between.
    if (m_state.ticking)
        co_return LeaderboardPostOutcome::of(Kind::notDue); // another step is under way
    const TickingGuard guard(m_state.ticking);

    if (!m_state.loaded)
        co_await startHere();
    if (!m_state.record)
        co_return LeaderboardPostOutcome::of(Kind::notJoined);

    if (m_state.migrationPending) {
        // The back-off holds for the takeover too, so repeated steps do not ask again early.
        if (m_state.session.retryNotBefore && m_time->uptime() < *m_state.session.retryNotBefore)
            co_return LeaderboardPostOutcome::of(Kind::migrationPending);
        const LeaderboardDoneResult takeover = co_await takeOverHere();
        // The record is looked at again because it may be gone after a failed takeover; without
        // one the outcome is notJoined.
        if (takeover.isFailure())
            co_return LeaderboardPostOutcome::of(m_state.record ? Kind::migrationPending : Kind::notJoined);
    }

    // A record the keychain refused earlier gets another chance first.
    co_await saveUnsavedRecordHere();
    // Tested again after the wait, since the record is dereferenced just below.
    if (!m_state.record)
        co_return LeaderboardPostOutcome::of(Kind::notJoined);

    // What this step goes by; not read again after the waits below.
    const PlayerRecord record = *m_state.record;
    // The wall clock picks the month and stamps the last post; the uptime measures back-off, so
    // setting the clock does not shorten or stretch a retry delay.
    const Instant now = m_time->now();
    const Duration uptime = m_time->uptime();
    const MonthKey current = currentMonth(now);
    const std::optional<PostedScores> posted = postedScores();
    const std::optional<MonthKey> previous = current.previous(m_calendar);
    const std::optional<Instant> postedAt = lastPostAt();

    // With a retry time of 160 s, a step at 100 s stops here and one at exactly 160 s goes on.
    if (m_state.session.retryNotBefore && uptime < *m_state.session.retryNotBefore)
        co_return LeaderboardPostOutcome::of(Kind::notDue);
    // Kept from planning time, because the session flag could change during the waits and the
    // success branch still needs the value the plan was made with.
    const bool immediatePending = m_state.session.immediatePending;
    const std::optional<LeaderboardPostingPolicy::Plan> plan
        = LeaderboardPostingPolicy::plan(current, previous, uptime, now, postedAt, posted, m_state.session);
    if (!plan)
        co_return LeaderboardPostOutcome::of(Kind::notDue);

    const LeaderboardResult<StatusAnswer> status = co_await freshStatusHere();
    if (status.isFailure()) {
        m_state.lastError = status.error();
        recordFailure(status.error(), uptime);
        co_return LeaderboardPostOutcome::failed(status.error());
    }
    const Visibility visibility = status.value().visibility;
    // Team visibility passes only with a test key. Closed is no failure here: neither the last
    // error nor the back-off changes.
    if (visibility == Visibility::closed || (visibility == Visibility::team && !m_configuration.hasTestKey))
        co_return LeaderboardPostOutcome::of(Kind::closed);
    const QMap<LeaderboardBoard, BoardCaps> caps = status.value().policy.boards;

    // An empty optional means the read failed; an empty list is a month without activity and is
    // scored like any other.
    std::optional<QList<HourBucket>> buckets;
    try {
        buckets = co_await m_hours(plan->period);
    } catch (...) {
        // The activity store could not be read; the next step tries again.
    }
    // Stands after the try block so that it runs on success and failure alike before m_state is
    // touched; C++ does not allow co_await inside the handler.
    co_await enter();
    if (!buckets) {
        m_state.lastError = LeaderboardError(LeaderboardError::Case::storeUnavailable);
        co_return LeaderboardPostOutcome::failed(LeaderboardError(LeaderboardError::Case::storeUnavailable));
    }

    // Drops hours of other months: for a March plan, a bucket dated 1 April is not counted, even
    // if the reader returned it.
    QList<HourBucket> monthBuckets;
    for (const HourBucket& bucket : *buckets) {
        if (MonthKey(bucket.hour.day) == plan->period)
            monthBuckets.append(bucket);
    }
    const ScoreBreakdown breakdown = ScorePolicy::scores(monthBuckets, caps);
    if (plan->period == current)
        m_state.breakdown = breakdown; // shown even when the post then fails
    const QMap<LeaderboardBoard, double> scores = breakdown.scores();

    // An immediate post goes out whatever the scores are. A final one is compared like a regular
    // one, so it may need no request, and the month is then only marked closed here.
    const bool send = plan->kind == PostKind::immediate
        || LeaderboardPostingPolicy::shouldSend(scores, plan->period, /*isFinal*/ false, posted);
    if (!send) {
        if (plan->kind == PostKind::final && posted)
            markClosed(plan->period, *posted);
        // Counts as a post for this session's timing, while the stored last post time stays as it
        // was because nothing was sent.
        m_state.session.lastPostUptime = uptime;
        co_return LeaderboardPostOutcome::unchanged(*plan);
    }

    const LeaderboardResult<LeaderboardResponse> response
        = co_await exchange(m_api.putScores(plan->period, breakdown.boards, record.deviceToken(), m_makeUUID()));
    const LeaderboardResult<ScoresAnswer> answer = response.isFailure()
        ? LeaderboardResult<ScoresAnswer>(response.error())
        : LeaderboardAPI::decode<ScoresAnswer>(response.value());

    if (answer.isSuccess()) {
        PostedScores stored;
        stored.period = plan->period;
        stored.scores = scores;
        // The new value replaces the stored one whole, so an earlier closed month has to be
        // carried over: with February closed, a regular March post keeps February, and a final
        // March post puts March there.
        stored.closedPeriod = plan->kind == PostKind::final ? std::optional<MonthKey>(plan->period)
                                                            : (posted ? posted->closedPeriod : std::nullopt);
        // Worked out from the scores stored before this post, which the write below replaces.
        if (immediatePending)
            stored.finalPending = LeaderboardPostingPolicy::finalPeriod(current, previous, posted);
        writePostedScores(stored);
        writeLastPostAt(now);
        m_state.session.recordSuccess(uptime);
        // A player the keychain still refuses stays a problem worth showing.
        m_state.lastError = m_state.recordUnsaved ? std::optional<LeaderboardError>(LeaderboardError(LeaderboardError::Case::storage))
                                      : std::nullopt;
        // A final post for last month must not overwrite this month's standings.
        if (plan->period == current) {
            m_state.standings = answer.value().standings;
            m_state.standingsPeriod = current;
        }
        co_return LeaderboardPostOutcome::posted(*plan, answer.value());
    }

    const LeaderboardError& error = answer.error();
    if (error.errorCase() == LeaderboardError::Case::periodFrozen) {
        // The month takes no more scores: close it, without back-off.
        if (posted)
            markClosed(plan->period, *posted);
        m_state.session.lastPostUptime = uptime;
        m_state.session.immediatePending = false;
        co_return LeaderboardPostOutcome::failed(error);
    }
    if (error.forgetsPlayer()) {
        co_await forgetPlayerHere();
        // Set after the player is forgotten, so that nothing done in that step can replace it.
        m_state.lastError = error;
        co_return LeaderboardPostOutcome::failed(error);
    }
    m_state.lastError = error;
    recordFailure(error, uptime);
    co_return LeaderboardPostOutcome::failed(error);
}

} // namespace stridelog
