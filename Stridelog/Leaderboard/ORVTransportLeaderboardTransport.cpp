#include "Stridelog/Leaderboard/ORVTransportLeaderboardTransport.h"

#include <memory>

namespace stridelog {

namespace {

using RawAnswer = std::shared_ptr<std::optional<LeaderboardResponse>>;

bool isSuccess(int status)
{
    return (status >= 200 && status <= 299) || status == 304;
}

// Loads through `inner` and keeps the HTTP answer the kit is about to judge.
// A successful answer whose body was too large to read whole is not kept:
// its body would read as empty, and an empty body must never pass for the
// service's word. The kit fails it as an unreadable answer.
QCoro::Task<orv::ORVHTTPAnswer> performKeepingAnswer(orv::ORVPerform inner, RawAnswer raw, orv::ORVHTTPRequest request)
{
    orv::ORVHTTPAnswer answer = co_await inner(std::move(request));
    if (answer.isHTTP && !(answer.bodyTooLarge && isSuccess(answer.status))) {
        QMap<QString, QString> headers;
        for (const auto& [name, value] : answer.headers)
            headers.insert(QString::fromLatin1(name), QString::fromUtf8(value));
        raw->emplace(answer.status, answer.bodyTooLarge ? QByteArray() : answer.body, headers);
    }
    co_return answer;
}

} // namespace

ORVTransportLeaderboardTransport ORVTransportLeaderboardTransport::live(LeaderboardServer server, QString client)
{
    return ORVTransportLeaderboardTransport(std::move(server), std::move(client),
                                            orv::ORVTransport::defaultPerformer(kWholeRequestLimit));
}

ORVTransportLeaderboardTransport::ORVTransportLeaderboardTransport(LeaderboardServer server, QString client, orv::ORVPerform perform)
    : m_server(std::move(server))
    , m_client(std::move(client))
    , m_perform(std::move(perform))
{
}

QCoro::Task<LeaderboardResponse> ORVTransportLeaderboardTransport::send(LeaderboardRequest request)
{
    // Each send keeps its own answer, so answers never cross between sends.
    const RawAnswer raw = std::make_shared<std::optional<LeaderboardResponse>>();
    orv::ORVPerform perform = [inner = m_perform, raw](orv::ORVHTTPRequest r) { return performKeepingAnswer(inner, raw, std::move(r)); };
    const orv::ORVTransport kit(m_server.baseURL, m_server.app, m_server.ingestKey, m_client, std::move(perform));

    QList<std::pair<QString, QString>> headers;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (m_server.testKey && it.key().compare(QLatin1String("X-ORV-Test-Key"), Qt::CaseInsensitive) == 0)
            continue;
        headers.append({ it.key(), it.value() });
    }
    if (m_server.testKey)
        headers.append({ QStringLiteral("X-ORV-Test-Key"), *m_server.testKey });

    std::optional<orv::ORVTransportError> failure;
    try {
        const orv::ORVResponse response = co_await kit.send(request.method, request.path, request.body, request.timeout,
                                                            /*compress*/ false, request.idempotencyKey, std::nullopt, headers);
        QMap<QString, QString> answerHeaders;
        for (auto it = response.headers.cbegin(); it != response.headers.cend(); ++it)
            answerHeaders.insert(it.key(), it.value());
        co_return LeaderboardResponse(response.status, response.data, answerHeaders);
    } catch (const orv::ORVTransportError& error) {
        failure = error;
    }
    // The kit refused the answer's status: the service's answer still is the
    // result. Without one, nothing came back at all.
    if (*raw)
        co_return **raw;
    throw *failure;
}

void ORVTransportLeaderboardTransport::cancelInFlight()
{
    orv::ORVTransport::cancelRequestsOnThisThread();
}

} // namespace stridelog
