/*
 * Builds the requests of the leaderboard service and turns its answers into results or errors,
 * without sending anything itself. The request methods hand method, path, body and token to
 * make(), which sets the headers, the time limit and the idempotency key. Bodies are JSONValue
 * trees that JSONValueWriter converts and encoded() serialises. Device and board identifiers in a
 * path are percent-encoded, and typed codes are normalised, both by way of codePoints(). On the
 * way back, a status outside 200-299 goes to error(), which picks a LeaderboardError from the
 * status and the body.
 */
#include "Leaderboard/Client/LeaderboardAPI.h"

#include "ActivityModel/Coding/JsonCoding.h"
#include "Leaderboard/Models/LeaderboardScore.h"
#include "Leaderboard/Client/WireDate.h"
#include "Platform/Json.h"

#include <QChar>
#include <QStringView>

#include <cmath>

namespace stridelog {

namespace {

const QString kAccept = QStringLiteral("Accept");
const QString kContentType = QStringLiteral("Content-Type");
const QString kAuthorization = QStringLiteral("Authorization");
const QString kJSON = QStringLiteral("application/json");

// Foundation's idea of an alphanumeric: letters, marks and numbers of any script.
bool isAlphanumeric(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    // Takes in characters such as "½", so a path segment carries them unencoded.
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// The punctuation that RFC 3986 leaves unreserved. Whatever neither this nor isAlphanumeric()
// accepts is written as "%XX" by percentEncodedPathSegment().
bool isUnreservedMark(char32_t c)
{
    return c == U'-' || c == U'_' || c == U'.' || c == U'~';
}

// Joins surrogate pairs, so that a character outside the basic plane counts as one: the units D83D
// DE00 become the single point 1F600. A surrogate without its partner makes the whole result
// nullopt, and the callers then choose their own fallback.
std::optional<QList<char32_t>> codePoints(const QString& text)
{
    QList<char32_t> points;
    points.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return std::nullopt;
            points.append(QChar::surrogateToUcs4(c, text.at(i + 1)));
            // The low half is already used; without this step the next round would meet it alone
            // and reject the text.
            ++i;
        } else if (c.isLowSurrogate()) {
            return std::nullopt;
        } else {
            points.append(c.unicode());
        }
    }
    return points;
}

QString fromCodePoints(const QList<char32_t>& points)
{
    QString text;
    for (char32_t point : points)
        text += QString::fromUcs4(&point, 1);
    return text;
}

// "http_404".
QString statusCode(int status)
{
    return QStringLiteral("http_") + QString::number(status);
}

} // namespace

// Turns a JSONValue into the encoder's tree.
struct JSONValueWriter {
    static json::Value write(const JSONValue& value)
    {
        // The numbers follow the order of the alternatives in JSONValue::Storage (text, number,
        // truth value, object), so a change of that order has to be made here too.
        switch (value.m_storage.index()) {
        case 0:
            return json::Value(std::get<0>(value.m_storage));
        case 1: {
            // The order of the tests matters: the cast to int64_t is reached only for a finite
            // value within range, since casting any other is undefined. So 12.0 is written as 12,
            // while 7.5 and 1e15 stay doubles. NaN and infinity also stay doubles, and encoded()
            // deals with the encoder's refusal.
            const double x = std::get<1>(value.m_storage);
            // Whole numbers below 10^15 go out as integers (12, not 12.0).
            if (std::isfinite(x) && std::round(x) == x && std::fabs(x) < 1e15)
                return json::Value(static_cast<int64_t>(x));
            return json::Value(x);
        }
        case 2:
            return json::Value(std::get<2>(value.m_storage));
        default: {
            // Members are converted recursively, so objects can be nested to any depth the stack
            // allows.
            json::Object object;
            const JSONValue::Object& members = std::get<3>(value.m_storage);
            for (auto it = members.cbegin(); it != members.cend(); ++it)
                object.add(it.key(), write(it.value()));
            return json::Value(std::move(object));
        }
        }
    }
};

QByteArray JSONValue::encoded() const
{
    try {
        json::EncodeOptions options;
        // Equal values give equal bytes, in whatever order the members were inserted.
        options.sortedKeys = true;
        return json::encode(JSONValueWriter::write(*this), options);
    } catch (const json::JsonEncodeError&) {
        return QByteArray(); // a number JSON cannot hold: the request goes out with an empty body
    }
}

bool operator==(const JSONValue& a, const JSONValue& b)
{
    return a.m_storage == b.m_storage;
}

QString trimmingTrailingSlashes(const QString& text)
{
    QString result = text;
    // The size test keeps a lone "/" and also ends the loop for a text made of slashes only: "///"
    // becomes "/".
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

// Works per code point, not per UTF-16 unit, because UTF-8 needs the whole character. For example
// "a/b" becomes "a%2Fb", "é" stays as it is because it is a letter, and U+1F600 becomes
// "%F0%9F%98%80".
QString percentEncodedPathSegment(const QString& segment)
{
    const std::optional<QList<char32_t>> points = codePoints(segment);
    if (!points)
        return segment;
    QString encoded;
    encoded.reserve(segment.size());
    for (char32_t point : *points) {
        if (isAlphanumeric(point) || isUnreservedMark(point)) {
            encoded += QString::fromUcs4(&point, 1);
            continue;
        }
        const QByteArray bytes = QString::fromUcs4(&point, 1).toUtf8();
        // The cast keeps bytes from 80 upward positive where char is signed; F0 would otherwise be
        // formatted as a negative number. The padding gives small bytes their two digits: a line
        // feed is "%0A", not "%A".
        for (char byte : bytes)
            encoded += QLatin1Char('%') + QString::number(static_cast<unsigned char>(byte), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return encoded;
}

LeaderboardEndpoints LeaderboardEndpoints::standard()
{
    static const LeaderboardEndpoints endpoints { trimmingTrailingSlashes(QStringLiteral("/v1/leaderboard/")) };
    return endpoints;
}

QString LeaderboardEndpoints::path(const QString& endpoint) const
{
    // A view into the argument, so dropping the leading slashes copies nothing. With the base
    // "/v1/leaderboard", both "players" and "//players" give "/v1/leaderboard/players".
    QStringView rest(endpoint);
    while (rest.startsWith(QLatin1Char('/')))
        rest = rest.mid(1);
    if (rest.isEmpty())
        return base;
    return base + QLatin1Char('/') + rest;
}

std::optional<Visibility> effectiveVisibility(std::optional<Visibility> visibility, bool hasTestKey)
{
    // An absent visibility does not equal team, so it falls through and stays absent instead of
    // turning into closed.
    if (visibility == Visibility::team && !hasTestKey)
        return Visibility::closed;
    return visibility;
}

// The one place where a LeaderboardRequest is put together. An absent body leaves out both the
// bytes and "Content-Type", and an absent token leaves out "Authorization". The idempotency key
// travels as a field of the request, not as a header set here.
LeaderboardRequest LeaderboardAPI::make(const char* method, const QString& endpoint, const std::optional<JSONValue>& body,
                                        const std::optional<QString>& token, const std::optional<QUuid>& idempotencyKey) const
{
    LeaderboardRequest request;
    request.method = QString::fromLatin1(method);
    request.path = m_endpoints.path(endpoint);
    request.headers.insert(kAccept, kJSON);
    if (body) {
        request.headers.insert(kContentType, kJSON);
        request.body = body->encoded();
    }
    if (token)
        request.headers.insert(kAuthorization, QStringLiteral("Bearer ") + *token);
    request.idempotencyKey = idempotencyKey;
    request.timeout = LeaderboardProtocol::timeout;
    return request;
}

LeaderboardRequest LeaderboardAPI::status() const
{
    // The empty endpoint makes the path the base alone, without a trailing slash.
    return make("GET", QString(), std::nullopt, std::nullopt, std::nullopt);
}

LeaderboardRequest LeaderboardAPI::join(ModelFamily family, const std::optional<QString>& name, const QUuid& idempotencyKey) const
{
    // A missing name is left out of the object; JSONValue has no null to send in its place. No
    // token is given, because joining is what a computer without a player does.
    JSONValue::Object body { { QStringLiteral("model_family"), JSONValue::string(family.rawValue()) } };
    if (name)
        body.insert(QStringLiteral("name"), JSONValue::string(*name));
    return make("POST", QStringLiteral("players"), JSONValue::object(body), std::nullopt, idempotencyKey);
}

// Shares its endpoint with linkWithRecoveryKey(); the member name, "code" or "recovery_key", tells
// the two apart. The code is normalised here, so callers can pass it as typed.
LeaderboardRequest LeaderboardAPI::linkWithCode(const QString& code, ModelFamily family, const QUuid& idempotencyKey) const
{
    const JSONValue::Object body {
        { QStringLiteral("code"), JSONValue::string(normalizedCode(code)) },
        { QStringLiteral("model_family"), JSONValue::string(family.rawValue()) },
    };
    return make("POST", QString::fromLatin1(LeaderboardProtocol::linkPath), JSONValue::object(body), std::nullopt, idempotencyKey);
}

LeaderboardRequest LeaderboardAPI::linkWithRecoveryKey(const QString& recoveryKey, ModelFamily family,
                                                       const QUuid& idempotencyKey) const
{
    const JSONValue::Object body {
        { QStringLiteral("model_family"), JSONValue::string(family.rawValue()) },
        { QStringLiteral("recovery_key"), JSONValue::string(normalizedRecoveryKey(recoveryKey)) },
    };
    return make("POST", QString::fromLatin1(LeaderboardProtocol::linkPath), JSONValue::object(body), std::nullopt, idempotencyKey);
}

// Adds a device under the player the token belongs to. With `replacing`, the body also names the
// device whose place is taken, which is how the client's take-over uses it.
LeaderboardRequest LeaderboardAPI::addDevice(ModelFamily family, const std::optional<QString>& replacing, const QString& token,
                                             const std::optional<QUuid>& idempotencyKey) const
{
    JSONValue::Object body { { QStringLiteral("model_family"), JSONValue::string(family.rawValue()) } };
    if (replacing)
        body.insert(QStringLiteral("replaces_device"), JSONValue::string(*replacing));
    return make("POST", QStringLiteral("devices"), JSONValue::object(body), token, idempotencyKey);
}

LeaderboardRequest LeaderboardAPI::me(const QString& token) const
{
    // The path "me" is shared by reading, renaming, hiding and leaving; the method and the body
    // tell them apart.
    return make("GET", QStringLiteral("me"), std::nullopt, token, std::nullopt);
}

LeaderboardRequest LeaderboardAPI::rename(const QString& name, const QString& token) const
{
    return make("PATCH", QStringLiteral("me"), JSONValue::object({ { QStringLiteral("name"), JSONValue::string(name) } }), token,
                std::nullopt);
}

LeaderboardRequest LeaderboardAPI::setHidden(bool hidden, const QString& token) const
{
    // Sends the wanted state rather than a toggle, so sending it twice asks for the same thing.
    return make("PATCH", QStringLiteral("me"), JSONValue::object({ { QStringLiteral("hidden"), JSONValue::boolean(hidden) } }),
                token, std::nullopt);
}

LeaderboardRequest LeaderboardAPI::generateName(const QString& token) const
{
    return make("POST", QStringLiteral("me/name/generate"), std::nullopt, token, std::nullopt);
}

LeaderboardRequest LeaderboardAPI::requestLinkCode(const QString& token) const
{
    return make("POST", QStringLiteral("link-codes"), std::nullopt, token, std::nullopt);
}

LeaderboardRequest LeaderboardAPI::reissueRecoveryKey(const QString& token) const
{
    return make("POST", QStringLiteral("me/recovery-key"), std::nullopt, token, std::nullopt);
}

LeaderboardRequest LeaderboardAPI::removeDevice(const QString& deviceID, const QString& token) const
{
    // Encoding keeps the identifier within one segment: "a/b" gives "me/devices/a%2Fb" and cannot
    // reach another endpoint.
    return make("DELETE", QStringLiteral("me/devices/") + percentEncodedPathSegment(deviceID), std::nullopt, token, std::nullopt);
}

LeaderboardRequest LeaderboardAPI::leave(const QString& token) const
{
    return make("DELETE", QStringLiteral("me"), std::nullopt, token, std::nullopt);
}

// An empty map still gives a body, {"boards":{}}. The period is part of the path, so one request
// covers one month.
LeaderboardRequest LeaderboardAPI::putScores(const MonthKey& period, const QMap<LeaderboardBoard, BoardScore>& boards,
                                             const QString& token, const QUuid& idempotencyKey) const
{
    JSONValue::Object scores;
    for (auto it = boards.cbegin(); it != boards.cend(); ++it) {
        scores.insert(it.key().rawValue(),
                      JSONValue::object({
                          { QStringLiteral("value"), JSONValue::number(it.value().value) },
                          { QStringLiteral("eligible_hours"), JSONValue::number(static_cast<double>(it.value().eligibleHours)) },
                      }));
    }
    return make("PUT", QStringLiteral("scores/") + period.string(),
                JSONValue::object({ { QStringLiteral("boards"), JSONValue::object(scores) } }), token, idempotencyKey);
}

// The token is optional here: without one the request goes out with no "Authorization" header.
LeaderboardRequest LeaderboardAPI::board(const LeaderboardBoard& board, const MonthKey& period,
                                         const std::optional<QString>& token) const
{
    return make("GET", QStringLiteral("boards/") + period.string() + QLatin1Char('/') + percentEncodedPathSegment(board.rawValue()),
                std::nullopt, token, std::nullopt);
}

LeaderboardRequest LeaderboardAPI::report(const QString& entryID, const MonthKey& period, const LeaderboardBoard& board,
                                          ReportReason reason, const std::optional<QString>& token) const
{
    const JSONValue::Object body {
        { QStringLiteral("entry_id"), JSONValue::string(entryID) },
        { QStringLiteral("period"), JSONValue::string(period.string()) },
        { QStringLiteral("board"), JSONValue::string(board.rawValue()) },
        { QStringLiteral("reason"), JSONValue::string(rawValue(reason)) },
    };
    return make("POST", QStringLiteral("reports"), JSONValue::object(body), token, std::nullopt);
}

QString LeaderboardAPI::normalizedCode(const QString& code)
{
    return normalized(code, { 3, 3, 2 });
}

QString LeaderboardAPI::normalizedRecoveryKey(const QString& key)
{
    return normalized(key, { 4, 4, 4, 4, 4, 4 });
}

// Shared by both normal forms. With the groups 3-3-2, "abc defgh" becomes "ABC-DEF-GH"; seven
// characters such as "abc-defg" fit no grouping and come back as "ABCDEFG". A wrong length is
// therefore not an error here, and the answer to it is left to the service.
QString LeaderboardAPI::normalized(const QString& text, const QList<int>& groups)
{
    // Upper-casing comes before counting because it can lengthen a text: "ß" becomes "SS".
    const QString upper = text.toUpper(); // Unicode rules, not the locale's
    QList<char32_t> kept;
    if (const std::optional<QList<char32_t>> points = codePoints(upper)) {
        for (char32_t point : *points) {
            if (point != U'-' && !QChar::isSpace(point))
                kept.append(point);
        }
    } else {
        // Not well-formed: keep what can be kept, unit by unit.
        for (QChar c : upper) {
            if (c != QLatin1Char('-') && !c.isSpace())
                kept.append(c.unicode());
        }
    }
    qsizetype total = 0;
    for (int size : groups)
        total += size;
    // The sum must match exactly, which also keeps mid() below within the list for each group.
    if (groups.isEmpty() || kept.size() != total)
        return fromCodePoints(kept);
    QStringList pieces;
    qsizetype at = 0;
    for (int size : groups) {
        pieces << fromCodePoints(kept.mid(at, size));
        at += size;
    }
    return pieces.join(QLatin1Char('-'));
}

// Reads one string straight from the body instead of going through decode<T>(), as there is no
// answer type with a fromJson() for it.
LeaderboardResult<QString> LeaderboardAPI::decodeRecoveryKey(const LeaderboardResponse& response)
{
    if (!isSuccess(response.status()))
        return error(response);
    try {
        const jsoncoding::Json tree = jsoncoding::parse(response.body());
        return jsoncoding::ObjectReader(tree, QStringList()).requireString("recovery_key");
    } catch (const JsonDecodingError&) {
        return LeaderboardError(LeaderboardError::Case::unreadableAnswer);
    }
}

LeaderboardDoneResult LeaderboardAPI::check(const LeaderboardResponse& response)
{
    if (!isSuccess(response.status()))
        return error(response);
    return LeaderboardDone {};
}

// Expects an answer that is not a success; decode(), decodeRecoveryKey() and check() test that
// before they call it.
LeaderboardError LeaderboardAPI::error(const LeaderboardResponse& response)
{
    const int status = response.status();
    if (status >= 500 || status == 429)
        return LeaderboardError::retryable(status, response.retryAfter());

    // The fallback if the body gives no code: a 404 with an HTML page ends as rejected(404,
    // "http_404").
    QString code = statusCode(status);
    std::optional<QString> reasonText;
    std::optional<Instant> retryAt;
    try {
        const jsoncoding::Json body = jsoncoding::parse(response.body());
        if (body.is_object()) {
            const jsoncoding::ObjectReader object(body, QStringList());
            code = object.tryString("error").value_or(code);
            reasonText = object.tryString("reason");
            if (const std::optional<QString> text = object.tryString("retry_at"))
                retryAt = Instant::fromIso8601(*text);
        }
    } catch (const JsonDecodingError&) {
        // Not JSON: no code of the service's own.
    }

    using Case = LeaderboardError::Case;
    // These codes decide whatever the status is, so they come before the test that also looks at
    // the status.
    if (code == QLatin1String("player_gone"))
        return LeaderboardError(Case::playerGone);
    if (code == QLatin1String(LeaderboardProtocol::codeInvalid))
        return LeaderboardError(Case::codeInvalid);
    if (code == QLatin1String("period_frozen"))
        return LeaderboardError(Case::periodFrozen);
    if (code == QLatin1String("board_closed"))
        return LeaderboardError(Case::boardClosed);
    if (code == QLatin1String("blocked"))
        return LeaderboardError(Case::blocked);
    if (code == QLatin1String("name_refused")) {
        // A missing reason, or one NameRefusal does not know, is treated as a format refusal, so
        // the result is still a name refusal.
        const std::optional<NameRefusal::Reason> reason
            = reasonText ? NameRefusal::reasonFromRawValue(*reasonText) : std::nullopt;
        return LeaderboardError::nameRefused(NameRefusal(reason.value_or(NameRefusal::Reason::format), retryAt));
    }
    // The code counts only together with 401: the same "unauthorized" with a 403 becomes
    // rejected(403, "unauthorized").
    if (status == 401 && code == QLatin1String(LeaderboardProtocol::tokenRevoked))
        return LeaderboardError(Case::tokenRevoked);
    return LeaderboardError::rejected(status, code);
}

} // namespace stridelog
