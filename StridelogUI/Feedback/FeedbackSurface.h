#pragma once
// How the interface reaches feedback and support conversations: the main
// window's feedback page, the sidebar's unread badge and the toolbar's
// privacy-options item all ask one surface. Main thread only.
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <optional>

namespace stridelog {

class FeedbackSurface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual FeedbackAvailability availability() const = 0;
    virtual int64_t unreadReplies() const = 0;
    // The feedback page, opened on a conversation when one is given; the
    // caller owns it. Nothing while the page of this availability is not
    // available.
    virtual QWidget* page(const std::optional<QString>& conversation) = 0;
    virtual void showPrivacyOptions(const QString& title) = 0;

Q_SIGNALS:
    void unreadRepliesChanged();
};

// Feedback that cannot be given: no replies, privacy options do nothing.
class UnavailableFeedbackSurface final : public FeedbackSurface {
    Q_OBJECT
public:
    explicit UnavailableFeedbackSurface(FeedbackAvailability availability, QObject* parent = nullptr)
        : FeedbackSurface(parent)
        , availability_(availability)
    {
    }
    FeedbackAvailability availability() const override { return availability_; }
    int64_t unreadReplies() const override { return 0; }
    // The page that offers the e-mail, the support page and the guide,
    // whatever the conversation.
    QWidget* page(const std::optional<QString>& conversation) override;
    void showPrivacyOptions(const QString&) override { }

private:
    FeedbackAvailability availability_;
};

} // namespace stridelog
