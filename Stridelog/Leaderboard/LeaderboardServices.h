#pragma once
// The application's owner of the leaderboard client: builds it once over the
// keychain, the activity store and the settings, gives it a chance to post
// whenever the shell reports an event, publishes the client's picture into
// the one LeaderboardState, and carries out every account action the screens
// ask for (LeaderboardIntents).
//
// Main thread only. The client runs on its own thread; every operation here
// awaits it and resumes on the main thread. The hour-bucket source is the one
// piece called on the client's thread: it shares only the reader calendar,
// behind a mutex.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "Leaderboard/Client/LeaderboardClient.h"
#include "Leaderboard/Models/LeaderboardState.h"
#include "Stridelog/Leaderboard/LeaderboardServer.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class SettingsStore;
class StoreReading;
struct HourBucket;

enum class LeaderboardRefreshReason { launch, becameActive, wake, dayChanged, calendarChanged, progress };

// The setting names the client and the state share, and the state's and the
// client's access to the application's settings store.
LeaderboardSettingKeys leaderboardSettingKeys();
LeaderboardSettingsAccess leaderboardSettingsAccess(SettingsStore& store);

// A calendar shared between the main thread (which replaces it) and the
// client's thread (which copies it).
class LockedCalendar {
public:
    Calendar get() const;
    void set(Calendar calendar);

private:
    mutable QMutex m_lock;
    Calendar m_calendar { TimeZone::current() };
};

// One month's hour buckets read one day at a time, from the first of the
// month through today: nothing for a future month. Stops between days with
// an error once `cancelled` is set.
using HourBucketSource = std::function<QCoro::Task<QList<HourBucket>>(MonthKey)>;
HourBucketSource hourBucketSource(std::shared_ptr<StoreReading> store, std::shared_ptr<const TimeSource> time,
    std::shared_ptr<LockedCalendar> calendar, std::shared_ptr<std::atomic_bool> cancelled);

// What the screens ask of the leaderboard. Without a client every operation
// that reports errors reports notJoined.
class LeaderboardIntents {
public:
    virtual ~LeaderboardIntents() = default;
    virtual QCoro::Task<LeaderboardResult<StatusAnswer>> fetchStatus() = 0;
    virtual QCoro::Task<void> refreshStatus() = 0;
    virtual QCoro::Task<LeaderboardResult<MeAnswer>> me() = 0;
    virtual QCoro::Task<PlayerNameRules> nameRules() = 0;
    virtual QCoro::Task<LeaderboardResult<BoardPage>> board(LeaderboardBoard board, std::optional<MonthKey> period) = 0;
    virtual QCoro::Task<std::optional<QString>> suggestName(std::optional<QString> avoiding) = 0;
    virtual QCoro::Task<LeaderboardResult<JoinOutcome>> join(std::optional<QString> name) = 0;
    virtual QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithCode(QString code) = 0;
    virtual QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithRecoveryKey(QString key) = 0;
    virtual QCoro::Task<LeaderboardResult<LinkCode>> requestLinkCode() = 0;
    virtual QCoro::Task<std::optional<QString>> storedRecoveryKey() = 0;
    virtual QCoro::Task<LeaderboardResult<QString>> newRecoveryKey() = 0;
    virtual QCoro::Task<LeaderboardResult<RenameAnswer>> rename(QString name) = 0;
    virtual QCoro::Task<LeaderboardResult<RenameAnswer>> generateName() = 0;
    virtual QCoro::Task<LeaderboardResult<RenameAnswer>> setHidden(bool hidden) = 0;
    virtual QCoro::Task<LeaderboardDoneResult> removeDevice(QString deviceID) = 0;
    virtual QCoro::Task<LeaderboardDoneResult> removeThisMac() = 0;
    virtual QCoro::Task<LeaderboardDoneResult> report(QString entryID, LeaderboardBoard board, MonthKey period,
        ReportReason reason) = 0;
    virtual QCoro::Task<LeaderboardResult<LeaveAnswer>> leave() = 0;
    virtual void dismissMigratedNote() = 0;
};

class LeaderboardServices final : public QObject, public LeaderboardIntents {
    Q_OBJECT

public:
    // What start() builds the client from; live() is the application's.
    struct ClientParts {
        std::shared_ptr<LeaderboardTransport> transport;
        std::shared_ptr<PlayerStoring> store;
        std::shared_ptr<HardwareIdentity> identity;
        std::shared_ptr<const TimeSource> time;
        std::optional<QString> modelIdentifier;
        static ClientParts live(const LeaderboardServer& server);
    };

    explicit LeaderboardServices(LeaderboardServer server, QObject* parent = nullptr);
    ~LeaderboardServices() override;

    // Services for the server when there is one.
    static std::unique_ptr<LeaderboardServices> make(const std::optional<LeaderboardServer>& server);

    const LeaderboardServer& server() const { return m_server; }
    // Made on the first call over that settings store, then the same object.
    LeaderboardState* state(SettingsStore& settings);
    LeaderboardState* state() const { return m_state.get(); }

    // Builds the one client (later calls do nothing) and runs its first tick.
    void start(std::shared_ptr<StoreReading> store, SettingsStore& settings, std::function<Calendar()> calendar,
        ClientParts parts);
    bool isStarted() const { return m_client != nullptr; }
    // Returns at once; one task lets the client post when due.
    void refresh(LeaderboardRefreshReason reason);
    // The quit: the client's thread ends, and every call still waiting on it
    // is answered (ActorStopped) by a resume queued to the calling thread,
    // which the caller runs so that no task stays suspended. Idempotent.
    void stop();
    int runningTasks() const { return m_tasks.size(); }
    // Every task started since the services were made, ended or not: a task
    // whose client answers at once may end before its starter returns.
    int startedTasks() const { return m_startedTasks; }

    std::function<void()> onJoined;
    std::function<void()> onLeft;

    // LeaderboardIntents
    QCoro::Task<LeaderboardResult<StatusAnswer>> fetchStatus() override;
    QCoro::Task<void> refreshStatus() override;
    QCoro::Task<LeaderboardResult<MeAnswer>> me() override;
    QCoro::Task<PlayerNameRules> nameRules() override;
    QCoro::Task<LeaderboardResult<BoardPage>> board(LeaderboardBoard board, std::optional<MonthKey> period) override;
    QCoro::Task<std::optional<QString>> suggestName(std::optional<QString> avoiding) override;
    QCoro::Task<LeaderboardResult<JoinOutcome>> join(std::optional<QString> name) override;
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithCode(QString code) override;
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithRecoveryKey(QString key) override;
    QCoro::Task<LeaderboardResult<LinkCode>> requestLinkCode() override;
    QCoro::Task<std::optional<QString>> storedRecoveryKey() override;
    QCoro::Task<LeaderboardResult<QString>> newRecoveryKey() override;
    QCoro::Task<LeaderboardResult<RenameAnswer>> rename(QString name) override;
    QCoro::Task<LeaderboardResult<RenameAnswer>> generateName() override;
    QCoro::Task<LeaderboardResult<RenameAnswer>> setHidden(bool hidden) override;
    QCoro::Task<LeaderboardDoneResult> removeDevice(QString deviceID) override;
    QCoro::Task<LeaderboardDoneResult> removeThisMac() override;
    QCoro::Task<LeaderboardDoneResult> report(QString entryID, LeaderboardBoard board, MonthKey period,
        ReportReason reason) override;
    QCoro::Task<LeaderboardResult<LeaveAnswer>> leave() override;
    void dismissMigratedNote() override;

Q_SIGNALS:
    // The last tracked task ended.
    void tasksFinished();

private:
    using Operation = std::function<QCoro::Task<void>(std::shared_ptr<LeaderboardClient>)>;
    void perform(Operation operation);
    static QCoro::Task<void> runTracked(QPointer<LeaderboardServices> self, std::shared_ptr<LeaderboardClient> client,
        Operation operation, QUuid id);
    static QCoro::Task<void> publish(QPointer<LeaderboardServices> self, std::shared_ptr<LeaderboardClient> client);
    template <typename Result>
    using ClientCall = std::function<QCoro::Task<Result>(LeaderboardClient&)>;
    // One client call, then a publish; onSuccess runs when the call succeeded.
    template <typename Result>
    QCoro::Task<Result> callThenPublish(ClientCall<Result> call,
        std::function<void()> LeaderboardServices::* onSuccess = nullptr);
    void taskEnded(const QUuid& id);

    const LeaderboardServer m_server;
    std::unique_ptr<LeaderboardState> m_state;
    std::shared_ptr<LeaderboardClient> m_client;
    std::function<Calendar()> m_calendar;
    std::shared_ptr<LockedCalendar> m_readerCalendar;
    std::shared_ptr<std::atomic_bool> m_cancelled;
    QSet<QUuid> m_tasks;
    int m_startedTasks = 0;
};

} // namespace stridelog
