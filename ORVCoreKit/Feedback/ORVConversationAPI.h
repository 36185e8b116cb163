#pragma once
// The five support-service calls that keep conversations in step: which
// threads changed ("/v1/conversations/updates"), one thread ("/thread"), a
// read mark ("/read"), a reply ("/message") and requested diagnostics
// ("/diagnostics"). Every call names its thread by id and token. Errors are
// the transport's; an accepted answer that does not decode is
// unreadableAnswer. Holds nothing but the transport; any thread.
#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Feedback/ORVConversation.h"
#include "ORVCoreKit/Reports/ORVTransport.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace orv {

class ORVConversationAPI {
public:
    struct Summary {
        QString id;
        qint64 latestSeq = 0;
        qint64 latestTeamSeq = 0;
        qint64 userReadSeq = 0;
        QString status;
        Instant lastActivityAt;
        std::optional<bool> diagnosticsRequested;
    };
    struct ThreadMessage {
        qint64 seq = 0;
        QString author;
        QString body;
        Instant createdAt;
        std::optional<QList<ORVConversationMessage::AttachmentInfo>> attachments;
    };
    struct Thread : Summary {
        QList<ThreadMessage> messages;
    };
    struct Sent {
        qint64 seq = 0;
        Instant createdAt;
    };

    static constexpr double kTimeout = 20;
    static constexpr double kAttachmentTimeout = 60;

    explicit ORVConversationAPI(ORVTransport transport)
        : transport_(std::move(transport))
    {
    }

    QCoro::Task<QList<Summary>> updates(QList<ORVThreadReference> threads) const;
    QCoro::Task<Thread> thread(QString id, QString token) const;
    QCoro::Task<> read(QString id, QString token, qint64 through) const;
    QCoro::Task<Sent> message(QString id, QString token, QString messageId, QString body, QList<ORVReport::Attachment> attachments) const;
    QCoro::Task<Sent> diagnostics(QString id, QString token, QString messageId, std::optional<QString> note,
        QList<ORVReport::Attachment> attachments) const;

    // The decoders, for tests of odd answers (throw ORVDecodingError).
    static Summary summaryFromJSON(const nlohmann::json& value);
    static Thread threadFromJSON(const nlohmann::json& value);
    static Sent sentFromJSON(const nlohmann::json& value);

private:
    ORVTransport transport_;
};

} // namespace orv
