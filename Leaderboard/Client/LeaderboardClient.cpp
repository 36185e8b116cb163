/*
 * Keeps this computer's leaderboard player: it loads the stored record, takes the device over when
 * the hardware differs, finishes an interrupted leave and caches the service's status. The public
 * coroutines wrap their work in a lambda for onClient(), and the functions whose names end in Here
 * do it on the client's thread. They share m_state, which other operations may change while one of
 * them is suspended. So after awaiting the store, the transport or the hardware identity, the code
 * awaits enter() before it touches m_state, and checks the record again where a change would
 * matter. Requests go through exchange().
 */
#include "Leaderboard/Client/LeaderboardClient.h"

#include "Leaderboard/Client/LeaderboardClientRecords.h"

#include <QRandomGenerator>

#include <algorithm>

namespace stridelog {

// Returns a value from 0 up to, but not including, 1.
double LeaderboardClientDependencies::liveRandom()
{
    return QRandomGenerator::system()->generateDouble();
}

QByteArray LeaderboardClientDependencies::liveSalt()
{
    return randomBytes(16);
}

QUuid LeaderboardClientDependencies::liveUUID()
{
    return QUuid::createUuid();
}

// Derives the idempotency key of a take-over instead of drawing a random one. The same token,
// device and computer give the same key, so a retry, even after a restart, is recognisable as the
// same request. Once the take-over has replaced token and device, the key differs too.
QUuid deviceTakeoverKey(const QString& deviceToken, const QString& deviceID, const QString& identity)
{
    // The zero bytes mark where one field ends: without them "ab" + "c" and "a" + "bc" would hash
    // alike.
    const QByteArray text = QByteArrayLiteral("stridelog.device-takeover") + deviceToken.toUtf8() + '\0' + deviceID.toUtf8() + '\0'
        + identity.toUtf8();
    // A UUID holds 16 bytes, so the rest of the hash is dropped.
    QByteArray bytes = sha256(text).left(16);
    // The upper four bits become 8, the UUID version for custom contents; the lower four keep
    // their hash bits. 3C becomes 8C.
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x80);
    // The top two bits become 10, the standard UUID variant, and six bits of the hash remain: FF
    // becomes BF.
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

// m_api is built from m_configuration, not from the parameter, which has been moved from by then.
// Members are initialised in the order of their declaration, so m_configuration has to stay
// declared before m_api.
LeaderboardClient::LeaderboardClient(LeaderboardClientConfiguration configuration, LeaderboardClientDependencies dependencies)
    : Actor(QStringLiteral("leaderboard"))
    , m_configuration(std::move(configuration))
    , m_api(m_configuration.endpoints)
    , m_transport(std::move(dependencies.transport))
    , m_store(std::move(dependencies.store))
    , m_identity(std::move(dependencies.identity))
    , m_settings(std::move(dependencies.settings))
    , m_keys(std::move(dependencies.keys))
    , m_time(std::move(dependencies.time))
    , m_calendar(std::move(dependencies.calendar))
    , m_hours(std::move(dependencies.hours))
    , m_random(std::move(dependencies.random))
    , m_makeSalt(std::move(dependencies.makeSalt))
    , m_makeUUID(std::move(dependencies.makeUUID))
{
}

LeaderboardClient::~LeaderboardClient()
{
    // Stopping happens here, while the members still exist; they are destroyed before the base
    // class is.
    stop();
}

void LeaderboardClient::stopping()
{
    // Requests under way are cancelled, so the operations waiting for them in exchange() need not
    // wait for the time limit.
    if (m_transport)
        m_transport->cancelInFlight();
}

// ---- Public operations: hop onto the client's thread and back ------------------

QCoro::Task<void> LeaderboardClient::setCalendar(Calendar calendar)
{
    // The calendar is replaced on the client's thread, where currentMonth() reads it for the
    // client's operations.
    auto work = [this, calendar]() -> QCoro::Task<void> {
        m_calendar = calendar;
        co_return;
    };
    co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardStartOutcome> LeaderboardClient::start()
{
    auto work = [this] { return startHere(); };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardDoneResult> LeaderboardClient::takeOverDevice()
{
    auto work = [this] { return takeOverHere(); };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardResult<StatusAnswer>> LeaderboardClient::fetchStatus()
{
    auto work = [this] { return fetchStatusHere(); };
    co_return co_await onClient(std::move(work));
}

// nullopt means that nothing was fetched, not that something failed. With a maximum age of 60
// seconds and a status from uptime 100, a call at 130 returns nullopt and a call at 160 fetches.
// Without a status, `fetchIfMissing` decides. Unlike freshStatusHere(), a failed fetch is returned
// as a failure even though an older status is held.
QCoro::Task<std::optional<LeaderboardResult<StatusAnswer>>> LeaderboardClient::refreshStatusIfStale(bool fetchIfMissing)
{
    auto work = [this, fetchIfMissing]() -> QCoro::Task<std::optional<LeaderboardResult<StatusAnswer>>> {
        if (m_state.status && m_state.statusFetchedAt) {
            if (m_time->uptime() - *m_state.statusFetchedAt < m_configuration.statusMaxAge)
                co_return std::nullopt;
            co_return co_await fetchStatusHere();
        }
        if (!fetchIfMissing)
            co_return std::nullopt;
        co_return co_await fetchStatusHere();
    };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardResult<StatusAnswer>> LeaderboardClient::freshStatus()
{
    auto work = [this] { return freshStatusHere(); };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardResult<StatusAnswer>> LeaderboardClient::openStatus()
{
    auto work = [this] { return openStatusHere(); };
    co_return co_await onClient(std::move(work));
}

// nullopt until a status has been fetched; this asks the service nothing itself.
QCoro::Task<std::optional<Visibility>> LeaderboardClient::visibility()
{
    auto work = [this]() -> QCoro::Task<std::optional<Visibility>> { co_return currentVisibility(); };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<PlayerNameRules> LeaderboardClient::nameRules()
{
    auto work = [this]() -> QCoro::Task<PlayerNameRules> { co_return currentNameRules(); };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<std::optional<RecoveryKeyStatus>> LeaderboardClient::recoveryKeyStatus()
{
    auto work = [this]() -> QCoro::Task<std::optional<RecoveryKeyStatus>> {
        // Before the first load an absent record says nothing, so the store is read first. This
        // can take a while, since startHere() may also run a take-over or finish a leave.
        if (!m_state.loaded)
            co_await startHere();
        co_return currentRecoveryKeyStatus();
    };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardDoneResult> LeaderboardClient::removeThisMac()
{
    auto work = [this] { return removeThisMacHere(); };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<void> LeaderboardClient::forgetPlayer()
{
    auto work = [this] { return forgetPlayerHere(); };
    co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardPostOutcome> LeaderboardClient::post()
{
    auto work = [this] { return postHere(); };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardResult<MeAnswer>> LeaderboardClient::refreshAccount()
{
    auto work = [this] { return refreshAccountHere(); };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardSnapshot> LeaderboardClient::snapshot()
{
    auto work = [this]() -> QCoro::Task<LeaderboardSnapshot> { co_return makeSnapshot(); };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardClient::State> LeaderboardClient::state()
{
    auto work = [this]() -> QCoro::Task<State> {
        // A copy: returning the member itself would move out of it.
        State copy = m_state;
        co_return copy;
    };
    co_return co_await onClient(std::move(work));
}

// ---- Derived values --------------------------------------------------------------

PlayerNameRules LeaderboardClient::currentNameRules() const
{
    // Without a status, or with one that names no rules, fromAnswer() receives nullopt and
    // supplies the rules to use.
    return PlayerNameRules::fromAnswer(m_state.status ? m_state.status->nameRules : std::nullopt);
}

std::optional<Visibility> LeaderboardClient::currentVisibility() const
{
    if (!m_state.status)
        return std::nullopt;
    return effectiveVisibility(m_state.status->visibility, m_configuration.hasTestKey);
}

std::optional<RecoveryKeyStatus> LeaderboardClient::currentRecoveryKeyStatus() const
{
    if (!m_state.record)
        return std::nullopt;
    return m_state.record->recoveryKeyStatus(m_state.recoveryKeyStale);
}

ModelFamily LeaderboardClient::modelFamily() const
{
    return ModelFamily::fromModelIdentifier(m_configuration.modelIdentifier);
}

// The month is found through the day in m_calendar, so setCalendar() can change the result for the
// same instant.
MonthKey LeaderboardClient::currentMonth(Instant now) const
{
    return MonthKey(DayKey(now, m_calendar));
}

// A new session with no recorded failures and a post asked for at once.
LeaderboardPostingPolicy::Session LeaderboardClient::immediateSession()
{
    LeaderboardPostingPolicy::Session session;
    session.immediatePending = true;
    return session;
}

// Copies what the interface shows out of m_state and the settings. Fields that depend on the
// status keep their defaults until one has been fetched.
LeaderboardSnapshot LeaderboardClient::makeSnapshot() const
{
    LeaderboardSnapshot snapshot;
    const std::optional<Instant> postedAt = lastPostAt();
    if (m_state.record)
        snapshot.player = m_state.record->summary();
    snapshot.visibility = currentVisibility();
    snapshot.standings = m_state.standings;
    snapshot.standingsPeriod = m_state.standingsPeriod;
    snapshot.breakdown = m_state.breakdown;
    snapshot.lastPostAt = postedAt;
    // Pending needs a player, and then any one reason: nothing posted yet, an immediate post asked
    // for, an earlier failure, or an unfinished take-over.
    snapshot.isPostPending = m_state.record.has_value()
        && (!postedAt || m_state.session.immediatePending || m_state.session.failures > 0 || m_state.migrationPending);
    snapshot.migrated = m_state.migrated;
    snapshot.migrationPending = m_state.migrationPending;
    snapshot.lastError = m_state.lastError;
    // The mark is shown only together with a player, so it cannot appear after the record is gone.
    snapshot.nameUnderReview = m_state.record.has_value() && m_state.nameUnderReview;
    snapshot.recoveryKeyStatus = currentRecoveryKeyStatus();
    snapshot.reported = m_state.reported;
    if (m_state.status) {
        snapshot.statusPeriod = m_state.status->period;
        snapshot.closesAt = m_state.status->closesAt;
        snapshot.policy = m_state.status->policy;
        if (m_state.status->nameRules)
            snapshot.maxNameChangesPer30Days = m_state.status->nameRules->maxChangesPer30Days;
    }
    return snapshot;
}

// ---- Settings --------------------------------------------------------------------

std::optional<PostedScores> LeaderboardClient::postedScores() const
{
    // The settings are functions that may be left unset; reading then finds nothing and writing
    // does nothing.
    if (!m_settings.readData)
        return std::nullopt;
    const std::optional<QByteArray> data = m_settings.readData(m_keys.lastPosted);
    if (!data)
        return std::nullopt;
    try {
        return PostedScores::fromJson(*data);
    } catch (const JsonDecodingError&) {
        return std::nullopt; // unreadable counts as nothing posted
    }
}

void LeaderboardClient::writePostedScores(const std::optional<PostedScores>& posted)
{
    assertCurrent(__func__);
    if (!m_settings.writeData)
        return;
    std::optional<QByteArray> data;
    if (posted) {
        try {
            data = posted->toJson();
        } catch (const JsonEncodingError&) {
            // A score JSON cannot hold: keep nothing rather than a broken record.
        }
    }
    // Writing nullopt replaces the earlier record in both cases, when nothing was passed and when
    // encoding failed. The next postedScores() then does not return outdated scores.
    m_settings.writeData(m_keys.lastPosted, data);
}

std::optional<Instant> LeaderboardClient::lastPostAt() const
{
    return m_settings.readDate ? m_settings.readDate(m_keys.lastPostAt) : std::nullopt;
}

void LeaderboardClient::writeLastPostAt(std::optional<Instant> at)
{
    assertCurrent(__func__);
    if (m_settings.writeDate)
        m_settings.writeDate(m_keys.lastPostAt, at);
}

// The device identifier of a player being left, kept in the settings so that it outlives the
// program. An empty key switches the mark off for reading and writing alike.
std::optional<QString> LeaderboardClient::readLeaving() const
{
    if (!m_settings.readData || m_keys.leaving.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = m_settings.readData(m_keys.leaving);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

void LeaderboardClient::writeLeaving(const std::optional<QString>& deviceID)
{
    assertCurrent(__func__);
    if (!m_settings.writeData || m_keys.leaving.isEmpty())
        return;
    m_settings.writeData(m_keys.leaving, deviceID ? std::optional<QByteArray>(deviceID->toUtf8()) : std::nullopt);
}

void LeaderboardClient::markClosed(const MonthKey& month, const PostedScores& posted)
{
    assertCurrent(__func__);
    PostedScores closed = posted;
    // The closed month only moves forward: with May stored, April changes nothing and June
    // replaces it. The rest of `posted` is written as given.
    if (!closed.closedPeriod || *closed.closedPeriod < month)
        closed.closedPeriod = month;
    writePostedScores(closed);
}

// Passes on the service's own waiting time only for retryable errors; the session gets the uptime
// and a random draw in either case.
void LeaderboardClient::recordFailure(const LeaderboardError& error, Duration uptime)
{
    assertCurrent(__func__);
    m_state.session.recordFailure(error.isRetryable() ? error.retryAfter() : std::nullopt, uptime, m_random());
}

// ---- Plumbing --------------------------------------------------------------------

// Note on co_return: QCoro moves from a non-const lvalue it is handed, so
// state of the client is always returned as an explicit copy.

QCoro::Task<LeaderboardResult<LeaderboardResponse>> LeaderboardClient::exchange(LeaderboardRequest request)
{
    // A local owner keeps the transport alive while this coroutine is suspended. The same is done
    // below for the store and the identity source.
    const std::shared_ptr<LeaderboardTransport> transport = m_transport;
    std::optional<LeaderboardResponse> response;
    try {
        response = co_await transport->send(std::move(request));
    } catch (...) {
        // Whatever the transport reports (no connection, time-out, refused) is
        // dropped uninspected: no HTTP answer came, and that is all that counts.
    }
    // Awaited after the try block because C++ allows no co_await inside a catch handler, and
    // because success and failure both have to return to the client's thread.
    co_await enter();
    if (!response)
        co_return LeaderboardError::network();
    co_return std::move(*response);
}

// Reports failure as false and leaves m_state alone, so each caller decides whether the record in
// memory changes.
QCoro::Task<bool> LeaderboardClient::saveHere(PlayerRecord record)
{
    const std::shared_ptr<PlayerStoring> store = m_store;
    bool saved = false;
    try {
        co_await store->save(std::move(record));
        saved = true;
    } catch (...) {
        // The keychain refused; the caller decides what that means.
    }
    co_await enter();
    co_return saved;
}

// Tries again to store a record that so far exists only in memory. On failure the flag stays set,
// so a later call can repeat the attempt.
QCoro::Task<void> LeaderboardClient::saveUnsavedRecordHere()
{
    assertCurrent(__func__);
    if (!m_state.recordUnsaved || !m_state.record)
        co_return;
    // A copy, since m_state.record may be replaced or cleared during the save; it is also what the
    // comparison below needs.
    const PlayerRecord record = *m_state.record;
    if (!co_await saveHere(record))
        co_return;
    // Only when nothing replaced the record while it was being saved.
    if (m_state.record && *m_state.record == record) {
        m_state.recordUnsaved = false;
        // Only a storage error is settled by this save; an error of another kind stays visible.
        if (m_state.lastError && m_state.lastError->errorCase() == LeaderboardError::Case::storage)
            m_state.lastError.reset();
    }
}

// Removes the record from the store and clears what m_state holds about the player. The service's
// status is kept, as it does not belong to a player. The posted scores and the last post time in
// the settings are not touched here; finishLeavingHere() clears those itself.
QCoro::Task<void> LeaderboardClient::forgetPlayerHere()
{
    assertCurrent(__func__);
    const std::shared_ptr<PlayerStoring> store = m_store;
    try {
        co_await store->remove();
    } catch (...) {
        // The memory is cleared all the same; a record left in the keychain is
        // loaded again at the next start and forgotten again at its next use.
    }
    co_await enter();
    m_state.record.reset();
    m_state.recordUnsaved = false;
    m_state.migrationPending = false;
    m_state.nameUnderReview = false;
    m_state.recoveryKeyStale = false;
    m_state.standings.clear();
    m_state.standingsPeriod.reset();
    m_state.breakdown.reset();
    // Drops recorded failures and a pending immediate post, so they do not carry over to a later
    // player.
    m_state.session = LeaderboardPostingPolicy::Session();
}

// Looks for a stored player before a new one would overwrite it. "empty" means there is nothing to
// keep, "taken" that a player is now in memory or was taken from the store, and "unreadable" that
// the store could not tell.
QCoro::Task<LeaderboardClient::StoreCheck> LeaderboardClient::checkStoreHere()
{
    assertCurrent(__func__);
    // A player in memory is replaced knowingly.
    if (m_state.record)
        co_return StoreCheck::empty;
    const std::shared_ptr<PlayerStoring> store = m_store;
    PlayerStoreReading reading;
    try {
        QCoro::Task<PlayerStoreReading> call = store->read();
        reading = co_await std::move(call);
    } catch (...) {
        // A store that throws counts as unreadable, not as empty, because a record may still be in
        // it.
        reading = PlayerStoreReading { std::nullopt, true };
    }
    co_await enter();
    // Set because the store has now been read; recoveryKeyStatus() will not start another load.
    m_state.loaded = true;
    // Another operation took a player in meanwhile.
    if (m_state.record)
        co_return StoreCheck::taken;
    if (reading.unreadable)
        co_return StoreCheck::unreadable;
    // A record of another environment counts as empty: it is not this client's player.
    if (!reading.record || !reading.record->matches(m_configuration.environment))
        co_return StoreCheck::empty;
    const LeaderboardStartOutcome outcome = co_await takeStoredHere(*reading.record);
    // A leave finished now, or a take-over the service answered with the
    // player gone, leaves nothing here to keep.
    if (outcome == LeaderboardStartOutcome::notJoined && !m_state.record)
        co_return StoreCheck::empty;
    co_return StoreCheck::taken;
}

// ---- Start, take-over and status --------------------------------------------------

QCoro::Task<LeaderboardStartOutcome> LeaderboardClient::startHere()
{
    assertCurrent(__func__);
    // Set before the first suspension, so that a recoveryKeyStatus() arriving during the load does
    // not begin a second one.
    m_state.loaded = true;
    const std::shared_ptr<PlayerStoring> store = m_store;
    std::optional<PlayerRecord> loaded;
    try {
        loaded = co_await store->load();
    } catch (...) {
        // A store that fails to load holds no usable record.
    }
    co_await enter();
    if (!loaded || !loaded->matches(m_configuration.environment)) {
        // A record of another environment stays in the store untouched.
        m_state.record.reset();
        m_state.recordUnsaved = false;
        co_return LeaderboardStartOutcome::notJoined;
    }
    co_return co_await takeStoredHere(*loaded);
}

// Decides what becomes of a record found in the store: finish its leave, use it as it is, or take
// the device over. startHere() and checkStoreHere() both end here, after they have matched the
// environment.
QCoro::Task<LeaderboardStartOutcome> LeaderboardClient::takeStoredHere(PlayerRecord loaded)
{
    assertCurrent(__func__);
    // The user left this player, but the program ended before the service
    // answered: it is not joined, and the leave is finished now.
    if (const std::optional<QString> leaving = readLeaving()) {
        // The mark counts only for the device it names. It is tested before m_state.record is set,
        // so a player being left does not reappear in a snapshot.
        if (*leaving == loaded.deviceID())
            co_return co_await finishLeavingHere(loaded);
        writeLeaving(std::nullopt); // a player joined since then
    }
    m_state.record = loaded;
    m_state.recordUnsaved = false;

    const std::shared_ptr<HardwareIdentity> identitySource = m_identity;
    const std::optional<QString> identity = co_await identitySource->hardwareUUID();
    co_await enter();
    // An identity that cannot be read gives no ground for a take-over, so the player counts as
    // joined.
    if (!identity || loaded.matchesHardware(*identity))
        co_return LeaderboardStartOutcome::joined;

    // The record came from another computer.
    m_state.migrationPending = true;
    const LeaderboardDoneResult takeover = co_await takeOverHere();
    if (takeover.isSuccess()) {
        co_await postHere();
        co_await postHere();
        co_return LeaderboardStartOutcome::migrated;
    }
    // In this case takeOverHere() has already removed the player; after other errors the old
    // record stays for a later attempt.
    if (takeover.error().forgetsPlayer())
        co_return LeaderboardStartOutcome::notJoined;
    co_return LeaderboardStartOutcome::migrationPending;
}

// Repeats the leave with the stored token. An error that forgets the player counts as done too:
// the service no longer has the player, which is what a leave is meant to achieve.
QCoro::Task<LeaderboardStartOutcome> LeaderboardClient::finishLeavingHere(PlayerRecord record)
{
    assertCurrent(__func__);
    // Taken out of memory before the request, so that no other operation uses the player while the
    // answer is awaited.
    m_state.record.reset();
    m_state.recordUnsaved = false;
    const LeaderboardResult<LeaderboardResponse> response = co_await exchange(m_api.leave(record.deviceToken()));
    const LeaderboardResult<LeaveAnswer> answer = response.isFailure()
        ? LeaderboardResult<LeaveAnswer>(response.error())
        : LeaderboardAPI::decode<LeaveAnswer>(response.value());
    // Not answered: the record and its mark stay for the next start, and
    // nothing is sent for the player meanwhile.
    if (answer.isFailure() && !answer.error().forgetsPlayer())
        co_return LeaderboardStartOutcome::notJoined;
    // Only when no player joined while the service was asked.
    if (!m_state.record) {
        co_await forgetPlayerHere();
        writePostedScores(std::nullopt);
        writeLastPostAt(std::nullopt);
    }
    // The mark goes last. If the program ends after the service answered but before the record is
    // removed, the next start still finds both and repeats the leave.
    writeLeaving(std::nullopt);
    co_return LeaderboardStartOutcome::notJoined;
}

// Registers this computer in place of the device in the record, stores the new record, and then
// starts posting afresh. Memory and settings change only after the save has succeeded, so until
// then the old token stays in use.
QCoro::Task<LeaderboardDoneResult> LeaderboardClient::takeOverHere()
{
    assertCurrent(__func__);
    if (!m_state.record)
        co_return LeaderboardError(LeaderboardError::Case::notJoined);
    // A copy that stays the same across the suspensions below; the request, its key and the new
    // record are all made from it.
    const PlayerRecord record = *m_state.record;

    const std::shared_ptr<HardwareIdentity> identitySource = m_identity;
    const std::optional<QString> readIdentity = co_await identitySource->hardwareUUID();
    const QString identity = readIdentity.value_or(QString());
    co_await enter();

    LeaderboardRequest request = m_api.addDevice(modelFamily(), record.deviceID(), record.deviceToken(),
                                                 deviceTakeoverKey(record.deviceToken(), record.deviceID(), identity));
    const LeaderboardResult<LeaderboardResponse> response = co_await exchange(std::move(request));
    const LeaderboardResult<AddDeviceAnswer> answer
        = response.isFailure() ? LeaderboardResult<AddDeviceAnswer>(response.error())
                               : LeaderboardAPI::decode<AddDeviceAnswer>(response.value());
    if (answer.isFailure()) {
        const LeaderboardError& error = answer.error();
        if (error.forgetsPlayer()) {
            // The error is returned without being kept in lastError: there is no player left to
            // retry for.
            co_await forgetPlayerHere();
            co_return error;
        }
        m_state.lastError = error;
        // Counts as a failed attempt in the session, which also makes the snapshot report a
        // pending post.
        recordFailure(error, m_time->uptime());
        co_return error;
    }

    // A new salt is drawn for each take-over, and rebinding() ties the record to this computer's
    // identity with it.
    const QByteArray salt = m_makeSalt();
    const PlayerRecord moved = RecordFields::of(record)
                                   .withDevice(answer.value().device.id, answer.value().device.token)
                                   .withLinkedAt(m_time->now())
                                   .make()
                                   .rebinding(salt, identity);
    if (!co_await saveHere(moved)) {
        // The old record stays; a retry carries the same key, so the service
        // answers it as the same take-over.
        m_state.lastError = LeaderboardError(LeaderboardError::Case::storage);
        co_return LeaderboardError(LeaderboardError::Case::storage);
    }
    m_state.record = moved;
    m_state.recordUnsaved = false;
    m_state.migrationPending = false;
    m_state.migrated = true;
    // Set back to false at each take-over, whatever an earlier one left there.
    if (m_settings.writeBool)
        m_settings.writeBool(m_keys.migratedNoteShown, false);

    // The old device's posted record is replaced either way. In May, if the service says it
    // cleared April, a record naming April with no scores is written; if not, nothing is kept at
    // all.
    const MonthKey month = currentMonth(m_time->now());
    const std::optional<MonthKey> previous = month.previous(m_calendar);
    if (previous && answer.value().clearedPeriods.contains(*previous))
        writePostedScores(PostedScores { *previous, {}, std::nullopt, std::nullopt });
    else
        writePostedScores(std::nullopt);
    // Drops the failures of earlier attempts and asks for a post without delay.
    m_state.session = immediateSession();
    co_return LeaderboardDone {};
}

// Asks the service without looking at the age of the held status. A failure leaves the old status
// and its time as they were, so the status stays stale and a later call tries again.
QCoro::Task<LeaderboardResult<StatusAnswer>> LeaderboardClient::fetchStatusHere()
{
    assertCurrent(__func__);
    const LeaderboardResult<LeaderboardResponse> response = co_await exchange(m_api.status());
    if (response.isFailure())
        co_return response.error();
    LeaderboardResult<StatusAnswer> status = LeaderboardAPI::decode<StatusAnswer>(response.value());
    if (status.isSuccess()) {
        m_state.status = status.value();
        // Uptime rather than clock time: a change of the clock does not make a status look newer
        // or older.
        m_state.statusFetchedAt = m_time->uptime();
    }
    co_return status;
}

// Prefers a status younger than statusMaxAge, then a new one, then an outdated one. The failure
// reaches the caller only if no status has ever been fetched.
QCoro::Task<LeaderboardResult<StatusAnswer>> LeaderboardClient::freshStatusHere()
{
    assertCurrent(__func__);
    if (m_state.status && m_state.statusFetchedAt && m_time->uptime() - *m_state.statusFetchedAt < m_configuration.statusMaxAge)
        co_return StatusAnswer(*m_state.status);
    LeaderboardResult<StatusAnswer> fetched = co_await fetchStatusHere();
    if (fetched.isFailure() && m_state.status)
        co_return StatusAnswer(*m_state.status); // an older answer beats none
    co_return fetched;
}

// Lets a caller go on only while the leaderboard is open to this program, and otherwise returns an
// error.
QCoro::Task<LeaderboardResult<StatusAnswer>> LeaderboardClient::openStatusHere()
{
    assertCurrent(__func__);
    LeaderboardResult<StatusAnswer> status = co_await freshStatusHere();
    if (status.isFailure())
        co_return status;
    const Visibility visibility = status.value().visibility;
    // The same rule as effectiveVisibility(): team is open only with a test key. The answer is
    // passed on unchanged, so its visibility can still read team.
    if (visibility == Visibility::all || (visibility == Visibility::team && m_configuration.hasTestKey))
        co_return status;
    co_return LeaderboardError(LeaderboardError::Case::closed);
}

} // namespace stridelog
