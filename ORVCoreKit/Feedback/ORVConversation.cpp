#include "ORVCoreKit/Feedback/ORVConversation.h"

#include "ORVCoreKit/Storage/ORVJSON.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace orv {

namespace {

using json = nlohmann::json;
std::string ss(const QString& s) { return s.toStdString(); }

const json& member(const json& object, const char* key)
{
    if (!object.is_object())
        throw ORVDecodingError("Expected an object.");
    auto it = object.find(key);
    if (it == object.end())
        throw ORVDecodingError(std::string("Missing key ") + key);
    return *it;
}

QString string(const json& object, const char* key)
{
    const json& v = member(object, key);
    if (!v.is_string())
        throw ORVDecodingError(std::string("Expected a string at ") + key);
    return QString::fromStdString(v.get<std::string>());
}

qint64 integer(const json& object, const char* key)
{
    const json& v = member(object, key);
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw ORVDecodingError(std::string("Out of range at ") + key);
    if (!v.is_number_integer())
        throw ORVDecodingError(std::string("Expected an integer at ") + key);
    return v.get<std::int64_t>();
}

bool boolean(const json& object, const char* key)
{
    const json& v = member(object, key);
    if (!v.is_boolean())
        throw ORVDecodingError(std::string("Expected a Boolean at ") + key);
    return v.get<bool>();
}

Instant date(const json& object, const char* key)
{
    const QString text = string(object, key);
    auto instant = Instant::fromIso8601(text);
    if (!instant)
        throw ORVDecodingError("Not an ISO 8601 date: " + text.toStdString());
    return *instant;
}

const json& array(const json& object, const char* key)
{
    const json& v = member(object, key);
    if (!v.is_array())
        throw ORVDecodingError(std::string("Expected an array at ") + key);
    return v;
}

} // namespace

// --- Attachment descriptions ------------------------------------------------

ORVConversationMessage::AttachmentInfo ORVConversationMessage::AttachmentInfo::from(const ORVReport::Attachment& attachment)
{
    return { attachment.name, attachment.contentType, attachment.byteCount(), rawValue(attachment.type) };
}

nlohmann::json ORVConversationMessage::AttachmentInfo::toJSON(ORVKeyStyle style) const
{
    json out { { "name", ss(name) }, { style == ORVKeyStyle::wire ? "content_type" : "contentType", ss(contentType) }, { "size", size } };
    if (type)
        out["type"] = ss(*type);
    return out;
}

ORVConversationMessage::AttachmentInfo ORVConversationMessage::AttachmentInfo::fromJSON(const nlohmann::json& value, ORVKeyStyle style)
{
    AttachmentInfo info;
    info.name = string(value, "name");
    // The service may write either form; names without "_" pass unchanged.
    if (style == ORVKeyStyle::wire && !value.contains("content_type"))
        info.contentType = string(value, "contentType");
    else
        info.contentType = string(value, style == ORVKeyStyle::wire ? "content_type" : "contentType");
    info.size = integer(value, "size");
    if (auto it = value.find("type"); it != value.end() && !it->is_null()) {
        if (!it->is_string())
            throw ORVDecodingError("Expected a string at type");
        info.type = QString::fromStdString(it->get<std::string>());
    }
    return info;
}

// --- Messages ---------------------------------------------------------------

nlohmann::json ORVConversationMessage::toJSON() const
{
    json list = json::array();
    for (const AttachmentInfo& a : attachments)
        list.push_back(a.toJSON(ORVKeyStyle::stored));
    return json { { "seq", seq }, { "author", author == Author::user ? "user" : "team" }, { "body", ss(body) },
        { "createdAt", ss(ORVJSON::string(createdAt)) }, { "attachments", list } };
}

ORVConversationMessage ORVConversationMessage::fromJSON(const nlohmann::json& value)
{
    ORVConversationMessage m;
    m.seq = integer(value, "seq");
    const QString author = string(value, "author");
    if (author == QLatin1String("user"))
        m.author = Author::user;
    else if (author == QLatin1String("team"))
        m.author = Author::team;
    else
        throw ORVDecodingError("Unknown author");
    m.body = string(value, "body");
    m.createdAt = date(value, "createdAt");
    for (const json& a : array(value, "attachments"))
        m.attachments.push_back(AttachmentInfo::fromJSON(a, ORVKeyStyle::stored));
    return m;
}

// --- Pending replies --------------------------------------------------------

nlohmann::json ORVPendingReply::toJSON() const
{
    return json { { "id", ss(id.toString(QUuid::WithoutBraces).toUpper()) }, { "body", ss(body) },
        { "createdAt", ss(ORVJSON::string(createdAt)) }, { "rejected", rejected } };
}

ORVPendingReply ORVPendingReply::fromJSON(const nlohmann::json& value)
{
    ORVPendingReply r;
    r.id = QUuid::fromString(string(value, "id"));
    if (r.id.isNull())
        throw ORVDecodingError("Not a UUID");
    r.body = string(value, "body");
    r.createdAt = date(value, "createdAt");
    r.rejected = boolean(value, "rejected");
    return r;
}

// --- Conversations ----------------------------------------------------------

qint64 ORVConversation::unreadCount() const
{
    qint64 count = 0;
    for (const ORVConversationMessage& m : messages) {
        if (m.author == ORVConversationMessage::Author::team && m.seq > userReadSeq)
            ++count;
    }
    if (count != 0)
        return count;
    return latestTeamSeq > userReadSeq ? 1 : 0;
}

QString ORVConversation::preview() const
{
    if (messages.isEmpty())
        return {};
    // Lines end at a lone line feed; a carriage return and line feed
    // together are one character of the text and do not end a line.
    const QString& body = messages.first().body;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= body.size(); ++i) {
        const bool end = i == body.size() || (body[i] == QLatin1Char('\n') && (i == 0 || body[i - 1] != QLatin1Char('\r')));
        if (!end)
            continue;
        if (i > start)
            return body.mid(start, i - start);
        start = i + 1;
    }
    return body;
}

QString ORVConversation::statusText(Status status)
{
    switch (status) {
    case Status::open: return QStringLiteral("open");
    case Status::answered: return QStringLiteral("answered");
    case Status::closed: return QStringLiteral("closed");
    }
    return QStringLiteral("open");
}

ORVConversation::Status ORVConversation::statusFromService(const QString& text)
{
    if (text == QLatin1String("answered"))
        return Status::answered;
    if (text == QLatin1String("closed"))
        return Status::closed;
    return Status::open;
}

nlohmann::json ORVConversation::toJSON() const
{
    json m = json::array();
    for (const auto& message : messages)
        m.push_back(message.toJSON());
    json p = json::array();
    for (const auto& reply : pending)
        p.push_back(reply.toJSON());
    return json { { "id", ss(id) }, { "category", ss(category) }, { "createdAt", ss(ORVJSON::string(createdAt)) }, { "messages", m },
        { "pending", p }, { "latestSeq", latestSeq }, { "latestTeamSeq", latestTeamSeq }, { "userReadSeq", userReadSeq },
        { "status", ss(statusText(status)) }, { "lastActivityAt", ss(ORVJSON::string(lastActivityAt)) },
        { "diagnosticsRequested", diagnosticsRequested }, { "gone", gone } };
}

ORVConversation ORVConversation::fromJSON(const nlohmann::json& value)
{
    ORVConversation c;
    c.id = string(value, "id");
    c.category = string(value, "category");
    c.createdAt = date(value, "createdAt");
    for (const json& m : array(value, "messages"))
        c.messages.push_back(ORVConversationMessage::fromJSON(m));
    for (const json& p : array(value, "pending"))
        c.pending.push_back(ORVPendingReply::fromJSON(p));
    c.latestSeq = integer(value, "latestSeq");
    c.latestTeamSeq = integer(value, "latestTeamSeq");
    c.userReadSeq = integer(value, "userReadSeq");
    const QString status = string(value, "status");
    if (status == QLatin1String("open"))
        c.status = Status::open;
    else if (status == QLatin1String("answered"))
        c.status = Status::answered;
    else if (status == QLatin1String("closed"))
        c.status = Status::closed;
    else
        throw ORVDecodingError("Unknown status");
    c.lastActivityAt = date(value, "lastActivityAt");
    c.diagnosticsRequested = boolean(value, "diagnosticsRequested");
    c.gone = boolean(value, "gone");
    return c;
}

QList<ORVConversation> ORVConversation::listFromJSON(const nlohmann::json& value)
{
    if (!value.is_array())
        throw ORVDecodingError("Expected an array of conversations.");
    QList<ORVConversation> list;
    for (const json& c : value)
        list.push_back(fromJSON(c));
    return list;
}

nlohmann::json ORVConversation::listToJSON(const QList<ORVConversation>& list)
{
    json out = json::array();
    for (const auto& c : list)
        out.push_back(c.toJSON());
    return out;
}

} // namespace orv
