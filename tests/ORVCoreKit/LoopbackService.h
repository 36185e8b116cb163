#pragma once
// A small HTTP/1.1 server on 127.0.0.1 that plays the maker's support service
// for the kit's tests: it records every request (header lines byte for byte,
// bodies inflated when sent as raw DEFLATE) and answers from a script.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <deque>
#include <vector>

class QTcpSocket;

namespace orv::test {

class LoopbackService {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QByteArray> headerLines;   // "Name: value", as received
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray rawBody;              // as sent
        QByteArray body;                 // inflated when X-ORV-Encoding is deflate
        bool inflateFailed = false;
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    struct Answer {
        enum class Action { respond, close, stall, garbage };
        Action action = Action::respond;
        int delayMs = 0; // answer this much later
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        static Answer json(int status, const QByteArray& body, QList<std::pair<QByteArray, QByteArray>> headers = {});
        static Answer text(int status, const QByteArray& contentType, const QByteArray& body);
        static Answer closeConnection() { return { Action::close }; }
        static Answer stall() { return { Action::stall }; }
        static Answer notHTTP() { return { Action::garbage }; }
        Answer after(int ms) const
        {
            Answer a = *this;
            a.delayMs = ms;
            return a;
        }
    };

    LoopbackService();
    ~LoopbackService();

    QUrl baseURL() const;
    // Answers in order; when the script is empty, 200 {"id":"rcpt-default"}.
    void enqueue(Answer answer) { script_.push_back(std::move(answer)); }
    // Answers of one route ("GET", "/v1/leaderboard"), in order, before the
    // script above; the last one of a route keeps answering it.
    void on(const QByteArray& method, const QByteArray& path, Answer answer)
    {
        routes_[method + ' ' + path].push_back(std::move(answer));
    }
    const std::vector<Request>& requests() const { return requests_; }
    int maxConcurrent() const { return maxConcurrent_; }
    void stop();

private:
    struct Connection;
    void onConnection();
    void onData(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const Answer& answer);

    QTcpServer server_;
    QObject context_;
    std::deque<Answer> script_;
    QHash<QByteArray, std::deque<Answer>> routes_;
    std::vector<Request> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QHash<QTcpSocket*, int> open_; // requests waiting for an answer per connection
    int openNow_ = 0;
    int maxConcurrent_ = 0;
};

// Raw DEFLATE (window bits -15) through zlib itself, independent of the kit.
bool inflateRaw(const QByteArray& input, QByteArray* output);

} // namespace orv::test
