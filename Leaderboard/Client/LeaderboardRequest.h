#pragma once
// The transport boundary of the leaderboard client: one request sent, one
// response received. The printed forms of a request never show its headers
// (the bearer credential travels there) or its body.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

class QDebug;

namespace stridelog {

// The structured form of a value for dumps and inspectors: labelled children,
// in order.
using ReflectionChildren = QList<QPair<QString, QVariant>>;

struct LeaderboardRequest {
    // The client's request builders give every request this time limit.
    static constexpr double kStandardTimeout = 20.0;

    QString method; // "GET", "PUT", …
    QString path; // relative to the service's base address
    QMap<QString, QString> headers; // names unchanged; "Authorization" holds the credential
    std::optional<QByteArray> body;
    std::optional<QUuid> idempotencyKey;
    double timeout = kStandardTimeout; // seconds

    // "GET me": method, one space, path.
    QString description() const;
    // "method", "path", "authorized" (an exact "Authorization" entry exists)
    // and "bodyBytes" (0 without a body).
    ReflectionChildren reflection() const;

    friend bool operator==(const LeaderboardRequest& a, const LeaderboardRequest& b);
};

class LeaderboardResponse {
public:
    LeaderboardResponse() = default;
    // Header names are stored in lower case; names that differ only in case
    // collapse into one entry.
    LeaderboardResponse(int status, const QByteArray& body, const QMap<QString, QString>& headers);

    // "HTTP 200, 57 bytes": never the body, which may carry credentials.
    QString description() const;

    int status() const { return m_status; }
    const QByteArray& body() const { return m_body; }
    const QMap<QString, QString>& headers() const { return m_headers; }

    // The "retry-after" field as seconds: trimmed of spaces and tabs and read as
    // a whole as a C-locale floating-point number; absent when missing or when
    // it does not parse (an HTTP date, for example). The value is the service's
    // word as sent: it may be negative, infinite or not a number, and the
    // posting policy clamps it before it waits on it.
    std::optional<double> retryAfter() const;

    friend bool operator==(const LeaderboardResponse& a, const LeaderboardResponse& b) = default;

private:
    int m_status = 0;
    QByteArray m_body;
    QMap<QString, QString> m_headers;
};

// Reads a floating-point number the way the C library does in the C locale
// (sign, decimals, exponent, hexadecimal, inf and nan forms), the whole text
// and nothing else.
std::optional<double> parseCDouble(QStringView text);

QDebug operator<<(QDebug debug, const LeaderboardRequest& request);
QDebug operator<<(QDebug debug, const LeaderboardResponse& response);

} // namespace stridelog
