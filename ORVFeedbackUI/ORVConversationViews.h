#pragma once
// The feedback surface: ORVFeedbackView lists the user's support
// conversations beside either the compose form or the thread of the chosen
// conversation, in three arrangements (its own window, embedded in a pane,
// the application's stage page). The rows (compact and stage), the thread
// view with its reply composer, pending replies, reply attachments and the
// diagnostics request card live here too. Everything redraws when the
// feedback component publishes its conversations (conversationsChanged).
// The stage page shows no heading or list until the first conversation
// exists. While the view is on screen it tells the feedback component so
// (setWindowOpen). Main thread only.
#include "ORVCoreKit/Feedback/ORVConversation.h"
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"
#include "ORVFeedbackUI/ORVFeedbackWidgets.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "Platform/TimeZone.h"

#include <QDateTime>
#include <QPointer>

#include <optional>

class QAbstractButton;
class QLabel;
class QMimeData;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace orv {

class ORVDropHighlight;

class ORVFeedbackComposeView;
class ORVTextArea;

namespace ORVConversationText {
// Expired, else Sending… while a reply is pending, else by status.
ORVStringKey statusKey(const ORVConversation& conversation);
// Answered, nothing pending, not gone.
bool answeredLook(const ORVConversation& conversation);
// The time today, "Yesterday", else abbreviated month and day.
QString activityDate(const QDateTime& when, const QDateTime& now, const ORVStrings& strings, const ORVBrand& brand,
    const QLocale& locale = QLocale());
// When the conversation started, as the stage subline writes it: the
// abbreviated month and day in the locale's own order ("Dec 26", "26. Dez.").
QString startedDate(stridelog::Instant createdAt, const stridelog::TimeZone& zone, const stridelog::Locale& locale);
// Under a message in the window: the abbreviated date with the short time
// ("Dec 26, 2026, 9:12 AM").
QString messageFooterDate(stridelog::Instant createdAt, const stridelog::TimeZone& zone, const stridelog::Locale& locale);
// The day heading of the stage thread before a message of `day` (not yet
// upper-cased): "Today", "Yesterday", else the abbreviated date.
QString dayHeading(stridelog::Instant day, stridelog::Instant now, const stridelog::TimeZone& zone, const stridelog::Locale& locale,
    const ORVStrings& strings, const ORVBrand& brand);
} // namespace ORVConversationText

// The compact row: preview over status, an unread badge.
class ORVConversationRow : public ORVKitView {
public:
    explicit ORVConversationRow(ORVConversation conversation, bool selected = false, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    const ORVConversation& conversation() const { return conversation_; }
    // What a screen reader says for the row: preview, status, unread count.
    QString spokenSummary() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ORVConversation conversation_;
    bool selected_;
};

// The stage row: preview (two lines) over status · date, the unread dot, a
// stage card when selected and a soft fill while hovered.
class ORVStageConversationRow : public ORVKitView, public ORVShadowCaster {
public:
    ORVStageConversationRow(ORVConversation conversation, bool selected, QWidget* parent = nullptr);
    // A selected row's stage card shadows, painted by the list behind it.
    void paintCastShadows(QPainter& painter, const QRectF& rect) const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    bool isHovering() const { return hovering_; }
    void setNow(const QDateTime& now) { now_ = now; }
    // The row as one element: preview, status · date, unread count.
    QString spokenSummary() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ORVConversation conversation_;
    bool selected_;
    bool hovering_ = false;
    std::optional<QDateTime> now_;
};

// One conversation: messages and pending replies, the diagnostics request
// card, the reply composer (or the ended notice when gone); window or stage
// arrangement by the environment's placement.
class ORVConversationView : public ORVKitView {
    Q_OBJECT
public:
    ORVConversationView(ORVFeedback* feedback, QString conversationID, QWidget* parent = nullptr);

    QString conversationID() const { return conversationID_; }
    void setConversationID(const QString& id);
    QString reply() const { return reply_; }
    void setReply(const QString& text);
    const QList<ORVReport::Attachment>& attachments() const { return attachments_; }
    bool isSendingReply() const { return sendingReply_; }
    std::optional<QString> replyError() const { return replyError_; }
    bool isSendingDiagnostics() const { return sendingDiagnostics_; }
    std::optional<QString> diagnosticsError() const { return diagnosticsError_; }
    bool canSendReply() const;

    void sendReply();
    void attachFiles();
    void attachWindowSnapshot();
    bool acceptDrop(const QMimeData& data);
    void removeAttachment(const QString& name);
    void discardPendingReply(const QUuid& id);
    ORVReport diagnosticsReport() const;
    void previewDiagnostics();
    void sendRequestedDiagnostics();

    QAbstractButton* sendButton() const { return sendButton_; }
    ORVTextArea* replyArea() const { return replyArea_; }

Q_SIGNALS:
    void stateChanged();

protected:
    void environmentChanged() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild();
    void revealLatest();
    QWidget* buildMessages(const ORVConversation& conversation, bool stage);
    QWidget* buildMessageRow(const ORVConversation& conversation, const ORVConversationMessage& message, bool stage);
    QWidget* buildPendingRow(const ORVPendingReply& reply, bool stage);
    QWidget* buildDiagnosticsCard(bool stage);
    QWidget* buildComposer(bool stage);
    QWidget* buildHeader(const ORVConversation& conversation);
    bool allowsAttachments() const;

    QPointer<ORVFeedback> feedback_;
    QString conversationID_;
    QString reply_;
    QList<ORVReport::Attachment> attachments_;
    bool sendingReply_ = false;
    std::optional<QString> replyError_;
    bool dropTargeted_ = false;
    // The drop target's highlight, made at the first drag it takes.
    QPointer<ORVDropHighlight> dropHighlight_;
    void showDropHighlight(bool shown);
    bool sendingDiagnostics_ = false;
    std::optional<QString> diagnosticsError_;
    qsizetype shownMessages_ = -1;

    QVBoxLayout* root_;
    QWidget* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QAbstractButton* sendButton_ = nullptr;
    ORVTextArea* replyArea_ = nullptr;
};

class ORVFeedbackView : public ORVKitView {
    Q_OBJECT
public:
    enum class Layout { splitView, embedded, stage };
    struct Selection {
        std::optional<QString> conversation; // none: compose
        bool operator==(const Selection&) const = default;
        static Selection compose() { return {}; }
        static Selection of(QString id) { return { std::move(id) }; }
    };

    ORVFeedbackView(ORVFeedback* feedback, std::optional<QString> openConversation, Layout layout, QWidget* parent = nullptr);
    ~ORVFeedbackView() override;

    // The kit's own window ("orv.feedback"); an open one comes forward
    // unchanged. Nothing before the kit is started.
    static QWidget* showWindow(std::optional<QString> openConversation);

    std::optional<Selection> selection() const { return selection_; }
    void select(std::optional<Selection> selection);
    void setOpenConversation(const std::optional<QString>& id);
    void removeConversation(const QString& id);
    Layout layout() const { return layout_; }

    // What the detail shows now.
    ORVFeedbackComposeView* composeView() const { return compose_; }
    ORVConversationView* conversationView() const { return thread_; }
    bool showsListColumn() const { return listShown_; }

Q_SIGNALS:
    void selectionChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void environmentChanged() override;

private:
    void rebuild();
    void rebuildList();
    void updateDetail();
    bool hasSelectedConversation() const;

    QPointer<ORVFeedback> feedback_;
    Layout layout_;
    std::optional<Selection> selection_;
    ORVFeedbackComposeView* compose_;
    // Whether the detail last showed a conversation: the next New Message
    // gets a new form.
    bool detailShowsThread_ = false;
    ORVFeedbackComposeView* makeCompose(QWidget* parent);
    ORVConversationView* thread_ = nullptr;
    QWidget* frame_ = nullptr;
    QVBoxLayout* root_;
    QVBoxLayout* list_ = nullptr;
    QStackedLayout* detail_ = nullptr;
    bool listShown_ = false;
    // The window sidebar's width as the user left it; a rebuild keeps it.
    int sidebarWidth_ = 260;
};

} // namespace orv
