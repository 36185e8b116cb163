// The leaderboard client over the application's transport and the loopback
// service: the service's statuses, bodies and Retry-After values as they
// cross the wire, and the error and back-off the client makes of them.
#include "Stridelog/WireClient.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;
using namespace stridelog::test;

namespace {

// A player who has already joined, put straight into the store so that a test needs no join
// request. The hardware hash is made from the salt kept beside it, so the two must change
// together.
PlayerRecord joinedRecord()
{
    const QByteArray salt(16, 'z');
    return PlayerRecord(QStringLiteral("p-1"), QStringLiteral("d-1"), QString::fromLatin1(wire::token), QStringLiteral("Teal Otter"),
                        QStringLiteral("4821"), false, QString::fromLatin1(wire::recoveryKey), std::nullopt, std::nullopt, salt,
                        PlayerRecord::hardwareHash(salt, QStringLiteral("11111111-2222-4333-8444-555555555555")),
                        LeaderboardEnvironment::live, *Instant::fromIso8601(QStringLiteral("2026-01-01T00:00:00Z")));
}

struct MappingCase {
    const char* name;
    int status;
    QByteArray body;
    // Empty means that no header is sent at all, which is not the same as a header without a
    // usable value.
    std::optional<QByteArray> retryAfter;
    LeaderboardError error;
    double delay; // seconds until the next attempt
};

class ScoresAnsweredOnTheWire : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ScoresAnsweredOnTheWire, GiveTheErrorAndTheBackOff)
{
    const MappingCase& c = GetParam();
    LeaderboardWire service;
    auto store = std::make_shared<MemoryPlayerStore>();
    // The record goes in before the client is built over the store, so the client finds a joined
    // player from the start.
    store->setRecord(joinedRecord());
    WireClient wc(service, store);
    wc.addActivity();
    // The status is answered normally, so the error under test can come only from the scores
    // request.
    service.on("GET", wire::statusPath, 200, wire::openStatus);
    QList<std::pair<QByteArray, QByteArray>> headers;
    if (c.retryAfter)
        headers.append({ QByteArray("Retry-After"), *c.retryAfter });
    service.service.on("PUT", wire::path("scores/2026-03").toUtf8(), Loopback::Answer::json(c.status, c.body, headers));

    const LeaderboardPostOutcome outcome = finish(wc.client->post());
    EXPECT_EQ(outcome.kind, LeaderboardPostOutcome::Kind::failed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, c.error);
    const LeaderboardClient::State s = wc.state();
    EXPECT_EQ(s.lastError, c.error);
    EXPECT_EQ(s.session.failures, 1);
    // The wait is compared to the exact millisecond, 2.5 seconds being 2500, so the clock must not
    // move between the failure and this reading.
    EXPECT_EQ(s.session.retryNotBefore, wc.time->uptime() + Duration::milliseconds(std::llround(c.delay * 1000.0)));
    EXPECT_TRUE(s.record.has_value()) << "a failed post keeps the player";
}

// What "1e999" becomes, being too large for a double. Unlike NaN it equals itself, so the errors
// can still be compared.
const double kInfinity = std::numeric_limits<double>::infinity();

// The error keeps the hint as it was sent, while the wait is held between 1 second and one day:
// -30 waits 1 second and 1e300 waits 86400. A date or a word is no hint, and the first failure
// then waits 900 seconds. A 503 stays retryable whatever its body says, so "player_gone" does not
// count there. A refusal without a readable code is named after its status, as in "http_404".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoresAnsweredOnTheWire,
    ::testing::Values(
        MappingCase { "busySeconds", 503, "", "120", LeaderboardError::retryable(503, 120.0), 120 },
        MappingCase { "tooManyFraction", 429, "", "2.5", LeaderboardError::retryable(429, 2.5), 2.5 },
        MappingCase { "busyZero", 503, "", "0", LeaderboardError::retryable(503, 0.0), 1 },
        MappingCase { "busyNegative", 503, "", "-30", LeaderboardError::retryable(503, -30.0), 1 },
        MappingCase { "busyHuge", 503, "", "1e300", LeaderboardError::retryable(503, 1e300), 86400 },
        MappingCase { "busyOverflowing", 429, "", "1e999", LeaderboardError::retryable(429, kInfinity), 86400 },
        MappingCase { "busyDate", 503, "", "Wed, 21 Oct 2026 07:28:00 GMT", LeaderboardError::retryable(503), 900 },
        MappingCase { "busyWord", 429, "", "soon", LeaderboardError::retryable(429), 900 },
        MappingCase { "busyPadded", 503, "", " \t30 ", LeaderboardError::retryable(503, 30.0), 30 },
        MappingCase { "busyWithoutHint", 503, R"({"error":"player_gone"})", std::nullopt, LeaderboardError::retryable(503), 900 },
        MappingCase { "serverErrorInHTML", 500, "<html><body>Internal error</body></html>", std::nullopt,
                      LeaderboardError::retryable(500), 900 },
        // A refusal's Retry-After is no hint: the schedule decides.
        MappingCase { "refusedWithHint", 400, R"({"error":"bad_scores"})", "5", LeaderboardError::rejected(400, QStringLiteral("bad_scores")), 900 },
        MappingCase { "refusedInHTML", 404, "<html>Not here</html>", std::nullopt, LeaderboardError::rejected(404, QStringLiteral("http_404")), 900 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LeaderboardOnTheWire, NoAnswerIsRetryableWithoutStatusOrHint)
{
    LeaderboardWire service;
    auto store = std::make_shared<MemoryPlayerStore>();
    store->setRecord(joinedRecord());
    WireClient wc(service, store);
    for (int i = 0; i < 3; ++i) // the network stack tries a closed connection again
        service.service.on("GET", wire::statusPath.toUtf8(), Loopback::Answer::closeConnection());
    // Asked directly and not through a post, so the result holds the bare error of the transport.
    const LeaderboardResult<StatusAnswer> status = finish(wc.client->fetchStatus());
    ASSERT_TRUE(status.isFailure());
    // Equality with network() covers the whole error: neither a status nor a wait may be made up
    // for a connection that closed without an answer.
    EXPECT_EQ(status.error(), LeaderboardError::network());
}

} // namespace
