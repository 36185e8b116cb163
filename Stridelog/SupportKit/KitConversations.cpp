/*
 * Passes the application's calls on to the kit's feedback component, which may be absent or
 * already deleted: a guarded pointer is tested in each method, giving no threads, a finished
 * refresh or a null page. Wrapping the main window does not involve that component.
 */
#include "Stridelog/SupportKit/KitConversations.h"

#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVFeedbackUI/ORVConversationViews.h"
#include "ORVFeedbackUI/ORVMessageViews.h"

namespace stridelog {

KitConversations::KitConversations(orv::ORVFeedback* feedback, QObject* parent)
    : FeedbackConversations(parent)
    , feedback_(feedback)
{
    // Signal forwarded to signal: without a component, threadsChanged() is not emitted from here.
    if (feedback_)
        connect(feedback_, &orv::ORVFeedback::conversationsChanged, this, &FeedbackConversations::threadsChanged);
}

QList<FeedbackBadge::Thread> KitConversations::threads() const
{
    QList<FeedbackBadge::Thread> out;
    if (!feedback_)
        return out;
    for (const orv::ORVConversation& conversation : feedback_->conversations())
        out.append({ conversation.unreadCount(), conversation.gone });
    return out;
}

QCoro::Task<void> KitConversations::refresh()
{
    // The pointer is tested once, before the await; nothing after it touches the component.
    QPointer<orv::ORVFeedback> feedback = feedback_;
    if (!feedback)
        co_return;
    // The named task lives in this coroutine's frame until the await ends.
    QCoro::Task<> task = feedback->refresh();
    co_await task;
}

void KitConversations::stopPolling()
{
    if (feedback_)
        feedback_->stopPolling();
}

QWidget* KitConversations::makePage(const std::optional<QString>& conversation)
{
    if (!feedback_)
        return nullptr;
    auto* page = new orv::ORVFeedbackView(feedback_, conversation, orv::ORVFeedbackView::Layout::stage);
    orv::ORVKitEnvironment::applyAppearance(page);
    return page;
}

namespace KitSurfaces {

QWidget* wrapMainWindowRoot(QWidget* content)
{
    auto* presenter = new orv::ORVMessagePresenter(content);
    auto* gate = new orv::ORVMinimumVersionGate(presenter);
    gate->setObjectName(QStringLiteral("minimumVersionGate"));
    presenter->setObjectName(QStringLiteral("messagePresenter"));
    orv::ORVKitEnvironment::applyAppearance(gate);
    return gate;
}

} // namespace KitSurfaces

} // namespace stridelog
