#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Reports/ORVTransport.h"

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "TestSupport/QtPrinters.h"

#include <QRandomGenerator>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace orv;
using orv::test::LoopbackService;
using Answer = LoopbackService::Answer;

namespace {

class ORVTransportTest : public ::testing::Test {
protected:
    void SetUp() override { ORVTransport::setAllowsLoopbackHTTPForTesting(true); }
    void TearDown() override { ORVTransport::setAllowsLoopbackHTTPForTesting(false); }

    ORVTransport transport(const QUrl& base) const
    {
        return ORVTransport(base, QStringLiteral("stridelog"), QStringLiteral("pk_test_123"), QStringLiteral("com.orvoworks.stridelog/2.1 (214)"));
    }
    ORVTransport transport() const { return transport(service.baseURL()); }

    // Sends and answers the response, or the transport error.
    std::variant<ORVResponse, ORVTransportError> post(std::optional<QByteArray> body, bool compress = true, double timeout = 5,
        std::optional<QUuid> key = std::nullopt, std::optional<QString> etag = std::nullopt, QList<std::pair<QString, QString>> extra = {})
    {
        try {
            return test::wait(transport().send(QStringLiteral("POST"), QStringLiteral("/v1/reports"), body, timeout, compress, key, etag, extra));
        } catch (const ORVTransportError& e) {
            return e;
        }
    }

    LoopbackService service;
};

TEST_F(ORVTransportTest, SendsTheIdentificationHeadersByteForByte)
{
    const QUuid key = QUuid::fromString(QStringLiteral("{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}"));
    auto result = post(QByteArray(R"({"a":1})"), true, 5, key);
    ASSERT_TRUE(std::holds_alternative<ORVResponse>(result));
    ASSERT_EQ(service.requests().size(), 1u);
    const auto& r = service.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/v1/reports");
    const QList<QByteArray> expected { "X-ORV-App: stridelog", "X-ORV-Key: pk_test_123", "X-ORV-Client: com.orvoworks.stridelog/2.1 (214)",
        "X-ORV-SDK: ORVCoreKit/1.0.0", "Accept: application/json", "Content-Type: application/json",
        "Idempotency-Key: 0a1b2c3d-4e5f-6789-abcd-ef0123456789" };
    // Ours appear exactly like this and in this order among the lines the
    // network stack adds (Host, Connection, ...).
    qsizetype from = 0;
    for (const QByteArray& line : expected) {
        const qsizetype at = r.headerLines.indexOf(line, from);
        EXPECT_GE(at, 0) << line.toStdString();
        if (at >= 0)
            from = at + 1;
    }
    EXPECT_FALSE(r.headers.contains("x-orv-encoding"));
    EXPECT_FALSE(r.headers.contains("if-none-match"));
    EXPECT_FALSE(r.headers.contains("cookie"));
    EXPECT_EQ(r.body, QByteArray(R"({"a":1})"));
}

// The network stack always names a client; it names the kit rather than
// the toolkit's stand-in "Mozilla/5.0", and only once.
TEST_F(ORVTransportTest, TheClientNameTheNetworkStackSendsIsTheKits)
{
    auto result = post(QByteArray("{}"), true, 5, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<ORVResponse>(result));
    ASSERT_EQ(service.requests().size(), 1u);
    const auto& r = service.requests()[0];
    EXPECT_EQ(r.header("User-Agent"), QByteArray("ORVCoreKit/1.0.0"));
    qsizetype agents = 0;
    for (const QByteArray& line : r.headerLines)
        agents += line.toLower().startsWith("user-agent:") ? 1 : 0;
    EXPECT_EQ(agents, 1);
}

TEST_F(ORVTransportTest, RequestWithoutBodyHasNoContentType)
{
    auto result = test::wait(transport().send(QStringLiteral("GET"), QStringLiteral("/v1/config"), std::nullopt, 5, true, std::nullopt,
        QStringLiteral("\"v7\"")));
    EXPECT_EQ(result.status, 200);
    const auto& r = service.requests()[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_FALSE(r.headers.contains("content-type"));
    EXPECT_TRUE(r.rawBody.isEmpty());
    EXPECT_EQ(r.header("If-None-Match"), QByteArray("\"v7\""));
}

TEST_F(ORVTransportTest, ExtraHeadersComeLastAndReplaceDefaults)
{
    post(QByteArray("{}"), true, 5, std::nullopt, std::nullopt, { { QStringLiteral("Accept"), QStringLiteral("text/plain") }, { QStringLiteral("X-Extra"), QStringLiteral("1") } });
    const auto& r = service.requests()[0];
    EXPECT_EQ(r.header("Accept"), QByteArray("text/plain"));
    EXPECT_EQ(r.headerLines.count("Accept: application/json"), 0);
    EXPECT_EQ(r.header("X-Extra"), QByteArray("1"));
}

QByteArray repetitiveJSON(qsizetype size)
{
    QByteArray body = "[";
    while (body.size() < size - 20)
        body += R"({"k":"value"},)";
    body.chop(1);
    body += "]";
    while (body.size() < size)
        body.insert(1, ' ');
    return body;
}

struct CompressionCase {
    const char* name;
    qsizetype size;
    bool random;
    bool compress;
    bool expectDeflated;
};

class ORVTransportCompression : public ORVTransportTest, public ::testing::WithParamInterface<CompressionCase> { };

TEST_P(ORVTransportCompression, DeflatesOnlyLargeBodiesThatShrink)
{
    const auto& c = GetParam();
    QByteArray body;
    if (c.random) {
        body.resize(c.size);
        QRandomGenerator gen(7);
        gen.fillRange(reinterpret_cast<quint32*>(body.data()), body.size() / 4);
    } else {
        body = repetitiveJSON(c.size);
    }
    ASSERT_EQ(body.size(), c.size);
    post(body, c.compress);
    ASSERT_EQ(service.requests().size(), 1u);
    const auto& r = service.requests()[0];
    EXPECT_EQ(r.headers.contains("x-orv-encoding"), c.expectDeflated);
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
    EXPECT_FALSE(r.inflateFailed);
    EXPECT_EQ(r.body, body);
    if (c.expectDeflated) {
        EXPECT_EQ(r.header("X-ORV-Encoding"), QByteArray("deflate"));
        EXPECT_LT(r.rawBody.size(), body.size());
    } else {
        EXPECT_EQ(r.rawBody, body);
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, ORVTransportCompression,
    ::testing::Values(CompressionCase { "repetitive2000", 2000, false, true, true }, CompressionCase { "notAllowed", 2000, false, false, false },
        CompressionCase { "exactly1024", 1024, false, true, false }, CompressionCase { "justOver", 1025, false, true, true },
        CompressionCase { "random2000", 2000, true, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* name;
    Answer answer;
    std::optional<int> status; // success with this status
    std::optional<ORVTransportError> error;
    int times = 1; // the network stack sends once more after a connection fails
    // Only the stalled answer waits for the timeout; the others are given
    // time enough to be answered on a loaded machine.
    double timeout = 30;
};

} // namespace

namespace orv {
void PrintTo(const ORVTransportError& e, std::ostream* os)
{
    *os << e.what();
}
} // namespace orv

namespace {

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class ORVTransportAnswers : public ORVTransportTest, public ::testing::WithParamInterface<AnswerCase> { };

TEST_P(ORVTransportAnswers, MapToResponseOrError)
{
    for (int i = 0; i < GetParam().times; ++i)
        service.enqueue(GetParam().answer);
    const auto result = post(QByteArray("{}"), true, GetParam().timeout);
    if (GetParam().status) {
        ASSERT_TRUE(std::holds_alternative<ORVResponse>(result)) << std::get<ORVTransportError>(result).what();
        EXPECT_EQ(std::get<ORVResponse>(result).status, *GetParam().status);
        EXPECT_EQ(std::get<ORVResponse>(result).data, GetParam().answer.body);
    } else {
        ASSERT_TRUE(std::holds_alternative<ORVTransportError>(result)) << "status " << std::get<ORVResponse>(result).status;
        EXPECT_EQ(std::get<ORVTransportError>(result), *GetParam().error) << std::get<ORVTransportError>(result).what();
    }
}

Answer withHeader(Answer a, const QByteArray& name, const QByteArray& value)
{
    a.headers.append({ name, value });
    return a;
}

INSTANTIATE_TEST_SUITE_P(Service, ORVTransportAnswers,
    ::testing::Values(AnswerCase { "ok", Answer::json(200, R"({"id":"r1"})"), 200, std::nullopt },
        AnswerCase { "created", Answer::json(201, R"({"id":"r1"})"), 201, std::nullopt },
        AnswerCase { "notModified", Answer::json(304, ""), 304, std::nullopt },
        AnswerCase { "badRequest", Answer::json(400, R"({"error":"bad_field","message":"The field x is wrong."})"), std::nullopt,
            ORVTransportError::rejected(400, QStringLiteral("bad_field"), QStringLiteral("The field x is wrong.")) },
        AnswerCase { "badRequestWrongTypes", Answer::json(400, R"({"error":7,"message":["x"]})"), std::nullopt,
            ORVTransportError::rejected(400, QStringLiteral("http_400"), QString()) },
        AnswerCase { "tooLarge", Answer::json(413, R"({"error":"too_large","message":"Too big."})"), std::nullopt,
            ORVTransportError::rejected(413, QStringLiteral("too_large"), QStringLiteral("Too big.")) },
        AnswerCase { "tooMany", withHeader(Answer::json(429, "{}"), "Retry-After", "120"), std::nullopt, ORVTransportError::busy(120.0) },
        AnswerCase { "unavailableLowerCaseHeader", withHeader(Answer::json(503, ""), "retry-after", " \t7.5\t "), std::nullopt,
            ORVTransportError::busy(7.5) },
        AnswerCase { "unavailableHttpDate", withHeader(Answer::json(503, ""), "Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"), std::nullopt,
            ORVTransportError::busy(std::nullopt) },
        AnswerCase { "unavailableNaN", withHeader(Answer::json(503, ""), "Retry-After", "nan"), std::nullopt, ORVTransportError::busy(std::nullopt) },
        AnswerCase { "unavailableNoHint", Answer::json(503, ""), std::nullopt, ORVTransportError::busy(std::nullopt) },
        AnswerCase { "serverErrorHtml", Answer::text(500, "text/html", "<html><body>Internal error</body></html>"), std::nullopt,
            ORVTransportError::rejected(500, QStringLiteral("http_500"), QString()) },
        AnswerCase { "closedConnection", Answer::closeConnection(), std::nullopt, ORVTransportError::offline(), 3 },
        AnswerCase { "stallPastTimeout", Answer::stall(), std::nullopt, ORVTransportError::offline(), 1, 0.3 },
        // The network stack cannot tell a non-HTTP answer from a broken
        // connection: after its own retries it reports the connection closed.
        AnswerCase { "notHttp", Answer::notHTTP(), std::nullopt, ORVTransportError::offline(), 8 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVTransportTest, CustomExecutorAnswersAreMappedTheSameWay)
{
    ORVHTTPRequest seen;
    auto make = [&](std::function<ORVHTTPAnswer()> answer) {
        return ORVTransport(QUrl(QStringLiteral("https://support.example.com/api")), QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("c"),
            [&seen, answer](ORVHTTPRequest request) -> QCoro::Task<ORVHTTPAnswer> {
                seen = request;
                co_return answer();
            });
    };
    const auto send = [](const ORVTransport& t) { return test::wait(t.send(QStringLiteral("POST"), QStringLiteral("/v1/reports"), QByteArray("{}"), 12, true)); };
    EXPECT_EQ(send(make([] { return ORVHTTPAnswer { true, 202, { { "X-Thing", "1" } }, "ok" }; })).headers.value(QStringLiteral("x-thing")), QStringLiteral("1"));
    EXPECT_EQ(seen.url.toString(), QStringLiteral("https://support.example.com/api/v1/reports"));
    EXPECT_EQ(seen.timeout, 12);
    try {
        send(make([] { return ORVHTTPAnswer { false }; }));
        FAIL();
    } catch (const ORVTransportError& e) {
        EXPECT_EQ(e, ORVTransportError::unreadableAnswer());
    }
    try {
        send(make([]() -> ORVHTTPAnswer { throw std::runtime_error("no route to host"); }));
        FAIL();
    } catch (const ORVTransportError& e) {
        EXPECT_EQ(e, ORVTransportError::offline());
    }
}

TEST_F(ORVTransportTest, HugeAnswersAreNotReadWhole)
{
    const QByteArray huge(ORVTransport::kMaxAnswerBytes + 4096, 'x');
    service.enqueue(Answer::json(200, huge));
    auto result = post(QByteArray("{}"));
    ASSERT_TRUE(std::holds_alternative<ORVTransportError>(result));
    EXPECT_EQ(std::get<ORVTransportError>(result), ORVTransportError::unreadableAnswer());
    service.enqueue(Answer::json(500, huge));
    result = post(QByteArray("{}"));
    ASSERT_TRUE(std::holds_alternative<ORVTransportError>(result));
    EXPECT_EQ(std::get<ORVTransportError>(result), ORVTransportError::rejected(500, QStringLiteral("http_500"), QString()));
}

TEST_F(ORVTransportTest, AbsurdRetryHintIsClampedByTheBackoff)
{
    service.enqueue(withHeader(Answer::json(429, ""), "Retry-After", "1e999"));
    const auto result = post(QByteArray("{}"));
    ASSERT_TRUE(std::holds_alternative<ORVTransportError>(result));
    const auto hint = std::get<ORVTransportError>(result).retryAfter();
    ASSERT_TRUE(hint.has_value());
    EXPECT_EQ(ORVBackoff::delay(1, hint, 0.5), 86400.0);
}

TEST_F(ORVTransportTest, NoServiceListeningIsOffline)
{
    const QUrl base = service.baseURL();
    service.stop();
    try {
        test::wait(transport(base).send(QStringLiteral("POST"), QStringLiteral("/v1/reports"), QByteArray("{}"), 5, true));
        FAIL() << "expected offline";
    } catch (const ORVTransportError& e) {
        EXPECT_EQ(e, ORVTransportError::offline());
    }
}

TEST_F(ORVTransportTest, InsecureAddressesAreRefusedWithoutARequest)
{
    ORVTransport::setAllowsLoopbackHTTPForTesting(false);
    EXPECT_FALSE(ORVTransport::isAllowedBaseURL(service.baseURL()));
    const auto result = post(QByteArray("{}"));
    ASSERT_TRUE(std::holds_alternative<ORVTransportError>(result));
    EXPECT_EQ(std::get<ORVTransportError>(result), ORVTransportError::notAllowed());
    EXPECT_TRUE(service.requests().empty());
    ORVTransport::setAllowsLoopbackHTTPForTesting(true);
    EXPECT_FALSE(ORVTransport::isAllowedBaseURL(QUrl(QStringLiteral("http://support.example.com"))));
    EXPECT_TRUE(ORVTransport::isAllowedBaseURL(QUrl(QStringLiteral("https://support.example.com"))));
    EXPECT_TRUE(ORVTransport::isAllowedBaseURL(QUrl(QStringLiteral("http://localhost:8080"))));
    EXPECT_FALSE(ORVTransport::isAllowedBaseURL(QUrl(QStringLiteral("ftp://127.0.0.1"))));
}

TEST_F(ORVTransportTest, PathsJoinTheBaseAddressWithOneSlash)
{
    EXPECT_EQ(transport(QUrl(QStringLiteral("https://h.example"))).url(QStringLiteral("/v1/reports")).toString(), QStringLiteral("https://h.example/v1/reports"));
    EXPECT_EQ(transport(QUrl(QStringLiteral("https://h.example/base/"))).url(QStringLiteral("/v1/reports")).toString(),
        QStringLiteral("https://h.example/base/v1/reports"));
    EXPECT_EQ(transport(QUrl(QStringLiteral("https://h.example/base"))).url(QStringLiteral("v1/messages")).toString(),
        QStringLiteral("https://h.example/base/v1/messages"));
}

TEST_F(ORVTransportTest, TypedSendWritesWireJSONAndNeedsAJSONAnswer)
{
    service.enqueue(Answer::json(200, "{}"));
    const nlohmann::json answer = test::wait(
        transport().sendJSON(QStringLiteral("POST"), QStringLiteral("/v1/privacy"), nlohmann::json { { "b", "x/y" }, { "a", 1 } }, 5, false));
    EXPECT_TRUE(answer.is_object());
    EXPECT_EQ(service.requests()[0].body, QByteArray(R"({"a":1,"b":"x/y"})"));
    ORVEmpty::fromJSON(answer);
    service.enqueue(Answer::json(200, ""));
    EXPECT_THROW(test::wait(transport().sendJSON(QStringLiteral("POST"), QStringLiteral("/v1/privacy"), ORVEmpty {}.toJSON(), 5, false)),
        ORVTransportError);
    EXPECT_EQ(service.requests()[1].body, QByteArray("{}"));
}

TEST(ORVTransportError, DescriptionsAndRetryability)
{
    EXPECT_EQ(ORVTransportError::rejected(413, QStringLiteral("x"), QStringLiteral("Custom")).description(), QStringLiteral("This is too large to send."));
    EXPECT_EQ(ORVTransportError::rejected(400, QStringLiteral("x"), QStringLiteral("Custom")).description(), QStringLiteral("Custom"));
    EXPECT_EQ(ORVTransportError::rejected(400, QStringLiteral("x"), QString()).description(), QStringLiteral("The server didn't accept it."));
    EXPECT_EQ(ORVTransportError::busy(std::nullopt).description(), QStringLiteral("The server is busy. Please try again in a little while."));
    EXPECT_EQ(ORVTransportError::offline().description(),
        QStringLiteral("The server couldn't be reached. Check your internet connection and try again."));
    EXPECT_EQ(ORVTransportError::unreadableAnswer().description(), QStringLiteral("The server's answer couldn't be read. It may still have arrived."));
    EXPECT_EQ(ORVTransportError::notAllowed().description(), QStringLiteral("Sending is turned off."));
    EXPECT_TRUE(ORVTransportError::busy(3.0).isRetryable());
    EXPECT_TRUE(ORVTransportError::offline().isRetryable());
    EXPECT_FALSE(ORVTransportError::rejected(500, {}, {}).isRetryable());
    EXPECT_FALSE(ORVTransportError::unreadableAnswer().isRetryable());
    EXPECT_FALSE(ORVTransportError::notAllowed().isRetryable());
    EXPECT_FALSE(ORVTransportError::busy(3.0) == ORVTransportError::busy(4.0));
}

struct BackoffCase {
    const char* name;
    qint64 attempt;
    std::optional<double> hint;
    double jitter;
    double expected;
};

class ORVBackoffDelay : public ::testing::TestWithParam<BackoffCase> { };

TEST_P(ORVBackoffDelay, FollowsTheTableOrTheHint)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(ORVBackoff::delay(c.attempt, c.hint, c.jitter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Delays, ORVBackoffDelay,
    ::testing::Values(BackoffCase { "attemptZero", 0, std::nullopt, 0.5, 900 }, BackoffCase { "attemptOne", 1, std::nullopt, 0.5, 900 },
        BackoffCase { "lowJitter", 1, std::nullopt, 0, 720 }, BackoffCase { "highJitter", 1, std::nullopt, 1, 1080 },
        BackoffCase { "second", 2, std::nullopt, 0.5, 3600 }, BackoffCase { "seventh", 7, std::nullopt, 1, 17280 },
        BackoffCase { "smallHint", 1, 0.2, 0.5, 1 }, BackoffCase { "largeHint", 1, 200000, 0.5, 86400 },
        BackoffCase { "hintWithoutJitter", 3, 120, 1, 120 }, BackoffCase { "negativeHint", 1, -5, 0.5, 1 },
        BackoffCase { "infiniteHint", 1, INFINITY, 0.5, 86400 }, BackoffCase { "nanHintUsesTheTable", 2, NAN, 0.5, 3600 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVTransportRetryAfter, ReadsOnlyDecimalSeconds)
{
    EXPECT_EQ(ORVTransport::parseRetryAfter("120"), 120.0);
    EXPECT_EQ(ORVTransport::parseRetryAfter(" 0.5\t"), 0.5);
    EXPECT_FALSE(ORVTransport::parseRetryAfter("inf").has_value());
    EXPECT_FALSE(ORVTransport::parseRetryAfter("0x10").has_value());
    EXPECT_FALSE(ORVTransport::parseRetryAfter("").has_value());
    EXPECT_FALSE(ORVTransport::parseRetryAfter("12 s").has_value());
}

} // namespace
