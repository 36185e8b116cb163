#pragma once
// A support conversation as this computer keeps it: the thread the service
// opened for a feedback report, its messages, the replies written here that
// the service has not accepted yet, and the thread's state. Stored as a JSON
// array in "Feedback/conversations.json" (never with its token). Plain
// values, any thread.
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Reports/ORVReport.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orv {

struct ORVConversationMessage {
    enum class Author { user, team };

    struct AttachmentInfo {
        QString name;
        QString contentType;
        qint64 size = 0;
        std::optional<QString> type;

        bool operator==(const AttachmentInfo&) const = default;
        static AttachmentInfo from(const ORVReport::Attachment& attachment);
        bool isImage() const { return contentType.startsWith(QLatin1String("image/")); }
        nlohmann::json toJSON(ORVKeyStyle style) const;
        static AttachmentInfo fromJSON(const nlohmann::json& value, ORVKeyStyle style);
    };

    qint64 seq = 0;
    Author author = Author::user;
    QString body;
    Instant createdAt;
    QList<AttachmentInfo> attachments;

    bool operator==(const ORVConversationMessage&) const = default;
    nlohmann::json toJSON() const;
    static ORVConversationMessage fromJSON(const nlohmann::json& value);
};

struct ORVPendingReply {
    QUuid id;
    QString body;
    Instant createdAt;
    bool rejected = false;

    bool operator==(const ORVPendingReply&) const = default;
    nlohmann::json toJSON() const;
    static ORVPendingReply fromJSON(const nlohmann::json& value);
};

struct ORVConversation {
    enum class Status { open, answered, closed };

    QString id;
    QString category;
    Instant createdAt;
    QList<ORVConversationMessage> messages;
    QList<ORVPendingReply> pending;
    qint64 latestSeq = 0;
    qint64 latestTeamSeq = 0;
    qint64 userReadSeq = 0;
    Status status = Status::open;
    Instant lastActivityAt;
    bool diagnosticsRequested = false;
    bool gone = false;

    bool operator==(const ORVConversation&) const = default;
    qint64 unreadCount() const;
    QString preview() const;

    nlohmann::json toJSON() const;
    // Throws ORVDecodingError for a missing key, a wrong type, a bad date or
    // an unknown status or author.
    static ORVConversation fromJSON(const nlohmann::json& value);
    static QList<ORVConversation> listFromJSON(const nlohmann::json& value);
    static nlohmann::json listToJSON(const QList<ORVConversation>& list);

    static QString statusText(Status status);
    // "open", "answered", "closed"; anything else reads as open.
    static Status statusFromService(const QString& text);
};

} // namespace orv
