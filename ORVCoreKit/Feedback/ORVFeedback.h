#pragma once
// The kit's feedback front: feedback reports to "/v1/reports", and the
// support conversations they open, kept in step with the service and stored
// through the feedback store (tokens in the keychain only). Without a place
// for tokens (no keychain) feedback still goes out, as a report that opens no
// conversation.
//
// Threads: a main-thread object; its state changes only there. Requests
// suspend without blocking the main thread; the store works on its own
// queue. conversationsChanged() and refreshingChanged() tell observers.
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Feedback/ORVConversation.h"
#include "ORVCoreKit/Feedback/ORVConversationAPI.h"
#include "ORVCoreKit/Feedback/ORVFeedbackStore.h"
#include "ORVCoreKit/Reports/ORVReportReceipt.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace orv {

class ORVCoreContext;
class ORVPollTimer;
class ORVTaskRunner;

class ORVFeedback : public QObject, public ORVFeedbackComponent {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxConversations = 100;
    static constexpr qsizetype kUpdatesBatch = 100;
    static constexpr qsizetype kMaxReplyCharacters = 4000;
    static constexpr qsizetype kMaxAttachments = 20;
    static constexpr double kCrashWindow = 604'800;
    static constexpr qsizetype kMaxDiagnosticCrashes = 10;
    static constexpr double kFirstPoll = 8;
    static constexpr double kPollWindowOpen = 60;
    static constexpr double kPollIdle = 300;
    static constexpr double kReportTimeout = 60;

    // No backend: everything stays in memory (the kit under a test runner).
    ORVFeedback(ORVCoreContext& context, ORVFeedbackOptions options, std::unique_ptr<ORVFeedbackBackend> backend);
    ~ORVFeedback() override;
    // The facade's factory: the keychain item of the given service and the
    // storage root, or no store under a test runner.
    static std::function<std::unique_ptr<ORVFeedbackComponent>(ORVCoreContext&, const QString&)> factory();

    // ORVFeedbackComponent
    void startPolling() override;
    void waitForPendingWrites() override;
    QList<ORVThreadReference> threadReferences() override;
    void whenLoaded(std::function<void()> done) override;
    void forgetAll() override;

    const QList<ORVConversation>& conversations() const { return conversations_; }
    bool isRefreshing() const { return refreshing_; }
    bool isLoaded() const { return loaded_; }
    const QList<ORVFeedbackCategory>& categories() const { return options_.categories; }
    const ORVFeedbackOptions& options() const { return options_; }
    qint64 unreadCount() const;
    std::optional<ORVConversation> conversation(const QString& id) const;
    void removeConversation(const QString& id);
    bool hasToken(const QString& id) const { return tokens_.contains(id); }

    QCoro::Task<> refresh();
    void stopPolling();
    void setWindowOpen(bool open);

    // Replies, diagnostics and read marks.
    QCoro::Task<> reply(QString conversationID, QString body);
    QCoro::Task<std::optional<ORVConversationMessage>> reply(QString conversationID, QString body, QList<ORVReport::Attachment> attachments);
    QCoro::Task<> deliverPendingReplies(ORVConversationAPI api, std::optional<QString> conversationID);
    void discardReply(const QUuid& reply, const QString& conversationID);
    QCoro::Task<> sendDiagnostics(QString conversationID, std::optional<QString> note);
    QList<ORVReport::Attachment> makeDiagnostics() const;
    void markRead(const QString& conversationID);

    // Submission.
    ORVReport makeReport(const QString& category, const QString& message, const std::optional<QString>& email, bool includeDiagnostics,
        const QList<ORVReport::Attachment>& attachments, const std::optional<QString>& threadToken) const;
    QCoro::Task<ORVReportReceipt> sendFeedback(QString category, QString message, std::optional<QString> email, bool includeDiagnostics,
        QList<ORVReport::Attachment> attachments);
    // 32 bytes of the system's secure random source, URL-safe base64 without
    // padding (43 characters). Throws std::runtime_error when that source fails.
    static QString newThreadToken();
    // That source: fills up to `length` bytes and answers how many, or -1
    // with errno set (getrandom). Tests put a failing one in its place.
    using RandomSource = std::ptrdiff_t (*)(void* buffer, std::size_t length);
    static RandomSource& randomSource();
    void startConversation(const QString& id, const QString& token, const QString& category, const QString& body,
        const QList<ORVReport::Attachment>& attachments);
    void adoptConversation(const QString& id, const QString& token, const QString& category, const QString& body, Instant date);

    // Shows these conversations as the component's own, storing nothing: a
    // component without a backend drawn from fixtures (render scenes).
    void showFixtures(QList<ORVConversation> list) { setConversations(std::move(list)); }

    // Sorts, trims, drops orphan tokens and hands what changed to the store.
    void commit();

    // The crash occurrences diagnostics and reports carry (last 7 days, at
    // most 10, unclean exits only with a system report).
    QList<ORVReport::Crash::Occurrence> recentCrashes() const;
    static QString signalName(qint32 signal);

Q_SIGNALS:
    void conversationsChanged();
    void refreshingChanged(bool refreshing);
    void loadFinished();

private:
    void applyLoad(const ORVFeedbackStore::Snapshot& snapshot);
    QCoro::Task<> waitForLoad();
    ORVConversation* find(const QString& id);
    void setConversations(QList<ORVConversation> list);
    void setRefreshing(bool refreshing);
    void schedulePoll(double wait);
    bool canKeepTokens() const;

    ORVCoreContext& context_;
    ORVFeedbackOptions options_;
    std::unique_ptr<ORVFeedbackStore> store_;
    QList<ORVConversation> conversations_;
    ORVTokenMap tokens_;
    ORVFeedbackStore::Snapshot saved_;
    bool loaded_ = true;
    bool discardLoad_ = false;
    bool refreshing_ = false;
    bool windowOpen_ = false;
    bool polling_ = false;
    std::shared_ptr<ORVTaskRunner> mainRunner_;
    std::unique_ptr<ORVPollTimer> poll_;
};

} // namespace orv
