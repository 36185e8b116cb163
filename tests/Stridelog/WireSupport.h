#pragma once
// The leaderboard service played by the loopback HTTP/1.1 service of the
// tests, and the application's transport pointed at it.
#include "ORVCoreKit/LoopbackService.h"
#include "ORVCoreKit/Reports/ORVTransport.h"
#include "Stridelog/Leaderboard/ORVTransportLeaderboardTransport.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace stridelog::test {

using Loopback = orv::test::LoopbackService;

inline const QString kClientString = QStringLiteral("com.orvoworks.stridelog/1.4.0 (140)");
inline const QString kIngestKey = QStringLiteral("ingest-key-1");

// A loopback service and a transport to it; http is allowed to loopback
// hosts only while one exists.
class LeaderboardWire {
public:
    explicit LeaderboardWire(std::optional<QString> testKey = std::nullopt)
    {
        orv::ORVTransport::setAllowsLoopbackHTTPForTesting(true);
        server.baseURL = service.baseURL();
        server.app = QStringLiteral("stridelog");
        server.ingestKey = kIngestKey;
        server.environment = QStringLiteral("live");
        server.testKey = std::move(testKey);
        transport = std::make_shared<ORVTransportLeaderboardTransport>(ORVTransportLeaderboardTransport::live(server, kClientString));
    }
    ~LeaderboardWire() { orv::ORVTransport::setAllowsLoopbackHTTPForTesting(false); }

    // Answers one route of the service with JSON.
    void on(const char* method, const QString& path, int status, const QByteArray& body,
            QList<std::pair<QByteArray, QByteArray>> headers = {})
    {
        service.on(method, path.toUtf8(), Loopback::Answer::json(status, body, std::move(headers)));
    }

    Loopback service;
    LeaderboardServer server;
    std::shared_ptr<ORVTransportLeaderboardTransport> transport;
};

// Runs a task to its end on a nested event loop (the loopback service
// answers meanwhile); its exception is rethrown.
template <typename T>
T finish(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr error;
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
    }());
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void finish(QCoro::Task<void> task)
{
    std::exception_ptr error;
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
    }());
    if (error)
        std::rethrow_exception(error);
}

} // namespace stridelog::test
