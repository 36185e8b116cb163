#pragma once
// The application's conversations over the kit's feedback component: the
// threads for the sidebar's badge, refreshes on the application's schedule,
// and the feedback page as the kit's stage view. Main thread only.
#include "Stridelog/SupportKit/FeedbackHost.h"

#include <QPointer>

namespace orv {
class ORVFeedback;
}

namespace stridelog {

class KitConversations final : public FeedbackConversations {
    Q_OBJECT
public:
    explicit KitConversations(orv::ORVFeedback* feedback, QObject* parent = nullptr);

    QList<FeedbackBadge::Thread> threads() const override;
    QCoro::Task<void> refresh() override;
    void stopPolling() override;
    // The stage view on the given conversation, in the kit's appearance.
    QWidget* makePage(const std::optional<QString>& conversation) override;

private:
    QPointer<orv::ORVFeedback> feedback_;
};

namespace KitSurfaces {
// The main window's root inside the kit's message presenter and, outside
// it, the minimum-version gate, both in the kit's appearance.
QWidget* wrapMainWindowRoot(QWidget* content);
} // namespace KitSurfaces

} // namespace stridelog
