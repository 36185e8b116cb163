#pragma once
// The one object through which the application speaks to the leaderboard
// service and keeps this computer's leaderboard player: the stored player
// record, the service's last status answer, the standings and score breakdown
// last learned, the posting back-off, the last error and the flags the
// interface reads through snapshot().
//
// An actor on its own thread ("leaderboard"). Every public operation may be
// called from any thread with an event loop: it runs on the client's thread
// and the caller resumes on its own thread with the result. Operations run one
// piece at a time but give way at every wait (the player store, the hardware
// identity, the transport, the activity reader, another operation): while one
// is suspended others run, and an operation does not read again after a wait
// what it read before it. post() alone guards itself against re-entry.
//
// Operations throw nothing: every failure comes back in the result.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "Leaderboard/Models/AccountModels.h"
#include "Leaderboard/Models/BoardModels.h"
#include "Leaderboard/Models/HardwareIdentity.h"
#include "Leaderboard/Client/LeaderboardAPI.h"
#include "Leaderboard/Client/LeaderboardResult.h"
#include "Leaderboard/Models/LeaderboardScore.h"
#include "Leaderboard/Models/LeaderboardState.h"
#include "Leaderboard/Client/LeaderboardTransport.h"
#include "Leaderboard/Models/PlayerNames.h"
#include "Leaderboard/Models/PlayerRecord.h"
#include "Leaderboard/Models/PlayerStoring.h"
#include "Leaderboard/Models/PostingPolicy.h"
#include "Platform/Async.h"
#include "Platform/Calendar.h"
#include "Platform/Duration.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

struct HourBucket;

struct LeaderboardClientConfiguration {
    LeaderboardEndpoints endpoints = LeaderboardEndpoints::standard();
    // A stored record is used only when it belongs to this environment.
    QString environment = LeaderboardEnvironment::live;
    // The transport sends a test key: a board of visibility `team` is open.
    bool hasTestKey = false;
    // This computer's model identifier, sent as its coarse model family.
    std::optional<QString> modelIdentifier;
    // How long a status answer counts as fresh.
    Duration statusMaxAge = Duration::seconds(int64_t { 21600 });
};

// What the client reaches the world through.
struct LeaderboardClientDependencies {
    std::shared_ptr<LeaderboardTransport> transport;
    std::shared_ptr<PlayerStoring> store;
    std::shared_ptr<HardwareIdentity> identity;
    LeaderboardSettingsAccess settings;
    LeaderboardSettingKeys keys;
    std::shared_ptr<const TimeSource> time;
    Calendar calendar;
    // One month's hour buckets from the activity store; may throw.
    std::function<QCoro::Task<QList<HourBucket>>(MonthKey)> hours;
    // A number in 0...1 for the back-off jitter.
    std::function<double()> random = liveRandom;
    // A new hardware salt.
    std::function<QByteArray()> makeSalt = liveSalt;
    // A new idempotency key.
    std::function<QUuid()> makeUUID = liveUUID;

    // Uniform in 0...1 from the system generator; 16 random bytes; a random UUID.
    static double liveRandom();
    static QByteArray liveSalt();
    static QUuid liveUUID();
};

enum class LeaderboardStartOutcome {
    notJoined, // no usable player on this computer
    joined, // the stored player belongs here (or the identity cannot be read)
    migrated, // the stored player came from another computer and was taken over
    migrationPending, // it came from another computer and the take-over failed for now
};

struct JoinOutcome {
    PlayerSummary player;
    NameSource nameSource = NameSource::generated;
    // Why the service did not use the proposed name; only when one was proposed.
    std::optional<NameRefusal::Reason> nameRefused;
    // No player was made: the keychain held this computer's player after all
    // (a start had not been able to read it) and the join took that one.
    bool found = false;

    friend bool operator==(const JoinOutcome&, const JoinOutcome&) = default;
};

struct LeaderboardPostOutcome {
    enum class Kind { unchanged, posted, failed, notJoined, closed, notDue, migrationPending };

    Kind kind = Kind::notDue;
    std::optional<LeaderboardPostingPolicy::Plan> plan; // unchanged, posted
    std::optional<ScoresAnswer> answer; // posted
    std::optional<LeaderboardError> error; // failed

    static LeaderboardPostOutcome unchanged(LeaderboardPostingPolicy::Plan plan) { return { Kind::unchanged, plan, {}, {} }; }
    static LeaderboardPostOutcome posted(LeaderboardPostingPolicy::Plan plan, ScoresAnswer answer)
    {
        return { Kind::posted, plan, std::move(answer), {} };
    }
    static LeaderboardPostOutcome failed(LeaderboardError error) { return { Kind::failed, {}, {}, std::move(error) }; }
    static LeaderboardPostOutcome of(Kind kind) { return { kind, {}, {}, {} }; }

    friend bool operator==(const LeaderboardPostOutcome&, const LeaderboardPostOutcome&) = default;
};

class LeaderboardClient final : public async::Actor {
public:
    // Everything the client holds, for diagnostics and tests. The record's
    // secrets are in it: never log or show this value.
    struct State {
        bool loaded = false;
        std::optional<PlayerRecord> record;
        // The record in memory is newer than the stored one: a save failed and
        // is tried again at the next posting step.
        bool recordUnsaved = false;
        bool migrationPending = false;
        bool migrated = false;
        std::optional<StatusAnswer> status;
        std::optional<Duration> statusFetchedAt;
        LeaderboardPostingPolicy::Session session;
        QMap<LeaderboardBoard, Standing> standings;
        std::optional<MonthKey> standingsPeriod;
        std::optional<ScoreBreakdown> breakdown;
        std::optional<LeaderboardError> lastError;
        bool ticking = false;
        bool nameUnderReview = false;
        bool recoveryKeyStale = false;
        QSet<ReportedName> reported;
    };

    // No store, identity or network call is made here.
    LeaderboardClient(LeaderboardClientConfiguration configuration, LeaderboardClientDependencies dependencies);
    ~LeaderboardClient() override;

    // ---- State and start ----
    QCoro::Task<void> setCalendar(Calendar calendar);
    // Loads the stored player; takes over a record that came from another
    // computer. Every later start loads the store again.
    QCoro::Task<LeaderboardStartOutcome> start();
    // Makes a record from another computer this computer's own.
    QCoro::Task<LeaderboardDoneResult> takeOverDevice();
    // Always asks the service; a successful answer is kept.
    QCoro::Task<LeaderboardResult<StatusAnswer>> fetchStatus();
    // Nothing while the held status is fresh; fetches a stale one, and a
    // missing one when asked to.
    QCoro::Task<std::optional<LeaderboardResult<StatusAnswer>>> refreshStatusIfStale(bool fetchIfMissing);
    // The held status while fresh, else a fetched one; a failed fetch falls
    // back to an older held status.
    QCoro::Task<LeaderboardResult<StatusAnswer>> freshStatus();
    // A fresh status whose boards are open to this client, else `closed`.
    QCoro::Task<LeaderboardResult<StatusAnswer>> openStatus();
    QCoro::Task<std::optional<Visibility>> visibility();
    QCoro::Task<PlayerNameRules> nameRules();
    // Starts the client first when it has not started.
    QCoro::Task<std::optional<RecoveryKeyStatus>> recoveryKeyStatus();

    // ---- Joining and linking (work with or without a stored player) ----
    QCoro::Task<LeaderboardResult<JoinOutcome>> join(std::optional<QString> name);
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithCode(QString code);
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithRecoveryKey(QString recoveryKey);

    // ---- Account and profile ----
    QCoro::Task<LeaderboardResult<LinkCode>> requestLinkCode();
    QCoro::Task<LeaderboardResult<MeAnswer>> refreshAccount();
    QCoro::Task<LeaderboardResult<RenameAnswer>> rename(QString name);
    QCoro::Task<LeaderboardResult<RenameAnswer>> setHidden(bool hidden);
    QCoro::Task<LeaderboardResult<RenameAnswer>> generateName();
    // The new recovery key. When the keychain refuses it, the key is still
    // returned and kept in memory, `lastError` becomes `storage` and the save
    // is tried again at the next posting step.
    QCoro::Task<LeaderboardResult<QString>> rotateRecoveryKey();
    QCoro::Task<std::optional<QString>> storedRecoveryKey();

    // ---- Scores, boards and reports ----
    QCoro::Task<LeaderboardPostOutcome> post();
    // This month's page when no period is given.
    QCoro::Task<LeaderboardResult<BoardPage>> board(LeaderboardBoard board, std::optional<MonthKey> period);
    QCoro::Task<LeaderboardDoneResult> report(QString entryID, MonthKey period, LeaderboardBoard board, ReportReason reason);

    // ---- Removal and leaving ----
    QCoro::Task<LeaderboardDoneResult> remove(QString deviceID);
    QCoro::Task<LeaderboardDoneResult> removeThisMac();
    // Succeeds with the service's erase counts; a revoked token or
    // "player_gone" also succeeds, with an all-zero answer, after forgetting
    // the player here: this computer has left either way.
    QCoro::Task<LeaderboardResult<LeaveAnswer>> leave();
    // Drops the player on this computer (keychain item and memory).
    QCoro::Task<void> forgetPlayer();

    // ---- What the interface shows ----
    QCoro::Task<LeaderboardSnapshot> snapshot();
    QCoro::Task<State> state();

protected:
    // The thread ends: requests still in flight are cancelled, so the
    // operations waiting on them end rather than stay suspended.
    void stopping() override;

private:
    // The operations on the client's own thread.
    QCoro::Task<LeaderboardStartOutcome> startHere();
    // A stored record of this environment made this computer's player: the
    // leaving mark, the hardware check and a take-over, as a start does.
    QCoro::Task<LeaderboardStartOutcome> takeStoredHere(PlayerRecord loaded);
    // Before a join or a link makes a new player here. Without a player in
    // memory the store is read again: a start that found nothing may have
    // met a locked keychain whose unlock was dismissed. `taken`: the store
    // held this computer's player after all and it is taken as a start
    // would; `unreadable`: the store could not be read, so nothing may be
    // saved over what it may hold; `empty`: go on.
    enum class StoreCheck { empty, taken, unreadable };
    QCoro::Task<StoreCheck> checkStoreHere();
    QCoro::Task<LeaderboardDoneResult> takeOverHere();
    QCoro::Task<LeaderboardResult<StatusAnswer>> fetchStatusHere();
    QCoro::Task<LeaderboardResult<StatusAnswer>> freshStatusHere();
    QCoro::Task<LeaderboardResult<StatusAnswer>> openStatusHere();
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkHere(LeaderboardRequest request);
    QCoro::Task<LeaderboardResult<PlayerSummary>> adoptHere(Player player, Device device, std::optional<QString> recoveryKey,
                                                            bool awaitsStamp);
    QCoro::Task<LeaderboardResult<MeAnswer>> refreshAccountHere();
    QCoro::Task<void> applyPlayerHere(Player player);
    QCoro::Task<LeaderboardPostOutcome> postHere();
    QCoro::Task<LeaderboardDoneResult> removeThisMacHere();
    QCoro::Task<void> forgetPlayerHere();
    QCoro::Task<bool> saveHere(PlayerRecord record);
    QCoro::Task<void> saveUnsavedRecordHere();

    // One exchange with the service: the response, or the network error when
    // the transport gave no answer.
    QCoro::Task<LeaderboardResult<LeaderboardResponse>> exchange(LeaderboardRequest request);

    using RequestBuilder = std::function<LeaderboardRequest(const QString& token)>;

    // A request with the player's device token: starts the client when it has
    // not started, answers notJoined without a player, sends, decodes, and
    // forgets the player on tokenRevoked or playerGone. The caller keeps
    // `build` alive across the wait (a named local).
    template <typename T>
    QCoro::Task<LeaderboardResult<T>> authorized(const RequestBuilder& build,
                                                 LeaderboardResult<T> (*decode)(const LeaderboardResponse&))
    {
        if (!m_state.loaded)
            co_await startHere();
        if (!m_state.record)
            co_return LeaderboardError(LeaderboardError::Case::notJoined);
        LeaderboardRequest request = build(m_state.record->deviceToken());
        const LeaderboardResult<LeaderboardResponse> response = co_await exchange(std::move(request));
        LeaderboardResult<T> result = response.isFailure() ? LeaderboardResult<T>(response.error()) : decode(response.value());
        if (result.isFailure() && result.error().forgetsPlayer())
            co_await forgetPlayerHere();
        co_return result;
    }

    // Runs `fn` (returning a task) on the client's thread for a caller anywhere.
    //
    // g++ 12 destroys a closure object twice when its lambda-expression stands
    // inside a co_await expression (its captures are freed twice): lambdas
    // given to onClient() or authorized() are always named locals first.
    template <typename Fn>
    auto onClient(Fn fn)
    {
        return async::call(*this, std::move(fn));
    }

    PlayerNameRules currentNameRules() const;
    std::optional<Visibility> currentVisibility() const;
    std::optional<RecoveryKeyStatus> currentRecoveryKeyStatus() const;
    LeaderboardSnapshot makeSnapshot() const;
    ModelFamily modelFamily() const;
    MonthKey currentMonth(Instant now) const;

    std::optional<PostedScores> postedScores() const;
    void writePostedScores(const std::optional<PostedScores>& posted);
    std::optional<Instant> lastPostAt() const;
    void writeLastPostAt(std::optional<Instant> at);
    std::optional<QString> readLeaving() const;
    void writeLeaving(const std::optional<QString>& deviceID);
    // Finishes a leave a quit cut short; the player is never used again.
    QCoro::Task<LeaderboardStartOutcome> finishLeavingHere(PlayerRecord record);
    void markClosed(const MonthKey& month, const PostedScores& posted);
    void recordFailure(const LeaderboardError& error, Duration uptime);

    static LeaderboardPostingPolicy::Session immediateSession();

    // Dependencies.
    const LeaderboardClientConfiguration m_configuration;
    const LeaderboardAPI m_api;
    const std::shared_ptr<LeaderboardTransport> m_transport;
    const std::shared_ptr<PlayerStoring> m_store;
    const std::shared_ptr<HardwareIdentity> m_identity;
    const LeaderboardSettingsAccess m_settings;
    const LeaderboardSettingKeys m_keys;
    const std::shared_ptr<const TimeSource> m_time;
    Calendar m_calendar;
    const std::function<QCoro::Task<QList<HourBucket>>(MonthKey)> m_hours;
    const std::function<double()> m_random;
    const std::function<QByteArray()> m_makeSalt;
    const std::function<QUuid()> m_makeUUID;

    // State, touched only on the client's thread.
    State m_state;
};

// The idempotency key of a device take-over: a version-8 UUID from SHA-256 of
// "stridelog.device-takeover", the taken-over token, NUL, its device id, NUL
// and this computer's identity, so that a retried take-over carries the same
// key and another computer's take-over a different one.
QUuid deviceTakeoverKey(const QString& deviceToken, const QString& deviceID, const QString& identity);

} // namespace stridelog
