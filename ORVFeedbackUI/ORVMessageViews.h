#pragma once
// The kit's in-app message surfaces and the minimum-version gate:
// - ORVMessagePresenter wraps a window's content: on appearing and on every
//   change of the stored messages it places the next eligible message, a
//   banner strip above the content or a window-modal sheet (surveys always
//   go to a sheet), marks it shown, and records what the user did with it
//   (opening the action's address only for "primary");
// - ORVMessageBanner, ORVMessageSheet and ORVSurveyView report "primary" or
//   "dismiss" once through their done callback;
// - ORVMinimumVersionGate wraps content outside the presenter: below the
//   service's minimum build it shows a warning strip (Not Now lasts its
//   life) or, only for an explicit blocking minimum, covers the content
//   with ORVUpdateRequiredView; it checks again when the remote
//   configuration changes.
// Addresses from the service open only when https with a host. Main thread.
#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Messages/ORVMessage.h"
#include "ORVCoreKit/RemoteConfig/ORVRemoteConfig.h"
#include "ORVCoreKitUI/ORVKitEnvironment.h"

#include <QDialog>
#include <QHash>
#include <QLocale>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace orv {

class ORVMessages;

using ORVMessageDone = std::function<void(const QString& action)>;
using ORVUsageTracker = std::function<void(const QString& event, const ORVEventProperties& properties)>;

class ORVMessageBanner : public ORVKitView {
public:
    ORVMessageBanner(ORVMessage message, ORVMessageDone done, QWidget* parent = nullptr);
    const ORVMessage& message() const { return message_; }
    QAbstractButton* actionButton() const { return action_; }
    QAbstractButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ORVMessage message_;
    QAbstractButton* action_ = nullptr;
    QAbstractButton* close_ = nullptr;
};

// Limits that keep a hostile survey drawable: at most this many number
// cells or stars (a row of either holds 0 to 20), and the longest text
// answer when none (or no sound one) is given.
namespace ORVSurveyLimits {
inline constexpr int kMaxCells = 21;
inline constexpr int kMaxStars = kMaxCells;
inline constexpr int kDefaultTextLength = 1000;
// The cells a scale question offers: min..max (1..10 by default; max below
// min gives the single cell min), at most kMaxCells of them.
QList<qint64> scaleCells(const ORVMessage::Question& question);
// The stars a rating question offers: 1..scale (5 by default), at least
// one (a scale below 1 could never be answered) and at most kMaxStars.
int ratingStars(const ORVMessage::Question& question);
// The maximum length of a text answer.
int textLimit(const ORVMessage::Question& question);
// A slider's bounds and step: 0..100 by 1 by default, the upper bound at
// least the lower one plus 1, at most 1000 steps.
struct Slider {
    double min = 0;
    double max = 100;
    double step = 1;
};
Slider slider(const ORVMessage::Question& question);
// The answer a slider moved to `position` stores: on the step grid from the
// lower bound, halves rounded away from zero.
double sliderValue(const Slider& slider, double position);
// A slider's value as shown: a whole number plainly, any other with up to
// two fraction digits in the locale; the unit after a space.
QString number(double value, const std::optional<QString>& unit, const QLocale& locale);
} // namespace ORVSurveyLimits

class ORVSurveyView : public ORVKitView {
    Q_OBJECT
public:
    // `submit` sends the answers (the kit's messages component by default);
    // it throws the transport's error.
    using Submit = std::function<QCoro::Task<>(ORVMessage, ORVSurveyAnswers)>;
    ORVSurveyView(ORVMessage message, ORVSurveyAnswers answers, ORVMessageDone done, Submit submit = {}, QWidget* parent = nullptr);

    const ORVSurveyAnswers& answers() const { return answers_; }
    void setAnswer(const QString& question, const std::optional<ORVJSONValue>& value);
    // An answer typed or dragged in place: the column is built again only
    // when the answer shows or hides a question, and the input keeps focus.
    void setAnswerInPlace(const QString& question, const std::optional<ORVJSONValue>& value);
    bool canSubmit() const;
    bool isSent() const { return sent_; }
    bool isSending() const { return sending_; }
    std::optional<QString> error() const { return error_; }
    void submit();
    // Not Now before the answers are accepted, Done after.
    void leave();
    QAbstractButton* submitButton() const { return submit_; }

    // A question that an answer shows or hides comes in moving down from
    // above its place as it fades in, or leaves the same way, and the
    // questions below move with the column on a spring without overshoot
    // (response 0.25 s). Under reduced motion the card only fades, in a short
    // plain fade, and nothing else moves. While that runs:
    bool isAnimatingQuestions() const;
    // The ids of the questions drawn, in order (none once the answers are
    // accepted).
    QStringList shownQuestions() const;
    static constexpr double kQuestionResponse = 0.25;
    static constexpr int kReducedFadeMilliseconds = 200;

    ~ORVSurveyView() override;

Q_SIGNALS:
    void stateChanged();

private:
    class CardSlot;
    // Keeps or drops one answer, then only the answers of visible questions.
    void storeAnswer(const QString& question, const std::optional<ORVJSONValue>& value);
    void rebuild();
    QWidget* buildQuestion(const ORVMessage::Question& question);
    void animateQuestions();
    void finishQuestionAnimation();

    ORVMessage message_;
    ORVSurveyAnswers answers_;
    ORVMessageDone done_;
    Submit submitter_;
    bool sending_ = false;
    bool sent_ = false;
    bool finished_ = false;
    std::optional<QString> error_;
    QVBoxLayout* root_;
    QWidget* content_ = nullptr;
    QAbstractButton* submit_ = nullptr;
    QStringList shownQuestions_;
    bool builtAnswering_ = false;
    QHash<QString, QPointer<QWidget>> cards_;
    QList<std::pair<QPointer<CardSlot>, bool>> moving_; // the place, whether it comes in
    QVariantAnimation* questionClock_ = nullptr;
};

class ORVMessageSheet : public ORVKitView {
public:
    ORVMessageSheet(ORVMessage message, ORVSurveyAnswers surveyAnswers, ORVMessageDone done, ORVSurveyView::Submit submit = {},
        QWidget* parent = nullptr);
    const ORVMessage& message() const { return message_; }
    ORVSurveyView* surveyView() const { return survey_; }
    QAbstractButton* actionButton() const { return action_; }
    QAbstractButton* dismissButton() const { return dismiss_; }
    // Escape: the dismiss button, or the survey's Not Now / Done.
    void cancel();

private:
    ORVMessage message_;
    ORVMessageDone done_;
    ORVSurveyView* survey_ = nullptr;
    QAbstractButton* action_ = nullptr;
    QAbstractButton* dismiss_ = nullptr;
};

class ORVMessagePresenter : public ORVKitView {
    Q_OBJECT
public:
    explicit ORVMessagePresenter(QWidget* content, std::function<ORVMessages*()> messages = {}, QWidget* parent = nullptr);
    ~ORVMessagePresenter() override;

    void presentNext();
    void handleDone(const ORVMessage& message, const QString& action);

    QWidget* content() const { return content_; }
    ORVMessageBanner* banner() const { return banner_; }
    QDialog* sheet() const { return sheet_; }
    ORVMessageSheet* sheetView() const { return sheetView_; }

    // A banner slides down from the top edge as it fades in, and the content
    // below moves down with it, on a spring without overshoot (response
    // 0.5 s); closed, it leaves the same way. Under reduced motion it is
    // there, or gone, at once. banner() is the message's banner from the
    // moment it is placed until it is closed; shownBanner() is the one on
    // screen, also while it leaves.
    bool isAnimatingBanner() const;
    QWidget* shownBanner() const;
    // How much of the banner is in sight, 0 to 1 (its opacity too).
    double bannerProgress() const;
    static constexpr double kBannerResponse = 0.5;

Q_SIGNALS:
    void placed();
    void finished(const QString& action);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void clearBanner();
    bool animatesBanner() const;
    int bannerHeight(QWidget* banner) const;
    // `from`: how much of a leaving banner is in sight as it sets off.
    void animateBanner(ORVMessageBanner* banner, bool entering, double from = 1);
    void layOutMovingBanner(double shown);
    void finishBannerAnimation();

    QWidget* content_;
    std::function<ORVMessages*()> messages_;
    QPointer<QObject> followed_;
    QVBoxLayout* column_;
    QPointer<ORVMessageBanner> banner_;
    QPointer<QDialog> sheet_;
    QPointer<ORVMessageSheet> sheetView_;
    QVariantAnimation* bannerClock_ = nullptr;
    QPointer<ORVMessageBanner> moving_;
    bool movingIn_ = false;
    double bannerShown_ = 0;
};

class ORVUpdateRequiredView : public ORVKitView {
public:
    ORVUpdateRequiredView(ORVMinimumVersion minimum, std::function<void()> update, QWidget* parent = nullptr);
    QAbstractButton* updateButton() const { return update_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* update_ = nullptr;
};

class ORVMinimumVersionGate : public ORVKitView {
    Q_OBJECT
public:
    ORVMinimumVersionGate(QWidget* content, std::function<ORVRemoteConfig*()> config = {}, ORVUsageTracker track = {},
        QWidget* parent = nullptr);

    void refresh();
    // Shows the state of a minimum without asking the configuration or
    // counting anything (fixtures of render scenes).
    void showFixture(const std::optional<ORVMinimumVersion>& minimum)
    {
        fixture_ = true;
        minimum_ = minimum;
        apply();
    }
    std::optional<ORVMinimumVersion> minimum() const { return minimum_; }
    bool isDismissed() const { return dismissed_; }
    // The warning strip and the covering view while shown, else null.
    QWidget* warningBanner() const { return banner_; }
    ORVUpdateRequiredView* updateRequiredView() const { return overlay_; }
    QAbstractButton* bannerUpdateButton() const { return bannerUpdate_; }
    QAbstractButton* notNowButton() const { return notNow_; }
    void update(); // counts "update" and opens the minimum's address
    void later();

Q_SIGNALS:
    void changed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void apply();

    QWidget* content_;
    std::function<ORVRemoteConfig*()> config_;
    ORVUsageTracker track_;
    QPointer<QObject> followed_;
    std::optional<ORVMinimumVersion> minimum_;
    bool dismissed_ = false;
    bool fixture_ = false;
    QVBoxLayout* column_;
    QPointer<QWidget> banner_;
    QPointer<ORVUpdateRequiredView> overlay_;
    QAbstractButton* bannerUpdate_ = nullptr;
    QAbstractButton* notNow_ = nullptr;
};

} // namespace orv
