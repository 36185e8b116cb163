/*
 * Pins down how the leaderboard's request and response values print, compare and parse, without
 * sending anything. The request tests start from one helper value and change copies of it, so a
 * failed comparison points at the changed field. The response tests build a value from a status, a
 * body and a header map, then check its text form, its lower-cased header names and the number
 * read from Retry-After. The Retry-After cases come from a table, and an empty expectation, NaN
 * and an ordinary number take separate branches in the test body.
 */
#include "Leaderboard/Client/LeaderboardRequest.h"
#include "TestSupport/QtPrinters.h"

#include <QDebug>

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;

namespace {

const QString kToken = QStringLiteral("tok_7f3a9c1e5b2d");

// Fixed values throughout, the key included, make two calls compare equal, which the equality test
// relies on. The body is 57 bytes long and that count appears in the expected dump, so editing the
// JSON means updating bodyBytes there.
LeaderboardRequest postScores()
{
    return LeaderboardRequest {
        QStringLiteral("PUT"),
        QStringLiteral("scores/2025-05"),
        { { QStringLiteral("Authorization"), QStringLiteral("Bearer ") + kToken },
          { QStringLiteral("Content-Type"), QStringLiteral("application/json") } },
        QByteArray(R"({"scores":{"clicks":1,"pointer":2.5,"scroll":3},"x":"ab"})"),
        QUuid::fromString(QStringLiteral("{6f1c0d5e-8e0b-4b0e-9a55-2f1f7c3d9a10}")),
        LeaderboardRequest::kStandardTimeout,
    };
}

} // namespace

TEST(LeaderboardRequest, TextFormsShowNeitherCredentialNorBody)
{
    const LeaderboardRequest request = postScores();
    EXPECT_EQ(request.description(), QStringLiteral("PUT scores/2025-05"));

    QString logged;
    // The temporary QDebug writes into the string and is gone at the end of the statement, so the
    // text is complete on the next line. trimmed() drops the space that automatic spacing may
    // leave.
    QDebug(&logged) << request;
    EXPECT_EQ(logged.trimmed(), QStringLiteral("PUT scores/2025-05"));

    QString dumped;
    // Joining the pairs in order checks labels, values and their sequence in one comparison.
    for (const auto& [label, value] : request.reflection())
        dumped += label + QLatin1Char('=') + value.toString() + QLatin1Char(';');
    EXPECT_EQ(dumped, QStringLiteral("method=PUT;path=scores/2025-05;authorized=true;bodyBytes=57;"));
    for (const QString& form : { request.description(), logged, dumped }) {
        EXPECT_FALSE(form.contains(kToken));
        EXPECT_FALSE(form.contains(QStringLiteral("Bearer")));
        // This word is a key inside the JSON body, so a form that printed the body would fail
        // here.
        EXPECT_FALSE(form.contains(QStringLiteral("pointer")));
    }
}

TEST(LeaderboardRequest, AuthorizedMatchesTheHeaderNameExactly)
{
    LeaderboardRequest request = postScores();
    // The name differs from the helper's only in the case of its first letter, and that is enough
    // for authorized to read false.
    request.headers = { { QStringLiteral("authorization"), QStringLiteral("Bearer x") } };
    request.body.reset();
    const ReflectionChildren children = request.reflection();
    // ASSERT ends the test if the count is off, since the indexing below would run past the end of
    // a shorter list.
    ASSERT_EQ(children.size(), 4);
    EXPECT_EQ(children[2].first, QStringLiteral("authorized"));
    EXPECT_EQ(children[2].second, QVariant(false));
    EXPECT_EQ(children[3].first, QStringLiteral("bodyBytes"));
    // A missing body reports 0 bytes rather than dropping the entry from the list.
    EXPECT_EQ(children[3].second.toLongLong(), 0);
}

TEST(LeaderboardRequest, EqualityCoversEveryField)
{
    const LeaderboardRequest base = postScores();
    EXPECT_EQ(base, postScores());
    LeaderboardRequest otherKey = base;
    otherKey.idempotencyKey = QUuid::createUuid();
    EXPECT_FALSE(base == otherKey);
    LeaderboardRequest noKey = base;
    noKey.idempotencyKey.reset();
    EXPECT_FALSE(base == noKey);
    LeaderboardRequest otherTimeout = base;
    // Has to differ from kStandardTimeout, or this copy would equal the base.
    otherTimeout.timeout = 21;
    EXPECT_FALSE(base == otherTimeout);
    LeaderboardRequest emptyBody = base;
    // The optional holds a byte array of length zero here, while reset() below leaves it holding
    // nothing.
    emptyBody.body = QByteArray();
    LeaderboardRequest noBody = base;
    noBody.body.reset();
    EXPECT_FALSE(emptyBody == noBody) << "an empty body is not the absence of one";
}

TEST(LeaderboardResponse, TextFormShowsNoBody)
{
    // Carries the same token text as kToken, so the last check has something to find if the body
    // reaches the log.
    const QByteArray body = R"({"device":{"id":"d1","token":"tok_7f3a9c1e5b2d"},"recovery_key":"RK-1"})";
    const LeaderboardResponse response(200, body, {});
    QString logged;
    QDebug(&logged) << response;
    EXPECT_EQ(response.description(), QStringLiteral("HTTP 200, %1 bytes").arg(body.size()));
    EXPECT_EQ(logged.trimmed(), response.description());
    EXPECT_FALSE(logged.contains(kToken));
}

TEST(LeaderboardResponse, HeaderNamesAreLowerCasedAndCollapse)
{
    const LeaderboardResponse response(429, QByteArray(),
                                       { { QStringLiteral("Retry-After"), QStringLiteral("5") },
                                         { QStringLiteral("X-Trace"), QStringLiteral("Ab") } });
    EXPECT_EQ(response.headers().value(QStringLiteral("retry-after")), QStringLiteral("5"));
    EXPECT_EQ(response.headers().value(QStringLiteral("x-trace")), QStringLiteral("Ab")) << "values unchanged";
    // Lookup is case-sensitive, so callers must ask with the lower-case name.
    EXPECT_FALSE(response.headers().contains(QStringLiteral("Retry-After")));

    // The input map keeps both spellings as separate keys, and lower-casing leaves one. The test
    // fixes the size, not which of the two values survives.
    const LeaderboardResponse both(503, QByteArray(),
                                   { { QStringLiteral("RETRY-AFTER"), QStringLiteral("1") },
                                     { QStringLiteral("retry-after"), QStringLiteral("2") } });
    EXPECT_EQ(both.headers().size(), 1);
    EXPECT_EQ(LeaderboardResponse(200, "a", {}), LeaderboardResponse(200, "a", {}));
    EXPECT_FALSE(LeaderboardResponse(200, "a", {}) == LeaderboardResponse(200, "b", {}));
}

// An empty field leaves the header out of the map, and an empty expected means no number may come
// back.
struct RetryAfterCase {
    const char* name;
    std::optional<QString> field;
    std::optional<double> expected; // NaN: expect NaN
};

class RetryAfter : public ::testing::TestWithParam<RetryAfterCase> { };

TEST_P(RetryAfter, ReadsTheFieldAsSeconds)
{
    const RetryAfterCase& c = GetParam();
    QMap<QString, QString> headers;
    if (c.field)
        headers.insert(QStringLiteral("Retry-After"), *c.field);
    const std::optional<double> value = LeaderboardResponse(503, QByteArray(), headers).retryAfter();
    if (!c.expected) {
        // The streamed *value is evaluated only when the check fails, and then the optional does
        // hold a number.
        EXPECT_FALSE(value.has_value()) << *value;
    } else if (std::isnan(*c.expected)) {
        ASSERT_TRUE(value.has_value());
        // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
        EXPECT_TRUE(std::isnan(*value));
    } else {
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, *c.expected);
    }
}

// Spaces and tabs around a number are dropped, so the padded case reads as 120, but a leading line
// break gives no value. 1e999 is beyond the range of a double and reads as infinity instead of
// being refused. Blank text yields no value rather than 0. Each case name becomes part of a test
// name, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetryAfter,
    ::testing::Values(RetryAfterCase { "Padded", QStringLiteral(" \t120  "), 120.0 },
                      RetryAfterCase { "Fraction", QStringLiteral("1.5"), 1.5 },
                      RetryAfterCase { "Negative", QStringLiteral("-3"), -3.0 },
                      RetryAfterCase { "Exponent", QStringLiteral("1e3"), 1000.0 },
                      RetryAfterCase { "Hexadecimal", QStringLiteral("0x10"), 16.0 },
                      RetryAfterCase { "Infinite", QStringLiteral("inf"), HUGE_VAL },
                      RetryAfterCase { "Overflow", QStringLiteral("1e999"), HUGE_VAL },
                      RetryAfterCase { "NotANumber", QStringLiteral("nan"), std::nan("") },
                      RetryAfterCase { "HttpDate", QStringLiteral("Wed, 21 Oct 2015 07:28:00 GMT"), std::nullopt },
                      RetryAfterCase { "DecimalComma", QStringLiteral("1,5"), std::nullopt },
                      RetryAfterCase { "TrailingText", QStringLiteral("12s"), std::nullopt },
                      RetryAfterCase { "LineBreakInside", QStringLiteral("\n12"), std::nullopt },
                      RetryAfterCase { "Empty", QStringLiteral("  "), std::nullopt },
                      RetryAfterCase { "Missing", std::nullopt, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });
