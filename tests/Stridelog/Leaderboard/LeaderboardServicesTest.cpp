// The leaderboard services over the application's transport and a loopback
// service, the server configuration, the hour-bucket reader over a store,
// and the formatting and draft rules the screens lean on.
#include "Leaderboard/ClientTestSupport.h"
#include "Stridelog/Leaderboard/LeaderboardFormat.h"
#include "Stridelog/Leaderboard/LeaderboardScreenState.h"
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "Stridelog/WireClient.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"
#include "OdometerSampling/InMemory/InMemoryStore.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// The key is the prefix "orv_pk_" and 32 letters, 39 characters in all. Rows that need an accepted
// ingest key use it, so a refusal elsewhere in the table comes from what that row changes.
const QString usableKey = QStringLiteral("orv_pk_") + QString(32, QLatin1Char('a'));

// ---- The server configuration

struct ServerCase {
    // Becomes the last part of the test's name through the generator below, so it must be unique
    // in the table and hold only letters, digits or underscores.
    const char* name;
    std::optional<QString> testKey;
    bool hasAddress;
    QString ingestKey;
    bool made;
    // Compared only when a server was made; rows that expect none leave it empty and it is not
    // looked at.
    std::optional<QString> keptTestKey;
};

class LeaderboardServerConfigured : public ::testing::TestWithParam<ServerCase> {};

// The stored test key counts in every build; the server knows nothing of the
// build's channel.
TEST_P(LeaderboardServerConfigured, FromKeyAndAddress)
{
    const ServerCase& c = GetParam();
    const std::optional<QUrl> address = c.hasAddress ? std::optional<QUrl>(QUrl(QStringLiteral("https://lb.example"))) : std::nullopt;
    const std::optional<LeaderboardServer> server
        = LeaderboardServer::configured(c.testKey, address, c.ingestKey, QStringLiteral("stridelog"));
    // Rows that expect a refusal end here: both sides are false and the block below is skipped.
    ASSERT_EQ(server.has_value(), c.made);
    if (server) {
        EXPECT_EQ(server->testKey, c.keptTestKey);
        EXPECT_EQ(server->environment, QStringLiteral("live"));
    }
}

// An address and a usable ingest key are both required, and the right prefix alone does not make
// the key usable. A bad test key costs only itself: "orv_pk_ab_123" is dropped and the server is
// still made, while "  orv_tk_ab_123\n" is kept without its blanks. The bare prefix "orv_tk_"
// counts as a test key.
INSTANTIATE_TEST_SUITE_P(Cases, LeaderboardServerConfigured,
    ::testing::Values(ServerCase { "plain", std::nullopt, true, usableKey, true, std::nullopt },
        ServerCase { "noAddress", std::nullopt, false, usableKey, false, std::nullopt },
        ServerCase { "placeholderKey", std::nullopt, true, QStringLiteral("orv_pk_LIVE_KEY_NOT_SET"), false, std::nullopt },
        ServerCase { "emptyKey", std::nullopt, true, QString(), false, std::nullopt },
        ServerCase { "testKeyTrimmed", QStringLiteral("  orv_tk_ab_123\n"), true, usableKey, true, QStringLiteral("orv_tk_ab_123") },
        ServerCase { "testKeyWrongPrefix", QStringLiteral("orv_pk_ab_123"), true, usableKey, true, std::nullopt },
        ServerCase { "testKeyPrefixOnly", QStringLiteral("orv_tk_"), true, usableKey, true, QStringLiteral("orv_tk_") }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The hour-bucket reader

class HourReading : public ::testing::Test {
protected:
    HourReading()
    {
        // UTC keeps the day borders the same on every machine. The member initializers below have
        // already run when this body does, so the calendar exists here.
        calendar->set(Calendar(TimeZone::utc()));
    }
    // Runs one month's read to its end and lets its exception through, which the cancellation test
    // relies on. The month must be valid "yyyy-MM" text, because the parsed key is dereferenced
    // unchecked.
    QList<HourBucket> read(const char* month)
    {
        const HourBucketSource source = hourBucketSource(store, time, calendar, cancelled);
        return finish(source(*MonthKey::fromString(QString::fromLatin1(month))));
    }
    std::shared_ptr<InMemoryStore> store
        = std::make_shared<InMemoryStore>(*DayKey::fromString(u"2026-01-01"), Calendar(TimeZone::utc()));
    // Noon on 15 March 2026 is "today" for the reader, and the expected counts follow from it:
    // moving this date changes the March and April rows.
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(*Instant::fromIso8601(QStringLiteral("2026-03-15T12:00:00Z")),
        Duration::seconds(int64_t { 1000 }));
    std::shared_ptr<LockedCalendar> calendar = std::make_shared<LockedCalendar>();
    // Shared with the source rather than copied into it, so a test can raise the flag from
    // outside.
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
};

TEST_F(HourReading, ReadsOneDayAtATimeThroughToday)
{
    struct Case {
        const char* month;
        int64_t days;
    };
    // A past month is read whole (28 days for February 2026, 31 for December 2025, although that
    // lies before the store's first day). The current month stops after today, the 15th, and a
    // month still to come reads nothing.
    for (const Case c : { Case { "2026-03", 15 }, Case { "2026-02", 28 }, Case { "2026-04", 0 }, Case { "2025-12", 31 } }) {
        // The count runs on between reads, so without the reset February would show 15 + 28 = 43.
        store->resetReads();
        read(c.month);
        EXPECT_EQ(store->readCount(QStringLiteral("hours")), c.days) << c.month;
    }
}

TEST_F(HourReading, StopsWhenCancelled)
{
    // Raised before the read starts, so the count of 0 shows that the flag is looked at before the
    // first day is read and not only between days.
    cancelled->store(true);
    EXPECT_THROW(read("2026-03"), std::exception);
    EXPECT_EQ(store->readCount(QStringLiteral("hours")), 0);
}

// ---- The services over the loopback service

// The kit's own requests, each counted from its send until its coroutine
// has ended, however it ends: one that never ends stays counted.
QCoro::Task<orv::ORVHTTPAnswer> countedPerform(std::shared_ptr<std::atomic_int> underWay, orv::ORVHTTPRequest request)
{
    // The count goes up before anything can suspend or throw, and the guard is set right after it.
    // The guard lives in the coroutine's frame, so it runs on a normal end, on an exception and
    // when a suspended frame is destroyed. Both parameters are taken by value, since a reference
    // could dangle once the coroutine has suspended.
    ++*underWay;
    // Declared before the inner task, so it is destroyed after it: the count falls only when the
    // performer's own task is gone too.
    const auto ended = qScopeGuard([underWay] { --*underWay; });
    QCoro::Task<orv::ORVHTTPAnswer> performing = orv::ORVTransport::defaultPerformer()(std::move(request));
    co_return co_await std::move(performing);
}

class ServicesOnTheWire : public ::testing::Test {
protected:
    ServicesOnTheWire()
        : settings(UserDefaultsSettingsStore::atFile(folder.file(QStringLiteral("settings.conf"))))
    {
        // Laid down for each test before any client exists, so a status request made during
        // start() already finds an answer.
        service.on("GET", wire::statusPath, 200, wire::openStatus);
    }

    // Builds the client from the fixture's parts and returns once the startup tasks have ended, so
    // that requests counted afterwards are not mixed with those of the start. A null transport
    // means the loopback service's own; a test passes another one to watch the requests.
    void start(std::shared_ptr<LeaderboardTransport> transport = nullptr)
    {
        LeaderboardServices::ClientParts parts;
        parts.transport = transport ? std::move(transport) : service.transport;
        parts.store = playerStore;
        parts.identity = std::make_shared<FixedIdentity>(QStringLiteral("11111111-2222-4333-8444-555555555555"));
        parts.time = time;
        services.start(store, settings, [] { return Calendar(TimeZone::utc()); }, parts);
        waitIdle();
    }
    void waitIdle()
    {
        // With nothing running there is no end left to be signalled, and the loop below would sit
        // out its full 20 seconds.
        if (services.runningTasks() == 0)
            return;
        QEventLoop loop;
        bool ended = false;
        // The loop is the connection's context object, so the connection goes with it when this
        // method returns, and the lambda cannot run later on references to dead locals.
        QObject::connect(&services, &LeaderboardServices::tasksFinished, &loop, [&] {
            ended = true;
            loop.quit();
        });
        // Bounds the wait. The timer quits the loop without setting the flag, which is how a
        // timeout is told from a proper end.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(ended) << "the services' tasks did not end";
    }
    // Counts by exact path whatever the method, so a GET and a POST to one path add up.
    int requestsTo(const QString& path) const
    {
        int n = 0;
        for (const auto& r : service.service.requests())
            if (QString::fromUtf8(r.path) == path)
                ++n;
        return n;
    }

    // Declared before the settings, whose file lies in it: the folder is there when they are built
    // and goes only after they are gone.
    TempDir folder;
    UserDefaultsSettingsStore settings;
    LeaderboardWire service;
    std::shared_ptr<MemoryPlayerStore> playerStore = std::make_shared<MemoryPlayerStore>();
    std::shared_ptr<InMemoryStore> store
        = std::make_shared<InMemoryStore>(*DayKey::fromString(u"2026-01-01"), Calendar(TimeZone::utc()));
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(*Instant::fromIso8601(QStringLiteral("2026-03-15T12:00:00Z")),
        Duration::seconds(int64_t { 1000 }));
    // Declared last and so destroyed first, while the stores, the clock and the loopback service
    // it was given still exist.
    LeaderboardServices services { service.server };
};

// start() is left out on purpose here: the operations have to answer by themselves, without a
// task, a request or a caller left waiting.
TEST_F(ServicesOnTheWire, WithoutAClientEveryOperationIsNotJoined)
{
    const LeaderboardResult<JoinOutcome> join = finish(services.join(QStringLiteral("Teal Otter")));
    ASSERT_TRUE(join.isFailure());
    EXPECT_EQ(join.error().errorCase(), LeaderboardError::Case::notJoined);
    EXPECT_EQ(finish(services.leave()).error().errorCase(), LeaderboardError::Case::notJoined);
    EXPECT_EQ(finish(services.storedRecoveryKey()), std::nullopt);
    // A refresh returns no result, so its doing nothing shows only in the task count and the empty
    // request list below.
    services.refresh(LeaderboardRefreshReason::calendarChanged);
    EXPECT_EQ(services.runningTasks(), 0);
    EXPECT_TRUE(service.service.requests().empty());
}

TEST_F(ServicesOnTheWire, JoinPublishesThePlayerAndTellsTheShellOnce)
{
    // The state is taken and the callback set before start(), so both are in place for whatever
    // the client reports from its first moment on.
    LeaderboardState* state = services.state(settings);
    int joined = 0;
    services.onJoined = [&joined] { ++joined; };
    start();
    service.on("POST", wire::path("players"), 201, wire::joined);
    const LeaderboardResult<JoinOutcome> result = finish(services.join(QStringLiteral("Teal Otter")));
    ASSERT_TRUE(result.isSuccess()) << result.error().what();
    EXPECT_EQ(joined, 1);
    ASSERT_TRUE(state->player());
    EXPECT_EQ(state->player()->name, QStringLiteral("Teal Otter"));
    // The key comes back as the service sent it in its answer to the join, so the join has stored
    // it by the time its result is delivered.
    EXPECT_EQ(finish(services.storedRecoveryKey()), QString::fromLatin1(wire::recoveryKey));
}

TEST_F(ServicesOnTheWire, ARefusedJoinTellsNobody)
{
    LeaderboardState* state = services.state(settings);
    int joined = 0;
    services.onJoined = [&joined] { ++joined; };
    start();
    service.on("POST", wire::path("players"), 400, R"({"error":"bad_request"})");
    // A join without a name is allowed, so the failure here comes from the service's 400 and not
    // from the missing argument.
    EXPECT_TRUE(finish(services.join(std::nullopt)).isFailure());
    EXPECT_EQ(joined, 0);
    EXPECT_FALSE(state->player());
}

TEST_F(ServicesOnTheWire, StartBuildsOneClientAndRefreshesPost)
{
    start();
    start();
    // Taken after both starts, so that only what the refreshes add can raise the count.
    const int statusBefore = requestsTo(wire::statusPath);
    // One task from the two starts: the client is built once.
    EXPECT_EQ(services.startedTasks(), 1);
    services.refresh(LeaderboardRefreshReason::launch);
    services.refresh(LeaderboardRefreshReason::progress);
    // Counted as started, not as running: with nobody joined the client
    // may answer before refresh() returns, more so on a busy machine.
    EXPECT_EQ(services.startedTasks(), 3) << "refreshes are not merged";
    // The score count below means something only once both refreshes have ended; looked at
    // earlier, a request could still be on its way.
    waitIdle();
    EXPECT_EQ(services.runningTasks(), 0);
    // Not joined: the posting step sends no scores.
    EXPECT_EQ(requestsTo(wire::path("scores/2026-03")), 0);
    // A lower bound only: whether a refresh asks for the status again is left open.
    EXPECT_GE(requestsTo(wire::statusPath), statusBefore);
}

// The quit stops the services while the service has not answered a
// request: the request is cut off on the client's thread, so its sender
// ends there (nothing stays suspended, holding the client, once the thread
// is gone), and the operation waiting on it is answered.
TEST_F(ServicesOnTheWire, StoppingWithARequestInFlightEndsItsSenderAndItsCaller)
{
    // Atomic and shared, because the requests run on the client's thread while the test reads the
    // count from its own.
    const auto underWay = std::make_shared<std::atomic_int>(0);
    // Same server and client string as usual, with only the performer replaced. The lambda is no
    // coroutine itself: it hands a copy of the counter to countedPerform(), whose frame then owns
    // it.
    start(std::make_shared<ORVTransportLeaderboardTransport>(service.server, kClientString,
        [underWay](orv::ORVHTTPRequest request) { return countedPerform(underWay, std::move(request)); }));
    service.on("POST", wire::path("players"), 201, wire::joined);
    ASSERT_TRUE(finish(services.join(std::nullopt)).isSuccess());
    // Waits until the join's own requests have ended, so that the count of 1 further down can only
    // be the stalled one.
    ASSERT_TRUE(eventually([&] { return underWay->load() == 0; }));
    // The request is received and never answered, so nothing but stop() can end it within the
    // test.
    service.service.on("GET", wire::path("me").toUtf8(), Loopback::Answer::stall());
    // The task is kept and not finished, since finish() would wait for an answer that does not
    // come.
    QCoro::Task<LeaderboardResult<MeAnswer>> asking = services.me();
    // The request has to have reached the service before the stop; otherwise the test could pass
    // by stopping before anything was sent.
    ASSERT_TRUE(eventually([&] { return requestsTo(wire::path("me")) == 1; }));
    ASSERT_EQ(underWay->load(), 1);

    services.stop();

    // Checked at once, without waiting: the sender must have ended by the time stop() returns. The
    // caller below is given time, as its answer may still have to pass through the event loop.
    EXPECT_EQ(underWay->load(), 0) << "the request's sender stays suspended";
    EXPECT_TRUE(eventually([&] { return asking.isReady(); })) << "the caller is never answered";
}

TEST_F(ServicesOnTheWire, BoardLoadsThroughTheScreenState)
{
    LeaderboardState* model = services.state(settings);
    start();
    service.on("POST", wire::path("players"), 201, wire::joined);
    ASSERT_TRUE(finish(services.join(std::nullopt)).isSuccess());
    // The three literals are joined into one JSON body. The path holds the month of the fixture's
    // clock, March 2026, so the two must be changed together.
    service.on("GET", wire::path("boards/2026-03/pointer"), 200,
        R"({"period":"2026-03","board":"pointer","players":150,"min_players":100,"open":true,"frozen":false,)"
        R"("top":[{"rank":1,"name":"Amber Heron","tag":"1000","value":4200,"entry_id":"e-1"}],)"
        R"("around":[],"you":{"rank":1,"value":4200,"entry_id":"e-1"}})");
    // The deleter does nothing because the services are a member of the fixture and must not be
    // deleted through this pointer. The screen is a local of the test, so it is gone before they
    // are.
    auto intents = std::shared_ptr<LeaderboardIntents>(&services, [](LeaderboardIntents*) {});
    LeaderboardScreenState screen(model, intents, LeaderboardScreenActions {}, Units::metric,
        [this] { return time->now(); });
    finish(screen.loadBoard(Calendar(TimeZone::utc())));
    ASSERT_TRUE(screen.page());
    EXPECT_EQ(screen.phase(), BoardPhase::loaded);
    EXPECT_EQ(screen.page()->players, 150);
    EXPECT_EQ(requestsTo(wire::path("boards/2026-03/pointer")), 1);
}

// ---- Drafts and names

struct FillCase {
    const char* name;
    HaveNameDraft::Mode mode;
    QString text;
    // The box the text is typed into, counted from 0; one past the last box is a legal input.
    int index;
    QStringList parts;
    // What fill() returns: the box that takes the focus next.
    int focus;
};

class HaveNameFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(HaveNameFill, SpreadsTheTextOverTheParts)
{
    const FillCase& c = GetParam();
    HaveNameDraft draft;
    draft.mode = c.mode;
    // Set beforehand so that its clearing can be seen; the "empty" and "beyond" rows show that it
    // goes even when no box changes.
    draft.error = LeaderboardError(LeaderboardError::Case::codeInvalid);
    EXPECT_EQ(draft.fill(c.text, c.index), c.focus);
    EXPECT_EQ(c.mode == HaveNameDraft::Mode::code ? draft.code : draft.key, c.parts);
    EXPECT_FALSE(draft.error) << "typing clears the error";
}

using M = HaveNameDraft::Mode;
// A code has boxes of 3, 3 and 2 characters, a key six boxes of 4. Letters are raised to capitals,
// spaces and hyphens dropped, and what exceeds the last box is cut: "ABCDEFGHIJ" loses IJ.
// Capitals can lengthen the text, as "ßx" becomes SSX and fills a box. Three characters move the
// focus on to box 1, yet six leave it there, on the last box written. An index of 3 writes nothing
// and comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, HaveNameFill,
    ::testing::Values(FillCase { "threeLower", M::code, QStringLiteral("abc"), 0, { "ABC", "", "" }, 1 },
        FillCase { "eight", M::code, QStringLiteral("abc def gh"), 0, { "ABC", "DEF", "GH" }, 2 },
        FillCase { "six", M::code, QStringLiteral("ABCDEF"), 0, { "ABC", "DEF", "" }, 1 },
        FillCase { "hyphenSpace", M::code, QStringLiteral("a- bc"), 0, { "ABC", "", "" }, 1 },
        FillCase { "tooLong", M::code, QStringLiteral("ABCDEFGHIJ"), 0, { "ABC", "DEF", "GH" }, 2 },
        FillCase { "empty", M::code, QString(), 1, { "", "", "" }, 1 },
        FillCase { "sharpS", M::code, QStringLiteral("ßx"), 0, { "SSX", "", "" }, 1 },
        FillCase { "pastedKey", M::key, QStringLiteral("abcd-efgh-jkmn-pqrs-tuvw-xyz2"), 0,
            { "ABCD", "EFGH", "JKMN", "PQRS", "TUVW", "XYZ2" }, 5 },
        FillCase { "beyond", M::code, QStringLiteral("ABC"), 3, { "", "", "" }, 3 }),
    [](const auto& info) { return std::string(info.param.name); });

// Editing one box of a draft already typed: the boxes before it never
// change, what runs over goes into the next box in place of what it held,
// and a box that only got shorter keeps the focus and its followers.
TEST(HaveNameFillTyped, LeavesTheBoxesBeforeAndReplacesTheNext)
{
    // In the first row EFGHX is typed into box 1: EFGH stays, X replaces the whole of JKMN in box
    // 2, and PQRS behind it is untouched. A trailing hyphen moves the focus only when its box is
    // full, so "EFGH-" goes to box 2 and "DE-" stays in box 1. In the last box there is nowhere to
    // run over to, and "ghxyz" keeps only GH.
    const struct {
        const char* what;
        HaveNameDraft::Mode mode;
        QStringList before;
        const char* typed;
        int index;
        QStringList after;
        int focus;
    } cases[] = {
        { "a fifth character in a full box", M::key, { "ABCD", "EFGH", "JKMN", "PQRS", "", "" }, "EFGHX", 1,
            { "ABCD", "EFGH", "X", "PQRS", "", "" }, 2 },
        { "a hyphen after a full box walks on", M::key, { "ABCD", "EFGH", "JKMN", "", "", "" }, "EFGH-", 1,
            { "ABCD", "EFGH", "JKMN", "", "", "" }, 2 },
        { "deleting only shortens", M::key, { "ABCD", "EFGH", "JKMN", "", "", "" }, "EF", 1,
            { "ABCD", "EF", "JKMN", "", "", "" }, 1 },
        { "a hyphen in a box not yet full", M::code, { "ABC", "DE", "GH" }, "DE-", 1, { "ABC", "DE", "GH" }, 1 },
        { "cleared", M::code, { "ABC", "DEF", "GH" }, "", 1, { "ABC", "", "GH" }, 1 },
        { "pasted into the last box", M::code, { "ABC", "DEF", "" }, "ghxyz", 2, { "ABC", "DEF", "GH" }, 2 },
    };
    for (const auto& c : cases) {
        HaveNameDraft draft;
        draft.mode = c.mode;
        (c.mode == M::code ? draft.code : draft.key) = c.before;
        EXPECT_EQ(draft.fill(QString::fromLatin1(c.typed), c.index), c.focus) << c.what;
        EXPECT_EQ(c.mode == M::code ? draft.code : draft.key, c.after) << c.what;
    }
}

TEST(HaveNameDraftComplete, OnlyTheModesPartsCount)
{
    HaveNameDraft draft;
    // Seven characters leave ABC, DEF and G, one short in the last box; the next fill replaces
    // that G with GH and completes the eight.
    draft.fill(QStringLiteral("ABCDEFG"), 0);
    EXPECT_FALSE(draft.isComplete());
    draft.fill(QStringLiteral("GH"), 2);
    EXPECT_TRUE(draft.isComplete());
    EXPECT_EQ(draft.joined(), QStringLiteral("ABC-DEF-GH"));
    // The code's boxes are still full, but in this mode the six empty key boxes are the ones that
    // count.
    draft.mode = HaveNameDraft::Mode::key;
    EXPECT_FALSE(draft.isComplete());
}

TEST(NameContainsLinkOrEmoji, Table)
{
    struct Case {
        QString name;
        bool expected;
    };
    // The "http" match ignores case. The "#" and the digits matter because Unicode gives them the
    // Emoji property too, so a test on that property alone would refuse "#1 Otter" and "Otter 42".
    for (const Case& c : { Case { QStringLiteral("Teal Otter"), false }, Case { QStringLiteral("me@home"), true },
             Case { QStringLiteral("a/b"), true }, Case { QStringLiteral("a\\b"), true },
             Case { QStringLiteral("HtTp fan"), true }, Case { QStringLiteral("shop.com"), true },
             Case { QStringLiteral("Otter 🦦"), true }, Case { QStringLiteral("#1 Otter"), false },
             Case { QStringLiteral("Otter 42"), false }, Case { QStringLiteral("Straße"), false } })
        EXPECT_EQ(nameContainsLinkOrEmoji(c.name), c.expected) << c.name.toStdString();
}

// ---- Formatting

struct ValueCase {
    const char* locale;
    Units units;
    const char* board;
    double value;
    // Picks the unit in place of the value itself: 9999 is shown as "9,999 m" against 9999 and as
    // "10.0 km" against 10000.
    double reference;
    QString number;
    QString unit;
};

class LeaderboardValueParts : public ::testing::TestWithParam<ValueCase> {};

TEST_P(LeaderboardValueParts, InTheLocaleAndUnits)
{
    const ValueCase& c = GetParam();
    LeaderboardFormat format;
    format.units = c.units;
    format.locale = Locale(QString::fromLatin1(c.locale));
    const auto [number, unit] = format.valueParts(c.value, LeaderboardBoard(QString::fromLatin1(c.board)), c.reference);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(unit, c.unit);
}

const double nan = std::numeric_limits<double>::quiet_NaN();
// Metric distances turn to kilometers at a reference of 10,000 m. Imperial ones turn to miles
// around 10,000 ft, which is 3048 m: 3047 m is 9,997 ft, while 3048.1 m is 1.9 mi. Negative values
// and NaN are shown as zero, still in the unit the reference picks. Clicks are cut and not
// rounded, 12345.9 giving 12,345, and have no unit.
INSTANTIATE_TEST_SUITE_P(Cases, LeaderboardValueParts,
    ::testing::Values(ValueCase { "en_US", Units::metric, "pointer", 9999, 9999, "9,999", "m" },
        ValueCase { "en_US", Units::metric, "pointer", 9999, 10000, "10.0", "km" },
        ValueCase { "de_DE", Units::metric, "pointer", 9999, 10000, "10,0", "km" },
        ValueCase { "de_DE", Units::metric, "scroll", 9999, 9999, "9.999", "m" },
        ValueCase { "en_US", Units::imperial, "pointer", 3047, 3047, "9,997", "ft" },
        ValueCase { "en_US", Units::imperial, "pointer", 3048.1, 3048.1, "1.9", "mi" },
        ValueCase { "de_DE", Units::imperial, "pointer", 3048.1, 3048.1, "1,9", "mi" },
        ValueCase { "en_US", Units::metric, "pointer", -5, 0, "0", "m" },
        ValueCase { "en_US", Units::imperial, "pointer", nan, 20000, "0.0", "mi" },
        ValueCase { "en_US", Units::metric, "clicks", 12345.9, 0, "12,345", "" },
        ValueCase { "de_DE", Units::metric, "clicks", 12345.9, 0, "12.345", "" }));

TEST(LeaderboardFormatTexts, ValueTextJoinsWithANoBreakSpace)
{
    LeaderboardFormat format;
    format.locale = Locale(QStringLiteral("en_US"));
    // Without a reference the switch to kilometers comes at 1000 m already, unlike in the table
    // above. The American locale does not bring in miles: the units are a setting of their own.
    EXPECT_EQ(format.valueText(1000, LeaderboardBoard::pointer()), QStringLiteral("1.0\u00A0km"));
    EXPECT_EQ(format.valueText(999, LeaderboardBoard::pointer()), QStringLiteral("999\u00A0m"));
    EXPECT_EQ(format.valueText(12345, LeaderboardBoard::clicks()), QStringLiteral("12,345"));
}

TEST(LeaderboardFormatTexts, BoardNameInATitleFollowsTheLanguagesCapitals)
{
    struct Case {
        const char* locale;
        const char* pointer;
    };
    for (const Case& c : { Case { "en_US", "pointer" }, Case { "de_DE", "Zeiger" }, Case { "de_AT", "Zeiger" } }) {
        LeaderboardFormat format;
        format.locale = Locale(QString::fromLatin1(c.locale));
        // Built from the locale set just before, so the order of these two lines matters. Austrian
        // German finds the German texts.
        format.localizer = Localizer::application(format.locale);
        EXPECT_EQ(format.boardNameInText(LeaderboardBoard::pointer()), QString::fromUtf8(c.pointer)) << c.locale;
    }
}

TEST(LeaderboardFormatTexts, ErrorLines)
{
    LeaderboardFormat format;
    const QString offline = format.errorText(LeaderboardError::network());
    EXPECT_TRUE(offline.contains(QStringLiteral("Nothing was changed")));
    EXPECT_NE(format.errorText(LeaderboardError::rejected(400, QStringLiteral("join_limit"))), offline);
    // Error codes are matched with their case, so this one counts as unknown, and an unknown 400
    // gets the same line as being offline. A 429 has its own line whatever its code.
    EXPECT_EQ(format.errorText(LeaderboardError::rejected(400, QStringLiteral("JOIN_LIMIT"))), offline);
    EXPECT_NE(format.errorText(LeaderboardError::rejected(429, QStringLiteral("x"))), offline);
    // The player was made but the keychain refused it: something changed.
    EXPECT_FALSE(format.errorText(LeaderboardError(LeaderboardError::Case::storage)).contains(QStringLiteral("Nothing was changed")));
}

// An unknown zone fails the test but still yields a UTC calendar, so the empty optional is not
// dereferenced. ASSERT_TRUE cannot be used here, because it returns without a value.
Calendar calendarIn(const char* zone)
{
    const std::optional<TimeZone> timeZone = TimeZone::fromIdentifier(QString::fromLatin1(zone));
    EXPECT_TRUE(timeZone) << zone;
    return Calendar(timeZone.value_or(TimeZone::utc()));
}

TEST(LeaderboardFormatTexts, SpokenValuesCountClicksAndNameTheUnit)
{
    LeaderboardFormat format;
    format.locale = Locale(QStringLiteral("en_US"));
    // The value is cut to 1 before the plural is chosen, so 1.7 reads as the singular.
    EXPECT_EQ(format.spokenValue(1.7, LeaderboardBoard::clicks(), 0), QStringLiteral("1 click"));
    EXPECT_EQ(format.spokenValue(2, LeaderboardBoard::clicks(), 0), QStringLiteral("2 clicks"));
    // 12.0 km on screen, twelve kilometers read: no decimal read out.
    EXPECT_EQ(format.spokenValue(12000, LeaderboardBoard::pointer(), 12000), QStringLiteral("12 kilometers"));
    EXPECT_EQ(format.spokenValue(-4, LeaderboardBoard::scroll(), 0), QStringLiteral("0 meters"));
}

TEST(LeaderboardFormatTexts, RefusalLines)
{
    LeaderboardFormat format;
    format.locale = Locale(QStringLiteral("en_US"));
    format.calendar = Calendar(TimeZone::utc());
    // The name between the quotes without the blanks around it.
    EXPECT_EQ(format.refusalText(NameRefusal(NameRefusal::Reason::reserved, std::nullopt), QStringLiteral(" \tAdmin\u00A0"),
                  3, 24, 3),
        QStringLiteral("“Admin” is reserved. Choose another name."));
    EXPECT_EQ(format.refusalText(NameRefusal(NameRefusal::Reason::format, std::nullopt), QString(), 3, 1000, 3),
        QStringLiteral("Use 3 to 1,000 characters: letters in any language, digits, spaces and hyphens."));
    // A limit of one change is counted in the singular; the two sentences
    // are joined by one space.
    const Instant retry = Instant::fromUnix(1796292000); // 2026-12-03 10:00 UTC
    EXPECT_EQ(format.refusalText(NameRefusal(NameRefusal::Reason::rateLimited, retry), QString(), 3, 24, 1),
        QStringLiteral("You’ve changed your name 1 time in 30 days. You can change it again on December 3, or generate a "
                       "new one now."));
    // Without a day from the service the sentence never reads "again on ,".
    EXPECT_EQ(format.refusalText(NameRefusal(NameRefusal::Reason::rateLimited, std::nullopt), QString(), 3, 24, 3),
        QStringLiteral("You’ve changed your name 3 times in 30 days. You can change it again later, or generate a new one now."));
}

TEST(LeaderboardFormatTexts, DaysAndClosingDaysWhateverTheTimeZone)
{
    LeaderboardFormat format;
    format.locale = Locale(QStringLiteral("en_US"));
    const DayKey lastOfJanuary = *DayKey::fromString(u"2026-01-31");
    // These zones lie 14 hours ahead of UTC and 11 behind it. A day key is no instant and must not
    // shift: taken as midnight UTC, this day would read January 30 in Pago Pago.
    for (const char* zone : { "Pacific/Kiritimati", "Pacific/Pago_Pago", "UTC" }) {
        format.calendar = calendarIn(zone);
        EXPECT_EQ(format.dayAndMonth(lastOfJanuary), QStringLiteral("January 31")) << zone;
    }
    // Havana's clocks go from 00:00 straight to 01:00 on that day.
    format.calendar = calendarIn("America/Havana");
    EXPECT_EQ(format.dayAndMonth(*DayKey::fromString(u"2026-03-08")), QStringLiteral("March 8"));
    // The service's closing instant names its UTC day, which is still
    // 30 November on the west coast.
    format.calendar = calendarIn("America/Los_Angeles");
    EXPECT_EQ(format.closingDay(*MonthKey::fromString(u"2026-11"), Instant::fromUnix(1796083200)), // 2026-12-01 00:00 UTC
        QStringLiteral("December 1"));
    // Without an instant from the service the day falls back to the 3rd of the following month.
    EXPECT_EQ(format.closingDay(*MonthKey::fromString(u"2026-11"), std::nullopt), QStringLiteral("December 3"));
    EXPECT_EQ(format.duration(15), QStringLiteral("15 minutes"));
    EXPECT_EQ(format.duration(1), QStringLiteral("1 minute"));
}

// The lifetime stands inside a sentence in the interface's language, which
// may differ from the formatting locale's: never a German "Minuten" in a
// French sentence.
TEST(LeaderboardFormatTexts, TheMoveCodesLifetimeIsInTheInterfacesLanguage)
{
    LeaderboardFormat format;
    // The two languages differ on purpose. The German locale would give "Minuten", so the expected
    // text can only come from the French localizer.
    format.locale = Locale(QStringLiteral("de_DE"));
    format.localizer = Localizer::application(Locale(QStringLiteral("fr_FR")));
    EXPECT_EQ(format.duration(15), QStringLiteral("15 minutes"));
    EXPECT_EQ(format.duration(1), QStringLiteral("1 minute"));
}

TEST(LeaderboardFormatTexts, ClosingDayAndCountdown)
{
    LeaderboardFormat format;
    format.locale = Locale(QStringLiteral("en_US"));
    format.calendar = Calendar(TimeZone::utc());
    // The fallback day has to carry over the end of the year.
    EXPECT_EQ(format.closingDay(*MonthKey::fromString(u"2026-12"), std::nullopt), QStringLiteral("January 3"));
    // 845 seconds are 14 × 60 + 5. Seconds have two digits and minutes are not padded, a time
    // already past stops at 0:00, and there is no hours place: 4503 seconds stay 75:03.
    EXPECT_EQ(format.countdown(845), QStringLiteral("14:05"));
    EXPECT_EQ(format.countdown(-3), QStringLiteral("0:00"));
    EXPECT_EQ(format.countdown(4503), QStringLiteral("75:03"));
}

} // namespace
