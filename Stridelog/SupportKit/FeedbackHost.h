#pragma once
// Feedback and support conversations as the interface reaches them
// (FeedbackSurface), over the support kit's conversations; and the schedule
// on which the application synchronises them: one check a few seconds after
// the kit starts (the kit's own background polling is switched off), and one
// check per interval while the feedback page is on screen.
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/Feedback/FeedbackSurface.h"

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace stridelog {

class DiagnosticsDoor;
class StridelogCore;

// The kit's support conversations.
class FeedbackConversations : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // In the kit's order.
    virtual QList<FeedbackBadge::Thread> threads() const = 0;
    // Asks the service for updates of every known thread.
    virtual QCoro::Task<void> refresh() = 0;
    // Stops the kit's own polling.
    virtual void stopPolling() = 0;
    // The page over these conversations, on `conversation` when given; the
    // caller owns it.
    virtual QWidget* makePage(const std::optional<QString>& conversation) = 0;

Q_SIGNALS:
    void threadsChanged();
};

// The process's feedback synchronisation: one launch check at most.
class FeedbackSync {
public:
    explicit FeedbackSync(FeedbackSyncPolicy policy = FeedbackSyncPolicy::shipped());
    const FeedbackSyncPolicy& policy() const { return policy_; }
    // Stops the kit's polling when the policy says so and schedules the one
    // launch check; a second call schedules nothing more.
    void start(const std::shared_ptr<FeedbackConversations>& conversations);
    bool hasLaunchCheck() const { return launchCheck_ != nullptr; }

private:
    FeedbackSyncPolicy policy_;
    std::unique_ptr<QTimer> launchCheck_;
};

// Refreshes the conversations every interval while the feedback page is on
// screen: each time the page comes on screen the first check is one
// interval later, and the page leaving the screen (another page chosen, the
// window closed) stops it. A minimised window's page still counts as shown.
// Lives with the page.
class FeedbackPageRefresher final : public QObject {
    Q_OBJECT
public:
    FeedbackPageRefresher(std::shared_ptr<FeedbackConversations> conversations, double intervalSeconds,
        QWidget* page);

    bool isRunning() const { return timer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<FeedbackConversations> conversations_;
    QWidget* page_;
    QTimer timer_;
    std::chrono::milliseconds interval_;
};

class FeedbackHost final : public FeedbackSurface {
    Q_OBJECT
public:
    // Decides once, from the kit's state now, whether feedback is available;
    // keeps the kit's door for the privacy options.
    explicit FeedbackHost(std::shared_ptr<StridelogCore> core, QObject* parent = nullptr);

    FeedbackAvailability availability() const override { return availability_; }
    int64_t unreadReplies() const override;
    QWidget* page(const std::optional<QString>& conversation) override;
    void showPrivacyOptions(const QString& title) override;

private:
    std::shared_ptr<DiagnosticsDoor> door_;
    FeedbackAvailability availability_;
    std::shared_ptr<FeedbackConversations> conversations_;
    double pageOpenInterval_;
};

} // namespace stridelog
