// The application's leaderboard transport over the loopback service: what
// goes out byte for byte, and that every HTTP answer comes back raw.
#include "Leaderboard/Client/LeaderboardAPI.h"
#include "Leaderboard/Models/ModelFamily.h"
#include "Stridelog/WireSupport.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;
using orv::ORVTransportError;

namespace {

// How many header lines have this name (in any case).
qsizetype linesNamed(const Loopback::Request& request, const QByteArray& name)
{
    // Compares each raw line with the lower-cased name plus its colon, so "Accept" counts "ACCEPT:
    // x" but not "Accept-Encoding: gzip". Working on the lines means that a header sent twice
    // counts as 2.
    qsizetype count = 0;
    for (const QByteArray& line : request.headerLines) {
        if (line.toLower().startsWith(QByteArray(name.toLower() + ':')))
            ++count;
    }
    return count;
}

// QUuid keeps the value, not the spelling: parsed here from upper case with braces, it is expected
// below as an Idempotency-Key in lower case without braces.
const QUuid kKey = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));

class LeaderboardTransportTest : public ::testing::Test {
protected:
    // Runs the transport's task to its end, so the tests can stay plain functions. A failed send
    // leaves here as an exception, which failure() relies on.
    LeaderboardResponse send(LeaderboardRequest request) { return finish(wire.transport->send(std::move(request))); }

    // The kit's error of a send that got no HTTP answer.
    ORVTransportError failure(LeaderboardRequest request)
    {
        // Only the kit's error is caught. An exception of another type passes through and fails
        // the test, so a caller that gets a kind back also knows that the error had the right
        // type.
        try {
            send(std::move(request));
        } catch (const ORVTransportError& error) {
            return error;
        }
        // Recorded without leaving the function, which still has to return something; the value
        // below only serves the return type.
        ADD_FAILURE() << "the send did not fail";
        return ORVTransportError::notAllowed();
    }

    // Needs at least one recorded request, because back() on an empty container is undefined.
    const Loopback::Request& lastRequest() const { return wire.service.requests().back(); }

    LeaderboardWire wire;
    const LeaderboardAPI api;
};

TEST_F(LeaderboardTransportTest, RequestGoesOutAsBuiltWithTheKitsHeaders)
{
    // A body well over the kit's compression threshold: sent as it is.
    const QString longName = QString(1500, QLatin1Char('x'));
    LeaderboardRequest request = api.join(ModelFamily(ModelFamily::macMini), longName, kKey);
    request.headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer tok-1"));
    wire.on("POST", QStringLiteral("/v1/leaderboard/players"), 201, R"({"ok":true})");
    // Passes a copy, since send() takes its request by value. The local request therefore still
    // holds the body that the received bytes are compared with further down.
    send(request);

    // Exactly one request also shows that the transport did not send a second time by itself. The
    // assertion stops the test before lastRequest() could run on an empty record.
    ASSERT_EQ(wire.service.requests().size(), 1u);
    const Loopback::Request& sent = lastRequest();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.path, QByteArray("/v1/leaderboard/players"));
    // Whole raw lines are compared, so the spelling of the names, the single space after the colon
    // and the values must match exactly.
    for (const char* line : { "X-ORV-App: stridelog", "X-ORV-Key: ingest-key-1",
                              "X-ORV-Client: com.orvoworks.stridelog/1.4.0 (140)", "X-ORV-SDK: ORVCoreKit/1.0.0",
                              "Accept: application/json", "Content-Type: application/json",
                              "Idempotency-Key: 6f9619ff-8b86-d011-b42d-00c04fc964ff", "Authorization: Bearer tok-1" })
        EXPECT_TRUE(sent.headerLines.contains(QByteArray(line))) << line;
    EXPECT_EQ(sent.rawBody, *request.body) << "the body goes out unchanged, never deflated";
    EXPECT_FALSE(sent.headers.contains("x-orv-encoding"));
    // The fixture's wire is built without a test key, so this header must be absent. The
    // configured case has its own test below.
    EXPECT_FALSE(sent.headers.contains("x-orv-test-key"));
    EXPECT_FALSE(sent.headers.contains("cookie"));
}

TEST_F(LeaderboardTransportTest, RequestHeadersWinOverTheKitsOwn)
{
    LeaderboardRequest request = api.status();
    request.headers.insert(QStringLiteral("Accept"), QStringLiteral("application/vnd.stridelog+json"));
    send(request);
    EXPECT_EQ(lastRequest().header("Accept"), QByteArray("application/vnd.stridelog+json"));
    // The value alone would not show a second line with the kit's default. A count of 1 proves
    // that the request's header replaced it and was not added beside it.
    EXPECT_EQ(linesNamed(lastRequest(), "Accept"), 1);
    EXPECT_FALSE(lastRequest().headers.contains("content-type")) << "no body, no content type";
    EXPECT_FALSE(lastRequest().headers.contains("idempotency-key"));
}

TEST(LeaderboardTransportTestKey, IsSentOnlyWhenConfiguredAndReplacesTheRequestsOwn)
{
    // Builds its own wire because the key is given at construction, while the fixture's wire is
    // built without one. For that reason this is a plain TEST.
    LeaderboardWire keyed(QStringLiteral("team-key-9"));
    LeaderboardRequest request = LeaderboardAPI().status();
    // Spelled in lower case on purpose: the configured key has to replace it whatever the case. A
    // case-sensitive match would let both lines out, and linesNamed() would return 2.
    request.headers.insert(QStringLiteral("x-orv-test-key"), QStringLiteral("forged"));
    finish(keyed.transport->send(request));
    const Loopback::Request& sent = keyed.service.requests().back();
    EXPECT_EQ(sent.header("X-ORV-Test-Key"), QByteArray("team-key-9"));
    EXPECT_EQ(linesNamed(sent, "X-ORV-Test-Key"), 1);
}

struct RawCase {
    const char* name;
    int status;
    QByteArray contentType;
    QByteArray body;
    // Empty means that the answer carries no Retry-After line at all, which is different from an
    // empty value.
    std::optional<QByteArray> retryAfter;
};

// Uses WithParamInterface and not TestWithParam, because the fixture already derives from
// testing::Test and a second Test base would make the class ambiguous.
class EveryAnswerComesBackRaw : public LeaderboardTransportTest, public ::testing::WithParamInterface<RawCase> {};

TEST_P(EveryAnswerComesBackRaw, WithStatusBodyAndLowerCasedHeaders)
{
    const RawCase& c = GetParam();
    Loopback::Answer answer = Loopback::Answer::text(c.status, c.contentType, c.body);
    // Sent in mixed case and looked up below in lower case, which shows that the names are lowered
    // on the way back.
    answer.headers.append(std::pair<QByteArray, QByteArray>("X-Request-ID", "req-77"));
    if (c.retryAfter)
        answer.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", *c.retryAfter));
    wire.service.enqueue(answer);

    const LeaderboardResponse response = send(api.status());
    // Getting this far is part of the check: a 4xx or 5xx must return as a response, and an
    // exception from send() would fail the test.
    EXPECT_EQ(response.status(), c.status);
    EXPECT_EQ(response.body(), c.body);
    EXPECT_EQ(response.headers().value(QStringLiteral("x-request-id")), QStringLiteral("req-77"));
    EXPECT_EQ(response.headers().value(QStringLiteral("content-type")), QString::fromLatin1(c.contentType));
    if (c.retryAfter) {
        // The header stays text at this level. "-30" and the HTTP date must arrive as they were
        // sent, with no parsing or rejecting.
        EXPECT_EQ(response.headers().value(QStringLiteral("retry-after")), QString::fromLatin1(*c.retryAfter));
    }
    for (const QString& name : response.headers().keys())
        EXPECT_EQ(name, name.toLower());
}

// The row names become part of the test names, so they have to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Statuses, EveryAnswerComesBackRaw,
    ::testing::Values(RawCase { "created", 201, "application/json", R"({"player":{"id":"p-1"}})", std::nullopt },
                      RawCase { "noContent", 204, "application/json", "", std::nullopt },
                      RawCase { "badRequest", 400, "application/json", R"({"error":"name_refused","reason":"reserved"})", std::nullopt },
                      RawCase { "revoked", 401, "application/json", R"({"error":"token_revoked"})", std::nullopt },
                      RawCase { "gone", 410, "application/json", R"({"error":"player_gone"})", std::nullopt },
                      RawCase { "tooLarge", 413, "application/json", R"({"error":"too_large"})", std::nullopt },
                      RawCase { "tooManyWithSeconds", 429, "application/json", "", QByteArray("7") },
                      RawCase { "busyWithADate", 503, "text/plain", "busy", QByteArray("Wed, 21 Oct 2026 07:28:00 GMT") },
                      RawCase { "busyNegative", 503, "text/plain", "", QByteArray("-30") },
                      RawCase { "serverErrorInHTML", 500, "text/html", "<html><body>Internal error</body></html>", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaderboardTransportTest, NoHTTPAnswerFailsWithTheKitsError)
{
    // The network stack tries a closed connection again by itself, and
    // cannot tell an answer that is not HTTP from a closed connection.
    for (int i = 0; i < 3; ++i)
        wire.service.enqueue(Loopback::Answer::closeConnection());
    // Connections that close and answers that are not HTTP end in the same kind, so a caller sees
    // one "offline" whichever of the two happened.
    EXPECT_EQ(failure(api.status()).kind(), ORVTransportError::Kind::offline);
    for (int i = 0; i < 8; ++i)
        wire.service.enqueue(Loopback::Answer::notHTTP());
    EXPECT_EQ(failure(api.status()).kind(), ORVTransportError::Kind::offline);

    // The request's own time limit (the builders' 20 s, shortened here).
    wire.service.enqueue(Loopback::Answer::stall());
    LeaderboardRequest slow = api.status();
    // In seconds. The service accepts the request and never answers, so only this limit ends the
    // send, after about 0.3 s.
    slow.timeout = 0.3;
    EXPECT_EQ(failure(slow).kind(), ORVTransportError::Kind::offline);
}

// What the executor hands back decides between a raw answer and a failure.
struct ExecutorCase {
    const char* name;
    std::function<orv::ORVHTTPAnswer()> answer; // throws: no answer at all
    // Set: the send must throw this kind, and status and body are not looked at. Empty: the send
    // must return, and both are compared.
    std::optional<ORVTransportError::Kind> failure;
    int status = 0; // of the raw answer otherwise
    QByteArray body = {};
};

// No loopback service takes part. The executor is a lambda, so the example address in the test is
// never contacted.
class ExecutorAnswers : public ::testing::TestWithParam<ExecutorCase> {};

TEST_P(ExecutorAnswers, BecomeTheRawAnswerOrTheKitsError)
{
    const ExecutorCase& c = GetParam();
    // answer() runs inside the coroutine, so what it throws is kept in the task and surfaces where
    // the transport awaits it. The captured function lives in the closure and not in the coroutine
    // frame, so the closure must outlive the task.
    orv::ORVPerform perform = [answer = c.answer](orv::ORVHTTPRequest) -> QCoro::Task<orv::ORVHTTPAnswer> { co_return answer(); };
    LeaderboardServer server { QUrl(QStringLiteral("https://leaderboard.example.com")), QStringLiteral("stridelog"), kIngestKey,
                               QStringLiteral("live"), std::nullopt };
    ORVTransportLeaderboardTransport transport(server, kClientString, perform);
    try {
        const LeaderboardResponse response = finish(transport.send(LeaderboardAPI().status()));
        ASSERT_FALSE(c.failure) << "answered " << response.status();
        EXPECT_EQ(response.status(), c.status);
        EXPECT_EQ(response.body(), c.body);
    } catch (const ORVTransportError& error) {
        // The handler takes only the kit's error. In the "noConnection" row the executor throws
        // std::runtime_error, so arriving here proves that the transport translated it.
        ASSERT_TRUE(c.failure) << error.what();
        EXPECT_EQ(error.kind(), *c.failure);
    }
}

orv::ORVHTTPAnswer httpAnswer(int status, QByteArray body, bool tooLarge = false)
{
    orv::ORVHTTPAnswer a;
    a.status = status;
    a.body = std::move(body);
    a.bodyTooLarge = tooLarge;
    a.headers = { { "Retry-After", "5" } };
    return a;
}

// The rows keep two failures apart: something answered but could not be used (unreadableAnswer),
// and nothing answered at all (offline).
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecutorAnswers,
    ::testing::Values(
        ExecutorCase { "notHTTP", [] { orv::ORVHTTPAnswer a; a.isHTTP = false; return a; }, ORVTransportError::Kind::unreadableAnswer },
        ExecutorCase { "noConnection", []() -> orv::ORVHTTPAnswer { throw std::runtime_error("refused"); }, ORVTransportError::Kind::offline },
        ExecutorCase { "busy", [] { return httpAnswer(503, "later"); }, std::nullopt, 503, "later" },
        // A success whose body could not be read whole is no answer: an
        // empty body must not pass for the service's word.
        ExecutorCase { "hugeSuccess", [] { return httpAnswer(200, {}, true); }, ORVTransportError::Kind::unreadableAnswer },
        // A refusal keeps its status (and headers) though its body is lost.
        ExecutorCase { "hugeRefusal", [] { return httpAnswer(503, {}, true); }, std::nullopt, 503, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaderboardTransportTest, PlainHTTPGoesNowhereButLoopbackInTests)
{
    // A copy of the working settings with only the address changed, so a refusal can come from
    // nothing but the address.
    LeaderboardServer server = wire.server;
    server.baseURL = QUrl(QStringLiteral("http://leaderboard.example.com"));
    ORVTransportLeaderboardTransport insecure = ORVTransportLeaderboardTransport::live(server, kClientString);
    try {
        finish(insecure.send(api.status()));
        ADD_FAILURE() << "sent to a plain-http address";
    } catch (const ORVTransportError& error) {
        EXPECT_EQ(error.kind(), ORVTransportError::Kind::notAllowed);
    }
    EXPECT_TRUE(wire.service.requests().empty());
}

TEST_F(LeaderboardTransportTest, NothingIsCachedAndNoCookieIsKept)
{
    Loopback::Answer cacheable = Loopback::Answer::json(200, R"({"visibility":"all"})",
                                                        { { "Set-Cookie", "session=abc; Path=/" },
                                                          { "Cache-Control", "public, max-age=3600" },
                                                          { "ETag", "\"v1\"" } });
    // Queued twice so that the second send finds the same answer if it reaches the service, as it
    // must despite the max-age of 3600.
    wire.service.enqueue(cacheable);
    wire.service.enqueue(cacheable);
    send(api.status());
    send(api.status());
    ASSERT_EQ(wire.service.requests().size(), 2u) << "the second answer came from a cache";
    const Loopback::Request& second = wire.service.requests()[1];
    EXPECT_FALSE(second.headers.contains("cookie"));
    // The ETag "v1" would come back in this header if the first answer had been stored for
    // revalidation.
    EXPECT_FALSE(second.headers.contains("if-none-match"));
    EXPECT_FALSE(second.headers.contains("if-modified-since"));
}

// Sends from several coroutines at once: each gets its own answer back.
TEST_F(LeaderboardTransportTest, ConcurrentSendsKeepTheirOwnAnswers)
{
    // Answers are bound to paths here and not queued, because the order in which two concurrent
    // requests arrive is not fixed.
    wire.on("GET", QStringLiteral("/v1/leaderboard/boards/2026-03/pointer"), 503, "pointer", { { "Retry-After", "11" } });
    wire.on("GET", QStringLiteral("/v1/leaderboard/boards/2026-03/clicks"), 404, "clicks");
    const MonthKey march = *MonthKey::fromString(QStringLiteral("2026-03"));
    std::optional<LeaderboardResponse> pointer, clicks;
    auto both = [&]() -> QCoro::Task<void> {
        // QCoro tasks start when they are called, so both sends are under way before the first
        // co_await below.
        QCoro::Task<LeaderboardResponse> a = wire.transport->send(api.board(LeaderboardBoard::pointer(), march, std::nullopt));
        QCoro::Task<LeaderboardResponse> b = wire.transport->send(api.board(LeaderboardBoard::clicks(), march, std::nullopt));
        pointer.emplace(co_await std::move(a));
        clicks.emplace(co_await std::move(b));
    };
    finish(both());
    ASSERT_TRUE(pointer && clicks);
    EXPECT_EQ(pointer->status(), 503);
    EXPECT_EQ(pointer->body(), QByteArray("pointer"));
    // The header text "11" read as seconds. The clicks answer had no such header, and the last
    // check shows that none leaked over from this one.
    EXPECT_EQ(pointer->retryAfter(), std::optional<double>(11.0));
    EXPECT_EQ(clicks->status(), 404);
    EXPECT_EQ(clicks->body(), QByteArray("clicks"));
    EXPECT_FALSE(clicks->headers().contains(QStringLiteral("retry-after")));
}

} // namespace
