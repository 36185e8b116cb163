/*
 * Converts conversations, with their messages, attachments and pending replies, to and from JSON,
 * and derives a conversation's unread count and preview line. Each writer and its reader must
 * agree on keys and value texts. Conversion nests from the list down to single attachments, and a
 * decoding error at any depth passes up through all callers, so one bad element makes the whole
 * list fail to load. Stored data is read strictly, while a status text from the service is read
 * leniently.
 */
#include "ORVCoreKit/Feedback/ORVConversation.h"

#include "ORVCoreKit/Storage/ORVCoding.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Json/ORVJsonStrings.h"

#include <nlohmann/json.hpp>

namespace orv {

namespace {

using json = nlohmann::json;
using jsonstrings::ss;

} // namespace

// --- Attachment descriptions ------------------------------------------------

ORVConversationMessage::AttachmentInfo ORVConversationMessage::AttachmentInfo::from(const ORVReport::Attachment& attachment)
{
    // The values fill the members in declaration order. Name and content type are both strings, so
    // reordering the struct would swap them without a compile error. The content itself is not
    // kept, only its size.
    return { attachment.name, attachment.contentType, attachment.byteCount(), rawValue(attachment.type) };
}

nlohmann::json ORVConversationMessage::AttachmentInfo::toJSON(ORVKeyStyle style) const
{
    // A braced list becomes a JSON object only while each element is a pair that starts with a
    // string; otherwise nlohmann::json makes an array of it.
    json out { { "name", ss(name) }, { style == ORVKeyStyle::wire ? "content_type" : "contentType", ss(contentType) }, { "size", size } };
    // An absent type leaves the key out instead of writing null.
    if (type)
        out["type"] = ss(*type);
    return out;
}

ORVConversationMessage::AttachmentInfo ORVConversationMessage::AttachmentInfo::fromJSON(const nlohmann::json& value, ORVKeyStyle style)
{
    // The wire reader matches "content_type" and "contentType" alike.
    const coding::ObjectReader r(value, style);
    return { r.string("name"), r.string("contentType"), r.int64("size"), r.optionalString("type") };
}

// --- Messages ---------------------------------------------------------------

nlohmann::json ORVConversationMessage::toJSON() const
{
    // Starting from json::array() makes an empty list come out as [], which fromJSON accepts; a
    // default json value would be null and be refused.
    json list = json::array();
    for (const AttachmentInfo& a : attachments)
        list.push_back(a.toJSON(ORVKeyStyle::stored));
    return json { { "seq", seq }, { "author", author == Author::user ? "user" : "team" }, { "body", ss(body) },
        { "createdAt", ss(ORVJSON::string(createdAt)) }, { "attachments", list } };
}

ORVConversationMessage ORVConversationMessage::fromJSON(const nlohmann::json& value)
{
    const coding::ObjectReader r(value, ORVKeyStyle::stored);
    ORVConversationMessage m;
    m.seq = r.int64("seq");
    const QString author = r.string("author");
    if (author == QLatin1String("user"))
        m.author = Author::user;
    else if (author == QLatin1String("team"))
        m.author = Author::team;
    else
        throw ORVDecodingError("Unknown author");
    m.body = r.string("body");
    m.createdAt = r.date("createdAt");
    const json& list = r.required("attachments");
    // The loop below would also run over an object's values, or not at all over null, so the type
    // has to be checked first.
    if (!list.is_array())
        throw ORVDecodingError("Expected an array at attachments");
    for (const json& a : list)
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
    const coding::ObjectReader r(value, ORVKeyStyle::stored);
    ORVPendingReply reply;
    reply.id = QUuid::fromString(r.string("id"));
    // fromString answers a null UUID for malformed text. An all-zero id is refused by the same
    // test, so a reply needs a real id before it is stored.
    if (reply.id.isNull())
        throw ORVDecodingError("Not a UUID");
    reply.body = r.string("body");
    reply.createdAt = r.date("createdAt");
    reply.rejected = r.boolean("rejected");
    return reply;
}

// --- Conversations ----------------------------------------------------------

qint64 ORVConversation::unreadCount() const
{
    qint64 count = 0;
    for (const ORVConversationMessage& m : messages) {
        // With userReadSeq 4 and team messages 3, 5 and 7, the count is 2. The user's own messages
        // do not count.
        if (m.author == ORVConversationMessage::Author::team && m.seq > userReadSeq)
            ++count;
    }
    if (count != 0)
        return count;
    // The team may have written something that is not in messages. With userReadSeq 4,
    // latestTeamSeq 6 and no newer team message held here, the answer is 1: something is unread,
    // but how much is not known.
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
    // The loop runs one step past the last character so that a final line without a line feed also
    // ends.
    for (qsizetype i = 0; i <= body.size(); ++i) {
        // The size test must come first, as body[i] does not exist at the end, and i == 0 protects
        // body[i - 1]. "a\r\nb\nc" gives "a\r\nb" as its first line.
        const bool end = i == body.size() || (body[i] == QLatin1Char('\n') && (i == 0 || body[i - 1] != QLatin1Char('\r')));
        if (!end)
            continue;
        // Empty lines are skipped: in "\n\nHi\nyou" start moves to 1, then 2, and the line feed at
        // 4 yields "Hi".
        if (i > start)
            return body.mid(start, i - start);
        start = i + 1;
    }
    // Reached when the body is empty or holds nothing but line feeds; it is then returned
    // unchanged.
    return body;
}

QString ORVConversation::statusText(Status status)
{
    // These words are stored, and fromJSON accepts no others. A new status has to be added there
    // too, or saved conversations that have it will not load.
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
    const coding::ObjectReader r(value, ORVKeyStyle::stored);
    ORVConversation c;
    c.id = r.string("id");
    c.category = r.string("category");
    c.createdAt = r.date("createdAt");
    // Both lists are checked before any element is converted, for the same reason as the
    // attachments of a message.
    for (const char* key : { "messages", "pending" }) {
        if (!r.required(key).is_array())
            throw ORVDecodingError(std::string("Expected an array at ") + key);
    }
    for (const json& m : r.required("messages"))
        c.messages.push_back(ORVConversationMessage::fromJSON(m));
    for (const json& p : r.required("pending"))
        c.pending.push_back(ORVPendingReply::fromJSON(p));
    c.latestSeq = r.int64("latestSeq");
    c.latestTeamSeq = r.int64("latestTeamSeq");
    c.userReadSeq = r.int64("userReadSeq");
    const QString status = r.string("status");
    if (status == QLatin1String("open"))
        c.status = Status::open;
    else if (status == QLatin1String("answered"))
        c.status = Status::answered;
    else if (status == QLatin1String("closed"))
        c.status = Status::closed;
    else
        throw ORVDecodingError("Unknown status");
    c.lastActivityAt = r.date("lastActivityAt");
    c.diagnosticsRequested = r.boolean("diagnosticsRequested");
    c.gone = r.boolean("gone");
    return c;
}

QList<ORVConversation> ORVConversation::listFromJSON(const nlohmann::json& value)
{
    // An empty array is a valid list without conversations, but null is not an array and throws.
    if (!value.is_array())
        throw ORVDecodingError("Expected an array of conversations.");
    QList<ORVConversation> list;
    for (const json& c : value)
        list.push_back(fromJSON(c));
    return list;
}

nlohmann::json ORVConversation::listToJSON(const QList<ORVConversation>& list)
{
    // With no conversations this still writes [], which listFromJSON can read back.
    json out = json::array();
    for (const auto& c : list)
        out.push_back(c.toJSON());
    return out;
}

} // namespace orv
