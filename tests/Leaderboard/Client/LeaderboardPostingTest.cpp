// The leaderboard client's posting step, boards and reports, removal and
// leaving, over in-memory stand-ins.
#include "ClientFixture.h"

using namespace stridelog;
using namespace stridelog::test;

namespace {

// Base for the posting tests: each one begins with a player joined and the client started, but
// with no posting step made yet, so the first post() is due unless the test stores a recent post
// time.
class Posting : public ClientFixture {
protected:
    void SetUp() override { joinedAndStarted(); }

    QString scoresPath(const char* month = "2026-03") const { return prefix + QStringLiteral("scores/") + QString::fromLatin1(month); }
    // Scripts the service's answer to the score upload of one month. A single call can serve
    // several uploads: the back-off test sets one 503 and receives it for four failures in a row.
    void answerScores(const char* month = "2026-03", int status = 200, const char* body = answer::scores,
                      QMap<QString, QString> headers = {})
    {
        transport->on(QStringLiteral("PUT"), scoresPath(month), ScriptedTransport::json(status, body, std::move(headers)));
    }
    // Writes the posting record straight into the settings. Tests do this after the client has
    // started and without making a new one, so they rely on the step reading the stored record
    // when it runs.
    void storePosted(PostedScores posted)
    {
        settings.set(std::optional<QByteArray>(posted.toJson()), SettingKeys::leaderboardLastPosted);
    }
    void storeLastPostAt(Instant at) { settings.set(std::optional<Instant>(at), SettingKeys::leaderboardLastPostAt); }
    qsizetype puts(const char* month = "2026-03") const { return transport->count(QStringLiteral("PUT ") + scoresPath(month)); }
};

TEST_F(Posting, SecondPostWhileOneWaitsIsNotDue)
{
    // The transport keeps this answer back until release(), which leaves the first step suspended
    // in the middle of its upload.
    auto hold = std::make_shared<HeldAnswer>();
    Answer held = ScriptedTransport::json(200, answer::scores);
    held.hold = hold;
    transport->on(QStringLiteral("PUT"), scoresPath(), held);
    setBuckets({ bucket("2026-03-14T10:30:00Z", 100, 5) });

    QCoro::Task<LeaderboardPostOutcome> first = client->post();
    // Calls run in the order they were made: the first waits on the network.
    EXPECT_EQ(run(client->post()).kind, Outcome::notDue);
    // The refused second call must not clear the flag that belongs to the first.
    EXPECT_TRUE(state().ticking);
    // Released before the first task is run to its end, which would otherwise wait for an answer
    // that never comes.
    hold->release();
    EXPECT_EQ(run(std::move(first)).kind, Outcome::posted);
    EXPECT_FALSE(state().ticking);
    // The second call was turned away, not queued: no further upload follows once the first is
    // done.
    EXPECT_EQ(puts(), 1);
}

// What a step goes by is read once: a player replaced while the step waits
// does not change the token it posts with.
TEST_F(Posting, StepPostsWithThePlayerItStartedWith)
{
    auto hold = std::make_shared<HeldAnswer>();
    Answer held = ScriptedTransport::json(200, answer::openStatus);
    held.hold = hold;
    // The status path gets two answers in order: the held one goes to the step under test, the
    // ordinary one serves a later read while that step is still waiting.
    transport->only(QStringLiteral("GET"), statusPath, held);
    transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::openStatus));
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("players"),
                  ScriptedTransport::json(201, R"({"player":{"id":"p-2","name":"Quiet Heron","tag":"7"},"device":{"id":"d-9","token":"tok-9"},"recovery_key":"K"})"));
    answerScores();
    setBuckets({ bucket("2026-03-14T10:30:00Z", 100, 5) });

    QCoro::Task<LeaderboardPostOutcome> step = client->post();
    state(); // the step now waits for its status
    // A join meanwhile: its own posting step finds the first one still ticking.
    EXPECT_TRUE(run(client->join(std::nullopt)).isSuccess());
    // The new token is already in the state before the step goes on, so the step could pick it up
    // if it read the record again.
    EXPECT_EQ(state().record->deviceToken(), QStringLiteral("tok-9"));
    hold->release();
    EXPECT_EQ(run(std::move(step)).kind, Outcome::posted);
    EXPECT_EQ(puts(), 1);
    // The last request is the step's upload. It carries tok-1 although the record now holds tok-9.
    EXPECT_EQ(transport->requests().last().headers.value(QStringLiteral("Authorization")), QStringLiteral("Bearer tok-1"));
}

TEST_F(Posting, WithoutAPlayerNothingIsAskedOrRead)
{
    // The client from SetUp already holds the player, so emptying the store is not enough; a new
    // client has to load the empty store.
    store->setRecord(std::nullopt);
    makeClient();
    EXPECT_EQ(run(client->post()).kind, Outcome::notJoined);
    EXPECT_TRUE(transport->requests().isEmpty());
    // The activity is not read either: the check for a player comes before both the service and
    // the local hours.
    EXPECT_TRUE(hoursAsked.isEmpty());
}

TEST_F(Posting, NothingToSendWaitsAnHour)
{
    setBuckets({});
    const LeaderboardPostOutcome outcome = run(client->post());
    EXPECT_EQ(outcome.kind, Outcome::unchanged);
    EXPECT_EQ(outcome.plan, (LeaderboardPostingPolicy::Plan { month("2026-03"), LeaderboardPostingPolicy::Kind::hourly }));
    EXPECT_EQ(puts(), 0);
    // A step that finds nothing to send still counts as the hour's step, so its time is noted as
    // if it had posted.
    EXPECT_EQ(state().session.lastPostUptime, time->uptime());
    // The limit is exact: 3599 seconds after the step is too early, 3600 is due.
    advance(3599);
    EXPECT_EQ(run(client->post()).kind, Outcome::notDue);
    advance(1);
    EXPECT_EQ(run(client->post()).kind, Outcome::unchanged);
    // Two reads for three calls: the step that was not due did not read the activity.
    EXPECT_EQ(hoursAsked, QStringList({ QStringLiteral("2026-03"), QStringLiteral("2026-03") }));
}

TEST_F(Posting, SendsOnlyWhatChanged)
{
    answerScores();
    // The February bucket holds 900, far more than March's 100, so a sum over the wrong months
    // would show in the body below.
    setBuckets({ bucket("2026-03-14T10:30:00Z", 100, 5), bucket("2026-02-27T10:30:00Z", 900, 5) });
    EXPECT_EQ(run(client->post()).kind, Outcome::posted);
    EXPECT_EQ(puts(), 1);
    EXPECT_EQ(transport->requests().last().body,
              QByteArray(R"({"boards":{"clicks":{"eligible_hours":1,"value":5},"pointer":{"eligible_hours":1,"value":100},)"
                         R"("scroll":{"eligible_hours":1,"value":0}}})"))
        << "only this month's buckets count";
    const std::optional<PostedScores> posted = storedPosted();
    ASSERT_TRUE(posted.has_value());
    EXPECT_EQ(posted->period, month("2026-03"));
    EXPECT_EQ(posted->scores.value(LeaderboardBoard::pointer()), 100);
    EXPECT_EQ(state().standings.value(LeaderboardBoard::pointer()).rank, 3);

    // The hour has passed and the step runs, but the scores equal the stored ones, so no upload is
    // made.
    advance(3600);
    EXPECT_EQ(run(client->post()).kind, Outcome::unchanged);
    EXPECT_EQ(puts(), 1);

    // From 100 to 100.5 is a change: scores are compared with their fraction, not as whole
    // numbers.
    setBuckets({ bucket("2026-03-14T10:30:00Z", 100.5, 5) });
    advance(3600);
    EXPECT_EQ(run(client->post()).kind, Outcome::posted);
    EXPECT_EQ(puts(), 2);

    // A board disappearing from the caps is a change too.
    transport->only(QStringLiteral("GET"), statusPath,
                    ScriptedTransport::json(200, R"({"visibility":"all","period":{"current":"2026-03"},"boards":{"pointer":{},"clicks":{}}})"));
    // The new boards are seen once the status has been read again, which seven hours are enough
    // for. The activity is the same as before; the missing scroll board alone causes the third
    // upload.
    advance(7 * 3600);
    EXPECT_EQ(run(client->post()).kind, Outcome::posted);
    EXPECT_EQ(puts(), 3);
}

TEST_F(Posting, ImmediatePostSendsEvenNothing)
{
    answerScores();
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("players"), ScriptedTransport::json(201, answer::joined));
    // A second join on top of the one from SetUp. An hourly step with nothing to send would end as
    // unchanged; the one after a join uploads regardless, so the new player reaches the service.
    ASSERT_TRUE(run(client->join(std::nullopt)).isSuccess()); // the adoption's step is immediate
    EXPECT_EQ(puts(), 1);
}

TEST_F(Posting, MonthEndGetsItsFinalPostThenTheNewMonth)
{
    answerScores("2026-02");
    answerScores("2026-03");
    time->setNow(at("2026-03-01T00:30:00Z"));
    // These are the scores the February bucket below gives: 50 for the pointer, 1 click and no
    // scrolling. Being equal, they let the final step close the month without an upload.
    storePosted({ month("2026-02"),
                  { { LeaderboardBoard::pointer(), 50.0 }, { LeaderboardBoard::clicks(), 1.0 }, { LeaderboardBoard::scroll(), 0.0 } },
                  std::nullopt, std::nullopt });
    // 45 minutes before the current time, so an hourly step would not be due yet.
    storeLastPostAt(at("2026-02-28T23:45:00Z"));
    setBuckets({ bucket("2026-02-28T22:00:00Z", 50, 1), bucket("2026-03-01T00:10:00Z", 10, 1) });

    // The final post of February comes at once, although an hour has not
    // passed; February's scores are unchanged, so it closes without a request.
    LeaderboardPostOutcome outcome = run(client->post());
    EXPECT_EQ(outcome.kind, Outcome::unchanged);
    EXPECT_EQ(outcome.plan->kind, LeaderboardPostingPolicy::Kind::final);
    EXPECT_EQ(outcome.plan->period, month("2026-02"));
    EXPECT_EQ(puts("2026-02"), 0);
    EXPECT_EQ(storedPosted()->closedPeriod, month("2026-02"));
    // The final step reads February's hours alone; March is left for a step of its own.
    EXPECT_EQ(hoursAsked, QStringList(QStringLiteral("2026-02")));

    // The final step starts a new hour even though it sent nothing, so March has to wait 3600
    // seconds.
    EXPECT_EQ(run(client->post()).kind, Outcome::notDue);
    advance(3600);
    outcome = run(client->post());
    // March has no scores stored yet, so its first step has something to send.
    EXPECT_EQ(outcome.kind, Outcome::posted);
    EXPECT_EQ(outcome.plan->period, month("2026-03"));
    EXPECT_EQ(storedPosted()->closedPeriod, month("2026-02")) << "closed months stay closed";
    EXPECT_EQ(run(client->post()).kind, Outcome::notDue);
}

TEST_F(Posting, ChangedFinalScoresAreSentAndCloseTheMonth)
{
    answerScores("2026-02");
    time->setNow(at("2026-03-01T00:30:00Z"));
    // The stored 40 differs from the 50 that the bucket gives, so this final step must upload
    // before it closes the month.
    storePosted({ month("2026-02"), { { LeaderboardBoard::pointer(), 40.0 } }, std::nullopt, std::nullopt });
    setBuckets({ bucket("2026-02-28T22:00:00Z", 50, 1) });
    const LeaderboardPostOutcome outcome = run(client->post());
    EXPECT_EQ(outcome.kind, Outcome::posted);
    EXPECT_EQ(puts("2026-02"), 1);
    EXPECT_EQ(storedPosted()->closedPeriod, month("2026-02"));
    EXPECT_FALSE(state().breakdown.has_value()) << "only the current month's breakdown is shown";
    EXPECT_TRUE(state().standings.isEmpty()) << "standings are this month's";
}

TEST_F(Posting, FinalOwedAfterAnImmediatePostIsMadeNext)
{
    answerScores("2026-02");
    answerScores("2026-03");
    time->setNow(at("2026-03-01T00:30:00Z"));
    setBuckets({ bucket("2026-02-28T22:00:00Z", 50, 1), bucket("2026-03-01T00:10:00Z", 10, 1) });
    // A take-over owes an immediate post; the service cleared February.
    store->setRecord(record(kOtherMac));
    // The periods under "replaced" name the months the old device had scores in. February among
    // them is what leaves a final post owed while the immediate one goes to March.
    transport->on(QStringLiteral("POST"), prefix + QStringLiteral("devices"),
                  ScriptedTransport::json(201, R"({"device":{"id":"d-2","token":"tok-2"},"replaced":{"id":"d-1","periods":["2026-02"]}})"));
    makeClient();
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::migrated);
    // The start's first step posts March at once, leaving February's final
    // owed; its second step makes that final post.
    QStringList puts;
    for (const LeaderboardRequest& request : transport->requests())
        if (request.method == QStringLiteral("PUT"))
            puts << request.path;
    // The order is the point: the immediate post for March goes first, then February's final one.
    EXPECT_EQ(puts, QStringList({ scoresPath("2026-03"), scoresPath("2026-02") }));
    EXPECT_EQ(storedPosted()->closedPeriod, month("2026-02"));
    // Once made, the final post is no longer owed, so a later step does not repeat it.
    EXPECT_EQ(storedPosted()->finalPending, std::nullopt);
}

struct RelaunchCase {
    const char* name;
    // A negative number puts the last post into the future, as after the clock has been set back.
    int64_t minutesAgo;
    LeaderboardPostOutcome::Kind expected;
};

class PostingAfterRelaunch : public Posting, public ::testing::WithParamInterface<RelaunchCase> {};

TEST_P(PostingAfterRelaunch, GoesByTheWallClockOfTheLastPost)
{
    setBuckets({});
    // No step has been made in this session, so the hour is measured from the stored wall-clock
    // time. 59 minutes are 3540 seconds and too few, 60 are 3600 and due. A time five minutes
    // ahead counts as due, or a wrong clock could hold posting back for long.
    storeLastPostAt(Instant(time->now().secondsSinceReference - 60.0 * static_cast<double>(GetParam().minutesAgo)));
    EXPECT_EQ(run(client->post()).kind, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PostingAfterRelaunch,
                         ::testing::Values(RelaunchCase { "minutes59", 59, LeaderboardPostOutcome::Kind::notDue },
                                           RelaunchCase { "minutes60", 60, LeaderboardPostOutcome::Kind::unchanged },
                                           RelaunchCase { "inTheFuture", -5, LeaderboardPostOutcome::Kind::unchanged }),
                         [](const auto& info) { return std::string(info.param.name); });

struct BackoffCase {
    const char* name;
    std::optional<const char*> retryAfter;
    double randomValue;
    // In seconds. The length of the list is also the number of failures the test makes in a row.
    QList<double> delays; // after the 1st, 2nd, … consecutive failure
};

class PostingBackoff : public Posting, public ::testing::WithParamInterface<BackoffCase> {};

TEST_P(PostingBackoff, WaitsAsTheServiceOrTheScheduleSays)
{
    const BackoffCase& c = GetParam();
    QMap<QString, QString> headers;
    if (c.retryAfter)
        headers.insert(QStringLiteral("Retry-After"), QString::fromLatin1(*c.retryAfter));
    // A 503 with an empty body, with the Retry-After header added where the case has one.
    answerScores("2026-03", 503, "", headers);
    setBuckets({ bucket("2026-03-14T10:30:00Z", 100, 5) });
    // Jitter from the fixture's fixed random value of 0.5, i.e. a factor of 1.
    for (qsizetype i = 0; i < c.delays.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run(client->post()).kind, Outcome::failed);
        const LeaderboardClient::State s = state();
        EXPECT_EQ(s.session.failures, i + 1);
        // The wait is compared in milliseconds so that a fraction survives: 2.5 seconds become
        // 2500.
        EXPECT_EQ(s.session.retryNotBefore, time->uptime() + Duration::milliseconds(std::llround(c.delays[i] * 1000.0)));
        // Stops short of the limit: for 900 it advances 899 seconds, for 2.5 it cuts to 2 and
        // advances 1, and for 1 it does not advance at all. Each time the step must still be held
        // back.
        advance(static_cast<int64_t>(c.delays[i]) - 1);
        EXPECT_EQ(run(client->post()).kind, Outcome::notDue);
        // Sets the uptime to the exact limit, where the next step must be allowed again. This lets
        // the loop reach the next failure, and shows that a retry after 900 seconds does not have
        // to wait for the full hour.
        time->setUptime(*s.session.retryNotBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostingBackoff,
    ::testing::Values(BackoffCase { "schedule", std::nullopt, 0.5, { 900, 3600, 14400, 14400 } },
                      BackoffCase { "zeroMeansOneSecond", "0", 0.5, { 1, 1 } },
                      BackoffCase { "negativeMeansOneSecond", "-30", 0.5, { 1 } },
                      BackoffCase { "hugeIsCappedAtADay", "200000", 0.5, { 86400 } },
                      BackoffCase { "overflowIsCappedAtADay", "1e999", 0.5, { 86400 } },
                      BackoffCase { "dateIsNoHint", "Wed, 21 Oct 2026 07:28:00 GMT", 0.5, { 900 } },
                      BackoffCase { "notANumberIsNoHint", "nan", 0.5, { 900 } },
                      BackoffCase { "fraction", "2.5", 0.5, { 2.5 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Posting, TeamBoardsPostOnlyWithATestKey)
{
    transport->only(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::teamStatus));
    answerScores();
    setBuckets({ bucket("2026-03-14T10:30:00Z", 100, 5) });
    EXPECT_EQ(run(client->post()).kind, Outcome::closed);
    // The session is still as new: no failure counted and no post time noted, so nothing delays
    // the first step after the boards open.
    EXPECT_EQ(state().session, LeaderboardPostingPolicy::Session()) << "closed is no failure";

    configuration.hasTestKey = true;
    // The changed configuration is taken up by a new client; the answers and buckets scripted
    // above still apply.
    makeClient();
    EXPECT_EQ(run(client->post()).kind, Outcome::posted);
}

TEST_F(Posting, FrozenMonthIsClosedAndNotPostedAgain)
{
    answerScores("2026-02", 409, R"({"error":"period_frozen"})");
    time->setNow(at("2026-03-01T00:30:00Z"));
    storePosted({ month("2026-02"), { { LeaderboardBoard::pointer(), 40.0 } }, std::nullopt, std::nullopt });
    setBuckets({ bucket("2026-02-28T22:00:00Z", 50, 1) });
    const LeaderboardPostOutcome outcome = run(client->post());
    // The caller gets the error in the outcome, but the state below shows neither a failure nor a
    // last error: a frozen month is an expected end, not a fault to back off from.
    EXPECT_EQ(outcome.error, LeaderboardError(LeaderboardError::Case::periodFrozen));
    // The refused month is closed like a posted one; otherwise each later step would try February
    // again.
    EXPECT_EQ(storedPosted()->closedPeriod, month("2026-02"));
    const LeaderboardClient::State s = state();
    EXPECT_EQ(s.session.failures, 0);
    EXPECT_FALSE(s.lastError.has_value());
    advance(3600);
    answerScores();
    // The outcome does not matter here, just that February's count stays at one.
    run(client->post());
    EXPECT_EQ(puts("2026-02"), 1);
}

TEST_F(Posting, UnreadableActivityIsReportedWithoutBackOff)
{
    {
        // The flag is shared under hoursMutex. The inner block gives the lock back before the step
        // runs and asks for the hours.
        QMutexLocker lock(&hoursMutex);
        hoursFail = true;
    }
    EXPECT_EQ(run(client->post()).error, LeaderboardError(LeaderboardError::Case::storeUnavailable));
    EXPECT_EQ(state().lastError, LeaderboardError(LeaderboardError::Case::storeUnavailable));
    // The error is shown in the state but not counted, because waiting on the service would not
    // help with a local store that cannot be read.
    EXPECT_EQ(state().session.failures, 0);
    {
        QMutexLocker lock(&hoursMutex);
        hoursFail = false;
    }
    // No time was advanced in between, so the failed step did not start the hour either.
    EXPECT_EQ(run(client->post()).kind, Outcome::unchanged) << "tried again at once";
}

TEST_F(Posting, StatusFailureBacksOff)
{
    // A new client is made after the status answer is replaced, so that it has to ask for the
    // status itself and meets the failure.
    transport->only(QStringLiteral("GET"), statusPath, ScriptedTransport::failure());
    makeClient();
    EXPECT_EQ(run(client->post()).error, LeaderboardError::network());
    const LeaderboardClient::State s = state();
    EXPECT_EQ(s.lastError, LeaderboardError::network());
    // A failed status counts toward the back-off just as a failed upload does, although no scores
    // were sent.
    EXPECT_EQ(s.session.failures, 1);
}

TEST_F(Posting, RevokedTokenForgetsThePlayer)
{
    answerScores("2026-03", 401, answer::unauthorized);
    setBuckets({ bucket("2026-03-14T10:30:00Z", 100, 5) });
    EXPECT_EQ(run(client->post()).error, LeaderboardError(LeaderboardError::Case::tokenRevoked));
    const LeaderboardClient::State s = state();
    // The player is dropped, while the error below stays in the state so that the user can be told
    // why.
    EXPECT_FALSE(s.record.has_value());
    EXPECT_EQ(s.lastError, LeaderboardError(LeaderboardError::Case::tokenRevoked));
    // The session is reset as well, so a player who joins later does not inherit waits from this
    // one.
    EXPECT_EQ(s.session, LeaderboardPostingPolicy::Session());
    EXPECT_EQ(run(client->post()).kind, Outcome::notJoined);
}

TEST_F(Posting, EveryAttemptHasAFreshKey)
{
    answerScores("2026-03", 500);
    setBuckets({ bucket("2026-03-14T10:30:00Z", 100, 5) });
    run(client->post());
    // 900 seconds is the first wait of the schedule after a failure, so the second attempt is due
    // just now.
    advance(900);
    run(client->post());
    const QList<LeaderboardRequest> requests = transport->requests();
    QList<QUuid> keys;
    for (const LeaderboardRequest& request : requests)
        if (request.method == QStringLiteral("PUT"))
            keys << *request.idempotencyKey;
    ASSERT_EQ(keys.size(), 2);
    // The scores are the same in both attempts, yet the keys differ: a key belongs to one attempt,
    // not to its content.
    EXPECT_NE(keys[0], keys[1]);
}

// ---- Boards and reports -------------------------------------------------------------------

class Boards : public ClientFixture {
protected:
    // Scripts open boards but makes no client. Each test first puts the player into the store, or
    // leaves it empty, and then calls makeClient().
    void SetUp() override { transport->on(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::openStatus)); }
    // Takes month and board as one piece, such as "2026-03/pointer", already encoded as it appears
    // in the path.
    QString boardPath(const char* monthAndBoard) const { return prefix + QStringLiteral("boards/") + QString::fromLatin1(monthAndBoard); }
};

TEST_F(Boards, OwnLineOfThisMonthIsTheStanding)
{
    store->setRecord(record());
    transport->on(QStringLiteral("GET"), boardPath("2026-03/pointer"),
                  ScriptedTransport::json(200, R"({"period":"2026-03","board":"pointer","players":40,"open":true,)"
                                               R"("you":{"rank":4,"percentile":10,"value":812.5}})"));
    // Rank 1 for February would replace rank 4 if the month of the page were not compared with the
    // current one.
    transport->on(QStringLiteral("GET"), boardPath("2026-02/pointer"),
                  ScriptedTransport::json(200, R"({"period":"2026-02","board":"pointer","you":{"rank":1}})"));
    // This page is for the current month but has no "you" line, so there is no standing to take
    // from it.
    transport->on(QStringLiteral("GET"), boardPath("2026-03/clicks"),
                  ScriptedTransport::json(200, R"({"period":"2026-03","board":"clicks","players":40})"));
    makeClient();

    // Without a month the client asks for the current one, here March as named by the status.
    ASSERT_TRUE(run(client->board(LeaderboardBoard::pointer(), std::nullopt)).isSuccess());
    EXPECT_EQ(transport->requests().last().headers.value(QStringLiteral("Authorization")), QStringLiteral("Bearer tok-1"));
    LeaderboardClient::State s = state();
    EXPECT_EQ(s.standingsPeriod, month("2026-03"));
    // The standing joins two parts of the page: rank 4, percentile 10 and value 812.5 from the
    // "you" line, the 40 players and the open mark from the page itself.
    EXPECT_EQ(s.standings.value(LeaderboardBoard::pointer()), (Standing { 4, 40, 10, 812.5, true }));

    ASSERT_TRUE(run(client->board(LeaderboardBoard::pointer(), month("2026-02"))).isSuccess());
    ASSERT_TRUE(run(client->board(LeaderboardBoard::clicks(), std::nullopt)).isSuccess());
    EXPECT_EQ(state().standings, s.standings) << "an earlier month, or a page without the player, changes nothing";
}

TEST_F(Boards, WithoutAPlayerPagesComeUnsigned)
{
    // The space in the board's name has to arrive as %20 in the path, or the scripted route would
    // not match.
    transport->on(QStringLiteral("GET"), boardPath("2026-03/top%20speed"),
                  ScriptedTransport::json(200, R"({"period":"2026-03","board":"top speed","you":{"rank":4}})"));
    makeClient();
    ASSERT_TRUE(run(client->board(LeaderboardBoard(QStringLiteral("top speed")), std::nullopt)).isSuccess());
    EXPECT_FALSE(transport->requests().last().headers.contains(QStringLiteral("Authorization")));
    // The page does carry a "you" line, but without a player it belongs to nobody here and is not
    // kept.
    EXPECT_TRUE(state().standings.isEmpty());
}

TEST_F(Boards, ClosedBoardsAreNotAsked)
{
    transport->only(QStringLiteral("GET"), statusPath, ScriptedTransport::json(200, answer::closedStatus));
    makeClient();
    EXPECT_EQ(run(client->board(LeaderboardBoard::pointer(), std::nullopt)).error(), LeaderboardError(LeaderboardError::Case::closed));
    EXPECT_EQ(run(client->report(QStringLiteral("e"), month("2026-02"), LeaderboardBoard::pointer(), ReportReason::other)).error(),
              LeaderboardError(LeaderboardError::Case::closed));
    // One status request serves both calls, and neither the page nor the report is sent.
    EXPECT_EQ(transport->routes(), QStringList(QStringLiteral("GET ") + statusPath));
}

TEST_F(Boards, RevokedTokenOnABoardForgetsThePlayer)
{
    store->setRecord(record());
    transport->on(QStringLiteral("GET"), boardPath("2026-03/pointer"), ScriptedTransport::json(401, answer::unauthorized));
    makeClient();
    // A revoked token has the same effect when reading a board as when posting: the player is
    // removed from the store too, not just from the state.
    EXPECT_EQ(run(client->board(LeaderboardBoard::pointer(), std::nullopt)).error(),
              LeaderboardError(LeaderboardError::Case::tokenRevoked));
    EXPECT_FALSE(store->record().has_value());
}

TEST_F(Boards, EachEntryIsReportedOncePerMonth)
{
    store->setRecord(record());
    const QString reports = prefix + QStringLiteral("reports");
    // Three answers for four reports, used in order. The repeated report must be settled without a
    // request; if it were sent, it would use up the second 204 and the January report would meet
    // the 429.
    transport->on(QStringLiteral("POST"), reports, ScriptedTransport::json(204, ""));
    transport->on(QStringLiteral("POST"), reports, ScriptedTransport::json(204, ""));
    transport->on(QStringLiteral("POST"), reports, ScriptedTransport::json(429, ""));
    makeClient();
    const auto report = [this](const char* entry, const char* when) {
        return run(client->report(QString::fromLatin1(entry), month(when), LeaderboardBoard::pointer(), ReportReason::offensive));
    };
    EXPECT_TRUE(report("e-1", "2026-02").isSuccess());
    // The same entry and month again: a success for the caller, with the count below still at one.
    EXPECT_TRUE(report("e-1", "2026-02").isSuccess());
    EXPECT_EQ(transport->count(QStringLiteral("POST ") + reports), 1);
    EXPECT_EQ(transport->requests().last().body,
              QByteArray(R"({"board":"pointer","entry_id":"e-1","period":"2026-02","reason":"offensive"})"));
    // The same entry in another month is a new report, so entry and month together make the key.
    EXPECT_TRUE(report("e-1", "2026-01").isSuccess());
    EXPECT_EQ(report("e-2", "2026-02").error(), LeaderboardError::retryable(429));
    // The refused e-2 is missing from the set, so the user can report it again.
    EXPECT_EQ(run(client->snapshot()).reported,
              (QSet<ReportedName> { { QStringLiteral("e-1"), month("2026-02") }, { QStringLiteral("e-1"), month("2026-01") } }));
    // The failed report is told to its caller alone and does not become the client's last error.
    EXPECT_EQ(state().lastError, std::nullopt);
}

// ---- Removal and leaving ---------------------------------------------------------------------

class Leaving : public ClientFixture {
protected:
    void SetUp() override
    {
        // Sets up a player who has posted before: a record, stored scores and a last post time, so
        // that the tests can see which of them a removal or a leave erases. No client is made yet.
        store->setRecord(record());
        settings.set(std::optional<QByteArray>(PostedScores { month("2026-03"), {}, std::nullopt, std::nullopt }.toJson()),
                     SettingKeys::leaderboardLastPosted);
        settings.set(std::optional<Instant>(at("2026-03-15T11:00:00Z")), SettingKeys::leaderboardLastPostAt);
        settings.set(true, SettingKeys::leaderboardMigratedNoteShown);
    }
    QString mePath() const { return prefix + QStringLiteral("me"); }
};

TEST_F(Leaving, ThisComputerIsRemovedEvenWhenThePlayerIsGone)
{
    // 410 says that the player no longer exists. The aim of the removal is met, so the client
    // treats it as a success and forgets the record.
    transport->on(QStringLiteral("DELETE"), prefix + QStringLiteral("me/devices/d-1"), ScriptedTransport::json(410, answer::playerGone));
    makeClient();
    EXPECT_TRUE(run(client->removeThisMac()).isSuccess());
    EXPECT_FALSE(state().record.has_value());
    EXPECT_FALSE(store->record().has_value());
    EXPECT_TRUE(storedPosted().has_value()) << "removing this computer keeps the posting record";
}

TEST_F(Leaving, RefusedRemovalChangesNothing)
{
    transport->on(QStringLiteral("DELETE"), prefix + QStringLiteral("me/devices/d-1"), ScriptedTransport::failure());
    makeClient();
    // Without an answer it is unknown whether the device was removed, so the record stays and the
    // user can try again.
    EXPECT_EQ(run(client->removeThisMac()).error(), LeaderboardError::network());
    EXPECT_TRUE(state().record.has_value());
}

TEST_F(Leaving, LeavingErasesThePlayerAndTheSettings)
{
    transport->on(QStringLiteral("DELETE"), mePath(), ScriptedTransport::json(200, R"({"deleted":{"devices":2,"scores":5,"results":1}})"));
    makeClient();
    const LeaderboardResult<LeaveAnswer> left = run(client->leave());
    // The counts come from the answer in the order devices, scores, results.
    EXPECT_EQ(left.value(), (LeaveAnswer { 2, 5, 1 }));
    EXPECT_FALSE(store->record().has_value());
    EXPECT_FALSE(storedPosted().has_value());
    EXPECT_FALSE(storedLastPostAt().has_value());
    // The note already shown belongs to this computer, not to the player, so leaving does not
    // bring it back.
    EXPECT_TRUE(settings.value(SettingKeys::leaderboardMigratedNoteShown));
}

// A player gone on the service, or a token it no longer accepts: this
// computer has left either way, and the leave is a success with nothing counted.
TEST_F(Leaving, AGoneOrRevokedPlayerHasLeftAlready)
{
    for (const auto& [status, body] : { std::pair { 410, answer::playerGone }, std::pair { 401, answer::unauthorized } }) {
        SCOPED_TRACE(status);
        // The first round erased the record and the settings. They are put back here, or the
        // second round would start without a player and end as notJoined.
        SetUp();
        transport->on(QStringLiteral("DELETE"), mePath(), ScriptedTransport::json(status, body));
        makeClient();
        EXPECT_EQ(run(client->leave()).value(), (LeaveAnswer { 0, 0, 0 }));
        EXPECT_FALSE(state().record.has_value());
        EXPECT_FALSE(store->record().has_value());
        EXPECT_FALSE(storedPosted().has_value());
        EXPECT_FALSE(storedLastPostAt().has_value());
    }
}

TEST_F(Leaving, FailuresKeepThePlayer)
{
    transport->on(QStringLiteral("DELETE"), mePath(), ScriptedTransport::json(500, ""));
    makeClient();
    // The service may still hold the player after a 500, so the record and the stored scores both
    // remain for another try.
    EXPECT_EQ(run(client->leave()).error(), LeaderboardError::retryable(500));
    EXPECT_TRUE(store->record().has_value());
    EXPECT_TRUE(storedPosted().has_value());

    store->setRecord(std::nullopt);
    makeClient();
    EXPECT_EQ(run(client->leave()).error(), LeaderboardError(LeaderboardError::Case::notJoined));
    // Still just the one request from the first leave: without a player the service is not asked.
    EXPECT_EQ(transport->requests().size(), 1);
}

// A quit while the service is still answering a leave: the program ends with
// the leave's own clean-up never run. The next start over the same keychain and
// settings must not come up joined, nor post for the player the user left;
// it tells the service again.
class LeavingCutShort : public Leaving {
protected:
    // Starts a leave whose answer the service holds, then a new program over
    // the same keychain and settings; the first one never runs again.
    void leaveThenQuit(Answer atRestart)
    {
        Answer held = ScriptedTransport::json(200, R"({"deleted":{"devices":1,"scores":5,"results":0}})");
        held.hold = hold;
        // The order matters: the first program's leave takes the held answer, and the second
        // program's attempt gets the one the test chose.
        transport->on(QStringLiteral("DELETE"), mePath(), held);
        transport->on(QStringLiteral("DELETE"), mePath(), atRestart);
        makeClient();
        // The task is kept in a member because it has to outlive this function; TearDown runs it
        // to its end.
        leaving.emplace(client->leave());
        state(); // the leave now waits for the service
        EXPECT_TRUE(store->record().has_value()) << "the service has not answered yet";
        // The old client is moved aside, not destroyed, because its leave is still suspended and
        // will go on using it in TearDown.
        quitted = std::move(client);
        makeClient();
    }
    void TearDown() override
    {
        // Only now may the first program go on, so that it ends cleanly.
        hold->release();
        // The leave must finish before its client is destroyed below, since it resumes inside that
        // client.
        if (leaving)
            run(std::move(*leaving));
        quitted.reset();
        Leaving::TearDown();
    }
    // Shared with the scripted answer, so releasing it here lets the transport deliver.
    std::shared_ptr<HeldAnswer> hold = std::make_shared<HeldAnswer>();
    // Stays empty until leaveThenQuit() has run, which TearDown checks for.
    std::optional<QCoro::Task<LeaderboardResult<LeaveAnswer>>> leaving;
    std::unique_ptr<LeaderboardClient> quitted;
};

TEST_F(LeavingCutShort, TheNextStartFinishesTheLeave)
{
    leaveThenQuit(ScriptedTransport::json(200, R"({"deleted":{"devices":1,"scores":5,"results":0}})"));
    // The start sends the leave again, gets its answer and comes up without a player.
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::notJoined);
    EXPECT_FALSE(state().record.has_value());
    EXPECT_FALSE(store->record().has_value());
    EXPECT_FALSE(storedPosted().has_value());
    EXPECT_FALSE(storedLastPostAt().has_value());
    // The mark of an unfinished leave goes last of what is left over; if it stayed, a later start
    // would still find a leave to finish.
    EXPECT_FALSE(settings.value(SettingKeys::leaderboardLeaving).has_value());
    // One from each program: the held request and the repeated one.
    EXPECT_EQ(transport->count(QStringLiteral("DELETE ") + mePath()), 2);
    // The repeat still needs the old token, which is why the record has to stay in the store until
    // the service has answered.
    EXPECT_EQ(transport->requests().last().headers.value(QStringLiteral("Authorization")), QStringLiteral("Bearer tok-1"));

    // The start after that has nothing left to do.
    makeClient();
    // The mark and the record are both gone, so this start sends no further DELETE.
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::notJoined);
    EXPECT_EQ(transport->count(QStringLiteral("DELETE ") + mePath()), 2);
}

// The service out of reach at the next start: the player stays unused (no
// scores, not shown as joined) and the start after that tries again.
TEST_F(LeavingCutShort, AnUnansweredFinishIsTriedAgainAndNothingIsPosted)
{
    leaveThenQuit(ScriptedTransport::failure());
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::notJoined);
    // State and store differ on purpose here: the client shows no player, while the store keeps
    // the record with the token for the next try.
    EXPECT_FALSE(state().record.has_value());
    EXPECT_TRUE(store->record().has_value()) << "kept to finish the leave with";
    EXPECT_EQ(run(client->post()).kind, Outcome::notJoined);
    // The routes cover both programs, so neither of them has uploaded scores.
    for (const QString& route : transport->routes())
        EXPECT_FALSE(route.startsWith(QStringLiteral("PUT "))) << route.toStdString();

    // The third program finds the service in reach again. A 410 finishes the leave as well as a
    // 200 does, so record and mark are erased.
    transport->only(QStringLiteral("DELETE"), mePath(), ScriptedTransport::json(410, answer::playerGone));
    makeClient();
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::notJoined);
    EXPECT_FALSE(store->record().has_value());
    EXPECT_FALSE(settings.value(SettingKeys::leaderboardLeaving).has_value());
}

// A leave the service refused is told to the user and keeps the player, so
// nothing is finished behind the user's back at the next start.
TEST_F(Leaving, ARefusedLeaveIsNotFinishedLater)
{
    transport->on(QStringLiteral("DELETE"), mePath(), ScriptedTransport::json(500, ""));
    makeClient();
    EXPECT_EQ(run(client->leave()).error(), LeaderboardError::retryable(500));
    makeClient();
    // The refusal must have taken back the mark set when the leave began; with the mark still
    // there, this start would send a second DELETE and come up as notJoined.
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::joined);
    EXPECT_EQ(transport->count(QStringLiteral("DELETE ") + mePath()), 1);
}

// A mark left for another player (one joined since) does not touch this one.
TEST_F(Leaving, AMarkForAnotherDeviceIsDropped)
{
    // The mark holds a device id. The stored record is for d-1, so d-0 does not match and must not
    // lead to a leave.
    settings.set(std::optional<QByteArray>(QByteArrayLiteral("d-0")), SettingKeys::leaderboardLeaving);
    makeClient();
    EXPECT_EQ(run(client->start()), LeaderboardStartOutcome::joined);
    // The stale mark is dropped locally, without telling the service anything.
    EXPECT_TRUE(transport->requests().isEmpty());
    EXPECT_FALSE(settings.value(SettingKeys::leaderboardLeaving).has_value());
}

} // namespace
