// The leaderboard client's start, take-over, status cache, authorised
// requests, joining and linking, account operations and snapshot, over
// in-memory stand-ins (the transport over real HTTP is tested beside it).
#include "ClientFixture.h"

using namespace stridelog;
using namespace stridelog::test;

namespace {

// The suites below share the fixture's store, transport, identity, clock and settings. A test
// arranges these first and calls makeClient afterwards, then drives the client through run, which
// waits for the coroutine's result.
class ClientStart : public ClientFixture {};

TEST_F(ClientStart, EmptyStoreIsNotJoinedWithoutAskingAnyone)
{
    makeClient();
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::notJoined);
    EXPECT_TRUE(state().loaded);
    // The computer's identity is needed only to compare it with a stored record. With nothing
    // stored there is nothing to compare, and it is not even read.
    EXPECT_EQ(identity->asked(), 0);
    EXPECT_TRUE(transport->requests().isEmpty());
}

TEST_F(ClientStart, RecordOfAnotherEnvironmentIsIgnoredAndKept)
{
    // The client runs against the live environment, so a test record is not its player. It must
    // stay in the store all the same, since deleting it would lose a player that still belongs to
    // the other environment.
    store->setRecord(record(kThisMac, std::nullopt, LeaderboardEnvironment::test));
    makeClient();
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::notJoined);
    EXPECT_FALSE(state().record.has_value());
    EXPECT_TRUE(store->record().has_value());
    EXPECT_EQ(store->removes(), 0);
}

TEST_F(ClientStart, RecordOfThisComputerIsJoinedWithoutARequest)
{
    store->setRecord(record());
    makeClient();
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::joined);
    // A matching computer needs no word from the service: the start decides from the store and the
    // identity alone, so it works without a network.
    EXPECT_TRUE(transport->requests().isEmpty());
    EXPECT_FALSE(state().migrationPending);
}

TEST_F(ClientStart, UnreadableIdentitySkipsTheCheck)
{
    // The record does come from another computer, but with no identity to compare that cannot be
    // seen. The client then treats the record as its own; a take-over on a mere failure to read
    // would replace a device without cause.
    store->setRecord(record(kOtherMac));
    identity->setIdentity(std::nullopt);
    makeClient();
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::joined);
    EXPECT_TRUE(transport->requests().isEmpty());
}

// Follows a take-over from start to end: the request sent, the record that replaces the old one,
// the settings that change with it, and the posting steps that run afterwards.
TEST_F(ClientStart, RecordFromAnotherComputerIsTakenOver)
{
    store->setRecord(record(kOtherMac));
    // This model identifier is what makes the request below say "Mac mini".
    configuration.modelIdentifier = QStringLiteral("Mac14,3");
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("devices"),
                  ScriptedTransport::json(201, R"({"device":{"id":"d-2","token":"tok-2"},"replaced":{"id":"d-1","periods":["2026-02"]}})"));
    // Set beforehand so that the check further down can see the take-over clear it; a flag that
    // was never set would pass without proving anything.
    settings.set(true, SettingKeys::leaderboardMigratedNoteShown);
    makeClient();

    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::migrated);

    const LeaderboardRequest takeover = transport->requests().first();
    EXPECT_EQ(takeover.path, prefix + QStringLiteral("devices"));
    // The take-over is authorised with the old device's token, the only one known until the answer
    // brings tok-2.
    EXPECT_EQ(takeover.headers.value(QStringLiteral("Authorization")), QStringLiteral("Bearer tok-1"));
    EXPECT_EQ(takeover.body, QByteArray(R"({"model_family":"Mac mini","replaces_device":"d-1"})"));
    // The key is computed from the old token, the old device and this computer's identity. A
    // repeat after a lost answer or a restart therefore sends the same key, and the service can
    // tell it from a second take-over.
    EXPECT_EQ(takeover.idempotencyKey, deviceTakeoverKey(QStringLiteral("tok-1"), QStringLiteral("d-1"), kThisMac));
    const QByteArray keyBytes = takeover.idempotencyKey->toRfc4122();
    // The version sits in the upper four bits of byte 6. The cast matters where char is signed: a
    // byte such as 0x8A would be negative there, and shifting it by 4 would give -8 and not 8.
    EXPECT_EQ(static_cast<unsigned char>(keyBytes[6]) >> 4, 8) << "a version-8 UUID";
    // The variant is the top two bits of byte 8. Masking with 0xC0 keeps just those, and binary 10
    // leaves 0x80.
    EXPECT_EQ(static_cast<unsigned char>(keyBytes[8]) & 0xC0, 0x80) << "of the RFC 4122 variant";

    const PlayerRecord moved = *store->record();
    EXPECT_EQ(moved.deviceID(), QStringLiteral("d-2"));
    EXPECT_EQ(moved.deviceToken(), QStringLiteral("tok-2"));
    // The moved record has a 16-byte salt and must match this computer, so the next start finds
    // its own record and does not take over again.
    EXPECT_EQ(moved.hardwareSalt().size(), 16);
    EXPECT_TRUE(moved.matchesHardware(kThisMac));
    EXPECT_EQ(moved.linkedAt(), time->now());
    EXPECT_EQ(moved.name(), QStringLiteral("Teal Otter"));
    // Only the device changes hands. The player's name and recovery key are carried over from the
    // old record, as the answer to the take-over contains neither.
    EXPECT_EQ(moved.recoveryKey(), record().recoveryKey());
    EXPECT_FALSE(settings.value(SettingKeys::leaderboardMigratedNoteShown));
    // The cleared previous month counts as posted with nothing.
    EXPECT_EQ(storedPosted(), (PostedScores { month("2026-02"), {}, std::nullopt, std::nullopt }));

    // Both posting steps ran: the first failed for want of a status (the
    // transport has none scripted), the second waited for its back-off.
    const LeaderboardClient::State s = state();
    EXPECT_TRUE(s.migrated);
    EXPECT_FALSE(s.migrationPending);
    // The immediate post stays due until one succeeds, so the failed step has not used it up.
    EXPECT_TRUE(s.session.immediatePending);
    EXPECT_EQ(s.session.failures, 1);
    EXPECT_EQ(transport->count(QStringLiteral("GET ") + statusPath), 1);
}

// The answer names a month before the previous one and a text that is no month. Neither says that
// the previous month was cleared, so there is nothing to note as posted empty.
TEST_F(ClientStart, TakeOverWithoutClearedMonthRemovesThePostedRecord)
{
    store->setRecord(record(kOtherMac));
    // What the old computer posted last must not survive the take-over: scores recorded under d-1
    // would be taken for scores already sent by d-2.
    settings.set(std::optional<QByteArray>(QByteArrayLiteral(R"({"period":"2026-03","scores":{}})")), SettingKeys::leaderboardLastPosted);
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("devices"),
                  ScriptedTransport::json(201, R"({"device":{"id":"d-2","token":"tok-2"},"replaced":{"id":"d-1","periods":["2026-01","junk"]}})"));
    makeClient();
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::migrated);
    // The setting is gone altogether, in contrast to the test above, where an empty record for
    // 2026-02 takes its place.
    EXPECT_FALSE(storedPosted().has_value());
}

TEST_F(ClientStart, FailedTakeOverBacksOffAndRetriesWithTheSameKey)
{
    store->setRecord(record(kOtherMac));
    // Answers scripted for one route are given out in order: the first take-over meets the 503,
    // the second the 201.
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("devices"),
                  ScriptedTransport::json(503, "", { { QStringLiteral("Retry-After"), QStringLiteral("120") } }));
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("devices"),
                  ScriptedTransport::json(201, R"({"device":{"id":"d-2","token":"tok-2"}})"));
    makeClient();

    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::migrationPending);
    LeaderboardClient::State s = state();
    EXPECT_EQ(s.lastError, LeaderboardError::retryable(503, 120.0));
    // The wait is counted on the uptime clock, not on the time of day, so setting the computer's
    // clock neither shortens nor stretches it.
    EXPECT_EQ(s.session.retryNotBefore, time->uptime() + Duration::seconds(int64_t { 120 }));
    // Until the service agrees, the record in memory remains the old one, with the old device and
    // token.
    EXPECT_EQ(s.record->deviceID(), QStringLiteral("d-1"));

    // Held back until the service's wait has passed, then retried.
    EXPECT_EQ(run(client->post()).kind, Outcome::migrationPending);
    // The count is still the one from the start: the held-back step answered migrationPending
    // without sending anything.
    EXPECT_EQ(transport->count(QStringLiteral("POST ") + prefix + QStringLiteral("devices")), 1);
    // Exactly the 120 seconds asked for, so the retry is allowed at the very end of the wait and
    // not only after it.
    advance(120);
    run(client->post());
    const QList<LeaderboardRequest> requests = transport->requests();
    // At least two and not exactly two, because the posting step goes on after the take-over and
    // may send more. The assertion also guards the two index reads that follow.
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[0].idempotencyKey, requests[1].idempotencyKey);
    EXPECT_FALSE(state().migrationPending);
    EXPECT_EQ(store->record()->deviceID(), QStringLiteral("d-2"));

    // Another computer taking over the same record sends another key.
    EXPECT_NE(deviceTakeoverKey(QStringLiteral("tok-1"), QStringLiteral("d-1"), kThisMac),
              deviceTakeoverKey(QStringLiteral("tok-1"), QStringLiteral("d-1"), kOtherMac));
}

// A 401 with the unauthorized code means that the old token is worth nothing, so no retry could
// succeed. The client drops the player from store and memory and ends the start as not joined.
TEST_F(ClientStart, RevokedTakeOverForgetsThePlayer)
{
    store->setRecord(record(kOtherMac));
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("devices"), ScriptedTransport::json(401, answer::unauthorized));
    makeClient();
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::notJoined);
    EXPECT_FALSE(store->record().has_value());
    const LeaderboardClient::State s = state();
    EXPECT_FALSE(s.record.has_value());
    // Forgetting wipes the error and the posting session too, so nothing of the lost player, such
    // as a back-off, reaches a player who joins later.
    EXPECT_FALSE(s.lastError.has_value());
    EXPECT_EQ(s.session, LeaderboardPostingPolicy::Session());
}

// The service has already agreed to the new device, but the keychain refuses the record. The
// client does not go on with d-2 in memory alone: it reports the storage error, keeps d-1 and
// leaves the take-over pending.
TEST_F(ClientStart, TakeOverThatCannotBeSavedKeepsTheOldRecord)
{
    store->setRecord(record(kOtherMac));
    store->setFailsSaves(true);
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("devices"),
                  ScriptedTransport::json(201, R"({"device":{"id":"d-2","token":"tok-2"}})"));
    makeClient();
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::migrationPending);
    const LeaderboardClient::State s = state();
    EXPECT_EQ(s.lastError, LeaderboardError(Case::storage));
    EXPECT_EQ(s.record->deviceID(), QStringLiteral("d-1"));
    EXPECT_TRUE(s.migrationPending);
}

// ---- Status ---------------------------------------------------------------------------

class ClientStatus : public ClientFixture {};

TEST_F(ClientStatus, FreshForSixHoursThenFetchedAgain)
{
    makeClient();
    // Scripted once, yet it serves the three fetches of this test: the last answer of a route is
    // repeated.
    transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::openStatus));
    // The flag decides what happens when no status is held yet: false leaves it at that, true
    // fetches one. An unset result means that nothing was asked, which is different from a failed
    // fetch.
    EXPECT_EQ(run(client->refreshStatusIfStale(false)), std::nullopt);
    EXPECT_TRUE(transport->requests().isEmpty());
    ASSERT_TRUE(run(client->refreshStatusIfStale(true))->isSuccess());
    EXPECT_EQ(transport->requests().size(), 1);

    // One minute short of six hours, or 21540 seconds: the status still counts as fresh, and both
    // calls do without a request.
    advance(6 * 3600 - 60);
    EXPECT_TRUE(run(client->freshStatus()).isSuccess());
    EXPECT_EQ(run(client->refreshStatusIfStale(true)), std::nullopt);
    EXPECT_EQ(transport->requests().size(), 1);

    // Now the age is exactly 21600 seconds, and that is already stale. The fetch that follows
    // restarts the six hours.
    advance(60);
    EXPECT_TRUE(run(client->freshStatus()).isSuccess());
    EXPECT_EQ(transport->requests().size(), 2);
    advance(6 * 3600);
    // False again, but this time an old status is held, so it is refreshed. The flag matters only
    // while there is none.
    EXPECT_TRUE(run(client->refreshStatusIfStale(false)).has_value());
    EXPECT_EQ(transport->requests().size(), 3);
}

// Shows the difference between the two calls after a failure: fetchStatus reports the 503, whereas
// freshStatus tries once more and then hands out the status it has, though that is seven hours
// old.
TEST_F(ClientStatus, FailedFetchFallsBackToTheOlderStatus)
{
    makeClient();
    transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::openStatus));
    transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(503, ""));
    ASSERT_TRUE(run(client->fetchStatus()).isSuccess());
    advance(7 * 3600);
    EXPECT_EQ(run(client->fetchStatus()).error(), LeaderboardError::retryable(503));
    // The 503 is the last scripted answer and is repeated, so this call meets a failure as well
    // and has to fall back.
    const LeaderboardResult<StatusAnswer> fallback = run(client->freshStatus());
    ASSERT_TRUE(fallback.isSuccess());
    EXPECT_EQ(fallback.value().period, month("2026-03"));
    EXPECT_FALSE(state().lastError.has_value()) << "status failures are not kept";
}

TEST_F(ClientStatus, TeamBoardsAreOpenOnlyWithATestKey)
{
    transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::teamStatus));
    makeClient();
    // Nothing has been fetched yet, so the visibility is unknown rather than closed.
    EXPECT_EQ(run(client->visibility()), std::nullopt);
    // The fetch itself succeeds with "team"; it is the missing test key that turns the answer into
    // a closed error.
    EXPECT_EQ(run(client->openStatus()).error(), LeaderboardError(Case::closed));
    EXPECT_EQ(run(client->visibility()), Visibility::closed);

    // The client has to be made again for the changed configuration to count. The new client also
    // starts without a cached status and fetches its own.
    configuration.hasTestKey = true;
    makeClient();
    EXPECT_TRUE(run(client->openStatus()).isSuccess());
    EXPECT_EQ(run(client->visibility()), Visibility::team);
}

TEST_F(ClientStatus, NameRulesFollowTheAnnouncement)
{
    // The announcement names only the longest length. The rest must come from the standard rules,
    // so a short answer does not switch the other checks off.
    transport->on(QStringLiteral("GET"), statusPath,
                  ScriptedTransport::json(200, R"({"visibility":"all","period":{"current":"2026-03"},"names":{"max_length":16}})"));
    makeClient();
    // Before any status is known the standard rules apply, so a name can be checked offline.
    EXPECT_EQ(run(client->nameRules()), PlayerNameRules::standard());
    run(client->fetchStatus());
    const PlayerNameRules rules = run(client->nameRules());
    // The least length was not announced and keeps its standard value of 3, next to the announced
    // 16.
    EXPECT_EQ(rules.minLength, 3);
    EXPECT_EQ(rules.maxLength, 16);
    EXPECT_EQ(rules.reserved, PlayerNameRules::standard().reserved);
    EXPECT_EQ(rules.reservedInside, PlayerNameRules::standard().reservedInside);
}

// ---- Authorised requests ------------------------------------------------------------------

class ClientAuthorized : public ClientFixture {};

// An authorised call starts the client by itself when nobody has. With no player there is no token
// to send, and the call fails on this computer.
TEST_F(ClientAuthorized, WithoutAPlayerNothingIsSent)
{
    makeClient();
    EXPECT_EQ(run(client->refreshAccount()).error(), LeaderboardError(Case::notJoined));
    EXPECT_EQ(run(client->refreshAccount()).error(), LeaderboardError(Case::notJoined));
    EXPECT_EQ(run(client->requestLinkCode()).error(), LeaderboardError(Case::notJoined));
    // Three calls but one reading of the store: the first start is remembered even though it found
    // nobody.
    EXPECT_EQ(store->loads(), 1) << "started once";
    EXPECT_TRUE(transport->requests().isEmpty());
}

// A failure of the transport says nothing about the player, so the record stays and the store is
// not touched. The error goes to the caller alone and is not kept as the state's last error.
TEST_F(ClientAuthorized, TransportFailureIsRetryableAndChangesNothing)
{
    store->setRecord(record());
    transport->on(QStringLiteral("GET"), prefix + QStringLiteral("me"), ScriptedTransport::failure());
    makeClient();
    EXPECT_EQ(run(client->refreshAccount()).error(), LeaderboardError::network());
    const LeaderboardClient::State s = state();
    EXPECT_TRUE(s.record.has_value());
    EXPECT_FALSE(s.lastError.has_value());
    // Adding the two counters checks in one line that neither a save nor a removal was tried.
    EXPECT_EQ(store->saves() + store->removes(), 0);
    EXPECT_EQ(transport->requests().first().headers.value(QStringLiteral("Authorization")), QStringLiteral("Bearer tok-1"));
}

// One answer to an authorised request, the error it gives and whether that error costs the player.
struct ForgetCase {
    const char* name;
    int status;
    const char* body;
    LeaderboardError expected;
    bool forgets;
};

// ClientFixture is a plain fixture, so the parameter is added through WithParamInterface beside
// it; TestWithParam would bring in a second test base class.
class ClientForgetting : public ClientFixture, public ::testing::WithParamInterface<ForgetCase> {};

TEST_P(ClientForgetting, OnlyARevokedTokenOrAGonePlayerForgets)
{
    const ForgetCase& c = GetParam();
    store->setRecord(record());
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("link-codes"), ScriptedTransport::json(c.status, c.body));
    makeClient();
    // Started explicitly, so that the player is certainly loaded before the answer under test
    // arrives.
    run(client->start());
    const LeaderboardResult<LinkCode> result = run(client->requestLinkCode());
    EXPECT_EQ(result.error(), c.expected);
    // Store and memory must agree: a forgotten player is removed from the store once and is gone
    // from the state, and a kept one is still in both.
    EXPECT_EQ(store->removes(), c.forgets ? 1 : 0);
    EXPECT_EQ(store->record().has_value(), !c.forgets);
    const LeaderboardClient::State s = state();
    EXPECT_EQ(s.record.has_value(), !c.forgets);
    EXPECT_FALSE(s.lastError.has_value());
    if (c.forgets) {
        EXPECT_TRUE(s.standings.isEmpty());
        EXPECT_EQ(s.session, LeaderboardPostingPolicy::Session());
        // With the player forgotten, the next call must fail before it reaches the transport.
        // Comparing the number of requests before and after proves that the old token is not used
        // again.
        const qsizetype sent = transport->requests().size();
        EXPECT_EQ(run(client->requestLinkCode()).error(), LeaderboardError(Case::notJoined));
        EXPECT_EQ(transport->requests().size(), sent);
    }
}

// The first two rows forget, the others must not. "bare401" lacks the unauthorized code, and
// "goneButBusy" says player_gone under a 500, which is retryable whatever its body; forgetting
// there would lose a player over a passing fault.
INSTANTIATE_TEST_SUITE_P(
    Answers, ClientForgetting,
    ::testing::Values(ForgetCase { "revoked", 401, answer::unauthorized, LeaderboardError(LeaderboardError::Case::tokenRevoked), true },
                      ForgetCase { "gone", 410, answer::playerGone, LeaderboardError(LeaderboardError::Case::playerGone), true },
                      ForgetCase { "bare401", 401, "", LeaderboardError::rejected(401, QStringLiteral("http_401")), false },
                      ForgetCase { "codeInvalid", 400, R"({"error":"code_invalid"})", LeaderboardError(LeaderboardError::Case::codeInvalid), false },
                      ForgetCase { "blocked", 403, R"({"error":"blocked"})", LeaderboardError(LeaderboardError::Case::blocked), false },
                      ForgetCase { "goneButBusy", 500, answer::playerGone, LeaderboardError::retryable(500), false }),
    [](const auto& info) { return std::string(info.param.name); });

// The answer ends the player for this run even if the keychain will not delete the record. Keeping
// it in memory would go on using a token that the service refuses.
TEST_F(ClientAuthorized, ForgettingWhenTheKeychainRefusesStillClearsMemory)
{
    store->setRecord(record());
    store->setFailsRemoves(true);
    transport->on(QStringLiteral("GET"), prefix + QStringLiteral("me"), ScriptedTransport::json(401, answer::unauthorized));
    makeClient();
    EXPECT_EQ(run(client->refreshAccount()).error(), LeaderboardError(Case::tokenRevoked));
    EXPECT_FALSE(state().record.has_value());
    EXPECT_TRUE(store->record().has_value());

    // The next launch loads it again, and its next use forgets it again.
    makeClient();
    EXPECT_EQ(run(client->refreshAccount()).error(), LeaderboardError(Case::tokenRevoked));
    // The counter counts attempts, not successes: each client tried once and was refused, and the
    // record is still there.
    EXPECT_EQ(store->removes(), 2);
}

TEST_F(ClientAuthorized, RemovingAnotherComputerKeepsThisOne)
{
    store->setRecord(record());
    // The identifier "d/9" must arrive as the single segment d%2F9. An unescaped slash would meet
    // no scripted route.
    transport->on(QStringLiteral("DELETE"), prefix + QStringLiteral("me/devices/d%2F9"), ScriptedTransport::json(204, ""));
    transport->on(QStringLiteral("DELETE"), prefix + QStringLiteral("me/devices/d-1"), ScriptedTransport::json(204, ""));
    makeClient();
    EXPECT_TRUE(run(client->remove(QStringLiteral("d/9"))).isSuccess());
    EXPECT_TRUE(state().record.has_value());
    // Another device is removed on the service alone. The record describes this computer's device
    // and stays untouched.
    EXPECT_EQ(store->removes(), 0);

    // This computer's own id goes the way of removing this computer.
    EXPECT_TRUE(run(client->remove(QStringLiteral("d-1"))).isSuccess());
    // Removing d-1 takes away the device whose token the record holds, so the player is forgotten
    // here as well.
    EXPECT_FALSE(state().record.has_value());
    EXPECT_EQ(store->removes(), 1);
}

// ---- Joining and linking -------------------------------------------------------------------

class ClientJoin : public ClientFixture {
protected:
    // Joining and linking first ask for an open status and afterwards post at once, so both routes
    // are scripted for the whole suite. Tests that need another status replace it.
    void SetUp() override
    {
        transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::openStatus));
        transport->on(QStringLiteral("PUT"), prefix + QStringLiteral("scores/2026-03"), ScriptedTransport::json(200, answer::scores));
    }
    QString players() const { return prefix + QStringLiteral("players"); }
};

TEST_F(ClientJoin, AnonymousJoinStoresThePlayerAndPostsAtOnce)
{
    // The answer claims that a name was refused although none will be proposed, and it leaves out
    // name_source. The outcome must follow from what was asked, not from that stray member.
    transport->on(QStringLiteral("POST"), players(),
                  ScriptedTransport::json(201, R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},"device":{"id":"d-1","token":"tok-1"},)"
                                               R"("recovery_key":"ABCD","name_refused":"blocked"})"));
    // An older posting time is stored so that the check at the end can see it replaced by the
    // present.
    settings.set(std::optional<Instant>(at("2026-03-01T00:00:00Z")), SettingKeys::leaderboardLastPostAt);
    makeClient();

    const LeaderboardResult<JoinOutcome> outcome = run(client->join(std::nullopt));
    ASSERT_TRUE(outcome.isSuccess());
    EXPECT_EQ(outcome.value().player, (PlayerSummary { QStringLiteral("Teal Otter"), QStringLiteral("4821"), false, true }));
    EXPECT_EQ(outcome.value().nameRefused, std::nullopt) << "no name was proposed";
    EXPECT_EQ(outcome.value().nameSource, NameSource::generated);

    // Request 0 is the status fetch that precedes a join, so the join itself is request 1.
    const LeaderboardRequest join = transport->requests().at(1);
    EXPECT_EQ(join.body, QByteArray(R"({"model_family":"Mac"})"));
    // A join makes a player and so cannot be authorised as one: there is no token until its answer
    // brings it.
    EXPECT_FALSE(join.headers.contains(QStringLiteral("Authorization")));

    const PlayerRecord stored = *store->record();
    EXPECT_EQ(stored.deviceToken(), QStringLiteral("tok-1"));
    EXPECT_EQ(stored.recoveryKey(), QStringLiteral("ABCD"));
    // The key came together with the new player and waits for no time stamp, so no account fetch
    // has to follow.
    EXPECT_EQ(stored.recoveryKeyAwaitsStamp(), std::nullopt);
    EXPECT_EQ(stored.environment(), LeaderboardEnvironment::live);
    EXPECT_TRUE(stored.matchesHardware(kThisMac));
    EXPECT_EQ(stored.linkedAt(), time->now());

    // The one posting step: immediate, sent with the new token.
    EXPECT_EQ(transport->count(QStringLiteral("PUT ") + prefix + QStringLiteral("scores/2026-03")), 1);
    EXPECT_EQ(transport->requests().last().headers.value(QStringLiteral("Authorization")), QStringLiteral("Bearer tok-1"));
    EXPECT_EQ(storedLastPostAt(), time->now());
    EXPECT_FALSE(state().session.immediatePending);
}

TEST_F(ClientJoin, ProposedNamesAreCheckedAndCleanedBeforeSending)
{
    transport->on(QStringLiteral("POST"), players(),
                  ScriptedTransport::json(201, R"({"player":{"id":"p-1","name":"Quiet Heron","tag":"7"},"device":{"id":"d-1","token":"tok-1"},)"
                                               R"("recovery_key":"K","name_source":"generated","name_refused":"blocked"})"));
    makeClient();

    // "Al" has two characters where three are the least allowed. The refusal is made here and has
    // the form a refusal from the service would have, so callers handle just one kind.
    EXPECT_EQ(run(client->join(QStringLiteral("Al"))).error(),
              LeaderboardError::nameRefused(NameRefusal(NameRefusal::Reason::format)));
    EXPECT_EQ(transport->count(QStringLiteral("POST ") + players()), 0);

    // Blanks at the ends are dropped and the run of blanks in the middle shrinks to one, so "Teal
    // Otter" is what is sent.
    const LeaderboardResult<JoinOutcome> outcome = run(client->join(QStringLiteral("  Teal    Otter ")));
    ASSERT_TRUE(outcome.isSuccess());
    EXPECT_EQ(outcome.value().nameSource, NameSource::generated);
    // The same refusal that was ignored in the anonymous join is reported here, because a name was
    // proposed this time.
    EXPECT_EQ(outcome.value().nameRefused, NameRefusal::Reason::blocked);
    // The record takes the name from the answer, not the one proposed, since the service gave the
    // player another.
    EXPECT_EQ(store->record()->name(), QStringLiteral("Quiet Heron"));
    QList<LeaderboardRequest> joins;
    for (const LeaderboardRequest& request : transport->requests())
        if (request.path == players())
            joins << request;
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(joins[0].body, QByteArray(R"({"model_family":"Mac","name":"Teal Otter"})"));
}

TEST_F(ClientJoin, EveryJoinHasItsOwnKeyAndReplacesThePlayerHeld)
{
    // A player is already loaded by the start, and joining replaces it. That differs from a player
    // first found in the keychain during the join, which is kept, as a later test shows.
    store->setRecord(record());
    transport->on(QStringLiteral("POST"), players(), ScriptedTransport::json(201, answer::joined));
    makeClient();
    run(client->start());
    ASSERT_TRUE(run(client->join(std::nullopt)).isSuccess());
    ASSERT_TRUE(run(client->join(std::nullopt)).isSuccess());
    QList<QUuid> keys;
    for (const LeaderboardRequest& request : transport->requests())
        if (request.path == players())
            keys << *request.idempotencyKey;
    ASSERT_EQ(keys.size(), 2);
    // Each call is a new wish for a new player and gets a new key. The take-over key, in contrast,
    // is computed and repeats.
    EXPECT_NE(keys[0], keys[1]);
    // Store and memory both hold the key of the new player, so the old record is fully replaced in
    // both places.
    EXPECT_EQ(store->record()->recoveryKey(), QStringLiteral("ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2"));
    EXPECT_EQ(state().record->recoveryKey(), QStringLiteral("ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2"));
}

TEST_F(ClientJoin, ClosedLeaderboardSendsNothing)
{
    // Replaces the open status scripted for the suite; a further answer added behind it would come
    // too late for the first fetch.
    transport->only(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::closedStatus));
    makeClient();
    EXPECT_EQ(run(client->join(std::nullopt)).error(), LeaderboardError(Case::closed));
    EXPECT_EQ(run(client->linkWithCode(QStringLiteral("ABC-DEF-GH"))).error(), LeaderboardError(Case::closed));
    // The status request is the only route used. Neither the join nor the link got as far as a
    // POST.
    EXPECT_EQ(transport->routes(), QStringList(QStringLiteral("GET ") + statusPath));
}

TEST_F(ClientJoin, ServiceRefusalsChangeNothing)
{
    store->setRecord(record());
    // The answer reads as a revoked token, but a link request carries no token. The refusal
    // therefore says nothing about the player already held, and that player stays.
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("link"), ScriptedTransport::json(401, answer::unauthorized));
    makeClient();
    EXPECT_EQ(run(client->linkWithCode(QStringLiteral("abc def gh"))).error(), LeaderboardError(Case::tokenRevoked));
    EXPECT_TRUE(state().record.has_value()) << "a link's refusal never forgets the player";
    EXPECT_EQ(store->removes(), 0);
}

// Linking by code gives this computer a device but no recovery key, and the record must say so
// rather than hold an empty one.
TEST_F(ClientJoin, LinkWithACodeAndNoKey)
{
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("link"), ScriptedTransport::json(200, answer::linkedWithoutKey));
    makeClient();
    const LeaderboardResult<PlayerSummary> linked = run(client->linkWithCode(QStringLiteral("abc def gh")));
    ASSERT_TRUE(linked.isSuccess());
    EXPECT_FALSE(linked.value().hasRecoveryKey);
    EXPECT_EQ(store->record()->recoveryKey(), std::nullopt);
    EXPECT_EQ(store->record()->recoveryKeyAwaitsStamp(), std::nullopt);
    // The account is fetched after a link only to learn when the key was issued. Without a key
    // there is nothing to stamp, and the request is saved.
    EXPECT_EQ(transport->count(QStringLiteral("GET ") + prefix + QStringLiteral("me")), 0);
    const LeaderboardRequest link = transport->requests().at(1);
    EXPECT_EQ(link.body, QByteArray(R"({"code":"ABC-DEF-GH","model_family":"Mac"})"));
    EXPECT_TRUE(link.idempotencyKey.has_value());
}

// The user typed the key in, so it is stored as theirs, but the link does not say when it was
// issued. The client asks for the account straight away and takes the time from there.
TEST_F(ClientJoin, LinkWithTheRecoveryKeyStampsItAtOnce)
{
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("link"), ScriptedTransport::json(200, answer::linkedWithKey));
    transport->on(QStringLiteral("GET"), prefix + QStringLiteral("me"),
                  ScriptedTransport::json(200, R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821","hidden":true},)"
                                               R"("recovery_key_rotated_at":"2026-03-10T08:00:00Z"})"));
    makeClient();
    const LeaderboardResult<PlayerSummary> linked = run(client->linkWithRecoveryKey(QStringLiteral("key2key2key2key2key2key2")));
    ASSERT_TRUE(linked.isSuccess());
    EXPECT_TRUE(linked.value().hasRecoveryKey);
    EXPECT_TRUE(linked.value().hidden);
    const PlayerRecord stored = *store->record();
    EXPECT_EQ(stored.recoveryKeyAwaitsStamp(), std::nullopt);
    // This time is what a later account answer is compared with to notice that the key was changed
    // on another computer.
    EXPECT_EQ(stored.recoveryKeyRotatedAt(), at("2026-03-10T08:00:00Z"));
    EXPECT_EQ(run(client->recoveryKeyStatus()), RecoveryKeyStatus::stored);
    // The 24 typed characters go out in upper case as six groups of four.
    EXPECT_EQ(transport->requests().at(1).body, QByteArray(R"({"model_family":"Mac","recovery_key":"KEY2-KEY2-KEY2-KEY2-KEY2-KEY2"})"));
}

// A keychain locked at the start whose unlock prompt was dismissed gives the
// start nothing, and the user is offered Join. What the keychain gives when
// it is read again before a new player is made decides whether one is made:
// never over a player it holds, nor over one it could not be read for.
TEST_F(ClientJoin, ANewPlayerIsMadeOnlyOverAKeychainReadEmpty)
{
    // The three endings a row can have: a new player is made, the stored one is taken, or the call
    // gives up without asking the service.
    enum class Expect { creates, takesStored, refuses };
    struct Row {
        const char* name;
        bool stored; // the keychain holds this computer's player
        // The start makes the first reading and the join or link the second. So 1 blocks only the
        // start, and 2 blocks both.
        int unreadable; // readings that cannot read it, the start's first
        Expect expect;
    };
    // The rows differ in what the second reading shows. In the last two it fails, and the call
    // must refuse in the same way whether a player is there or not, as it cannot know.
    const Row rows[] = {
        { "empty keychain", false, 0, Expect::creates },
        { "locked at the start, then empty", false, 1, Expect::creates },
        { "locked at the start, then read", true, 1, Expect::takesStored },
        { "still locked, a player in it", true, 2, Expect::refuses },
        { "still locked, nothing in it", false, 2, Expect::refuses },
    };
    enum class Operation { join, linkWithCode, linkWithRecoveryKey };
    const Operation operations[] = { Operation::join, Operation::linkWithCode, Operation::linkWithRecoveryKey };
    const QString joinRoute = QStringLiteral("POST ") + players();
    const QString linkRoute = QStringLiteral("POST ") + prefix + QStringLiteral("link");

    for (const Row& row : rows) {
        for (const Operation operation : operations) {
            SCOPED_TRACE(std::string(row.name) + ", operation " + std::to_string(static_cast<int>(operation)));
            // The 5 rows and 3 operations give 15 runs within one test, so each run needs a
            // client, store and transport of its own; counters left from the run before would
            // spoil the checks.
            client.reset();
            store = std::make_shared<MemoryPlayerStore>();
            transport = std::make_shared<ScriptedTransport>();
            // Called by hand because the new transport has lost the status and scores answers that
            // were scripted for the suite.
            SetUp();
            // Both routes would succeed if asked. A wrongly made player would thus show up in the
            // counts rather than hide behind a failed request.
            transport->on(QStringLiteral("POST"), players(), ScriptedTransport::json(201, answer::joined));
            transport->on(QStringLiteral("POST"), prefix + QStringLiteral("link"), ScriptedTransport::json(200, answer::linkedWithoutKey));
            if (row.stored)
                store->setRecord(record());
            store->setUnreadableReadings(row.unreadable);
            makeClient();
            // An empty and an unreadable keychain give the same outcome at the start. The later
            // call cannot rely on that outcome and must read the keychain again.
            ASSERT_EQ(run(client->start()), LeaderboardStartOutcome::notJoined);

            std::optional<LeaderboardError> error;
            std::optional<PlayerSummary> player;
            // Only a join can tell that it found a stored player; the result of a link is a bare
            // summary with no such flag, so found stays false there.
            bool found = false;
            if (operation == Operation::join) {
                const LeaderboardResult<JoinOutcome> result = run(client->join(std::nullopt));
                if (result.isFailure())
                    error = result.error();
                else {
                    player = result.value().player;
                    found = result.value().found;
                }
            } else {
                const LeaderboardResult<PlayerSummary> result = operation == Operation::linkWithCode
                    ? run(client->linkWithCode(QStringLiteral("abc def gh")))
                    : run(client->linkWithRecoveryKey(QStringLiteral("key2key2key2key2key2key2")));
                if (result.isFailure())
                    error = result.error();
                else
                    player = result.value();
            }
            // Both creating routes are added up, so a link that wrongly turned into a join would
            // be noticed too.
            const int asked = transport->count(joinRoute) + transport->count(linkRoute);

            switch (row.expect) {
            case Expect::creates:
                ASSERT_FALSE(error.has_value()) << error->what();
                EXPECT_FALSE(found);
                EXPECT_EQ(asked, 1);
                ASSERT_TRUE(store->record().has_value());
                // The join's answer brings tok-1 and the link's brings tok-5, so the token proves
                // that the answer of the right operation was stored.
                EXPECT_EQ(store->record()->deviceToken(), operation == Operation::join ? QStringLiteral("tok-1") : QStringLiteral("tok-5"));
                break;
            case Expect::takesStored:
                ASSERT_FALSE(error.has_value()) << error->what();
                EXPECT_EQ(found, operation == Operation::join);
                EXPECT_EQ(*player, record().summary());
                EXPECT_EQ(asked, 0) << "nothing made on the service";
                // The record found is used as it is. Writing it back would gain nothing and could
                // fail.
                EXPECT_EQ(store->saves(), 0);
                EXPECT_EQ(store->record(), record());
                EXPECT_EQ(state().record, record()) << "joined with the stored player, as a start would be";
                EXPECT_EQ(run(client->snapshot()).player, record().summary());
                break;
            case Expect::refuses:
                ASSERT_TRUE(error.has_value());
                // The refusal has an error of its own, so that callers can ask for the keychain to
                // be unlocked instead of reporting a failed join.
                EXPECT_EQ(*error, LeaderboardError::storeUnreadable());
                EXPECT_TRUE(error->isStoreUnreadable());
                EXPECT_EQ(asked, 0) << "nothing made on the service";
                EXPECT_EQ(store->saves(), 0);
                // The keychain is left as it was: a player in it is still there, and an empty one
                // stays empty.
                EXPECT_EQ(store->record().has_value(), row.stored);
                EXPECT_FALSE(state().record.has_value());
                break;
            }
        }
    }
}

// Found at the join, a player from another computer is taken over as the
// start takes one over: with the service's take-over, not a new player.
TEST_F(ClientJoin, AStoredPlayerFromAnotherComputerFoundAtTheJoinIsTakenOver)
{
    // A new player could be made here, since the route is scripted, which gives the count of 0
    // further down its meaning.
    transport->on(QStringLiteral("POST"), players(), ScriptedTransport::json(201, answer::joined));
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("devices"),
                  ScriptedTransport::json(201, R"({"device":{"id":"d-2","token":"tok-2"}})"));
    store->setRecord(record(kOtherMac));
    // Only the start's reading fails. The join is the first to see the record and has to do the
    // comparison that the start could not.
    store->setUnreadableReadings(1);
    makeClient();
    ASSERT_EQ(run(client->start()), LeaderboardStartOutcome::notJoined);

    const LeaderboardResult<JoinOutcome> joined = run(client->join(std::nullopt));
    ASSERT_TRUE(joined.isSuccess());
    EXPECT_TRUE(joined.value().found);
    EXPECT_EQ(transport->count(QStringLiteral("POST ") + players()), 0);
    EXPECT_EQ(transport->count(QStringLiteral("POST ") + prefix + QStringLiteral("devices")), 1);
    ASSERT_TRUE(store->record().has_value());
    // The stored token is the take-over's tok-2, and the record now matches this computer, so the
    // next start is an ordinary one.
    EXPECT_EQ(store->record()->deviceToken(), QStringLiteral("tok-2"));
    EXPECT_TRUE(store->record()->matchesHardware(kThisMac));
    EXPECT_TRUE(state().migrated);
}

// A stored player the user left before a quit cut the leave short is not
// taken back by a join: the leave is finished and the new player made.
TEST_F(ClientJoin, AStoredPlayerMarkedLeavingFoundAtTheJoinIsLeftAndTheJoinGoesOn)
{
    transport->on(QStringLiteral("POST"), players(), ScriptedTransport::json(201, answer::joined));
    transport->on(QStringLiteral("DELETE"), prefix + QStringLiteral("me"), ScriptedTransport::json(200, R"({"deleted":{"devices":1,"scores":5,"results":0}})"));
    store->setRecord(record());
    store->setUnreadableReadings(1);
    // The mark holds the device id of the player being left. It equals the id in the stored
    // record, and that is how the record is known to be one the user gave up.
    settings.set(std::optional<QByteArray>(QByteArrayLiteral("d-1")), SettingKeys::leaderboardLeaving);
    makeClient();
    ASSERT_EQ(run(client->start()), LeaderboardStartOutcome::notJoined);

    const LeaderboardResult<JoinOutcome> joined = run(client->join(std::nullopt));
    ASSERT_TRUE(joined.isSuccess());
    // The stored player was not handed back, so the join reports a new one.
    EXPECT_FALSE(joined.value().found);
    EXPECT_EQ(transport->count(QStringLiteral("DELETE ") + prefix + QStringLiteral("me")), 1);
    // The two counts carry the proof here: the old record and the new answer both use tok-1, so
    // the token check below could not tell them apart.
    EXPECT_EQ(transport->count(QStringLiteral("POST ") + players()), 1);
    EXPECT_EQ(store->record()->deviceToken(), QStringLiteral("tok-1"));
    // The mark is cleared when the leave is done. Left in place, it could be applied to a later
    // player.
    EXPECT_EQ(settings.value(SettingKeys::leaderboardLeaving), std::nullopt);
}

// A service that created the player while the keychain refused to keep it:
// the failure is reported as the keychain's, and neither the player nor its
// recovery key is lost; the save is tried again at the next posting step.
TEST_F(ClientJoin, PlayerCreatedButNotSavedIsReportedAndKept)
{
    store->setRecord(record());
    transport->on(QStringLiteral("POST"), players(), ScriptedTransport::json(201, answer::joined));
    makeClient();
    // The old player is loaded before saving is made to fail, so the failure hits the new record
    // alone.
    run(client->start());
    store->setFailsSaves(true);

    // The call fails although the player exists on the service by now. Calling join again would
    // make one more player, which is why the unsaved one is kept in memory.
    EXPECT_EQ(run(client->join(std::nullopt)).error(), LeaderboardError(Case::storage));
    LeaderboardClient::State s = state();
    EXPECT_EQ(s.lastError, LeaderboardError(Case::storage));
    EXPECT_TRUE(s.recordUnsaved);
    // The new key is given from memory, so the user can still write it down while the keychain
    // refuses it.
    EXPECT_EQ(run(client->storedRecoveryKey()), QStringLiteral("ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2"));
    EXPECT_EQ(store->record()->recoveryKey(), record().recoveryKey()) << "the keychain still holds the old player";
    EXPECT_EQ(run(client->snapshot()).lastError, LeaderboardError(Case::storage));

    // Each posting step tries the keychain again; while it refuses, the
    // player stays in memory, unsaved, and the old record is not touched.
    advance(3600);
    run(client->post());
    // A refused retry changes nothing: the flag stays set, and the next step will try again.
    EXPECT_TRUE(state().recordUnsaved);
    EXPECT_EQ(store->record()->recoveryKey(), record().recoveryKey());

    store->setFailsSaves(false);
    advance(3600);
    run(client->post());
    s = state();
    EXPECT_FALSE(s.recordUnsaved);
    EXPECT_EQ(store->record()->recoveryKey(), QStringLiteral("ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2"));
    // Only the storage error has to be gone. The posting step may leave an error of its own, which
    // this test does not judge.
    EXPECT_NE(s.lastError, LeaderboardError(Case::storage));
}

// ---- Account and profile ----------------------------------------------------------------------

class ClientAccount : public ClientFixture {
protected:
    QString mePath() const { return prefix + QStringLiteral("me"); }
};

TEST_F(ClientAccount, AccountAnswerStampsTheKeyAndJudgesStaleness)
{
    // Replacing the key marks it as waiting for its time stamp, which the next account answer has
    // to supply.
    store->setRecord(record().replacingRecoveryKey(QStringLiteral("NEWK")));
    transport->on(QStringLiteral("GET"), mePath(),
                  ScriptedTransport::json(200, R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},)"
                                               R"("recovery_key_rotated_at":"2026-03-10T08:00:00Z","name_under_review":true,)"
                                               R"("standings":{"2026-02":{"pointer":{"rank":1}}}})"));
    // The second answer gives a time two seconds later than the one saved from the first. With no
    // stamp awaited any more, that means the key was changed elsewhere. It also has a period
    // called "bad", which must be skipped without spoiling the rest.
    transport->on(QStringLiteral("GET"), mePath(),
                  ScriptedTransport::json(200, R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},)"
                                               R"("recovery_key_rotated_at":"2026-03-10T08:00:02Z",)"
                                               R"("standings":{"2026-03":{"clicks":{"rank":7,"players":9}},"bad":{}}})"));
    makeClient();

    ASSERT_TRUE(run(client->refreshAccount()).isSuccess());
    LeaderboardClient::State s = state();
    EXPECT_EQ(s.record->recoveryKeyRotatedAt(), at("2026-03-10T08:00:00Z"));
    EXPECT_EQ(s.record->recoveryKeyAwaitsStamp(), std::nullopt);
    // The stamp is written to the store as well. Kept in memory only, it would be awaited again
    // after a restart, and a key changed in between would pass as current.
    EXPECT_EQ(store->record()->recoveryKeyRotatedAt(), at("2026-03-10T08:00:00Z"));
    EXPECT_FALSE(s.recoveryKeyStale);
    EXPECT_TRUE(s.nameUnderReview);
    // The answer has a standing for 2026-02 only, and an old month's rank must not be shown as
    // this month's.
    EXPECT_TRUE(s.standings.isEmpty()) << "no entry for this month";
    const int saves = store->saves();

    ASSERT_TRUE(run(client->refreshAccount()).isSuccess());
    s = state();
    EXPECT_TRUE(s.recoveryKeyStale);
    // The stored key is still there but no longer the valid one, and the status says so instead of
    // calling it stored.
    EXPECT_EQ(run(client->recoveryKeyStatus()), RecoveryKeyStatus::rotatedElsewhere);
    EXPECT_EQ(s.standingsPeriod, month("2026-03"));
    EXPECT_EQ(s.standings.value(LeaderboardBoard::clicks()).rank, 7);
    // The stale flag and the standings live in memory, so an answer that changes only those leaves
    // the keychain alone.
    EXPECT_EQ(store->saves(), saves) << "same name and hidden flag: nothing to save";
}

TEST_F(ClientAccount, RenameIsCheckedFirstAndKeepsTheStoredTag)
{
    makeClient();
    // The length check comes before the start, so a name that cannot pass costs neither a keychain
    // reading nor a request.
    EXPECT_EQ(run(client->rename(QStringLiteral("Al"))).error(), LeaderboardError::nameRefused(NameRefusal(NameRefusal::Reason::format)));
    EXPECT_TRUE(transport->requests().isEmpty());
    EXPECT_EQ(store->loads(), 0) << "not even started";

    store->setRecord(record());
    // The answer has another tag and the hidden flag set, to show which of its parts reach the
    // record: the name and the flag do, the tag does not.
    transport->on(QStringLiteral("PATCH"), mePath(),
                  ScriptedTransport::json(200, R"({"player":{"id":"p-1","name":"Swift Lynx","tag":"0001","hidden":true},"name_changes_left":1})"));
    makeClient();
    // The name is cleaned as it is for a join: the leading blank goes, and three blanks inside
    // become one.
    const LeaderboardResult<RenameAnswer> renamed = run(client->rename(QStringLiteral(" Swift   Lynx")));
    ASSERT_TRUE(renamed.isSuccess());
    EXPECT_EQ(renamed.value().nameChangesLeft, 1);
    EXPECT_EQ(transport->requests().last().body, QByteArray(R"({"name":"Swift Lynx"})"));
    const PlayerRecord stored = *store->record();
    EXPECT_EQ(stored.name(), QStringLiteral("Swift Lynx"));
    EXPECT_TRUE(stored.hidden());
    EXPECT_EQ(stored.tag(), QStringLiteral("4821"));
}

// Both calls store what the answer says about the player rather than what was asked for, which is
// the only way a name picked by the service can reach the record.
TEST_F(ClientAccount, HidingAndGeneratedNamesApplyTheAnswer)
{
    store->setRecord(record());
    transport->on(QStringLiteral("PATCH"), mePath(),
                  ScriptedTransport::json(200, R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821","hidden":true}})"));
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("me/name/generate"),
                  ScriptedTransport::json(200, R"({"player":{"id":"p-1","name":"Brave Finch","tag":"4821","hidden":true}})"));
    makeClient();
    ASSERT_TRUE(run(client->setHidden(true)).isSuccess());
    EXPECT_EQ(transport->requests().last().body, QByteArray(R"({"hidden":true})"));
    EXPECT_TRUE(store->record()->hidden());
    ASSERT_TRUE(run(client->generateName()).isSuccess());
    EXPECT_EQ(store->record()->name(), QStringLiteral("Brave Finch"));
}

TEST_F(ClientAccount, RotatedKeyIsStoredAndStamped)
{
    store->setRecord(record());
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("me/recovery-key"),
                  ScriptedTransport::json(200, R"({"recovery_key":"NEW1-NEW1-NEW1-NEW1-NEW1-NEW1"})"));
    // The answer that brings the new key has no time in it, so a second request fetches the
    // account for the stamp.
    transport->on(QStringLiteral("GET"), mePath(),
                  ScriptedTransport::json(200, R"({"player":{"id":"p-1","name":"Teal Otter","tag":"4821"},"recovery_key_rotated_at":"2026-03-15T12:00:00Z"})"));
    makeClient();
    EXPECT_EQ(run(client->rotateRecoveryKey()).value(), QStringLiteral("NEW1-NEW1-NEW1-NEW1-NEW1-NEW1"));
    const PlayerRecord stored = *store->record();
    EXPECT_EQ(stored.recoveryKey(), QStringLiteral("NEW1-NEW1-NEW1-NEW1-NEW1-NEW1"));
    EXPECT_EQ(stored.recoveryKeyRotatedAt(), at("2026-03-15T12:00:00Z"));
    // The key reads as stored and not as changed elsewhere: the new time must be taken as the
    // stamp of the new key, not compared with the old one.
    EXPECT_EQ(run(client->recoveryKeyStatus()), RecoveryKeyStatus::stored);
}

// The service stops accepting the old key the moment it issues a new one: a
// keychain that refuses the new key must not lose it quietly.
TEST_F(ClientAccount, RotatedKeyTheKeychainRefusesIsReportedAndKept)
{
    store->setRecord(record());
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("me/recovery-key"),
                  ScriptedTransport::json(200, R"({"recovery_key":"NEW1-NEW1-NEW1-NEW1-NEW1-NEW1"})"));
    transport->on(QStringLiteral("GET"), mePath(), ScriptedTransport::json(200, answer::me));
    transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::openStatus));
    transport->on(QStringLiteral("PUT"), prefix + QStringLiteral("scores/2026-03"), ScriptedTransport::json(200, answer::scores));
    // Some activity for this month, so that the posting step further down has a score to send.
    setBuckets({ bucket("2026-03-14T10:30:00Z", 100, 5) });
    makeClient();
    run(client->start());
    store->setFailsSaves(true);

    // The rotation gives back the new key even though saving failed, unlike a join, which returns
    // the error. The user must get to see this key, and the failure is told through the last
    // error.
    EXPECT_EQ(run(client->rotateRecoveryKey()).value(), QStringLiteral("NEW1-NEW1-NEW1-NEW1-NEW1-NEW1"));
    LeaderboardClient::State s = state();
    EXPECT_EQ(s.record->recoveryKey(), QStringLiteral("NEW1-NEW1-NEW1-NEW1-NEW1-NEW1"));
    EXPECT_EQ(s.lastError, LeaderboardError(Case::storage));
    EXPECT_TRUE(s.recordUnsaved);
    // The failed save does not cut the operation short.
    EXPECT_EQ(transport->count(QStringLiteral("GET ") + mePath()), 1) << "the account fetch ran";
    EXPECT_EQ(run(client->storedRecoveryKey()), QStringLiteral("NEW1-NEW1-NEW1-NEW1-NEW1-NEW1"));
    EXPECT_EQ(store->record()->recoveryKey(), record().recoveryKey());

    store->setFailsSaves(false);
    // No time has to pass first: a refused save does not hold posting back. The step saves the
    // record and then posts.
    EXPECT_EQ(run(client->post()).kind, Outcome::posted);
    EXPECT_EQ(store->record()->recoveryKey(), QStringLiteral("NEW1-NEW1-NEW1-NEW1-NEW1-NEW1"));
    s = state();
    EXPECT_FALSE(s.recordUnsaved);
    // With the record saved and the scores posted, the storage error is no longer true and is
    // cleared.
    EXPECT_FALSE(s.lastError.has_value());
}

TEST_F(ClientAccount, RotationAnsweredAfterThePlayerWasForgottenStoresNothing)
{
    store->setRecord(record());
    auto hold = std::make_shared<HeldAnswer>();
    Answer rotated = ScriptedTransport::json(200, R"({"recovery_key":"NEW1"})");
    // The hold has to be attached before the answer is handed to the transport. It keeps the reply
    // back until release is called, which opens the gap this test needs.
    rotated.hold = hold;
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("me/recovery-key"), rotated);
    makeClient();
    run(client->start());

    // A QCoro task runs at once up to its first real wait, so the request is already on its way
    // when the next call forgets the player.
    QCoro::Task<LeaderboardResult<QString>> rotation = client->rotateRecoveryKey();
    // While the rotation waits for its answer, the player is forgotten.
    run(client->forgetPlayer());
    hold->release();
    // The caller still receives the key that the service issued, but nothing of it is stored:
    // after its wait the rotation has to look again whether the player is still there. Writing
    // blindly would bring a forgotten record back.
    EXPECT_EQ(run(std::move(rotation)).value(), QStringLiteral("NEW1"));
    EXPECT_FALSE(state().record.has_value());
    EXPECT_FALSE(store->record().has_value());
    // The stamp is not fetched either, as there is no record left to put it in.
    EXPECT_EQ(transport->count(QStringLiteral("GET ") + mePath()), 0);
}

TEST_F(ClientAccount, StoredKeyStartsTheClient)
{
    store->setRecord(record());
    makeClient();
    // Asking for the key is enough to load the store, so the settings can show it without an
    // earlier start and without a network.
    EXPECT_EQ(run(client->storedRecoveryKey()), QStringLiteral("OLDK-OLDK-OLDK-OLDK-OLDK-OLDK"));
    EXPECT_TRUE(transport->requests().isEmpty());
}

// ---- Snapshot ------------------------------------------------------------------------------------

class ClientSnapshot : public ClientFixture {};

TEST_F(ClientSnapshot, NotJoinedStillShowsTheStatus)
{
    transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::openStatus));
    makeClient();
    // The snapshot shows what the client holds; the status has to be fetched beforehand to appear
    // in it.
    run(client->fetchStatus());
    const LeaderboardSnapshot snapshot = run(client->snapshot());
    EXPECT_FALSE(snapshot.player.has_value());
    EXPECT_FALSE(snapshot.isPostPending);
    EXPECT_FALSE(snapshot.nameUnderReview);
    // Without a player the key's status is unset, which is not the same as a player who has no
    // key.
    EXPECT_FALSE(snapshot.recoveryKeyStatus.has_value());
    EXPECT_EQ(snapshot.visibility, Visibility::all);
    EXPECT_EQ(snapshot.statusPeriod, month("2026-03"));
    // The board for March closes at the first moment of April in UTC.
    EXPECT_EQ(snapshot.closesAt, at("2026-04-01T00:00:00Z"));
    EXPECT_EQ(snapshot.policy, ScorePolicy::standard());
    EXPECT_EQ(snapshot.maxNameChangesPer30Days, 2);
}

TEST_F(ClientSnapshot, PostPendingUntilAPostSucceeds)
{
    joinedAndStarted();
    // The two answers are used in turn: the first post fails and the second goes through.
    transport->on(QStringLiteral("PUT"), prefix + QStringLiteral("scores/2026-03"), ScriptedTransport::json(500, ""));
    transport->on(QStringLiteral("PUT"), prefix + QStringLiteral("scores/2026-03"), ScriptedTransport::json(200, answer::scores));
    setBuckets({ bucket("2026-03-14T10:30:00Z", 100, 5) });

    LeaderboardSnapshot snapshot = run(client->snapshot());
    EXPECT_EQ(snapshot.player, (PlayerSummary { QStringLiteral("Teal Otter"), QStringLiteral("4821"), false, true }));
    // A post is due as soon as there is a player who has not posted from this computer, even
    // before an attempt has been made.
    EXPECT_TRUE(snapshot.isPostPending) << "never posted from here";
    EXPECT_EQ(snapshot.recoveryKeyStatus, RecoveryKeyStatus::stored);

    EXPECT_EQ(run(client->post()).kind, Outcome::failed);
    snapshot = run(client->snapshot());
    EXPECT_TRUE(snapshot.isPostPending);
    EXPECT_EQ(snapshot.lastError, LeaderboardError::retryable(500));
    ASSERT_TRUE(snapshot.breakdown.has_value()) << "shown even when the post failed";
    // The breakdown is worked out from the activity on this computer before the scores are sent,
    // so a failing service does not hide it. The one bucket gives the pointer board its 100.
    EXPECT_EQ(snapshot.breakdown->value(LeaderboardBoard::pointer()), 100);

    // After a single failure, 900 seconds are enough for the back-off to let the next step
    // through.
    advance(900);
    EXPECT_EQ(run(client->post()).kind, Outcome::posted);
    snapshot = run(client->snapshot());
    EXPECT_FALSE(snapshot.isPostPending);
    EXPECT_EQ(snapshot.lastPostAt, time->now());
    // The success clears the error of the failed attempt and the pending mark together, so the two
    // cannot contradict each other on screen.
    EXPECT_FALSE(snapshot.lastError.has_value());
    EXPECT_EQ(snapshot.standingsPeriod, month("2026-03"));
}

TEST_F(ClientSnapshot, TeamWithoutTestKeyShowsClosedAndNoNameLimit)
{
    transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::teamStatus));
    makeClient();
    run(client->fetchStatus());
    const LeaderboardSnapshot snapshot = run(client->snapshot());
    // The snapshot shows the visibility as it applies here, not as the service sent it, so the
    // views need not know about test keys.
    EXPECT_EQ(snapshot.visibility, Visibility::closed);
    // A limit that is not known stays unset and does not turn into 0, which would read as no
    // changes allowed.
    EXPECT_FALSE(snapshot.maxNameChangesPer30Days.has_value());
}

} // namespace
