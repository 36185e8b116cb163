#pragma once
// The pure half of the leaderboard client: each operation of the service as a
// LeaderboardRequest, and each LeaderboardResponse as a typed result or a
// LeaderboardError. No input or output, no state beyond the path prefix; the
// client sends what it builds through its LeaderboardTransport.
//
// The service speaks JSON: request bodies are one object with sorted keys and
// snake_case names; answers are read strictly where a field is required and
// leniently where it may be left out (BoardModels.h, AccountModels.h).
#include "Leaderboard/Models/AccountModels.h"
#include "Leaderboard/Models/BoardModels.h"
#include "Leaderboard/Client/DecodeAnswer.h"
#include "Leaderboard/Client/LeaderboardError.h"
#include "Leaderboard/Client/LeaderboardRequest.h"
#include "Leaderboard/Client/LeaderboardResult.h"
#include "Leaderboard/Models/ModelFamily.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace stridelog {

struct BoardScore;

// Protocol strings fixed between the application and the service.
namespace LeaderboardProtocol {
// The endpoint that links this computer with a move code or a recovery key.
inline constexpr const char* linkPath = "link";
// The "error" code of a move code or recovery key the service does not accept.
inline constexpr const char* codeInvalid = "code_invalid";
// With status 401: the device token is no longer accepted.
inline constexpr const char* tokenRevoked = "unauthorized";
// Every request's time limit, in seconds.
inline constexpr double timeout = LeaderboardRequest::kStandardTimeout;
} // namespace LeaderboardProtocol

// Removes a trailing "/" again and again while the text is longer than one
// character: "/v1/leaderboard//" → "/v1/leaderboard", "/" stays "/".
QString trimmingTrailingSlashes(const QString& text);

// A path segment that carries an identifier chosen by the service: every
// character but letters, marks and digits (any script) and "-", "_", ".", "~"
// is written as "%XX" per UTF-8 byte, upper-case hexadecimal. A text that is
// not well-formed UTF-16 is returned unchanged.
QString percentEncodedPathSegment(const QString& segment);

// The path prefix of every request.
struct LeaderboardEndpoints {
    QString base;

    // "/v1/leaderboard".
    static LeaderboardEndpoints standard();

    // `base` alone for an empty endpoint path, else `base` + "/" + the
    // endpoint path without its leading slashes.
    QString path(const QString& endpoint) const;

    friend bool operator==(const LeaderboardEndpoints&, const LeaderboardEndpoints&) = default;
};

// A request body value: no arrays and no null, which no request needs.
class JSONValue {
public:
    using Object = QMap<QString, JSONValue>;

    static JSONValue string(QString value) { return JSONValue(Storage(std::in_place_index<0>, std::move(value))); }
    static JSONValue number(double value) { return JSONValue(Storage(std::in_place_index<1>, value)); }
    static JSONValue boolean(bool value) { return JSONValue(Storage(std::in_place_index<2>, value)); }
    static JSONValue object(Object members) { return JSONValue(Storage(std::in_place_index<3>, std::move(members))); }

    // The body bytes: compact, keys sorted, "/" escaped; a number whose value
    // is whole and below 10^15 in magnitude as an integer, any other as a
    // double. Empty when the value cannot be written (a number that is not
    // finite).
    QByteArray encoded() const;

    // Same case and equal payloads; numbers compare as doubles (NaN equals
    // nothing).
    friend bool operator==(const JSONValue& a, const JSONValue& b);

private:
    using Storage = std::variant<QString, double, bool, Object>;
    explicit JSONValue(Storage storage)
        : m_storage(std::move(storage))
    {
    }
    friend struct JSONValueWriter;
    Storage m_storage;
};

// `team` counts as open only with a test key; every other value passes
// through unchanged.
std::optional<Visibility> effectiveVisibility(std::optional<Visibility> visibility, bool hasTestKey);

class LeaderboardAPI {
public:
    explicit LeaderboardAPI(LeaderboardEndpoints endpoints = LeaderboardEndpoints::standard())
        : m_endpoints(std::move(endpoints))
    {
    }

    const LeaderboardEndpoints& endpoints() const { return m_endpoints; }

    // Builders. Every request starts with {"Accept": "application/json"}, adds
    // "Content-Type" when it has a body and then "Authorization" where a token
    // is given, and has the standard time limit.
    LeaderboardRequest status() const;
    LeaderboardRequest join(ModelFamily family, const std::optional<QString>& name, const QUuid& idempotencyKey) const;
    LeaderboardRequest linkWithCode(const QString& code, ModelFamily family, const QUuid& idempotencyKey) const;
    LeaderboardRequest linkWithRecoveryKey(const QString& recoveryKey, ModelFamily family, const QUuid& idempotencyKey) const;
    LeaderboardRequest addDevice(ModelFamily family, const std::optional<QString>& replacing, const QString& token,
                                 const std::optional<QUuid>& idempotencyKey) const;
    LeaderboardRequest me(const QString& token) const;
    LeaderboardRequest rename(const QString& name, const QString& token) const;
    LeaderboardRequest setHidden(bool hidden, const QString& token) const;
    LeaderboardRequest generateName(const QString& token) const;
    LeaderboardRequest requestLinkCode(const QString& token) const;
    LeaderboardRequest reissueRecoveryKey(const QString& token) const;
    LeaderboardRequest removeDevice(const QString& deviceID, const QString& token) const;
    LeaderboardRequest leave(const QString& token) const;
    // Each board's value and eligible hours; what was measured is not sent.
    LeaderboardRequest putScores(const MonthKey& period, const QMap<LeaderboardBoard, BoardScore>& boards,
                                 const QString& token, const QUuid& idempotencyKey) const;
    LeaderboardRequest board(const LeaderboardBoard& board, const MonthKey& period,
                             const std::optional<QString>& token) const;
    LeaderboardRequest report(const QString& entryID, const MonthKey& period, const LeaderboardBoard& board,
                              ReportReason reason, const std::optional<QString>& token) const;

    // Normal forms of what people type: upper-cased, white space and "-"
    // removed, then regrouped with "-" when the length fits exactly (a move
    // code as 3-3-2, a recovery key as six groups of four).
    static QString normalizedCode(const QString& code);
    static QString normalizedRecoveryKey(const QString& key);
    static QString normalized(const QString& text, const QList<int>& groups);

    // Answers. A status outside 200-299 goes to error(for:); a successful body
    // that does not decode into T is unreadableAnswer.
    template <typename T>
    static LeaderboardResult<T> decode(const LeaderboardResponse& response)
    {
        if (!isSuccess(response.status()))
            return error(response);
        try {
            return decodeAnswer<T>(response.body());
        } catch (const LeaderboardError& unreadable) {
            return unreadable;
        }
    }
    // The "recovery_key" string of a reissue answer.
    static LeaderboardResult<QString> decodeRecoveryKey(const LeaderboardResponse& response);
    // Answers without a body: any 2xx is a success, whatever the body.
    static LeaderboardDoneResult check(const LeaderboardResponse& response);
    // The error of an answer that is not a success: 429 and 5xx are retryable
    // (with the "retry-after" seconds, body not read); otherwise the body's
    // "error" code decides, else rejected with "http_" + status.
    static LeaderboardError error(const LeaderboardResponse& response);

    static bool isSuccess(int status) { return status >= 200 && status <= 299; }

private:
    LeaderboardRequest make(const char* method, const QString& endpoint, const std::optional<JSONValue>& body,
                            const std::optional<QString>& token, const std::optional<QUuid>& idempotencyKey) const;

    LeaderboardEndpoints m_endpoints;
};

} // namespace stridelog
