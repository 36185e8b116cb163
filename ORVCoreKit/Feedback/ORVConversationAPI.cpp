/*
 * Turns conversation calls into JSON POST requests on the transport and turns the answers into
 * plain structs. Each call encodes its thread's id and token into the body, awaits the transport,
 * then passes the bytes through decode(), which runs one of the static decoders. The decoders
 * throw ORVDecodingError when called directly, while callers of the network methods see
 * unreadableAnswer instead. read() is the exception, since it awaits the answer and decodes
 * nothing. No state changes between calls, so they can be made in any order.
 */
#include "ORVCoreKit/Feedback/ORVConversationAPI.h"

#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include <nlohmann/json.hpp>


namespace orv {

namespace {

using json = nlohmann::json;

// Fills an existing object rather than returning a new one, so that threadFromJSON can pass a
// Thread, which derives from Summary, and have its shared part read by the same code. A field
// added here is therefore read for both answers.
void readSummary(const coding::ObjectReader& r, ORVConversationAPI::Summary& s)
{
    s.id = r.string("id");
    s.latestSeq = r.int64("latestSeq");
    s.latestTeamSeq = r.int64("latestTeamSeq");
    s.userReadSeq = r.int64("userReadSeq");
    s.status = r.string("status");
    s.lastActivityAt = r.date("lastActivityAt");
    s.diagnosticsRequested = r.optionalBoolean("diagnosticsRequested");
}

// An empty list gives an empty JSON array, not null. diagnostics() relies on this, as it sends the
// key even without attachments.
json attachmentsJSON(const QList<ORVReport::Attachment>& attachments)
{
    json list = json::array();
    for (const ORVReport::Attachment& a : attachments)
        list.push_back(a.toJSON(ORVKeyStyle::wire));
    return list;
}

// Gives two failures the same outward error: a body that does not parse as JSON, and JSON that
// decodeFn refuses with ORVDecodingError. An exception of another type passes through unchanged,
// so a decoder has to report a bad shape as ORVDecodingError.
template <class T, class Decode>
T decode(const ORVResponse& response, Decode decodeFn)
{
    const std::optional<json> parsed = ORVJSON::parse(response.data);
    if (!parsed)
        throw ORVTransportError::unreadableAnswer();
    try {
        return decodeFn(*parsed);
    } catch (const ORVDecodingError&) {
        throw ORVTransportError::unreadableAnswer();
    }
}

} // namespace

ORVConversationAPI::Summary ORVConversationAPI::summaryFromJSON(const nlohmann::json& value)
{
    Summary s;
    readSummary(coding::ObjectReader(value, ORVKeyStyle::wire), s);
    return s;
}

ORVConversationAPI::Thread ORVConversationAPI::threadFromJSON(const nlohmann::json& value)
{
    const coding::ObjectReader r(value, ORVKeyStyle::wire);
    Thread t;
    readSummary(r, t);
    const json& messages = r.required("messages");
    if (!messages.is_array())
        throw ORVDecodingError("Expected an array at messages");
    for (const json& item : messages) {
        const coding::ObjectReader m(item, ORVKeyStyle::wire);
        // Attachments start as nullopt, so a message without the key stays distinct from one with
        // an empty array. Braced initialisation reads the fields from left to right in the order
        // ThreadMessage declares them, so reordering the struct means reordering this line.
        ThreadMessage message { m.int64("seq"), m.string("author"), m.string("body"), m.date("createdAt"), std::nullopt };
        if (const json* a = m.find("attachments")) {
            if (!a->is_array())
                throw ORVDecodingError("Expected an array at attachments");
            QList<ORVConversationMessage::AttachmentInfo> infos;
            for (const json& info : *a)
                infos.push_back(ORVConversationMessage::AttachmentInfo::fromJSON(info, ORVKeyStyle::wire));
            message.attachments = infos;
        }
        t.messages.push_back(std::move(message));
    }
    return t;
}

ORVConversationAPI::Sent ORVConversationAPI::sentFromJSON(const nlohmann::json& value)
{
    const coding::ObjectReader r(value, ORVKeyStyle::wire);
    return { r.int64("seq"), r.date("createdAt") };
}

QCoro::Task<QList<ORVConversationAPI::Summary>> ORVConversationAPI::updates(QList<ORVThreadReference> threads) const
{
    json list = json::array();
    for (const ORVThreadReference& t : threads)
        list.push_back(json { { "id", t.id.toStdString() }, { "token", t.token.toStdString() } });
    const QByteArray body = ORVJSON::encode(json { { "threads", list } });
    QCoro::Task<ORVResponse> request = transport_.send(QStringLiteral("POST"), QStringLiteral("/v1/conversations/updates"), body, kTimeout, false);
    const ORVResponse response = co_await request;
    // One malformed entry makes the whole answer unreadable, because summaryFromJSON throws out of
    // the loop and the summaries read so far are dropped.
    QList<Summary> summaries = decode<QList<Summary>>(response, [](const json& v) {
        const json& items = coding::ObjectReader(v, ORVKeyStyle::wire).required("threads");
        if (!items.is_array())
            throw ORVDecodingError("Expected an array at threads");
        QList<Summary> out;
        for (const json& s : items)
            out.push_back(summaryFromJSON(s));
        return out;
    });
    co_return QList<Summary>(summaries);
}

QCoro::Task<ORVConversationAPI::Thread> ORVConversationAPI::thread(QString id, QString token) const
{
    const QByteArray body = ORVJSON::encode(json { { "id", id.toStdString() }, { "token", token.toStdString() } });
    QCoro::Task<ORVResponse> request = transport_.send(QStringLiteral("POST"), QStringLiteral("/v1/conversations/thread"), body, kTimeout, false);
    const ORVResponse response = co_await request;
    Thread t = decode<Thread>(response, threadFromJSON);
    co_return Thread(t);
}

QCoro::Task<> ORVConversationAPI::read(QString id, QString token, qint64 through) const
{
    const QByteArray body = ORVJSON::encode(json { { "id", id.toStdString() }, { "token", token.toStdString() }, { "through", through } });
    QCoro::Task<ORVResponse> request = transport_.send(QStringLiteral("POST"), QStringLiteral("/v1/conversations/read"), body, kTimeout, false);
    // The content of the answer is ignored. Awaiting it still matters, because a transport error
    // reaches the caller here.
    co_await request;
}

QCoro::Task<ORVConversationAPI::Sent> ORVConversationAPI::message(
    QString id, QString token, QString messageId, QString text, QList<ORVReport::Attachment> attachments) const
{
    json body { { "id", id.toStdString() }, { "token", token.toStdString() }, { "message_id", messageId.toStdString() }, { "body", text.toStdString() } };
    // One flag decides three things: whether the attachments key is present, whether the timeout
    // is 60 or 20, and the last argument of send(). A plain text reply thus goes out with no
    // attachments key and the short timeout.
    const bool withAttachments = !attachments.isEmpty();
    if (withAttachments)
        body["attachments"] = attachmentsJSON(attachments);
    QCoro::Task<ORVResponse> request = transport_.send(QStringLiteral("POST"), QStringLiteral("/v1/conversations/message"), ORVJSON::encode(body),
        withAttachments ? kAttachmentTimeout : kTimeout, withAttachments);
    const ORVResponse response = co_await request;
    Sent sent = decode<Sent>(response, sentFromJSON);
    co_return Sent(sent);
}

QCoro::Task<ORVConversationAPI::Sent> ORVConversationAPI::diagnostics(
    QString id, QString token, QString messageId, std::optional<QString> note, QList<ORVReport::Attachment> attachments) const
{
    json body { { "id", id.toStdString() }, { "token", token.toStdString() }, { "message_id", messageId.toStdString() },
        { "attachments", attachmentsJSON(attachments) } };
    // An absent note leaves the key out, while an empty but present note is sent as an empty
    // string.
    if (note)
        body["note"] = note->toStdString();
    QCoro::Task<ORVResponse> request = transport_.send(
        QStringLiteral("POST"), QStringLiteral("/v1/conversations/diagnostics"), ORVJSON::encode(body), kAttachmentTimeout, true);
    const ORVResponse response = co_await request;
    Sent sent = decode<Sent>(response, sentFromJSON);
    co_return Sent(sent);
}

} // namespace orv
