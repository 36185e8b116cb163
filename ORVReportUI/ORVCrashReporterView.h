#pragma once
// The content of the crash reporter window, drawn from its model's phase:
// a short progress face while the crashes are gathered, the sent view once
// the report went out, and the form in every other phase. The form says what
// quit (the title follows the number of crashes, the process and a crash
// loop), lists exactly what a report holds (with the link to the what-is-sent
// preview), takes the optional note and address, offers the recovery choice
// after a crash loop and the automatic-sending consent, shows the last send
// failure and ends with Don't Send (Escape) and Send (Return). Every edit goes
// straight into the model; every text comes from the kit's string table.
// Main thread.
#include "ORVCoreKitUI/ORVComponents.h"
#include "ORVReportUI/ORVCrashReporterModel.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "Platform/TimeZone.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

class QVariantAnimation;

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace orv {

// One selectable line of the recovery choice: selection mark, symbol, title
// over detail, on a faint fill (accent fill and border when selected).
class ORVRecoveryRow : public QAbstractButton {
public:
    ORVRecoveryRow(QString symbol, QString title, QString detail, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setTexts(const QString& title, const QString& detail);
    // What a screen reader hears: one button named by title and detail,
    // announced as selected while it is the choice.
    QString accessibleSummary() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void style();
    QString symbol_;
    bool selected_ = false;
    QLabel* title_;
    QLabel* detail_;
};

class ORVCrashReporterView : public ORVKitView {
public:
    ORVCrashReporterView(ORVCrashReporterModel* model, std::function<void()> close, QWidget* parent = nullptr);

    ORVCrashReporterModel* model() const { return model_; }
    // The texts the form shows now (tests read them).
    QString title() const;
    QString subtitle() const;
    QString reportRowTitle() const;
    QString reportRowDetail() const;
    QString macDetail() const;
    // The report detail of the most recent record.
    static QString reportDetail(const ORVCrashCollection& collection, const QList<ORVProcess>& processes,
        const QString& collectingText, const QDateTime& now,
        const stridelog::Locale& locale = stridelog::Locale::current());
    // When a crash happened, as the report detail writes it: the short time
    // alone when it lies on the same day as `now` in `zone`, else the
    // abbreviated date with the short time ("Dec 26, 2026, 9:12 AM").
    static QString momentText(stridelog::Instant moment, stridelog::Instant now, const stridelog::TimeZone& zone,
        const stridelog::Locale& locale);

    class SentView;
    // The thanks face once the report is sent; none before.
    SentView* sentView() const { return sent_; }

    // A change of phase moves the window's height from the old face to the
    // new one (a spring without overshoot) and slides the failure notice in
    // from the bottom edge, fading, or out again. While that runs:
    bool isAnimatingPhase() const;
    // 0: the notice is out of sight below; 1: in its place.
    double failureNoticeProgress() const { return failureProgress_; }
    // The spring's course from 0 to 1 over the animation's time, 0 to 1.
    static double springProgress(double time);
    static constexpr int phaseAnimationMilliseconds = 400; // ORVMotion::springMilliseconds(0.25)

protected:
    void environmentChanged() override;
    void showEvent(QShowEvent* event) override;

private:
    class Stage;
    class NoticeSlot;
    void build();
    void refresh();
    void showFace();
    void animatePhase(int fromHeight, bool failureEnters, bool failureLeaves);
    void setFailureProgress(double progress);
    QString processName() const;

    Stage* stage_ = nullptr;
    NoticeSlot* failureSlot_ = nullptr;
    QVariantAnimation* phaseAnimation_ = nullptr;
    std::optional<ORVCrashReporterModel::Phase::Kind> shownPhase_;
    double failureProgress_ = 0;

    QPointer<ORVCrashReporterModel> model_;
    std::function<void()> close_;
    QVBoxLayout* faces_ = nullptr;
    QWidget* collecting_ = nullptr;
    QLabel* collectingText_ = nullptr;
    QWidget* form_ = nullptr;
    SentView* sent_ = nullptr;
    ORVBadgedAppIcon* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    ORVCardRow* reportRow_ = nullptr;
    QLabel* required_ = nullptr;
    ORVCardRow* logsRow_ = nullptr;
    QAbstractButton* logsSwitch_ = nullptr;
    ORVCardRow* macRow_ = nullptr;
    QAbstractButton* seeWhatsSent_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    ORVTextArea* note_ = nullptr;
    ORVTextField* email_ = nullptr;
    QLabel* emailInvalid_ = nullptr;
    QWidget* recovery_ = nullptr;
    QLabel* recoveryLabel_ = nullptr;
    QVBoxLayout* recoveryRows_ = nullptr;
    QList<std::pair<ORVRecoveryRow*, ORVCrashRecovery>> rows_;
    QAbstractButton* autoSend_ = nullptr;
    QLabel* autoSendTitle_ = nullptr;
    QLabel* autoSendDetail_ = nullptr;
    ORVNotice* failure_ = nullptr;
    ORVLinkButton* privacy_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* sending_ = nullptr;
    QPushButton* dontSend_ = nullptr;
    QPushButton* send_ = nullptr;
    bool refreshing_ = false;
    bool noteFocused_ = false;
};

// The thanks after a sent report: the badge, the service's reference
// (selectable), a known fix and an offered update when the receipt names
// them, and one closing button (Continue after a crash loop, else Done).
class ORVCrashReporterView::SentView : public ORVKitView {
public:
    SentView(ORVReportReceipt receipt, bool isLoop, std::function<void()> close, QWidget* parent = nullptr);
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* downloadButton() const { return download_; }
    bool appeared() const { return appeared_; }
    // The badge at its final size (a still image of the view).
    void settle();
    // 0: the badge not yet sprung in; 1: at its final size.
    double badgeProgress() const;

protected:
    void environmentChanged() override;
    void showEvent(QShowEvent* event) override;

private:
    class Badge;
    ORVReportReceipt receipt_;
    bool isLoop_;
    std::function<void()> close_;
    Badge* badge_;
    QLabel* title_;
    QLabel* detail_;
    QLabel* referenceLabel_;
    QLabel* reference_;
    QWidget* pill_;
    ORVNotice* knownFix_ = nullptr;
    QWidget* update_ = nullptr;
    QLabel* updateIcon_ = nullptr;
    QLabel* updateTitle_ = nullptr;
    QLabel* updateDetail_ = nullptr;
    QPushButton* download_ = nullptr;
    QPushButton* closeButton_;
    bool appeared_ = false;
};

} // namespace orv
