/*
 * Pins down the exact requests that LeaderboardAPI builds and the exact meaning it gives to
 * answers, without sending anything. The first half calls the path helpers and the builders, then
 * compares method, path, headers, body, idempotency key and timeout with literal values, so a
 * change in the wire format shows up as a changed byte. The second half goes the other way:
 * hand-made LeaderboardResponse objects go through decode, check and decodeRecoveryKey, which hand
 * failing statuses to the same error mapping that the table tests call directly. The tests share
 * only constants and the headers helper, so they can run in any order.
 */
#include "Leaderboard/Client/LeaderboardAPI.h"
#include "Leaderboard/Models/LeaderboardScore.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/DayKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;

namespace {

using stridelog::test::month;

// A fixed key lets the builder tests compare idempotencyKey by equality, which proves that the
// caller's key is carried through and not replaced by a newly made one.
const QUuid kKey = QUuid::fromString(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));

// QMap sorts by key, so the order of the entries at a call site does not matter when two header
// maps are compared. A name given twice would keep only its last value, because insert replaces.
// The literals are read as Latin-1, which is enough for these header texts.
QMap<QString, QString> headers(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    QMap<QString, QString> map;
    for (const auto& [name, value] : entries)
        map.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return map;
}

// Compared as a whole map, so a test that expects it also proves that neither Content-Type nor
// Authorization was added.
const QMap<QString, QString> kAcceptOnly = headers({ { "Accept", "application/json" } });

// ---- Paths -----------------------------------------------------------------------------

TEST(LeaderboardEndpoints, JoinsPathsWithOneSlash)
{
    const LeaderboardEndpoints endpoints = LeaderboardEndpoints::standard();
    EXPECT_EQ(endpoints.base, QStringLiteral("/v1/leaderboard"));
    // An empty suffix gives the base itself, with no slash at the end.
    EXPECT_EQ(endpoints.path(QString()), QStringLiteral("/v1/leaderboard"));
    EXPECT_EQ(endpoints.path(QStringLiteral("players")), QStringLiteral("/v1/leaderboard/players"));
    EXPECT_EQ(endpoints.path(QStringLiteral("/me")), QStringLiteral("/v1/leaderboard/me"));
    // Leading slashes of the suffix are dropped however many there are, so callers may pass
    // "players", "/players" or "//players" and reach the same resource.
    EXPECT_EQ(endpoints.path(QStringLiteral("//players")), endpoints.path(QStringLiteral("players")));
    // A lone slash is empty once its leading slashes are gone, and so ends up like the empty
    // suffix above.
    EXPECT_EQ(endpoints.path(QStringLiteral("/")), QStringLiteral("/v1/leaderboard"));

    EXPECT_EQ(trimmingTrailingSlashes(QStringLiteral("/v1/leaderboard//")), QStringLiteral("/v1/leaderboard"));
    // The root is the exception to the trimming: a text made of slashes alone shrinks to one slash
    // and not to nothing, as the three-slash case below also shows.
    EXPECT_EQ(trimmingTrailingSlashes(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(trimmingTrailingSlashes(QStringLiteral("///")), QStringLiteral("/"));
    // QString compares null and empty as equal, so this line asks only for an empty result, not
    // for a null one.
    EXPECT_EQ(trimmingTrailingSlashes(QString()), QString());
}

TEST(LeaderboardEndpoints, PercentEncodesServiceIdentifiers)
{
    // An identifier must stay one path segment. Left as it is, the slash in "a/b c" would split it
    // in two and address another resource.
    EXPECT_EQ(percentEncodedPathSegment(QStringLiteral("a/b c")), QStringLiteral("a%2Fb%20c"));
    EXPECT_EQ(percentEncodedPathSegment(QStringLiteral("Az09-_.~")), QStringLiteral("Az09-_.~"));
    // The percent sign is itself encoded, as %25. Otherwise an identifier that happens to contain
    // text like "%2F" could not be told from an encoded slash.
    EXPECT_EQ(percentEncodedPathSegment(QStringLiteral("a%b?c#d")), QStringLiteral("a%25b%3Fc%23d"));
    // Letters and digits of other scripts stay; other characters go out as UTF-8.
    EXPECT_EQ(percentEncodedPathSegment(QStringLiteral("Zürich٣")), QStringLiteral("Zürich٣"));
    // The euro sign is U+20AC, which takes the three bytes E2 82 AC in UTF-8, and each byte
    // becomes one escape.
    EXPECT_EQ(percentEncodedPathSegment(QStringLiteral("€")), QStringLiteral("%E2%82%AC"));
    // U+1F600 is held in a QString as two surrogate halves. The encoder has to join them into one
    // code point before it writes the four bytes F0 9F 98 80; a half taken alone has no UTF-8
    // form.
    EXPECT_EQ(percentEncodedPathSegment(QString::fromUtf8("\xF0\x9F\x98\x80")), QStringLiteral("%F0%9F%98%80"));
    // Not well-formed UTF-16: used as it is.
    const QString lone(QChar(0xD800));
    EXPECT_EQ(percentEncodedPathSegment(lone), lone);
}

// ---- Builders ----------------------------------------------------------------------------

TEST(LeaderboardAPIBuilders, StatusIsAPlainGetOfTheServiceRoot)
{
    const LeaderboardRequest request = LeaderboardAPI().status();
    EXPECT_EQ(request.method, QStringLiteral("GET"));
    EXPECT_EQ(request.path, QStringLiteral("/v1/leaderboard"));
    EXPECT_EQ(request.headers, kAcceptOnly);
    // The status request has neither a body nor an idempotency key: a GET changes nothing, so
    // there is no repeated effect to guard against.
    EXPECT_FALSE(request.body.has_value());
    EXPECT_FALSE(request.idempotencyKey.has_value());
    EXPECT_EQ(request.timeout, 20.0);
}

// The proposed name is optional: without one the "name" member is left out altogether and is not
// sent as null, which the exact body comparison would reveal.
TEST(LeaderboardAPIBuilders, JoinSendsTheFamilyAndOnlyAProposedName)
{
    const LeaderboardAPI api;
    const LeaderboardRequest anonymous = api.join(ModelFamily::macMini, std::nullopt, kKey);
    EXPECT_EQ(anonymous.method, QStringLiteral("POST"));
    EXPECT_EQ(anonymous.path, QStringLiteral("/v1/leaderboard/players"));
    // The body is an optional. Comparing it with a plain QByteArray fails when it is unset, so
    // this line checks both that a body exists and what it holds.
    EXPECT_EQ(anonymous.body, QByteArray(R"({"model_family":"Mac mini"})"));
    EXPECT_EQ(anonymous.headers, headers({ { "Accept", "application/json" }, { "Content-Type", "application/json" } }));
    EXPECT_EQ(anonymous.idempotencyKey, kKey);

    const LeaderboardRequest named = api.join(ModelFamily::mac, QStringLiteral("Teal/Otter"), kKey);
    // The raw string contains a real backslash: the encoder writes a slash inside a JSON string as
    // \/, which JSON reads as a plain slash. Members come out in alphabetical order, here
    // model_family before name.
    EXPECT_EQ(named.body, QByteArray(R"({"model_family":"Mac","name":"Teal\/Otter"})"));
}

TEST(LeaderboardAPIBuilders, LinkSendsNormalisedCodesAndKeys)
{
    const LeaderboardAPI api;
    // Spaces and the dash are stripped from " ab1-c d2e f", leaving the 8 characters ab1cd2ef.
    // They are upper-cased and, since 3 + 3 + 2 is 8, regrouped as AB1-CD2-EF.
    const LeaderboardRequest code = api.linkWithCode(QStringLiteral(" ab1-c d2e f"), ModelFamily::iMac, kKey);
    EXPECT_EQ(code.path, QStringLiteral("/v1/leaderboard/link"));
    EXPECT_EQ(code.body, QByteArray(R"({"code":"AB1-CD2-EF","model_family":"iMac"})"));
    EXPECT_EQ(code.idempotencyKey, kKey);

    const LeaderboardRequest key = api.linkWithRecoveryKey(QStringLiteral("abcd2345efgh6789jkmn2345pqrs"), ModelFamily::mac, kKey);
    EXPECT_EQ(key.body, QByteArray(R"({"model_family":"Mac","recovery_key":"ABCD2345EFGH6789JKMN2345PQRS"})"))
        << "28 characters are not a recovery key: sent stripped, not regrouped";
    // These 24 characters fill six groups of four exactly, so this key does get its dashes.
    const LeaderboardRequest exact = api.linkWithRecoveryKey(QStringLiteral("abcd2345efgh6789jkmn2345"), ModelFamily::mac, kKey);
    EXPECT_EQ(exact.body, QByteArray(R"({"model_family":"Mac","recovery_key":"ABCD-2345-EFGH-6789-JKMN-2345"})"));
}

// One input for normalized with the form it must come back in. The sizes in groups add up to the
// length an input must have, after stripping, to be regrouped.
struct NormalCase {
    const char* name;
    const char* input;
    QList<int> groups;
    const char* expected;
};

// Empty on purpose: it exists to give the parameterised test a suite name and its parameter type.
class NormalForm : public ::testing::TestWithParam<NormalCase> {};

TEST_P(NormalForm, UpperCasesStripsAndRegroupsOnlyAnExactFit)
{
    const NormalCase& c = GetParam();
    // The input is read as UTF-8 because one row contains an em space and a no-break space, which
    // a Latin-1 reading would turn into several other characters.
    EXPECT_EQ(LeaderboardAPI::normalized(QString::fromUtf8(c.input), c.groups), QString::fromUtf8(c.expected));
}

// The rows sit around the exact fit. "abc-def-g" has 7 characters for groups of 8 in all, and the
// long key has 25 for 24; both come back upper-cased and stripped but without dashes, so a wrong
// length is neither cut nor padded. The em space and no-break space count as spaces. The lambda
// turns the name field into the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalForm,
    ::testing::Values(NormalCase { "codeTypedLoosely", " abc def gh\n", { 3, 3, 2 }, "ABC-DEF-GH" },
                      NormalCase { "codeWithDashes", "ABC-DEF-GH", { 3, 3, 2 }, "ABC-DEF-GH" },
                      NormalCase { "codeTooShort", "abc-def-g", { 3, 3, 2 }, "ABCDEFG" },
                      NormalCase { "keyWithoutDashes", "abcdefghjkmnpqrstuvwxyz2", { 4, 4, 4, 4, 4, 4 },
                                   "ABCD-EFGH-JKMN-PQRS-TUVW-XYZ2" },
                      NormalCase { "keyTooLong", "abcdefghjkmnpqrstuvwxyz23", { 4, 4, 4, 4, 4, 4 },
                                   "ABCDEFGHJKMNPQRSTUVWXYZ23" },
                      NormalCase { "unicodeSpace", "abc\u2003def\u00A0gh", { 3, 3, 2 }, "ABC-DEF-GH" },
                      NormalCase { "noGroups", "a-b c", {}, "ABC" }, NormalCase { "empty", "", {}, "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LeaderboardAPIBuilders, AuthorisedRequestsCarryTheBearerToken)
{
    const LeaderboardAPI api;
    const QString token = QStringLiteral("tok-1");
    // Two expected header sets: a request without a body must not announce a Content-Type, even
    // when it is a POST or DELETE, as several rows below show.
    const auto bearer = headers({ { "Accept", "application/json" }, { "Authorization", "Bearer tok-1" } });
    const auto bearerWithBody = headers(
        { { "Accept", "application/json" }, { "Content-Type", "application/json" }, { "Authorization", "Bearer tok-1" } });

    struct Row {
        LeaderboardRequest request;
        const char* method;
        const char* path;
        QMap<QString, QString> headers;
        // Here std::nullopt means that the request must have no body at all, which differs from a
        // body that is present but empty.
        std::optional<QByteArray> body;
    };
    // Several rows share the path /v1/leaderboard/me and differ only in the method: GET reads,
    // PATCH renames or hides, DELETE leaves. The removeDevice row shows that the identifier is
    // percent-encoded on its way into the path, and the second addDevice row that a missing old
    // device leaves replaces_device out.
    const Row rows[] = {
        { api.me(token), "GET", "/v1/leaderboard/me", bearer, std::nullopt },
        { api.rename(QStringLiteral("Teal Otter"), token), "PATCH", "/v1/leaderboard/me", bearerWithBody,
          QByteArray(R"({"name":"Teal Otter"})") },
        { api.setHidden(true, token), "PATCH", "/v1/leaderboard/me", bearerWithBody, QByteArray(R"({"hidden":true})") },
        { api.generateName(token), "POST", "/v1/leaderboard/me/name/generate", bearer, std::nullopt },
        { api.requestLinkCode(token), "POST", "/v1/leaderboard/link-codes", bearer, std::nullopt },
        { api.reissueRecoveryKey(token), "POST", "/v1/leaderboard/me/recovery-key", bearer, std::nullopt },
        { api.removeDevice(QStringLiteral("a/b c"), token), "DELETE", "/v1/leaderboard/me/devices/a%2Fb%20c", bearer,
          std::nullopt },
        { api.leave(token), "DELETE", "/v1/leaderboard/me", bearer, std::nullopt },
        { api.addDevice(ModelFamily::macBookAir, QStringLiteral("dev-9"), token, std::nullopt), "POST",
          "/v1/leaderboard/devices", bearerWithBody, QByteArray(R"({"model_family":"MacBook Air","replaces_device":"dev-9"})") },
        { api.addDevice(ModelFamily::mac, std::nullopt, token, std::nullopt), "POST", "/v1/leaderboard/devices",
          bearerWithBody, QByteArray(R"({"model_family":"Mac"})") },
    };
    for (const Row& row : rows) {
        // All rows run through the same assertions, so a failure message needs the request's
        // description to tell which row it came from.
        SCOPED_TRACE(row.request.description().toStdString());
        EXPECT_EQ(row.request.method, QString::fromLatin1(row.method));
        EXPECT_EQ(row.request.path, QString::fromLatin1(row.path));
        EXPECT_EQ(row.request.headers, row.headers);
        EXPECT_EQ(row.request.body, row.body);
        // None of these calls is handed a key, so none of the requests may carry one; the builders
        // do not make keys up.
        EXPECT_FALSE(row.request.idempotencyKey.has_value());
        EXPECT_EQ(row.request.timeout, 20.0);
    }
}

TEST(LeaderboardAPIBuilders, ScoresGoOutAsSortedIntegersWhereWhole)
{
    const LeaderboardAPI api;
    QMap<LeaderboardBoard, BoardScore> boards;
    // The first number is the value and the second the eligible hours. The third does not go out:
    // 2000 and 7000 appear nowhere in the expected body.
    boards.insert(LeaderboardBoard::pointer(), BoardScore { 1234.5, 12, 2000 });
    boards.insert(LeaderboardBoard::clicks(), BoardScore { 5000, 9, 7000 });
    const LeaderboardRequest request = api.putScores(month("2026-03"), boards, QStringLiteral("t"), kKey);
    EXPECT_EQ(request.method, QStringLiteral("PUT"));
    EXPECT_EQ(request.path, QStringLiteral("/v1/leaderboard/scores/2026-03"));
    // Members are sorted at each level, so clicks comes before pointer although pointer was
    // inserted first. A whole double is written without a fraction, 5000 and not 5000.0, while
    // 1234.5 keeps its half.
    EXPECT_EQ(request.body,
              QByteArray(R"({"boards":{"clicks":{"eligible_hours":9,"value":5000},"pointer":{"eligible_hours":12,"value":1234.5}}})"));
    EXPECT_EQ(request.idempotencyKey, kKey);

    boards.clear();
    boards.insert(LeaderboardBoard::scroll(), BoardScore { 0.1, 1, 0.1 });
    boards.insert(LeaderboardBoard::pointer(), BoardScore { 1e15, 2, 0 });
    // The two ends of number writing: 1e15 is spelled out in full digits with no exponent, and 0.1
    // stays "0.1" and does not grow the long tail of its binary value.
    EXPECT_EQ(api.putScores(month("2026-03"), boards, QStringLiteral("t"), kKey).body,
              QByteArray(R"({"boards":{"pointer":{"eligible_hours":2,"value":1000000000000000},"scroll":{"eligible_hours":1,"value":0.1}}})"));

    // A number JSON cannot hold: the request goes out with an empty body.
    boards.insert(LeaderboardBoard::clicks(), BoardScore { std::numeric_limits<double>::infinity(), 1, 0 });
    // One infinite value empties the whole body, although the pointer and scroll entries are still
    // fine. The body is present but empty: an unset optional would not equal QByteArray("").
    EXPECT_EQ(api.putScores(month("2026-03"), boards, QStringLiteral("t"), kKey).body, QByteArray(""));
}

TEST(LeaderboardAPIBuilders, BoardsAndReportsAuthoriseOnlyWithAToken)
{
    const LeaderboardAPI api;
    // The board's name becomes the last path segment, so its space and slash are encoded in the
    // same way as a device identifier's.
    const LeaderboardRequest anonymous = api.board(LeaderboardBoard(QStringLiteral("top speed/x")), month("2026-02"), std::nullopt);
    EXPECT_EQ(anonymous.path, QStringLiteral("/v1/leaderboard/boards/2026-02/top%20speed%2Fx"));
    EXPECT_EQ(anonymous.headers, kAcceptOnly);
    const LeaderboardRequest signedIn = api.board(LeaderboardBoard::pointer(), month("2026-02"), QStringLiteral("t"));
    EXPECT_EQ(signedIn.headers.value(QStringLiteral("Authorization")), QStringLiteral("Bearer t"));

    // With no token the report still goes out as a POST with a body, only without the
    // Authorization header; the check at the end would catch an empty "Bearer " header too.
    const LeaderboardRequest report
        = api.report(QStringLiteral("e-1"), month("2026-02"), LeaderboardBoard::clicks(), ReportReason::impersonation, std::nullopt);
    EXPECT_EQ(report.method, QStringLiteral("POST"));
    EXPECT_EQ(report.path, QStringLiteral("/v1/leaderboard/reports"));
    EXPECT_EQ(report.body, QByteArray(R"({"board":"clicks","entry_id":"e-1","period":"2026-02","reason":"impersonation"})"));
    EXPECT_FALSE(report.headers.contains(QStringLiteral("Authorization")));
}

TEST(JSONValue, ComparesByCaseAndPayload)
{
    EXPECT_EQ(JSONValue::number(1), JSONValue::number(1.0));
    EXPECT_NE(JSONValue::number(1), JSONValue::string(QStringLiteral("1")));
    // NaN is not equal to itself, and the comparison of JSON values keeps that rule. Code that
    // looks for a changed value by inequality will therefore see a NaN as changed each time.
    EXPECT_NE(JSONValue::number(std::nan("")), JSONValue::number(std::nan("")));
    EXPECT_EQ(JSONValue::object({ { QStringLiteral("a"), JSONValue::boolean(true) } }),
              JSONValue::object({ { QStringLiteral("a"), JSONValue::boolean(true) } }));
    // Negative zero is a whole number and is written as a plain 0, so its sign is lost.
    EXPECT_EQ(JSONValue::number(-0.0).encoded(), QByteArray("0"));
    EXPECT_EQ(JSONValue::number(-2.5).encoded(), QByteArray("-2.5"));
}

// ---- Decoding -------------------------------------------------------------------------------

TEST(LeaderboardAPIDecoding, SuccessfulBodiesDecodeAndBadOnesAreUnreadable)
{
    // Only the player is given here. The other members of the account answer may be missing
    // without making it unreadable.
    const LeaderboardResponse me(200, QByteArray(R"({"player":{"id":"p","name":"Teal Otter","tag":"4821"}})"), {});
    const LeaderboardResult<MeAnswer> decoded = LeaderboardAPI::decode<MeAnswer>(me);
    ASSERT_TRUE(decoded.isSuccess());
    EXPECT_EQ(decoded.value().player.name, QStringLiteral("Teal Otter"));

    const LeaderboardResponse empty(200, QByteArray(), {});
    // The same empty 200 answer fails in decode, which needs a JSON body, and passes in check,
    // which looks at the status alone. Calls whose answer carries nothing of use must therefore go
    // through check.
    EXPECT_EQ(LeaderboardAPI::decode<MeAnswer>(empty).error(), LeaderboardError(LeaderboardError::Case::unreadableAnswer));
    EXPECT_TRUE(LeaderboardAPI::check(empty).isSuccess());
    const LeaderboardResponse noContent(204, QByteArray(), {});
    EXPECT_EQ(LeaderboardAPI::decode<LeaveAnswer>(noContent).error(),
              LeaderboardError(LeaderboardError::Case::unreadableAnswer));
    EXPECT_TRUE(LeaderboardAPI::check(noContent).isSuccess());

    // A failing status goes to the mapping, never to the decoder.
    const LeaderboardResponse gone(410, QByteArray(R"({"error":"player_gone"})"), {});
    EXPECT_EQ(LeaderboardAPI::decode<MeAnswer>(gone).error(), LeaderboardError(LeaderboardError::Case::playerGone));
    EXPECT_EQ(LeaderboardAPI::check(gone).error(), LeaderboardError(LeaderboardError::Case::playerGone));

    // A date without a time part makes the answer unreadable; both ISO forms read.
    const LeaderboardResponse codes(201, QByteArray(R"({"code":"ABC-DEF-GH","expires_at":"2026-03-01"})"), {});
    // 201 counts as success, so the failure comes from the date "2026-03-01" and not from the
    // status.
    EXPECT_TRUE(LeaderboardAPI::decode<LinkCode>(codes).isFailure());
    for (const char* body : { R"({"code":"X","expires_at":"2026-03-01T00:00:00.250Z"})", R"({"code":"X","expires_at":"2026-03-01T00:00:00Z"})" })
        EXPECT_TRUE(LeaderboardAPI::decode<LinkCode>(LeaderboardResponse(200, QByteArray(body), {})).isSuccess()) << body;
}

TEST(LeaderboardAPIDecoding, RecoveryKeyAnswer)
{
    const LeaderboardResult<QString> key
        = LeaderboardAPI::decodeRecoveryKey(LeaderboardResponse(200, QByteArray(R"({"recovery_key":"ABCD-EFGH"})"), {}));
    EXPECT_EQ(key.value(), QStringLiteral("ABCD-EFGH"));
    // Each of these bodies fails at another step: no JSON at all, an array where an object is
    // needed, a number, a null, and an object without the member. All of them give the same
    // unreadable answer.
    for (const char* body : { "", "[]", R"({"recovery_key":7})", R"({"recovery_key":null})", "{}" })
        EXPECT_EQ(LeaderboardAPI::decodeRecoveryKey(LeaderboardResponse(200, QByteArray(body), {})).error(),
                  LeaderboardError(LeaderboardError::Case::unreadableAnswer))
            << body;
    // The status is looked at before the body, so an empty 503 is a retryable error and not an
    // unreadable answer.
    EXPECT_EQ(LeaderboardAPI::decodeRecoveryKey(LeaderboardResponse(503, QByteArray(), {})).error(),
              LeaderboardError::retryable(503));
}

// ---- Error mapping ---------------------------------------------------------------------------

struct MappingCase {
    const char* name;
    int status;
    const char* body;
    // Unset means that the header is missing, while "" means that it is there with no text. Both
    // must give an error without a delay, but they take different ways through the parser.
    std::optional<const char*> retryAfter; // the header's text
    LeaderboardError expected;
};

class ErrorMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ErrorMapping, MapsStatusBodyAndRetryAfter)
{
    const MappingCase& c = GetParam();
    QMap<QString, QString> fields;
    if (c.retryAfter)
        fields.insert(QStringLiteral("Retry-After"), QString::fromUtf8(*c.retryAfter));
    // LeaderboardError is compared as a whole, so a row checks the case, the status, the code and
    // the delay in one go.
    EXPECT_EQ(LeaderboardAPI::error(LeaderboardResponse(c.status, QByteArray(c.body), fields)), c.expected);
}

using C = LeaderboardError::Case;
// 1772323200 seconds are 20513 days of 86400 seconds. Two name rows expect this instant, one
// written with whole seconds and one with ".000", so both spellings must meet at the same moment.
const std::optional<Instant> kRetryAt = Instant::fromUnix(1772323200.0); // 2026-03-01T00:00:00Z

// The mapping decides in order. 429 and 5xx are retryable whatever the body says, so a 500 with
// player_gone does not mean a lost player. Next come the service's codes, then unauthorized with
// 401 only, then refused names, and the rest is rejected. Retry-After counts only when all of its
// text, apart from blanks around it, is a number: "30s" and a date give no delay, while -5 and
// 1e300 are kept as they are. Reasons must match exactly, so "Rate-Limited" falls back to format.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorMapping,
    ::testing::Values(
        // Retryable statuses: the body is never read.
        MappingCase { "s503RetryAfter120", 503, R"({"error":"player_gone"})", "120", LeaderboardError::retryable(503, 120.0) },
        MappingCase { "s500PlayerGoneBody", 500, R"({"error":"player_gone"})", std::nullopt, LeaderboardError::retryable(500) },
        MappingCase { "s429NoHeader", 429, "", std::nullopt, LeaderboardError::retryable(429) },
        MappingCase { "s429HttpDate", 429, "", "Wed, 21 Oct 2026 07:28:00 GMT", LeaderboardError::retryable(429) },
        MappingCase { "s429Padded", 429, "", " \t30 ", LeaderboardError::retryable(429, 30.0) },
        MappingCase { "s429Suffix", 429, "", "30s", LeaderboardError::retryable(429) },
        MappingCase { "s502Fraction", 502, "", "1.5", LeaderboardError::retryable(502, 1.5) },
        MappingCase { "s503Negative", 503, "", "-5", LeaderboardError::retryable(503, -5.0) },
        MappingCase { "s503Huge", 503, "", "1e300", LeaderboardError::retryable(503, 1e300) },
        MappingCase { "s503Overflow", 503, "", "1e999", LeaderboardError::retryable(503, std::numeric_limits<double>::infinity()) },
        MappingCase { "s503Empty", 503, "", "", LeaderboardError::retryable(503) },
        MappingCase { "s599", 599, "", std::nullopt, LeaderboardError::retryable(599) },
        // Service codes, whatever the status.
        MappingCase { "s410PlayerGone", 410, R"({"error":"player_gone"})", std::nullopt, LeaderboardError(C::playerGone) },
        MappingCase { "s400CodeInvalid", 400, R"({"error":"code_invalid"})", std::nullopt, LeaderboardError(C::codeInvalid) },
        MappingCase { "s409Frozen", 409, R"({"error":"period_frozen"})", std::nullopt, LeaderboardError(C::periodFrozen) },
        MappingCase { "s403BoardClosed", 403, R"({"error":"board_closed"})", std::nullopt, LeaderboardError(C::boardClosed) },
        MappingCase { "s404Blocked", 404, R"({"error":"blocked"})", std::nullopt, LeaderboardError(C::blocked) },
        MappingCase { "s401PlayerGoneBeforeRevoked", 401, R"({"error":"player_gone"})", std::nullopt, LeaderboardError(C::playerGone) },
        // The revoked token needs 401.
        MappingCase { "s401Unauthorized", 401, R"({"error":"unauthorized"})", std::nullopt, LeaderboardError(C::tokenRevoked) },
        MappingCase { "s403Unauthorized", 403, R"({"error":"unauthorized"})", std::nullopt,
                      LeaderboardError::rejected(403, QStringLiteral("unauthorized")) },
        MappingCase { "s401Empty", 401, "", std::nullopt, LeaderboardError::rejected(401, QStringLiteral("http_401")) },
        // Refused names.
        MappingCase { "nameRateLimited", 422, R"({"error":"name_refused","reason":"rate_limited","retry_at":"2026-03-01T00:00:00Z"})",
                      std::nullopt, LeaderboardError::nameRefused(NameRefusal(NameRefusal::Reason::rateLimited, kRetryAt)) },
        MappingCase { "nameFractionalRetry", 422, R"({"error":"name_refused","reason":"blocked","retry_at":"2026-03-01T00:00:00.000Z"})",
                      std::nullopt, LeaderboardError::nameRefused(NameRefusal(NameRefusal::Reason::blocked, kRetryAt)) },
        MappingCase { "nameUnknownReason", 422, R"({"error":"name_refused","reason":"Rate-Limited","retry_at":"soon"})",
                      std::nullopt, LeaderboardError::nameRefused(NameRefusal(NameRefusal::Reason::format)) },
        MappingCase { "nameNoReason", 422, R"({"error":"name_refused","reason":3,"retry_at":12})", std::nullopt,
                      LeaderboardError::nameRefused(NameRefusal(NameRefusal::Reason::format)) },
        // Anything else is rejected with the code, or "http_" + status.
        MappingCase { "s400OtherCode", 400, R"({"error":"too_fast","message":"slow down"})", std::nullopt,
                      LeaderboardError::rejected(400, QStringLiteral("too_fast")) },
        MappingCase { "s400Array", 400, "[1]", std::nullopt, LeaderboardError::rejected(400, QStringLiteral("http_400")) },
        MappingCase { "s404NotJson", 404, "<html>", std::nullopt, LeaderboardError::rejected(404, QStringLiteral("http_404")) },
        MappingCase { "s400ErrorNotString", 400, R"({"error":42})", std::nullopt, LeaderboardError::rejected(400, QStringLiteral("http_400")) },
        MappingCase { "s304", 304, "", std::nullopt, LeaderboardError::rejected(304, QStringLiteral("http_304")) },
        MappingCase { "s199", 199, "", std::nullopt, LeaderboardError::rejected(199, QStringLiteral("http_199")) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorMappingNaN, RetryAfterThatIsNotANumberIsKeptAsTheServiceSentIt)
{
    // The header's name is in lower case here and in mixed case in the table. The lookup must find
    // both, as HTTP header names do not depend on case.
    QMap<QString, QString> fields { { QStringLiteral("retry-after"), QStringLiteral("nan") } };
    const LeaderboardError error = LeaderboardAPI::error(LeaderboardResponse(503, QByteArray(), fields));
    ASSERT_TRUE(error.retryAfter().has_value());
    // NaN needs a test of its own: it is unequal to itself, so the table's comparison of whole
    // errors could not confirm it.
    EXPECT_TRUE(std::isnan(*error.retryAfter()));
    EXPECT_EQ(error.status(), 503);
}

TEST(EffectiveVisibility, TeamIsOpenOnlyWithATestKey)
{
    EXPECT_EQ(effectiveVisibility(Visibility::team, false), Visibility::closed);
    EXPECT_EQ(effectiveVisibility(Visibility::team, true), Visibility::team);
    EXPECT_EQ(effectiveVisibility(Visibility::all, false), Visibility::all);
    // An unknown visibility stays unknown even with a test key; it is not turned into closed.
    EXPECT_EQ(effectiveVisibility(std::nullopt, true), std::nullopt);
    EXPECT_TRUE(LeaderboardError(C::tokenRevoked).forgetsPlayer());
    EXPECT_TRUE(LeaderboardError(C::playerGone).forgetsPlayer());
    // A 401 without the service's own unauthorized code is not enough to forget the player, so the
    // status alone must not be used for that decision.
    EXPECT_FALSE(LeaderboardError::rejected(401, QStringLiteral("http_401")).forgetsPlayer());
    // A network failure is a retryable error with neither status nor delay, so code that handles
    // retryable errors must cope with both being unset.
    EXPECT_EQ(LeaderboardError::network(), LeaderboardError::retryable());
}

} // namespace
