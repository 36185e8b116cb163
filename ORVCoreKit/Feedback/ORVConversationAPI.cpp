#include "ORVCoreKit/Feedback/ORVConversationAPI.h"

#include "ORVCoreKit/Storage/ORVJSON.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace orv {

namespace {

using json = nlohmann::json;

// The wire decoder's key rule: "latest_seq" matches latestSeq, and so does a
// key written as "latestSeq" (no underscores to convert).
const json* find(const json& object, const char* camel)
{
    if (!object.is_object())
        throw ORVDecodingError("Expected an object.");
    auto it = object.find(ORVJSON::snakeCase(camel));
    if (it == object.end())
        it = object.find(camel);
    return it == object.end() ? nullptr : &*it;
}

const json& need(const json& object, const char* key)
{
    const json* v = find(object, key);
    if (!v)
        throw ORVDecodingError(std::string("Missing key ") + key);
    return *v;
}

qint64 integer(const json& object, const char* key)
{
    const json& v = need(object, key);
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw ORVDecodingError("Out of range");
    if (!v.is_number_integer())
        throw ORVDecodingError(std::string("Expected an integer at ") + key);
    return v.get<std::int64_t>();
}

QString string(const json& object, const char* key)
{
    const json& v = need(object, key);
    if (!v.is_string())
        throw ORVDecodingError(std::string("Expected a string at ") + key);
    return QString::fromStdString(v.get<std::string>());
}

Instant date(const json& object, const char* key)
{
    const QString text = string(object, key);
    auto instant = Instant::fromIso8601(text);
    if (!instant)
        throw ORVDecodingError("Not an ISO 8601 date: " + text.toStdString());
    return *instant;
}

void readSummary(const json& value, ORVConversationAPI::Summary& s)
{
    s.id = string(value, "id");
    s.latestSeq = integer(value, "latestSeq");
    s.latestTeamSeq = integer(value, "latestTeamSeq");
    s.userReadSeq = integer(value, "userReadSeq");
    s.status = string(value, "status");
    s.lastActivityAt = date(value, "lastActivityAt");
    if (const json* d = find(value, "diagnosticsRequested"); d && !d->is_null()) {
        if (!d->is_boolean())
            throw ORVDecodingError("Expected a Boolean at diagnostics_requested");
        s.diagnosticsRequested = d->get<bool>();
    }
}

json attachmentsJSON(const QList<ORVReport::Attachment>& attachments)
{
    json list = json::array();
    for (const ORVReport::Attachment& a : attachments)
        list.push_back(a.toJSON(ORVKeyStyle::wire));
    return list;
}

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
    readSummary(value, s);
    return s;
}

ORVConversationAPI::Thread ORVConversationAPI::threadFromJSON(const nlohmann::json& value)
{
    Thread t;
    readSummary(value, t);
    const json& messages = need(value, "messages");
    if (!messages.is_array())
        throw ORVDecodingError("Expected an array at messages");
    for (const json& m : messages) {
        ThreadMessage message;
        message.seq = integer(m, "seq");
        message.author = string(m, "author");
        message.body = string(m, "body");
        message.createdAt = date(m, "createdAt");
        if (const json* a = find(m, "attachments"); a && !a->is_null()) {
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
    return { integer(value, "seq"), date(value, "createdAt") };
}

QCoro::Task<QList<ORVConversationAPI::Summary>> ORVConversationAPI::updates(QList<ORVThreadReference> threads) const
{
    json list = json::array();
    for (const ORVThreadReference& t : threads)
        list.push_back(json { { "id", t.id.toStdString() }, { "token", t.token.toStdString() } });
    const QByteArray body = ORVJSON::encode(json { { "threads", list } });
    QCoro::Task<ORVResponse> request = transport_.send(QStringLiteral("POST"), QStringLiteral("/v1/conversations/updates"), body, kTimeout, false);
    const ORVResponse response = co_await request;
    QList<Summary> summaries = decode<QList<Summary>>(response, [](const json& v) {
        const json& items = need(v, "threads");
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
    co_await request;
}

QCoro::Task<ORVConversationAPI::Sent> ORVConversationAPI::message(
    QString id, QString token, QString messageId, QString text, QList<ORVReport::Attachment> attachments) const
{
    json body { { "id", id.toStdString() }, { "token", token.toStdString() }, { "message_id", messageId.toStdString() }, { "body", text.toStdString() } };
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
    if (note)
        body["note"] = note->toStdString();
    QCoro::Task<ORVResponse> request = transport_.send(
        QStringLiteral("POST"), QStringLiteral("/v1/conversations/diagnostics"), ORVJSON::encode(body), kAttachmentTimeout, true);
    const ORVResponse response = co_await request;
    Sent sent = decode<Sent>(response, sentFromJSON);
    co_return Sent(sent);
}

} // namespace orv
