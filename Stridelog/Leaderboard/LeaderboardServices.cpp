/*
 * Owns the leaderboard client and brings its answers to the screens. Construction leaves the
 * client unset; start() assembles it from the given parts, after which refresh events run as
 * tracked background tasks and most screen actions run as awaited calls through callThenPublish().
 * Both paths call publish(), which copies the client's snapshot into the shared state object. The
 * coroutines hold the client by shared pointer and the services by guarded pointer, so the
 * services may be destroyed between two awaits. The calendar and the cancel flag are shared with
 * the month reader, which works outside the main thread.
 */
#include "Stridelog/Leaderboard/LeaderboardServices.h"

#include "ActivityModel/Totals/HourRows.h"
#include "Leaderboard/Models/HardwareIdentity.h"
#include "Leaderboard/Models/PlayerNames.h"
#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Core/ORVClientInfo.h"
#include "ORVCoreKit/Core/ORVSystem.h"
#include "OdometerStore/StoreReading.h"
#include "Stridelog/Leaderboard/KeychainPlayerStore.h"
#include "Stridelog/Leaderboard/ORVTransportLeaderboardTransport.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <QMutexLocker>

#include <stdexcept>

namespace stridelog {

LeaderboardSettingKeys leaderboardSettingKeys()
{
    // The names are matched to the fields of LeaderboardSettingKeys by position, so their order
    // here must follow the declaration order there.
    return { SettingKeys::leaderboardLastPosted.name, SettingKeys::leaderboardLastPostAt.name,
        SettingKeys::leaderboardMigratedNoteShown.name, SettingKeys::leaderboardLeaving.name };
}

LeaderboardSettingsAccess leaderboardSettingsAccess(SettingsStore& store)
{
    // The functions are matched by position too: get and set for flags, for bytes, then for
    // instants. Each captures the store by reference, so the store must outlive the state and the
    // client that receive these functions. The false or nullopt in each key is the default handed
    // to SettingKey.
    return LeaderboardSettingsAccess {
        [&store](const QString& name) { return store.value(SettingKey<bool>(name, false)); },
        [&store](const QString& name, bool value) { store.set(value, SettingKey<bool>(name, false)); },
        [&store](const QString& name) { return store.value(SettingKey<std::optional<QByteArray>>(name, std::nullopt)); },
        [&store](const QString& name, const std::optional<QByteArray>& value) {
            store.set(value, SettingKey<std::optional<QByteArray>>(name, std::nullopt));
        },
        [&store](const QString& name) { return store.value(SettingKey<std::optional<Instant>>(name, std::nullopt)); },
        [&store](const QString& name, std::optional<Instant> value) {
            store.set(value, SettingKey<std::optional<Instant>>(name, std::nullopt));
        },
    };
}

Calendar LockedCalendar::get() const
{
    // The lock is held until the return value has been copied, so a reader gets the old calendar
    // or the new one, not a mixture.
    QMutexLocker lock(&m_lock);
    return m_calendar;
}

void LockedCalendar::set(Calendar calendar)
{
    QMutexLocker lock(&m_lock);
    m_calendar = std::move(calendar);
}

namespace {

// The parameters are taken by value because the coroutine is suspended at each day's read: its
// frame then holds its own share of the store, clock, calendar and flag, whatever happens to the
// caller.
QCoro::Task<QList<HourBucket>> readMonth(std::shared_ptr<StoreReading> store, std::shared_ptr<const TimeSource> time,
    std::shared_ptr<LockedCalendar> lockedCalendar, std::shared_ptr<std::atomic_bool> cancelled, MonthKey month)
{
    // The calendar and today are taken once for the whole month. A calendar replaced during the
    // reading takes effect with the next month read, so one result does not mix two kinds of day
    // boundary.
    const Calendar calendar = lockedCalendar->get();
    const DayKey today(time->now(), calendar);
    QList<HourBucket> buckets;
    std::optional<DayKey> day = month.firstDay();
    // With today the 3rd, the days 1, 2 and 3 are read and the 4th ends the loop. For a future
    // month the first day is already past today, so the list stays empty. A day that cannot be
    // worked out ends the loop as well.
    while (day && month.contains(*day) && *day <= today) {
        // Tested before each day's read, so a read already under way is finished first. A null
        // flag means the reading cannot be cancelled.
        if (cancelled && cancelled->load())
            throw std::runtime_error("leaderboard hour reading cancelled");
        QCoro::Task<std::vector<HourBucket>> reading = store->hours(*day);
        const std::vector<HourBucket> rows = co_await std::move(reading);
        buckets.append(QList<HourBucket>(rows.begin(), rows.end()));
        day = day->adding(1, calendar);
    }
    co_return buckets;
}

} // namespace

HourBucketSource hourBucketSource(std::shared_ptr<StoreReading> store, std::shared_ptr<const TimeSource> time,
    std::shared_ptr<LockedCalendar> calendar, std::shared_ptr<std::atomic_bool> cancelled)
{
    // Each call hands copies of the shared pointers to the coroutine, which therefore does not
    // depend on this function object staying alive until the month is read.
    return [store, time, calendar, cancelled](MonthKey month) { return readMonth(store, time, calendar, cancelled, month); };
}

LeaderboardServices::ClientParts LeaderboardServices::ClientParts::live(const LeaderboardServer& server)
{
    // The bundle supplies both the client string sent by the transport and the identifier from
    // which the keychain service name is made, so another bundle identifier leads to another
    // keychain entry.
    const orv::ORVBundle bundle = orv::ORVBundle::main();
    const QString client = orv::ORVClientInfo::current(bundle, QStringLiteral("app"), std::nullopt).clientString();
    ClientParts parts;
    parts.transport = std::make_shared<ORVTransportLeaderboardTransport>(ORVTransportLeaderboardTransport::live(server, client));
    parts.store = std::make_shared<KeychainPlayerStore>(KeychainPlayerStore::standardService(bundle.identifier));
    parts.identity = std::make_shared<MachineIDHardwareIdentity>();
    parts.time = std::make_shared<SystemTime>();
    parts.modelIdentifier = orv::ORVSystem::model();
    return parts;
}

LeaderboardServices::LeaderboardServices(LeaderboardServer server, QObject* parent)
    : QObject(parent)
    , m_server(std::move(server))
    , m_readerCalendar(std::make_shared<LockedCalendar>())
    , m_cancelled(std::make_shared<std::atomic_bool>(false))
{
}

LeaderboardServices::~LeaderboardServices()
{
    // A month being read stops between days.
    m_cancelled->store(true);
}

std::unique_ptr<LeaderboardServices> LeaderboardServices::make(const std::optional<LeaderboardServer>& server)
{
    if (!server)
        return nullptr;
    return std::make_unique<LeaderboardServices>(*server);
}

LeaderboardState* LeaderboardServices::state(SettingsStore& settings)
{
    // The settings store matters on the first call alone. Later calls return the existing state
    // even when they pass another store.
    if (!m_state)
        m_state = std::make_unique<LeaderboardState>(leaderboardSettingsAccess(settings), leaderboardSettingKeys());
    return m_state.get();
}

void LeaderboardServices::start(std::shared_ptr<StoreReading> store, SettingsStore& settings,
    std::function<Calendar()> calendar, ClientParts parts)
{
    // Keeps a second start from replacing a client that tasks may still be using. The parts passed
    // to such a call are dropped unused.
    if (m_client)
        return;
    m_calendar = std::move(calendar);
    // Without a calendar function the system's time zone is used. The same value goes to the month
    // reader here and to the client below, so both begin with equal day boundaries.
    const Calendar now = m_calendar ? m_calendar() : Calendar(TimeZone::current());
    m_readerCalendar->set(now);
    LeaderboardClientConfiguration configuration;
    configuration.environment = m_server.environment;
    // The client's configuration learns only that a test key exists, not the key itself.
    configuration.hasTestKey = m_server.testKey.has_value();
    configuration.modelIdentifier = parts.modelIdentifier;
    // 21600 seconds are 6 hours.
    configuration.statusMaxAge = Duration::seconds(int64_t { 21600 });
    LeaderboardClientDependencies d;
    d.transport = std::move(parts.transport);
    d.store = std::move(parts.store);
    d.identity = std::move(parts.identity);
    d.settings = leaderboardSettingsAccess(settings);
    d.keys = leaderboardSettingKeys();
    // Must be set before the hour source is made two lines below, which takes d.time: the client
    // and the month reader then share one clock.
    d.time = parts.time ? parts.time : std::make_shared<SystemTime>();
    d.calendar = now;
    d.hours = hourBucketSource(std::move(store), d.time, m_readerCalendar, m_cancelled);
    m_client = std::make_shared<LeaderboardClient>(std::move(configuration), std::move(d));
    // Makes the state if nobody has asked for it yet. It has to exist before the first task
    // publishes, because publish() drops a snapshot that has no state to go to.
    state(settings);
    perform([](std::shared_ptr<LeaderboardClient> client) -> QCoro::Task<void> {
        // Start and post share one task so that posting begins only after the start has been
        // answered. As two tasks they could overlap.
        QCoro::Task<LeaderboardStartOutcome> starting = client->start();
        co_await std::move(starting);
        QCoro::Task<LeaderboardPostOutcome> posting = client->post();
        co_await std::move(posting);
    });
}

void LeaderboardServices::refresh(LeaderboardRefreshReason reason)
{
    if (!m_client)
        return;
    if (reason == LeaderboardRefreshReason::calendarChanged && m_calendar) {
        const Calendar calendar = m_calendar();
        // The reader's calendar is replaced at once, while the client learns of the change through
        // a task of its own. The post below then runs as a second task, so a calendar change
        // counts as two started tasks.
        m_readerCalendar->set(calendar);
        perform([calendar](std::shared_ptr<LeaderboardClient> client) -> QCoro::Task<void> {
            QCoro::Task<void> setting = client->setCalendar(calendar);
            co_await std::move(setting);
        });
    }
    const bool active = reason == LeaderboardRefreshReason::becameActive;
    perform([active](std::shared_ptr<LeaderboardClient> client) -> QCoro::Task<void> {
        // The status is asked for before posting and only when the application became active. The
        // false passed here differs from the true in refreshStatus(), which serves a screen's own
        // request.
        if (active) {
            QCoro::Task<std::optional<LeaderboardResult<StatusAnswer>>> status = client->refreshStatusIfStale(false);
            co_await std::move(status);
        }
        QCoro::Task<LeaderboardPostOutcome> posting = client->post();
        co_await std::move(posting);
    });
}

void LeaderboardServices::stop()
{
    // The tasks hold the client as well (they answer through it), so it
    // would otherwise go only with the last of them, which waits for it.
    if (m_client)
        m_client->stop();
}

void LeaderboardServices::perform(Operation operation)
{
    const QUuid id = QUuid::createUuid();
    // The id goes into the table before the coroutine is started, since a QCoro task runs at once
    // up to its first suspension and may finish inside the call. Inserted afterwards, the id of
    // such a task would never be removed.
    m_tasks.insert(id);
    ++m_startedTasks;
    QCoro::Task<void> running = runTracked(QPointer<LeaderboardServices>(this), m_client, std::move(operation), id);
    Q_UNUSED(running); // runs by itself; the table keeps its id until it ends
}

QCoro::Task<void> LeaderboardServices::runTracked(QPointer<LeaderboardServices> self,
    std::shared_ptr<LeaderboardClient> client, Operation operation, QUuid id)
{
    // The operation is a parameter, so it lives in this coroutine's frame until the end. The
    // lambdas passed to perform() are coroutines that read their captures from it after
    // suspending, so it must not be destroyed earlier.
    QCoro::Task<void> working = operation(client);
    co_await std::move(working);
    // Every await may return after the services are gone, hence the test here and again before
    // taskEnded(). This function is static so that it cannot touch members by accident.
    if (!self)
        co_return;
    QCoro::Task<void> publishing = publish(self, client);
    co_await std::move(publishing);
    if (self)
        self->taskEnded(id);
}

void LeaderboardServices::taskEnded(const QUuid& id)
{
    m_tasks.remove(id);
    // Sent each time the table runs empty, which can happen many times in the life of the
    // services, not just at the quit.
    if (m_tasks.isEmpty())
        Q_EMIT tasksFinished();
}

QCoro::Task<void> LeaderboardServices::publish(QPointer<LeaderboardServices> self, std::shared_ptr<LeaderboardClient> client)
{
    QCoro::Task<LeaderboardSnapshot> reading = client->snapshot();
    // The snapshot is taken first and the services are tested afterwards, because they may have
    // gone during the wait.
    const LeaderboardSnapshot snapshot = co_await std::move(reading);
    if (self && self->m_state)
        self->m_state->apply(snapshot);
}

// Every operation below: take the client now (none: notJoined), await it,
// publish when it may have changed what the client knows.
template <typename Result>
QCoro::Task<Result> LeaderboardServices::callThenPublish(ClientCall<Result> call,
    std::function<void()> LeaderboardServices::* onSuccess)
{
    // The copy keeps the client alive until this call is answered. The member is read before the
    // first suspension, while the object surely exists.
    std::shared_ptr<LeaderboardClient> client = m_client;
    if (!client)
        co_return LeaderboardError(LeaderboardError::Case::notJoined);
    // Services may go away while the client answers: nothing below uses `this`.
    QPointer<LeaderboardServices> self(this);
    QCoro::Task<Result> calling = call(*client);
    Result result = co_await std::move(calling);
    // Publishes after failures as well, since a failed call may also have changed what the client
    // knows, such as its last error.
    QCoro::Task<void> publishing = publish(self, client);
    co_await std::move(publishing);
    // The callback is passed as a pointer to a member and looked up only now, so the one set at
    // the time of the answer runs, even if it was assigned while the call was under way. It runs
    // after the publish, so it finds the state up to date.
    if (onSuccess && self && result.isSuccess() && self.data()->*onSuccess)
        (self.data()->*onSuccess)();
    co_return result;
}

QCoro::Task<LeaderboardResult<StatusAnswer>> LeaderboardServices::fetchStatus()
{
    return callThenPublish<LeaderboardResult<StatusAnswer>>(
        [](LeaderboardClient& client) { return client.fetchStatus(); });
}

QCoro::Task<void> LeaderboardServices::refreshStatus()
{
    std::shared_ptr<LeaderboardClient> client = m_client;
    if (!client)
        co_return;
    QPointer<LeaderboardServices> self(this);
    QCoro::Task<std::optional<LeaderboardResult<StatusAnswer>>> calling = client->refreshStatusIfStale(true);
    const std::optional<LeaderboardResult<StatusAnswer>> result = co_await std::move(calling);
    // An empty result publishes nothing; a result publishes even when it holds an error.
    if (result) {
        QCoro::Task<void> publishing = publish(self, client);
        co_await std::move(publishing);
    }
}

QCoro::Task<LeaderboardResult<MeAnswer>> LeaderboardServices::me()
{
    return callThenPublish<LeaderboardResult<MeAnswer>>(
        [](LeaderboardClient& client) { return client.refreshAccount(); });
}

QCoro::Task<PlayerNameRules> LeaderboardServices::nameRules()
{
    // Without a client the standard rules are returned, so a name field can be checked before
    // start(). Nothing is published, as reading the rules is not meant to alter the state.
    std::shared_ptr<LeaderboardClient> client = m_client;
    if (!client)
        co_return PlayerNameRules::standard();
    QCoro::Task<PlayerNameRules> calling = client->nameRules();
    PlayerNameRules rules = co_await std::move(calling);
    co_return rules;
}

QCoro::Task<LeaderboardResult<BoardPage>> LeaderboardServices::board(LeaderboardBoard board, std::optional<MonthKey> period)
{
    return callThenPublish<LeaderboardResult<BoardPage>>(
        [board, period](LeaderboardClient& client) { return client.board(board, period); });
}

QCoro::Task<std::optional<QString>> LeaderboardServices::suggestName(std::optional<QString> avoiding)
{
    // The name is made on this computer from the rules. Because nameRules() has an answer without
    // a client, so has this method.
    QCoro::Task<PlayerNameRules> reading = nameRules();
    const PlayerNameRules rules = co_await std::move(reading);
    co_return PlayerNameGenerator::standard().makeName(rules, avoiding, 16);
}

QCoro::Task<LeaderboardResult<JoinOutcome>> LeaderboardServices::join(std::optional<QString> name)
{
    // Joining and both ways of linking share onJoined, so a listener hears of a new player by
    // whichever way it came.
    return callThenPublish<LeaderboardResult<JoinOutcome>>(
        [name](LeaderboardClient& client) { return client.join(name); }, &LeaderboardServices::onJoined);
}

QCoro::Task<LeaderboardResult<PlayerSummary>> LeaderboardServices::linkWithCode(QString code)
{
    return callThenPublish<LeaderboardResult<PlayerSummary>>(
        [code](LeaderboardClient& client) { return client.linkWithCode(code); }, &LeaderboardServices::onJoined);
}

QCoro::Task<LeaderboardResult<PlayerSummary>> LeaderboardServices::linkWithRecoveryKey(QString key)
{
    return callThenPublish<LeaderboardResult<PlayerSummary>>(
        [key](LeaderboardClient& client) { return client.linkWithRecoveryKey(key); }, &LeaderboardServices::onJoined);
}

QCoro::Task<LeaderboardResult<LinkCode>> LeaderboardServices::requestLinkCode()
{
    return callThenPublish<LeaderboardResult<LinkCode>>(
        [](LeaderboardClient& client) { return client.requestLinkCode(); });
}

QCoro::Task<std::optional<QString>> LeaderboardServices::storedRecoveryKey()
{
    // Without a client the answer is empty, which a caller cannot tell from a client that has no
    // key to return.
    std::shared_ptr<LeaderboardClient> client = m_client;
    if (!client)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> calling = client->storedRecoveryKey();
    std::optional<QString> key = co_await std::move(calling);
    co_return key;
}

QCoro::Task<LeaderboardResult<QString>> LeaderboardServices::newRecoveryKey()
{
    return callThenPublish<LeaderboardResult<QString>>(
        [](LeaderboardClient& client) { return client.rotateRecoveryKey(); });
}

QCoro::Task<LeaderboardResult<RenameAnswer>> LeaderboardServices::rename(QString name)
{
    return callThenPublish<LeaderboardResult<RenameAnswer>>(
        [name](LeaderboardClient& client) { return client.rename(name); });
}

QCoro::Task<LeaderboardResult<RenameAnswer>> LeaderboardServices::generateName()
{
    return callThenPublish<LeaderboardResult<RenameAnswer>>(
        [](LeaderboardClient& client) { return client.generateName(); });
}

QCoro::Task<LeaderboardResult<RenameAnswer>> LeaderboardServices::setHidden(bool hidden)
{
    return callThenPublish<LeaderboardResult<RenameAnswer>>(
        [hidden](LeaderboardClient& client) { return client.setHidden(hidden); });
}

QCoro::Task<LeaderboardDoneResult> LeaderboardServices::removeDevice(QString deviceID)
{
    return callThenPublish<LeaderboardDoneResult>(
        [deviceID](LeaderboardClient& client) { return client.remove(deviceID); });
}

QCoro::Task<LeaderboardDoneResult> LeaderboardServices::removeThisMac()
{
    return callThenPublish<LeaderboardDoneResult>(
        [](LeaderboardClient& client) { return client.removeThisMac(); });
}

QCoro::Task<LeaderboardDoneResult> LeaderboardServices::report(QString entryID, LeaderboardBoard board, MonthKey period,
    ReportReason reason)
{
    // The client takes the period before the board, the reverse of this method's own order.
    return callThenPublish<LeaderboardDoneResult>(
        [entryID, board, period, reason](LeaderboardClient& client) { return client.report(entryID, period, board, reason); });
}

QCoro::Task<LeaderboardResult<LeaveAnswer>> LeaderboardServices::leave()
{
    return callThenPublish<LeaderboardResult<LeaveAnswer>>(
        [](LeaderboardClient& client) { return client.leave(); }, &LeaderboardServices::onLeft);
}

void LeaderboardServices::dismissMigratedNote()
{
    // Does nothing before the state exists, so it may be called at any time on the main thread.
    if (m_state)
        m_state->dismissMigratedNote();
}

} // namespace stridelog
