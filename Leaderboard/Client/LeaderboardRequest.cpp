/*
 * Builds the printed and structured forms of a request and a response, and reads the service's
 * retry delay. The response constructor folds header names to lower case once, so retryAfter can
 * look up a single spelling, trim the text and hand it to parseCDouble. Both stream operators
 * print description(), so that method alone decides what a debug log shows.
 */
#include "Leaderboard/Client/LeaderboardRequest.h"

#include <QDebug>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace stridelog {

QString LeaderboardRequest::description() const
{
    return method + QLatin1Char(' ') + path;
}

ReflectionChildren LeaderboardRequest::reflection() const
{
    return {
        { QStringLiteral("method"), method },
        { QStringLiteral("path"), path },
        { QStringLiteral("authorized"), headers.contains(QStringLiteral("Authorization")) },
        { QStringLiteral("bodyBytes"), static_cast<qint64>(body ? body->size() : 0) },
    };
}

bool operator==(const LeaderboardRequest& a, const LeaderboardRequest& b)
{
    return a.method == b.method && a.path == b.path && a.headers == b.headers && a.body == b.body
        && a.idempotencyKey == b.idempotencyKey && a.timeout == b.timeout;
}

LeaderboardResponse::LeaderboardResponse(int status, const QByteArray& body, const QMap<QString, QString>& headers)
    : m_status(status)
    , m_body(body)
{
    // The map is walked in key order and insert replaces, so with both "Retry-After" and
    // "retry-after" present the later key, the lower-case one, wins.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        m_headers.insert(it.key().toLower(), it.value());
}

QString LeaderboardResponse::description() const
{
    return QStringLiteral("HTTP %1, %2 bytes").arg(m_status).arg(m_body.size());
}

std::optional<double> LeaderboardResponse::retryAfter() const
{
    const auto it = m_headers.constFind(QStringLiteral("retry-after"));
    if (it == m_headers.cend())
        return std::nullopt;
    // The view borrows the map's string, so trimming copies nothing. " 120 " shrinks to "120" and
    // reads as 120.0.
    QStringView value(*it);
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!value.isEmpty() && isBlank(value.front()))
        value = value.mid(1);
    while (!value.isEmpty() && isBlank(value.back()))
        value.chop(1);
    return parseCDouble(value);
}

std::optional<double> parseCDouble(QStringView text)
{
    // strtod skips leading white space of its own; the text must be the number
    // alone, so anything the C library would skip is refused here.
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    if (bytes.contains('\0'))
        return std::nullopt;
    // The application's locale may use a decimal comma; the field never does.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // The locale is made once per process, so a failure to make it refuses every later text too.
    if (!cLocale)
        return std::nullopt;
    char* end = nullptr;
    const double value = ::strtod_l(bytes.constData(), &end, cLocale);
    // "12px" stops at the "p" and is refused. "1e999" is consumed whole and passes as infinity.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

QDebug operator<<(QDebug debug, const LeaderboardRequest& request)
{
    // Restores the caller's quoting and spacing settings when this operator returns.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << request.description();
    return debug;
}

} // namespace stridelog

namespace stridelog {

QDebug operator<<(QDebug debug, const LeaderboardResponse& response)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << response.description();
    return debug;
}

} // namespace stridelog
