// Joining, linking and adopting a player; account and profile operations.
#include "Leaderboard/Client/LeaderboardClient.h"

#include "Leaderboard/Client/LeaderboardClientRecords.h"

namespace stridelog {

// ---- Joining and linking ----------------------------------------------------------

QCoro::Task<LeaderboardResult<JoinOutcome>> LeaderboardClient::join(std::optional<QString> name)
{
    // The closure copies the name instead of referring to the parameter, so it carries what it
    // needs to the client's thread and across its waits.
    auto work = [this, name]() -> QCoro::Task<LeaderboardResult<JoinOutcome>> {
        if (!m_state.loaded)
            co_await startHere();
        // Never a second player over one the keychain would not show at the start.
        const StoreCheck check = co_await checkStoreHere();
        if (check == StoreCheck::unreadable)
            co_return LeaderboardError::storeUnreadable();
        // A proposed name is dropped here, since no join is sent: the generated source is only a
        // filler and `found` tells the caller what happened. When the check took a record but none
        // is in memory, the join goes on and makes a player.
        if (check == StoreCheck::taken && m_state.record)
            co_return JoinOutcome { m_state.record->summary(), NameSource::generated, std::nullopt, true };
        // This runs before the name check because a fetched status can bring other name rules than
        // the ones held so far.
        const LeaderboardResult<StatusAnswer> status = co_await openStatusHere();
        if (status.isFailure())
            co_return status.error();

        // Checked against the rules of the status held now, before anything is sent.
        std::optional<QString> cleaned;
        // Without a proposed name `cleaned` stays empty and the request goes out without one. A
        // refused name ends the join with a reason in any case, `format` standing in when the
        // check gives none.
        if (name) {
            const PlayerNameCheck check = currentNameRules().validate(*name);
            if (!check.isAccepted())
                co_return LeaderboardError::nameRefused(check.refusal.value_or(NameRefusal(NameRefusal::Reason::format)));
            cleaned = check.cleanedName;
        }

        // The idempotency key is made anew for each call, so a second join by the user counts as a
        // separate request and not as a repeat of this one.
        const LeaderboardResult<LeaderboardResponse> response
            = co_await exchange(m_api.join(modelFamily(), cleaned, m_makeUUID()));
        if (response.isFailure())
            co_return response.error();
        // Two failures are kept apart: above, the transport brought no answer; here, an answer
        // arrived that does not decode to a joined player, such as a refusal by the service.
        const LeaderboardResult<JoinAnswer> answer = LeaderboardAPI::decode<JoinAnswer>(response.value());
        if (answer.isFailure())
            co_return answer.error();

        // The last argument is false: unlike a key that comes from a link, this recovery key is
        // not marked as waiting for the service's rotation time.
        const LeaderboardResult<PlayerSummary> adopted
            = co_await adoptHere(answer.value().player, answer.value().device, answer.value().recoveryKey, false);
        if (adopted.isFailure())
            co_return adopted.error();
        // `found` keeps its default of false, because a player really was made. A refusal reason
        // is passed on only when a name was proposed.
        co_return JoinOutcome { adopted.value(), answer.value().nameSource,
                                name ? answer.value().nameRefused : std::nullopt };
    };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardResult<PlayerSummary>> LeaderboardClient::linkWithCode(QString code)
{
    // The request is complete, idempotency key included, before linkHere() makes its checks; when
    // one of them ends the link, the request is dropped unsent.
    auto work = [this, code]() -> QCoro::Task<LeaderboardResult<PlayerSummary>> {
        co_return co_await linkHere(m_api.linkWithCode(code, modelFamily(), m_makeUUID()));
    };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardResult<PlayerSummary>> LeaderboardClient::linkWithRecoveryKey(QString recoveryKey)
{
    auto work = [this, recoveryKey]() -> QCoro::Task<LeaderboardResult<PlayerSummary>> {
        // The refresh needs the adopted record, so it follows the link. Its own result is ignored:
        // the link stands even if the refresh fails, and the mark stays on the record for a later
        // account refresh to settle. An empty mark does not equal true and skips the step.
        LeaderboardResult<PlayerSummary> result
            = co_await linkHere(m_api.linkWithRecoveryKey(recoveryKey, modelFamily(), m_makeUUID()));
        // Stamp the key with the service's rotation time at once.
        if (result.isSuccess() && m_state.record && m_state.record->recoveryKeyAwaitsStamp() == true)
            co_await refreshAccountHere();
        co_return result;
    };
    co_return co_await onClient(std::move(work));
}

// Shared path of both ways to link: the caller supplies the finished request, and this method
// decides whether it may be sent and hands the answer to adoptHere().
QCoro::Task<LeaderboardResult<PlayerSummary>> LeaderboardClient::linkHere(LeaderboardRequest request)
{
    assertCurrent(__func__);
    if (!m_state.loaded)
        co_await startHere();
    // As for a join: the code or key is not spent on a player over the stored one.
    const StoreCheck check = co_await checkStoreHere();
    if (check == StoreCheck::unreadable)
        co_return LeaderboardError::storeUnreadable();
    // The caller gets the player already stored here, which need not be the one the code or key
    // belongs to.
    if (check == StoreCheck::taken && m_state.record)
        co_return m_state.record->summary();
    const LeaderboardResult<StatusAnswer> status = co_await openStatusHere();
    if (status.isFailure())
        co_return status.error();
    const LeaderboardResult<LeaderboardResponse> response = co_await exchange(std::move(request));
    if (response.isFailure())
        co_return response.error();
    const LeaderboardResult<LinkAnswer> answer = LeaderboardAPI::decode<LinkAnswer>(response.value());
    if (answer.isFailure())
        co_return answer.error();
    // Both kinds of link ask for the stamp, but adoptHere() sets the mark only when the answer
    // carries a recovery key.
    co_return co_await adoptHere(answer.value().player, answer.value().device, answer.value().recoveryKey, true);
}

// Common end of a join and a link, called once the service has accepted this computer. It builds
// the record, saves it, replaces the state of any earlier player and makes a first post.
QCoro::Task<LeaderboardResult<PlayerSummary>> LeaderboardClient::adoptHere(Player player, Device device,
                                                                           std::optional<QString> recoveryKey,
                                                                           bool awaitsStamp)
{
    assertCurrent(__func__);
    // A new salt for each adoption gives the same computer a different hardware hash in each
    // record.
    const QByteArray salt = m_makeSalt();
    // This copy of the shared pointer keeps the identity source alive for the length of the wait.
    const std::shared_ptr<HardwareIdentity> identitySource = m_identity;
    const std::optional<QString> readIdentity = co_await identitySource->hardwareUUID();
    // An identity that cannot be read does not stop the adoption; an empty one is hashed in its
    // place.
    const QString identity = readIdentity.value_or(QString());
    // Control must be back on the client's thread before the record is saved and m_state is
    // changed, as that state belongs to this thread alone.
    co_await enter();

    // The mark is true only for a link that brought a key. A join, or a link without a key, leaves
    // it unset rather than false.
    const PlayerRecord record(player.id, device.id, device.token, player.name, player.tag, player.hidden, recoveryKey,
                              std::nullopt, (awaitsStamp && recoveryKey) ? std::optional<bool>(true) : std::nullopt,
                              salt, PlayerRecord::hardwareHash(salt, identity), m_configuration.environment,
                              m_time->now());
    const bool saved = co_await saveHere(record);

    // The service has made the player (or linked this computer) either way.
    // When the keychain refused, the player is still taken into memory, so
    // that neither it nor its recovery key is lost: the failure is reported
    // as `storage` and the save is tried again at the next posting step.
    m_state.record = record;
    m_state.recordUnsaved = !saved;
    m_state.migrationPending = false;
    m_state.migrated = false;
    m_state.nameUnderReview = false;
    m_state.recoveryKeyStale = false;
    // Standings, posted scores and the time of the last post belong to the player held before.
    // They are cleared before the post below, so that it is not measured against another player's
    // scores or timing.
    m_state.standings.clear();
    m_state.standingsPeriod.reset();
    writePostedScores(std::nullopt);
    writeLastPostAt(std::nullopt);
    m_state.session = immediateSession();
    if (!saved)
        m_state.lastError = LeaderboardError(LeaderboardError::Case::storage);

    // The outcome of this first post is not looked at: the player is adopted whether or not the
    // scores went through.
    co_await postHere();

    // The answer goes by the save made above, before the post.
    if (!saved)
        co_return LeaderboardError(LeaderboardError::Case::storage);
    // Built from the arguments and not from m_state.record, which another operation may have
    // changed or dropped during the post.
    co_return PlayerSummary { player.name, player.tag, player.hidden, recoveryKey.has_value() };
}

// ---- Account and profile -----------------------------------------------------------

QCoro::Task<LeaderboardResult<LinkCode>> LeaderboardClient::requestLinkCode()
{
    auto work = [this]() -> QCoro::Task<LeaderboardResult<LinkCode>> {
        const RequestBuilder build = [this](const QString& token) { return m_api.requestLinkCode(token); };
        co_return co_await authorized<LinkCode>(build, &LeaderboardAPI::decode<LinkCode>);
    };
    co_return co_await onClient(std::move(work));
}

// Brings name, visibility, key state and standings in line with the service. On failure these stay
// as they were, except that authorized() forgets the player when the error calls for it.
QCoro::Task<LeaderboardResult<MeAnswer>> LeaderboardClient::refreshAccountHere()
{
    assertCurrent(__func__);
    const RequestBuilder build = [this](const QString& token) { return m_api.me(token); };
    const LeaderboardResult<MeAnswer> result = co_await authorized<MeAnswer>(build, &LeaderboardAPI::decode<MeAnswer>);
    if (result.isFailure())
        co_return result;
    const MeAnswer& me = result.value();

    co_await applyPlayerHere(me.player);
    m_state.nameUnderReview = me.nameUnderReview;

    // The record is tested again because the player may have been forgotten during the waits
    // above.
    if (m_state.record && m_state.record->recoveryKey() && m_state.record->recoveryKeyAwaitsStamp() == true) {
        const PlayerRecord stamped = m_state.record->stamped(me.recoveryKeyRotatedAt);
        if (!co_await saveHere(stamped))
            m_state.recordUnsaved = true;
        // Memory takes the stamped record even when the save failed; `recordUnsaved` then marks it
        // as newer than the stored one.
        m_state.record = stamped;
    }

    // Judged after the stamping, so that a key fresh from a link is compared with the rotation
    // time it has just been given.
    m_state.recoveryKeyStale = m_state.record ? m_state.record->recoveryKeyIsStale(me.recoveryKeyRotatedAt) : false;

    // Only the current month is taken over: from an answer with March and April, read in April,
    // April's standings are kept. If the answer lacks the current month, the held standings and
    // their period stay untouched.
    const MonthKey month = currentMonth(m_time->now());
    if (const auto it = me.standings.constFind(month); it != me.standings.cend()) {
        m_state.standings = it.value();
        m_state.standingsPeriod = month;
    }
    co_return result;
}

QCoro::Task<void> LeaderboardClient::applyPlayerHere(Player player)
{
    assertCurrent(__func__);
    if (!m_state.record)
        co_return;
    // An unchanged name and visibility save a write to the keychain. The tag is not compared, so a
    // different tag alone changes nothing.
    if (m_state.record->name() == player.name && m_state.record->hidden() == player.hidden)
        co_return;
    // The tag stays as stored.
    const PlayerRecord changed = RecordFields::of(*m_state.record).withPublicName(player.name, player.hidden).make();
    if (!co_await saveHere(changed))
        m_state.recordUnsaved = true;
    m_state.record = changed;
}

QCoro::Task<LeaderboardResult<RenameAnswer>> LeaderboardClient::rename(QString name)
{
    auto work = [this, name]() -> QCoro::Task<LeaderboardResult<RenameAnswer>> {
        // Refused before anything else, even without a player.
        const PlayerNameCheck check = currentNameRules().validate(name);
        if (!check.isAccepted())
            co_return LeaderboardError::nameRefused(check.refusal.value_or(NameRefusal(NameRefusal::Reason::format)));
        // An accepted check comes with a cleaned name, and that form is sent, not the text as
        // typed.
        const QString cleaned = *check.cleanedName;
        const RequestBuilder build = [this, cleaned](const QString& token) { return m_api.rename(cleaned, token); };
        const LeaderboardResult<RenameAnswer> result = co_await authorized<RenameAnswer>(build, &LeaderboardAPI::decode<RenameAnswer>);
        // The record takes the name from the service's answer, not the one sent.
        if (result.isSuccess())
            co_await applyPlayerHere(result.value().player);
        co_return result;
    };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardResult<RenameAnswer>> LeaderboardClient::setHidden(bool hidden)
{
    auto work = [this, hidden]() -> QCoro::Task<LeaderboardResult<RenameAnswer>> {
        const RequestBuilder build = [this, hidden](const QString& token) { return m_api.setHidden(hidden, token); };
        const LeaderboardResult<RenameAnswer> result = co_await authorized<RenameAnswer>(build, &LeaderboardAPI::decode<RenameAnswer>);
        // The answer carries the whole player, so a name changed elsewhere is taken over together
        // with the visibility.
        if (result.isSuccess())
            co_await applyPlayerHere(result.value().player);
        co_return result;
    };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardResult<RenameAnswer>> LeaderboardClient::generateName()
{
    // No name check is made here, as the caller proposes none.
    auto work = [this]() -> QCoro::Task<LeaderboardResult<RenameAnswer>> {
        const RequestBuilder build = [this](const QString& token) { return m_api.generateName(token); };
        const LeaderboardResult<RenameAnswer> result = co_await authorized<RenameAnswer>(build, &LeaderboardAPI::decode<RenameAnswer>);
        if (result.isSuccess())
            co_await applyPlayerHere(result.value().player);
        co_return result;
    };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<LeaderboardResult<QString>> LeaderboardClient::rotateRecoveryKey()
{
    auto work = [this]() -> QCoro::Task<LeaderboardResult<QString>> {
        const RequestBuilder build = [this](const QString& token) { return m_api.reissueRecoveryKey(token); };
        const LeaderboardResult<QString> result = co_await authorized<QString>(build, &LeaderboardAPI::decodeRecoveryKey);
        // If the player was forgotten during the request, the new key is still returned, but there
        // is no record to put it in.
        if (result.isFailure() || !m_state.record)
            co_return result;

        // The service no longer accepts the old key: the new one must not be
        // lost quietly when the keychain refuses it.
        const PlayerRecord rotated = m_state.record->replacingRecoveryKey(result.value());
        const bool saved = co_await saveHere(rotated);
        m_state.record = rotated;
        if (!saved) {
            m_state.recordUnsaved = true;
            m_state.lastError = LeaderboardError(LeaderboardError::Case::storage);
        }
        // Cleared before the refresh, which may fail and would then leave the old warning
        // standing; a successful refresh judges the new key afresh.
        m_state.recoveryKeyStale = false;
        co_await refreshAccountHere();
        co_return result;
    };
    co_return co_await onClient(std::move(work));
}

QCoro::Task<std::optional<QString>> LeaderboardClient::storedRecoveryKey()
{
    auto work = [this]() -> QCoro::Task<std::optional<QString>> {
        if (!m_state.loaded)
            co_await startHere();
        // An empty result means either no player here or a player whose record holds no key.
        co_return m_state.record ? m_state.record->recoveryKey() : std::nullopt;
    };
    co_return co_await onClient(std::move(work));
}

} // namespace stridelog
