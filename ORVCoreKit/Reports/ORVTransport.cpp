/*
 * Turns a method, path and body into an HTTP request, runs it through an exchangeable executor and
 * reduces the outcome to a response or one error type. send checks the base address, builds
 * headers and payload, awaits the executor and passes its answer to mapAnswer; sendJSON wraps send
 * with encoding and parsing. The default executor keeps a network manager and a count of waiting
 * senders per thread, and cancelRequestsOnThisThread relies on both, so it has to run on the
 * thread that sent the requests.
 */
#include "ORVCoreKit/Reports/ORVTransport.h"

#include "ORVCoreKit/Concurrency/ORVPollTimer.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include "Platform/Deflate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace orv {

namespace {

// Atomic because senders on several threads may read it while another sets it.
std::atomic<bool> gAllowsLoopbackHTTP { false };

QString formatSeconds(double s)
{
    // Fifteen significant digits keep 0.1 as "0.1" and 30 as "30", without binary rounding noise.
    return QString::number(s, 'g', 15);
}

// Sets a header in order, replacing an earlier value of the same name.
void setHeader(ORVHeaderList& headers, const QByteArray& name, const QByteArray& value)
{
    // A replaced header keeps its place and its first spelling: setting "accept" after "Accept"
    // changes the value alone.
    for (auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    headers.append({ name, value });
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Carries Qt's error text out of the executor; send catches it and reports offline instead.
class RequestFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One network manager per thread that sends requests, deleted with its
// thread (or with the application for the main thread).
thread_local QPointer<QNetworkAccessManager> tManager;
// Requests of this thread whose sender has not had its answer yet.
thread_local int tInFlight = 0;

// Counts by scope, so the count also drops when an exception leaves the coroutine or its frame is
// destroyed. Copying is barred because a copy would subtract one without having added it.
struct InFlight {
    InFlight() { ++tInFlight; }
    ~InFlight() { --tInFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

QNetworkAccessManager* threadNetworkManager()
{
    QPointer<QNetworkAccessManager>& manager = tManager;
    // The QPointer turns null when the manager is deleted, so a later request builds a new one
    // instead of using a dead pointer.
    if (!manager) {
        auto* m = new QNetworkAccessManager;
        m->setCookieJar(nullptr);
        m->setCache(nullptr);
        // Redirects are followed, but not from https down to http, which would get round the check
        // on the base address.
        m->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        QThread* thread = QThread::currentThread();
        if (QCoreApplication::instance() && thread == QCoreApplication::instance()->thread())
            m->setParent(QCoreApplication::instance());
        else
            QObject::connect(thread, &QThread::finished, m, &QObject::deleteLater);
        manager = m;
    }
    return manager;
}

// The request is taken by value so that it lives in the coroutine's frame across the wait. The
// reply signals completion through the thread's event loop, which must therefore be running.
QCoro::Task<ORVHTTPAnswer> performWithNetworkManager(ORVHTTPRequest request, double wholeRequestLimit)
{
    QNetworkAccessManager* nam = threadNetworkManager();
    QNetworkRequest r(request.url);
    // Qt takes whole milliseconds and reads 0 as no time-out, so the lower bound yields 1 ms. The
    // upper one, 86,400,000 ms, still fits an int.
    r.setTransferTimeout(static_cast<int>(std::clamp(request.timeout, 0.001, 86400.0) * 1000.0));
    r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    r.setRawHeader("User-Agent", QByteArray("ORVCoreKit/") + ORVTransport::kSDKVersion);
    // Set after User-Agent, so a request header of that name replaces the default.
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(name, value);
    QNetworkReply* reply = request.body ? nam->sendCustomRequest(r, request.method, *request.body) : nam->sendCustomRequest(r, request.method);
    // Shared because the signal handler and this coroutine both use the flag.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLarge] {
        // Nothing is read before the end, so bytesAvailable is the whole amount waiting: exactly
        // 8,388,608 bytes pass, one more trips the limit. The flag keeps later signals from
        // queuing a second abort.
        if (reply->bytesAvailable() > ORVTransport::kMaxAnswerBytes && !*tooLarge) {
            *tooLarge = true;
            // Not from inside the reply's own signal.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    });
    // The whole request, however slowly it progresses, ends after the limit.
    QTimer::singleShot(static_cast<int>(std::clamp(wholeRequestLimit, 0.001, 86400.0) * 1000.0), reply, [reply] { reply->abort(); });
    {
        // The scope ends once the sender has resumed, which is the moment
        // cancelRequestsOnThisThread waits for.
        const InFlight counted;
        co_await qCoro(reply).waitForFinished();
    }
    // Deletion waits for the event loop, and nothing below suspends again, so the reply can still
    // be read here.
    reply->deleteLater();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    ORVHTTPAnswer answer;
    // Qt reports HTTP failures as errors too: a 404 arrives as ContentNotFoundError and counts as
    // an answer. A time-out after the headers has a status but a lower error code, so it falls
    // through to the throw. An abort for size is let in by its flag. This test precedes the
    // protocol one because a 400 also carries a protocol error code.
    if (statusAttribute.isValid() && (*tooLarge || error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied)) {
        answer.status = statusAttribute.toInt();
        for (const auto& [name, value] : reply->rawHeaderPairs())
            answer.headers.append({ name, value });
        answer.bodyTooLarge = *tooLarge;
        if (!*tooLarge)
            answer.body = reply->readAll();
        co_return answer;
    }
    if (error >= QNetworkReply::ProtocolUnknownError && error <= QNetworkReply::ProtocolFailure) {
        // Something answered, but not in HTTP.
        answer.isHTTP = false;
        co_return answer;
    }
    throw RequestFailed(reply->errorString().toStdString());
}

} // namespace

ORVTransportError::ORVTransportError(Kind kind)
    : kind_(kind)
{
    // what() is noexcept and returns a pointer, so its text is built ahead and stored.
    what_ = plainDescription().toStdString();
}

ORVTransportError ORVTransportError::rejected(int status, QString code, QString message)
{
    ORVTransportError e(Kind::rejected);
    e.status_ = status;
    e.code_ = std::move(code);
    e.message_ = std::move(message);
    // The constructor built the text before these fields were set, so it has to be built again;
    // busy does the same.
    e.what_ = e.plainDescription().toStdString();
    return e;
}

ORVTransportError ORVTransportError::busy(std::optional<double> retryAfter)
{
    ORVTransportError e(Kind::busy);
    e.retryAfter_ = retryAfter;
    e.what_ = e.plainDescription().toStdString();
    return e;
}

QString ORVTransportError::description() const
{
    switch (kind_) {
    case Kind::rejected:
        // A 413 gets this text even if the server sent a message of its own.
        if (status_ == 413)
            return QStringLiteral("This is too large to send.");
        return message_.isEmpty() ? QStringLiteral("The server didn't accept it.") : message_;
    case Kind::busy: return QStringLiteral("The server is busy. Please try again in a little while.");
    case Kind::offline: return QStringLiteral("The server couldn't be reached. Check your internet connection and try again.");
    case Kind::unreadableAnswer: return QStringLiteral("The server's answer couldn't be read. It may still have arrived.");
    case Kind::notAllowed: return QStringLiteral("Sending is turned off.");
    }
    return {};
}

QString ORVTransportError::plainDescription() const
{
    switch (kind_) {
    case Kind::rejected:
        // Code and message go in with one arg call, so a "%3" inside the server's code is not
        // taken for a placeholder.
        return QStringLiteral("rejected(status: %1, code: \"%2\", message: \"%3\")").arg(status_).arg(code_, message_);
    case Kind::busy:
        return retryAfter_ ? QStringLiteral("busy(retryAfter: %1)").arg(formatSeconds(*retryAfter_)) : QStringLiteral("busy(retryAfter: nil)");
    case Kind::offline: return QStringLiteral("offline");
    case Kind::unreadableAnswer: return QStringLiteral("unreadableAnswer");
    case Kind::notAllowed: return QStringLiteral("notAllowed");
    }
    return {};
}

bool ORVTransportError::operator==(const ORVTransportError& other) const
{
    // what_ is left out because it is derived from the fields compared here.
    return kind_ == other.kind_ && status_ == other.status_ && code_ == other.code_ && message_ == other.message_ && retryAfter_ == other.retryAfter_;
}

nlohmann::json ORVEmpty::toJSON() const
{
    return nlohmann::json::object();
}

ORVEmpty ORVEmpty::fromJSON(const nlohmann::json&)
{
    return {};
}

// Without an executor the default one is used, with its limit of 120 seconds per request.
ORVTransport::ORVTransport(QUrl baseURL, QString app, QString ingestKey, QString client, ORVPerform perform)
    : baseURL_(std::move(baseURL))
    , app_(std::move(app))
    , ingestKey_(std::move(ingestKey))
    , client_(std::move(client))
    , perform_(perform ? std::move(perform) : defaultPerformer())
{
}

ORVPerform ORVTransport::defaultPerformer(double wholeRequestLimit)
{
    // Only the limit is captured. The manager is looked up on each call, so a transport made on
    // one thread can send from another.
    return [wholeRequestLimit](ORVHTTPRequest request) { return performWithNetworkManager(std::move(request), wholeRequestLimit); };
}

std::unique_ptr<ORVRefreshLoop> ORVTransport::refreshLoop(const QString& threadName, double first, double interval,
    double slack, std::function<QCoro::Task<>()> task)
{
    return std::make_unique<ORVRefreshLoop>(threadName, first, interval, slack, std::move(task),
        [] { cancelRequestsOnThisThread(); });
}

void ORVTransport::cancelRequestsOnThisThread()
{
    if (tManager) {
        // Replies are children of their manager. findChildren returns a separate list, so handlers
        // run by an abort do not disturb the loop.
        for (QNetworkReply* reply : tManager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) {
            if (!reply->isFinished())
                reply->abort();
        }
    }
    // The senders hear of the abort through queued signals: run them here,
    // so each sender takes its failure and its coroutine ends instead of
    // staying suspended when the thread's loop is gone. A sender that waits
    // for something else after its failure is its own business; the bound
    // keeps a quit from hanging on it.
    QDeadlineTimer bound(2000);
    // Ends as soon as the last waiting sender has resumed; each round handles events for up to
    // about 10 ms.
    while (tInFlight > 0 && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void ORVTransport::setAllowsLoopbackHTTPForTesting(bool allows)
{
    gAllowsLoopbackHTTP.store(allows);
}

bool ORVTransport::isAllowedBaseURL(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && gAllowsLoopbackHTTP.load() && isLoopbackHost(url.host());
}

QUrl ORVTransport::url(const QString& path) const
{
    QString base = baseURL_.path();
    // Slashes are trimmed on both sides so that exactly one joins them: "/v1/" and "/reports" give
    // "/v1/reports", and an empty base gives "/reports". setPath takes decoded text, so a "?" in
    // the path is part of it and starts no query.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString tail = path;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    QUrl result = baseURL_;
    result.setPath(base + QLatin1Char('/') + tail);
    return result;
}

std::optional<double> ORVTransport::parseRetryAfter(const QByteArray& value)
{
    QByteArray text = value;
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    const QString s = QString::fromLatin1(text);
    if (!decimal.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double seconds = s.toDouble(&ok);
    // Overflow clears ok but returns infinity, so "1e999" gets through while other failures do
    // not.
    if (!ok && !std::isinf(seconds))
        return std::nullopt;
    return seconds; // may be infinite for absurd exponents; the back-off clamps it
}

ORVResponse ORVTransport::mapAnswer(const ORVHTTPAnswer& answer)
{
    if (!answer.isHTTP)
        throw ORVTransportError::unreadableAnswer();
    ORVResponse response;
    response.status = answer.status;
    // Lower-casing makes lookups independent of the server's spelling. When a name repeats, the
    // last value stays.
    for (const auto& [name, value] : answer.headers)
        response.headers.insert(QString::fromLatin1(name).toLower(), QString::fromUtf8(value));
    const int status = answer.status;
    // 304 counts as success because a request sent with If-None-Match expects it; the caller tells
    // it apart by status.
    if ((status >= 200 && status <= 299) || status == 304) {
        if (answer.bodyTooLarge)
            throw ORVTransportError::unreadableAnswer();
        response.data = answer.body;
        return response;
    }
    if (status == 429 || status == 503) {
        // With several Retry-After headers the last one decides, and if it cannot be parsed the
        // hint is empty.
        std::optional<double> hint;
        for (const auto& [name, value] : answer.headers) {
            if (name.compare("retry-after", Qt::CaseInsensitive) == 0)
                hint = parseRetryAfter(value);
        }
        throw ORVTransportError::busy(hint);
    }
    // Stands when the body offers no better code: a 404 with an HTML page becomes "http_404" with
    // an empty message. A body cut off for size is not parsed, but the status is still reported.
    QString code = QStringLiteral("http_") + QString::number(status);
    QString message;
    if (!answer.bodyTooLarge) {
        if (const std::optional<nlohmann::json> body = ORVJSON::parse(answer.body); body && body->is_object()) {
            if (auto it = body->find("error"); it != body->end() && it->is_string())
                code = QString::fromStdString(it->get<std::string>());
            if (auto it = body->find("message"); it != body->end() && it->is_string())
                message = QString::fromStdString(it->get<std::string>());
        }
    }
    throw ORVTransportError::rejected(status, code, message);
}

QCoro::Task<ORVResponse> ORVTransport::send(QString method, QString path, std::optional<QByteArray> body, double timeout, bool compress,
    std::optional<QUuid> idempotencyKey, std::optional<QString> ifNoneMatch, QList<std::pair<QString, QString>> headers) const
{
    // Copies, so the request stays whole even if this transport goes away
    // while it is on its way.
    const ORVPerform perform = perform_;
    // Checked before the request is built, so neither the key nor the body reaches the executor
    // for a refused address.
    if (!isAllowedBaseURL(baseURL_))
        throw ORVTransportError::notAllowed(); // never send anything to an insecure address

    ORVHTTPRequest request;
    request.method = method.toUtf8();
    request.url = url(path);
    request.timeout = timeout;
    setHeader(request.headers, "X-ORV-App", app_.toUtf8());
    setHeader(request.headers, "X-ORV-Key", ingestKey_.toUtf8());
    setHeader(request.headers, "X-ORV-Client", client_.toUtf8());
    setHeader(request.headers, "X-ORV-SDK", QByteArray("ORVCoreKit/") + kSDKVersion);
    setHeader(request.headers, "Accept", "application/json");
    if (body) {
        setHeader(request.headers, "Content-Type", "application/json");
        QByteArray payload = *body;
        // A body of 1024 bytes goes out plain; compression is tried from 1025. The encoding header
        // is set only together with the packed payload, since the receiver needs it to tell the
        // two forms apart.
        if (compress && body->size() > kCompressionThreshold) {
            try {
                QByteArray packed = stridelog::deflate::compress(*body, body->size() - 1);
                if (packed.size() < body->size()) {
                    payload = std::move(packed);
                    setHeader(request.headers, "X-ORV-Encoding", "deflate");
                }
            } catch (const stridelog::deflate::DeflateError&) {
                // Not smaller, or the compressor failed: send it as it is.
            }
        }
        request.body = std::move(payload);
    }
    if (idempotencyKey)
        setHeader(request.headers, "Idempotency-Key", idempotencyKey->toString(QUuid::WithoutBraces).toLower().toUtf8());
    if (ifNoneMatch)
        setHeader(request.headers, "If-None-Match", ifNoneMatch->toUtf8());
    // Added last, so a caller's header replaces one of the same name set above.
    for (const auto& [name, value] : headers)
        setHeader(request.headers, name.toUtf8(), value.toUtf8());

    ORVHTTPAnswer answer;
    bool failed = false;
    try {
        answer = co_await perform(std::move(request));
    } catch (...) {
        failed = true; // the executor's own error is not passed on
    }
    // Whatever the executor threw becomes offline, which isRetryable counts as worth another
    // attempt.
    if (failed)
        throw ORVTransportError::offline();
    // Nothing after the wait reads a member, and mapAnswer is static, so the transport may be gone
    // by now.
    co_return mapAnswer(answer);
}

QCoro::Task<nlohmann::json> ORVTransport::sendJSON(QString method, QString path, nlohmann::json body, double timeout, bool compress,
    std::optional<QUuid> idempotencyKey) const
{
    const QByteArray bytes = ORVJSON::encode(body);
    const ORVResponse response = co_await send(std::move(method), std::move(path), bytes, timeout, compress, idempotencyKey);
    // A success without a JSON body, such as an empty 204, ends as unreadableAnswer, so use send
    // for those.
    std::optional<nlohmann::json> answer = ORVJSON::parse(response.data);
    if (!answer)
        throw ORVTransportError::unreadableAnswer();
    co_return std::move(*answer);
}

namespace ORVBackoff {

double delay(qint64 attempt, std::optional<double> retryAfter, double jitter)
{
    // NaN is passed over because clamp would hand it on. A hint of 0 becomes 1 s and infinity one
    // day; jitter is not applied to hints.
    if (retryAfter && !std::isnan(*retryAfter))
        return std::clamp(*retryAfter, 1.0, 86400.0);
    static const double bases[] = { 900, 3600, 14400 };
    // Attempts count from 1: 0 or less uses the first base, and anything above 3 stays at the
    // last.
    const qint64 index = std::clamp<qint64>(attempt, 1, 3) - 1;
    const double j = std::isnan(jitter) ? 0.5 : std::clamp(jitter, 0.0, 1.0);
    // The factor runs from 0.8 to 1.2: attempt 2 with jitter 0.25 waits 3600 x 0.9 = 3240 s. A NaN
    // jitter counts as 0.5, which gives the base itself.
    return bases[index] * (0.8 + 0.4 * j);
}

} // namespace ORVBackoff

} // namespace orv
