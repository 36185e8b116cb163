#pragma once
// Every request to the maker's support service goes through ORVTransport:
// the path is joined to the service's base address, the identification
// headers are added, bodies over 1024 bytes are sent raw-DEFLATE-compressed
// when that makes them smaller, idempotency and entity-tag headers are added
// when asked, and the answer becomes an ORVResponse or one ORVTransportError.
// ORVBackoff turns a failed attempt into the wait before the next one.
//
// Requests run on the calling thread's event loop (the default executor uses
// a network manager of that thread). The base address must be https; plain
// http is accepted only for a loopback host, and only after
// ORVTransport::setAllowsLoopbackHTTPForTesting(true).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <nlohmann/json_fwd.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace orv {

using ORVHeaderList = QList<std::pair<QByteArray, QByteArray>>;

// A finished request as the executor receives it.
struct ORVHTTPRequest {
    QByteArray method;
    QUrl url;
    std::optional<QByteArray> body;
    ORVHeaderList headers; // in the order they were set
    double timeout = 30;   // seconds without progress before the request fails
};

// What the executor answers. An executor that cannot get an answer at all
// (no network, time-out, refused or closed connection) throws instead.
struct ORVHTTPAnswer {
    bool isHTTP = true; // false: what came back was not an HTTP answer
    int status = 0;
    ORVHeaderList headers;
    QByteArray body;
    bool bodyTooLarge = false; // the body passed the executor's limit and was not read whole
};

using ORVPerform = std::function<QCoro::Task<ORVHTTPAnswer>(ORVHTTPRequest)>;

struct ORVResponse {
    int status = 0;
    QByteArray data;
    QHash<QString, QString> headers; // names lower-cased
};

class ORVTransportError : public std::exception {
public:
    enum class Kind { rejected, busy, offline, unreadableAnswer, notAllowed };

    static ORVTransportError rejected(int status, QString code, QString message);
    static ORVTransportError busy(std::optional<double> retryAfter);
    static ORVTransportError offline() { return ORVTransportError(Kind::offline); }
    static ORVTransportError unreadableAnswer() { return ORVTransportError(Kind::unreadableAnswer); }
    static ORVTransportError notAllowed() { return ORVTransportError(Kind::notAllowed); }

    Kind kind() const { return kind_; }
    int status() const { return status_; }
    QString code() const { return code_; }
    QString message() const { return message_; }
    std::optional<double> retryAfter() const { return retryAfter_; }

    // The text shown to people.
    QString description() const;
    // The case and its values, for log lines ("rejected(status: 500, ...)").
    QString plainDescription() const;
    bool isRetryable() const { return kind_ == Kind::busy || kind_ == Kind::offline; }
    const char* what() const noexcept override { return what_.c_str(); }

    bool operator==(const ORVTransportError& other) const;

private:
    explicit ORVTransportError(Kind kind);
    Kind kind_;
    int status_ = 0;
    QString code_;
    QString message_;
    std::optional<double> retryAfter_;
    std::string what_;
};

// The empty answer: written as {}, and as an expected answer it accepts any
// JSON value.
struct ORVEmpty {
    nlohmann::json toJSON() const;
    static ORVEmpty fromJSON(const nlohmann::json& value);
};

class ORVRefreshLoop;

class ORVTransport {
public:
    static constexpr const char* kSDKVersion = "1.0.0";
    // Bodies up to this size are never compressed.
    static constexpr qsizetype kCompressionThreshold = 1024;

    ORVTransport(QUrl baseURL, QString app, QString ingestKey, QString client, ORVPerform perform = {});

    QUrl baseURL() const { return baseURL_; }
    QString app() const { return app_; }
    QString client() const { return client_; }

    // One request. Fails with ORVTransportError only.
    QCoro::Task<ORVResponse> send(QString method, QString path, std::optional<QByteArray> body, double timeout, bool compress,
        std::optional<QUuid> idempotencyKey = std::nullopt, std::optional<QString> ifNoneMatch = std::nullopt,
        QList<std::pair<QString, QString>> headers = {}) const;

    // The typed form: the body written with the wire encoder, the answer
    // parsed as JSON (unreadableAnswer when it is not JSON). Decode the
    // result with the expected type's wire decoder.
    QCoro::Task<nlohmann::json> sendJSON(QString method, QString path, nlohmann::json body, double timeout, bool compress,
        std::optional<QUuid> idempotencyKey = std::nullopt) const;

    // The URL a path is sent to.
    QUrl url(const QString& path) const;

    // The default executor: a network manager of the calling thread with the
    // kit's session settings (nothing cached or persisted, no cookies, the
    // time-out per request without progress, `wholeRequestLimit` seconds per
    // request in all, at most kMaxAnswerBytes of answer read).
    static ORVPerform defaultPerformer(double wholeRequestLimit = 120);
    static constexpr qsizetype kMaxAnswerBytes = 8 * 1024 * 1024;

    // Aborts the default executor's requests still running on the calling
    // thread and lets their senders take the failure (offline) before it
    // returns. For a thread about to end: without it, a request that never
    // gets its answer leaves its sender suspended for good.
    static void cancelRequestsOnThisThread();

    // A background refresh (ORVRefreshLoop) whose task sends with the default
    // executor: when the loop stops, the requests still running on its thread
    // are cancelled, so none leaves the task suspended.
    static std::unique_ptr<ORVRefreshLoop> refreshLoop(const QString& threadName, double first, double interval,
        double slack, std::function<QCoro::Task<>()> task);

    // Whether requests may go to this base address: https, or (only with the
    // test switch on) http to a loopback host.
    static bool isAllowedBaseURL(const QUrl& url);
    static void setAllowsLoopbackHTTPForTesting(bool allows);

    // Maps an executor's answer to a response or the error (exposed for tests).
    static ORVResponse mapAnswer(const ORVHTTPAnswer& answer);
    // A Retry-After value as decimal seconds; nothing for anything else.
    static std::optional<double> parseRetryAfter(const QByteArray& value);

private:
    QUrl baseURL_;
    QString app_;
    QString ingestKey_;
    QString client_;
    ORVPerform perform_;
};

namespace ORVBackoff {
// The wait before the next attempt: the server's hint clamped to 1 s..1 day,
// else 900, 3600 or 14400 s by attempt, times (0.8 + 0.4 x jitter).
double delay(qint64 attempt, std::optional<double> retryAfter, double jitter);
} // namespace ORVBackoff

} // namespace orv
