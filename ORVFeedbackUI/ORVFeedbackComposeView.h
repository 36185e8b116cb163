#pragma once
// The form for a new feedback message: category, message with its counter,
// attachments (files, drops, a window snapshot), e-mail, the diagnostics
// choice, "See exactly what's sent" and Send. Without a stage placement in
// its environment it shows the standard arrangement (at most 600 wide);
// with one, the stage arrangement (heading, category capsules, message card,
// e-mail and diagnostics card). A send runs in a main-thread task; a
// receipt that opened a conversation goes to `onConversation` and empties
// the form, any other receipt replaces the form with the thank-you view, and
// a failure keeps every input and shows the transport's text.
// Main thread only.
#include "ORVCoreKit/Feedback/ORVFeedback.h"
#include "ORVCoreKit/Reports/ORVReport.h"
#include "ORVCoreKit/Reports/ORVReportReceipt.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"

#include <QLocale>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QLabel;
class QMimeData;
class QVariantAnimation;
class QVBoxLayout;

namespace orv {

class ORVDropHighlight;

namespace ORVMotion {
class FadingPicture;
}
class ORVNotice;
class ORVTextArea;
class ORVTextField;

namespace ORVComposeRules {
// Empty after trimming spaces and tabs, or a valid address as typed.
bool emailIsAcceptable(const QString& email);
// At least 3 characters trimmed, at most `maxLength` as typed, an
// acceptable e-mail, not sending.
bool canSend(const QString& message, const QString& email, qsizetype maxLength, bool sending);
// "<count> / <maximum>", counted in characters as typed, both numbers
// written as `locale` writes them ("0 / 5 000", "0 / 5.000", "0 / 5,000").
QString counter(const QString& message, qsizetype maxLength);
// The thread token the preview shows in place of the secret a send makes.
QString previewThreadToken();
} // namespace ORVComposeRules

class ORVFeedbackComposeView : public ORVKitView {
    Q_OBJECT
public:
    enum class Phase { editing, sending, sent, failed };

    ORVFeedbackComposeView(ORVFeedback* feedback, std::optional<QString> category,
        std::function<void(const QString&)> onConversation, QWidget* parent = nullptr);
    ~ORVFeedbackComposeView() override;

    // The form's state.
    QString category() const { return category_; }
    QString message() const { return message_; }
    QString email() const { return email_; }
    bool includeDiagnostics() const { return includeDiagnostics_; }
    const QList<ORVReport::Attachment>& attachments() const { return attachments_; }
    Phase phase() const { return phase_; }
    QString failureText() const { return failure_; }
    std::optional<ORVReportReceipt> receipt() const { return receipt_; }
    bool canSnapshot() const { return canSnapshot_; }
    bool canSend() const;

    void chooseCategory(const QString& id);
    void setMessage(const QString& text);
    void setEmail(const QString& text);
    void setIncludeDiagnostics(bool include);

    // Actions.
    void send();
    ORVReport previewedReport() const;
    void previewReport();
    void sendAnother();
    void attachFiles();
    void attachWindowSnapshot();
    // False when attachments are off or a send is under way; else takes the
    // drop (its items are merged at once).
    bool acceptDrop(const QMimeData& data);
    void removeAttachment(const QString& name);
    void probeSnapshot();

    // The shown controls (for the window's own tests).
    QAbstractButton* sendButton() const { return sendButton_; }
    ORVTextArea* messageArea() const { return messageArea_; }
    ORVTextField* emailField() const { return emailField_; }
    QLabel* counterLabel() const { return counter_; }
    QList<QAbstractButton*> categoryButtons() const { return categoryButtons_; }
    QAbstractButton* snapshotButton() const { return snapshotButton_; }
    bool isDropTargeted() const { return dropTargeted_; }

    // A change between the form and the thank-you view crossfades on a
    // spring without overshoot (response 0.25 s), the old face fading out
    // over the new one; a failure notice fades in the same way. Under
    // reduced motion the new face is there at once. While that runs:
    bool isAnimatingPhase() const;
    // The old face's opacity, 0 once it is gone.
    double outgoingFaceOpacity() const;
    static constexpr double kPhaseResponse = 0.25;

Q_SIGNALS:
    void phaseChanged();
    void attachmentsChanged();

protected:
    void environmentChanged() override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    ORVNotice* failureNotice(QWidget* parent) const;
    void animatePhase(std::optional<std::pair<QPixmap, QRect>> leaving);
    void finishPhaseAnimation();
    QWidget* buildStandard();
    QWidget* buildStage(ORVFeedbackStagePlacement placement);
    QWidget* buildReceipt();
    QWidget* buildChips();
    QWidget* buildActionRow(bool stage);
    void refreshLive();
    void setPhase(Phase phase);
    void finishSend(const ORVReportReceipt& receipt);
    void failSend(const QString& text);
    qsizetype maxLength() const;
    bool allowsAttachments() const;
    const ORVFeedbackCategory* selectedCategory() const;

    QPointer<ORVFeedback> feedback_;
    std::function<void(const QString&)> onConversation_;
    QString category_;
    QString message_;
    QString email_;
    bool includeDiagnostics_ = true;
    QList<ORVReport::Attachment> attachments_;
    Phase phase_ = Phase::editing;
    QString failure_;
    std::optional<ORVReportReceipt> receipt_;
    bool canSnapshot_ = false;
    bool dropTargeted_ = false;
    // The drop target's highlight, made at the first drag it takes.
    QPointer<ORVDropHighlight> dropHighlight_;
    void showDropHighlight(bool shown);
    std::optional<ORVFeedbackStagePlacement> builtPlacement_;
    bool built_ = false;

    QVBoxLayout* root_ = nullptr;
    QWidget* content_ = nullptr;
    QAbstractButton* sendButton_ = nullptr;
    QAbstractButton* snapshotButton_ = nullptr;
    ORVTextArea* messageArea_ = nullptr;
    ORVTextField* emailField_ = nullptr;
    QLabel* counter_ = nullptr;
    QLabel* emailHint_ = nullptr;
    QWidget* progress_ = nullptr;
    QList<QAbstractButton*> categoryButtons_;

    QVariantAnimation* phaseClock_ = nullptr;
    QPointer<QGraphicsOpacityEffect> incoming_;
    ORVMotion::FadingPicture* outgoing_ = nullptr;
};

} // namespace orv
