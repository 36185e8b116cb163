/*
 * Gives a stateless LeaderboardIntents whose coroutines await nothing, so a view under test gets
 * its answer without a server. Calls with a result type fail through notJoinedError(), calls with
 * an optional answer nullopt, and refreshStatus() and dismissMigratedNote() do nothing.
 * nameRules() is the exception: it hands out the standard rules.
 */
#pragma once
// Leaderboard services for view tests that answer every call as for a
// computer that has not joined: a test overrides only the calls it follows.
#include "Stridelog/Leaderboard/LeaderboardServices.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace stridelog::test {

inline LeaderboardError notJoinedError()
{
    return LeaderboardError(LeaderboardError::Case::notJoined);
}

// Holds no data, so nothing needs resetting between tests. A new pure virtual call in
// LeaderboardIntents needs an answer here too, or the test classes that derive from this one stay
// abstract.
class NotJoinedIntents : public LeaderboardIntents {
public:
    QCoro::Task<LeaderboardResult<StatusAnswer>> fetchStatus() override { co_return notJoinedError(); }
    // The co_return is what makes this a coroutine; with an empty body the function would return
    // no task at all.
    QCoro::Task<void> refreshStatus() override { co_return; }
    QCoro::Task<LeaderboardResult<MeAnswer>> me() override { co_return notJoinedError(); }
    QCoro::Task<PlayerNameRules> nameRules() override { co_return PlayerNameRules::standard(); }
    QCoro::Task<LeaderboardResult<BoardPage>> board(LeaderboardBoard, std::optional<MonthKey>) override
    {
        co_return notJoinedError();
    }
    // The return type has no room for an error, so nullopt stands for having no name to suggest.
    QCoro::Task<std::optional<QString>> suggestName(std::optional<QString>) override { co_return std::nullopt; }
    QCoro::Task<LeaderboardResult<JoinOutcome>> join(std::optional<QString>) override { co_return notJoinedError(); }
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithCode(QString) override { co_return notJoinedError(); }
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithRecoveryKey(QString) override
    {
        co_return notJoinedError();
    }
    QCoro::Task<LeaderboardResult<LinkCode>> requestLinkCode() override { co_return notJoinedError(); }
    QCoro::Task<std::optional<QString>> storedRecoveryKey() override { co_return std::nullopt; }
    QCoro::Task<LeaderboardResult<QString>> newRecoveryKey() override { co_return notJoinedError(); }
    QCoro::Task<LeaderboardResult<RenameAnswer>> rename(QString) override { co_return notJoinedError(); }
    QCoro::Task<LeaderboardResult<RenameAnswer>> generateName() override { co_return notJoinedError(); }
    QCoro::Task<LeaderboardResult<RenameAnswer>> setHidden(bool) override { co_return notJoinedError(); }
    // LeaderboardDoneResult is built explicitly from the error here, while the LeaderboardResult
    // calls rely on the implicit conversion.
    QCoro::Task<LeaderboardDoneResult> removeDevice(QString) override
    {
        co_return LeaderboardDoneResult(notJoinedError());
    }
    QCoro::Task<LeaderboardDoneResult> removeThisMac() override { co_return LeaderboardDoneResult(notJoinedError()); }
    QCoro::Task<LeaderboardDoneResult> report(QString, LeaderboardBoard, MonthKey, ReportReason) override
    {
        co_return LeaderboardDoneResult(notJoinedError());
    }
    QCoro::Task<LeaderboardResult<LeaveAnswer>> leave() override { co_return notJoinedError(); }
    void dismissMigratedNote() override { }
};

} // namespace stridelog::test
