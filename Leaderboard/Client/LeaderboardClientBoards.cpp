// Board pages and name reports; removing computers and leaving.
#include "Leaderboard/Client/LeaderboardClient.h"

namespace stridelog {

// ---- Boards and reports -------------------------------------------------------------

QCoro::Task<LeaderboardResult<BoardPage>> LeaderboardClient::board(LeaderboardBoard board, std::optional<MonthKey> period)
{
    auto work = [this, board, period]() -> QCoro::Task<LeaderboardResult<BoardPage>> {
        if (!m_state.loaded)
            co_await startHere();
        const LeaderboardResult<StatusAnswer> status = co_await openStatusHere();
        if (status.isFailure())
            co_return status.error();

        const MonthKey current = currentMonth(m_time->now());
        const std::optional<QString> token = m_state.record ? std::optional<QString>(m_state.record->deviceToken()) : std::nullopt;
        const LeaderboardResult<LeaderboardResponse> response
            = co_await exchange(m_api.board(board, period.value_or(current), token));
        const LeaderboardResult<BoardPage> page = response.isFailure() ? LeaderboardResult<BoardPage>(response.error())
                                                                       : LeaderboardAPI::decode<BoardPage>(response.value());
        if (page.isFailure()) {
            if (token && page.error().forgetsPlayer())
                co_await forgetPlayerHere();
            co_return page;
        }
        // The player's own line of this month's page is its standing.
        const BoardPage& answer = page.value();
        if (token && answer.period == current && answer.you) {
            m_state.standings.insert(board, Standing { answer.you->rank, answer.players, answer.you->percentile,
                                                 answer.you->value, answer.open });
            m_state.standingsPeriod = current;
        }
        co_return page;
    };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardDoneResult> LeaderboardClient::report(QString entryID, MonthKey period, LeaderboardBoard board,
                                                             ReportReason reason)
{
    auto work = [this, entryID, period, board, reason]() -> QCoro::Task<LeaderboardDoneResult> {
        if (!m_state.loaded)
            co_await startHere();
        const ReportedName reported { entryID, period };
        if (m_state.reported.contains(reported))
            co_return LeaderboardDone {}; // once per entry and month
        const LeaderboardResult<StatusAnswer> status = co_await openStatusHere();
        if (status.isFailure())
            co_return status.error();

        const std::optional<QString> token = m_state.record ? std::optional<QString>(m_state.record->deviceToken()) : std::nullopt;
        const LeaderboardResult<LeaderboardResponse> response
            = co_await exchange(m_api.report(entryID, period, board, reason, token));
        const LeaderboardDoneResult result
            = response.isFailure() ? LeaderboardDoneResult(response.error()) : LeaderboardAPI::check(response.value());
        if (result.isSuccess()) {
            m_state.reported.insert(reported);
        } else if (token && result.error().forgetsPlayer()) {
            co_await forgetPlayerHere();
        }
        co_return result;
    };
    co_return co_await onClient(std::move(work));
}

// ---- Removal and leaving -------------------------------------------------------------

QCoro::Task<LeaderboardDoneResult> LeaderboardClient::remove(QString deviceID)
{
    auto work = [this, deviceID]() -> QCoro::Task<LeaderboardDoneResult> {
        // This computer's own device goes the way of removing this computer;
        // judged by the record held now, before any loading.
        if (m_state.record && m_state.record->deviceID() == deviceID)
            co_return co_await removeThisMacHere();
        const RequestBuilder build = [this, deviceID](const QString& token) { return m_api.removeDevice(deviceID, token); };
        co_return co_await authorized<LeaderboardDone>(build, &LeaderboardAPI::check);
    };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardDoneResult> LeaderboardClient::removeThisMacHere()
{
    assertCurrent(__func__);
    if (!m_state.loaded)
        co_await startHere();
    if (!m_state.record)
        co_return LeaderboardError(LeaderboardError::Case::notJoined);
    const LeaderboardResult<LeaderboardResponse> response
        = co_await exchange(m_api.removeDevice(m_state.record->deviceID(), m_state.record->deviceToken()));
    const LeaderboardDoneResult result
        = response.isFailure() ? LeaderboardDoneResult(response.error()) : LeaderboardAPI::check(response.value());
    // A revoked token or a deleted player: this computer is off the player
    // either way.
    if (result.isSuccess() || result.error().forgetsPlayer()) {
        co_await forgetPlayerHere();
        co_return LeaderboardDone {};
    }
    co_return result;
}

QCoro::Task<LeaderboardResult<LeaveAnswer>> LeaderboardClient::leave()
{
    auto work = [this]() -> QCoro::Task<LeaderboardResult<LeaveAnswer>> {
        if (!m_state.loaded)
            co_await startHere();
        if (!m_state.record)
            co_return LeaderboardError(LeaderboardError::Case::notJoined);
        // Marked before the service is asked: a quit while it answers must not
        // leave the player joined here, so the next start finishes the leave.
        writeLeaving(m_state.record->deviceID());
        const LeaderboardResult<LeaderboardResponse> response = co_await exchange(m_api.leave(m_state.record->deviceToken()));
        const LeaderboardResult<LeaveAnswer> answer = response.isFailure()
            ? LeaderboardResult<LeaveAnswer>(response.error())
            : LeaderboardAPI::decode<LeaveAnswer>(response.value());
        if (answer.isFailure() && !answer.error().forgetsPlayer()) {
            writeLeaving(std::nullopt); // the user is told; the player stays as it was
            co_return answer; // refused: the player and this computer stay as they were
        }

        co_await forgetPlayerHere();
        writePostedScores(std::nullopt);
        writeLastPostAt(std::nullopt);
        writeLeaving(std::nullopt);
        if (answer.isSuccess())
            co_return answer;
        // The player is gone or no longer reachable from here: this computer
        // has left either way, with nothing erased that it could count.
        co_return LeaveAnswer {};
    };
    co_return co_await onClient(std::move(work));
}

} // namespace stridelog
