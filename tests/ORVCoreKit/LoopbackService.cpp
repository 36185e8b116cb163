/*
 * Runs a small HTTP server on the local machine that records the requests it gets and answers them
 * as the test has planned. Bytes collect in a buffer for each socket until a whole request is
 * there; it is then stored and given an answer from its route, the shared script or a default.
 * Answers can be delayed, withheld, broken off or malformed, to try out a client's error handling.
 * Counts of open requests are kept for each socket and in total, and the code that answers and the
 * code that handles a disconnect must keep them in step.
 */
#include "LoopbackService.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <zlib.h>

namespace orv::test {

bool inflateRaw(const QByteArray& input, QByteArray* output)
{
    z_stream s {};
    // Negative window bits mean raw deflate data with no zlib header or checksum, with the largest
    // window of 32 KB.
    if (inflateInit2(&s, -15) != Z_OK)
        return false;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    s.avail_in = static_cast<uInt>(input.size());
    QByteArray out;
    char buffer[16384];
    int rc = Z_OK;
    // Input that stops too early also ends the loop: with nothing left to read, inflate returns
    // Z_BUF_ERROR instead of Z_OK.
    while (rc == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(buffer);
        s.avail_out = sizeof buffer;
        rc = inflate(&s, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - s.avail_out));
    }
    // The stream must end, and end exactly where the input does, so extra bytes after it count as
    // a failure. The output is then left untouched, and the request's body stays equal to its raw
    // bytes.
    const bool ok = rc == Z_STREAM_END && s.avail_in == 0;
    inflateEnd(&s);
    if (ok)
        *output = out;
    return ok;
}

LoopbackService::Answer LoopbackService::Answer::json(int status, const QByteArray& body, QList<std::pair<QByteArray, QByteArray>> headers)
{
    Answer a;
    a.status = status;
    a.body = body;
    a.headers = std::move(headers);
    a.headers.prepend({ "Content-Type", "application/json" });
    return a;
}

LoopbackService::Answer LoopbackService::Answer::text(int status, const QByteArray& contentType, const QByteArray& body)
{
    Answer a;
    a.status = status;
    a.body = body;
    a.headers = { { "Content-Type", contentType } };
    return a;
}

LoopbackService::LoopbackService()
{
    QObject::connect(&server_, &QTcpServer::newConnection, &context_, [this] { onConnection(); });
    // Port 0 lets the system choose a free port, which baseURL reads back, so servers in parallel
    // test runs do not collide.
    server_.listen(QHostAddress::LocalHost, 0);
}

LoopbackService::~LoopbackService()
{
    stop();
}

void LoopbackService::stop()
{
    server_.close();
    // keys() gives a separate list. That matters because abort triggers the disconnected handler,
    // which removes the socket from buffers_ during this loop.
    for (QTcpSocket* socket : buffers_.keys())
        socket->abort();
}

QUrl LoopbackService::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void LoopbackService::onConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(&context_);
        buffers_.insert(socket, {});
        QObject::connect(socket, &QTcpSocket::readyRead, &context_, [this, socket] { onData(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, &context_, [this, socket] {
            // Requests that were never answered leave the total together with their socket.
            openNow_ -= open_.value(socket);
            open_.remove(socket);
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackService::onData(QTcpSocket* socket)
{
    // This reference is valid only while the socket has its entry in buffers_; the disconnected
    // handler removes that entry.
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    while (true) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r'))
                line.chop(1);
            request.headerLines << line;
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // Without a Content-Length header this is 0 and the body is empty. With the headers ending
        // at 100 and a length of 20, 124 bytes are needed.
        length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return; // wait for the rest of the body
        request.rawBody = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        request.body = request.rawBody;
        if (request.headers.value("x-orv-encoding") == "deflate")
            request.inflateFailed = !inflateRaw(request.rawBody, &request.body);
        requests_.push_back(request);
        // A request counts as open from here until it is answered or its connection ends, so
        // delayed and stalled answers overlap in maxConcurrent_.
        open_[socket] += 1;
        maxConcurrent_ = std::max(maxConcurrent_, ++openNow_);
        Answer answer;
        std::deque<Answer>& route = routes_[request.method + ' ' + request.path];
        if (!route.empty()) {
            answer = route.front();
            // The last answer of a route stays and is repeated for later requests, while script
            // answers are used up one by one.
            if (route.size() > 1)
                route.pop_front();
        } else if (!script_.empty()) {
            answer = script_.front();
            script_.pop_front();
        } else {
            answer = Answer::json(200, R"({"id":"rcpt-default"})");
        }
        if (answer.delayMs > 0) {
            // The client may hang up during the delay and the socket be deleted, so the timer
            // checks a guarded pointer. Later requests in the buffer are handled meanwhile and can
            // be answered first.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(answer.delayMs, &context_, [this, guarded, answer] {
                if (guarded)
                    respond(guarded, answer);
            });
            continue;
        }
        respond(socket, answer);
        // After an abort the buffer's entry may be gone, so the loop must not touch it again.
        if (answer.action != Answer::Action::respond)
            return;
    }
}

void LoopbackService::respond(QTcpSocket* socket, const Answer& answer)
{
    switch (answer.action) {
    case Answer::Action::stall:
        return; // keep the connection open and never answer
    case Answer::Action::close:
        // The counts are settled before abort, and the disconnected handler then finds no entry
        // and subtracts 0, not the same requests twice.
        openNow_ -= open_.value(socket);
        open_.remove(socket);
        socket->abort();
        return;
    case Answer::Action::garbage:
        socket->write("SURPRISE this is not HTTP\r\n\r\n");
        socket->flush();
        socket->disconnectFromHost();
        return;
    case Answer::Action::respond:
        break;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
    for (const auto& [name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    // The connection stays open after an answer, so the length is what tells the client where the
    // body ends.
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
    out += answer.body;
    socket->write(out);
    open_[socket] -= 1;
    --openNow_;
}

} // namespace orv::test
