#pragma once
// The whole content of the welcome window (640 × 560): the current page of
// the tour (its stage, headline and lede; the keyboard consent; the
// choices), a top bar with the sound toggle and Skip, and a bottom bar with
// the step dots and the navigation buttons. It keeps no tour state: every
// button calls one operation of the flow it is given, and it follows the
// flow's page, progress and sound toggle. A tick repaints only the stage.
// Texts come from the environment's localizer (rebuilt when it changes).
//
// Any click inside the window counts as an interaction (the flow ignores it
// when frozen). A page change after the first display is announced through
// `announced` (the page's spoken description, else its title), and the
// element that reads that text (the stage, or the page's heading) takes the
// keyboard focus when the focus was in the view: this toolkit has no
// announcement of its own, and a reader speaks what takes the focus. A
// rebuild for a new environment keeps the focus on the control of the same
// name. Main thread.
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Welcome/WelcomeExamples.h"
#include "StridelogUI/Welcome/WelcomeKeyboardBeat.h"
#include "StridelogUI/Welcome/WelcomeTimeline.h"

#include <QPixmap>
#include <QPointer>

#include <optional>
#include <vector>

class QShortcut;
class QVariantAnimation;

namespace stridelog {

class PushButton;
class SettingsActions;
class SettingsModel;
class SettingsStore;
class WelcomeChoicesPage;
class WelcomeFlow;
class WelcomeStageView;
class WelcomeStepDots;
class WelcomeTopBarButton;

class WelcomeView final : public EnvironmentWidget {
    Q_OBJECT
public:
    // `model`, when given, is what the choices page changes settings through.
    WelcomeView(WelcomeFlow* flow, SettingsStore& store, SettingsActions& actions, WelcomeExamples examples,
        std::optional<WelcomeKeyboardBeat> keyboardBeat, QWidget* parent = nullptr, SettingsModel* model = nullptr);
    ~WelcomeView() override;

    WelcomeFlow* flow() const { return flow_; }
    const WelcomeExamples& examples() const { return examples_; }

    // Resolved texts of a page (empty where it has none).
    QString title(WelcomePage page) const;
    QString lede(WelcomePage page) const;
    QString spokenDescription(WelcomePage page) const;
    // What a change to `page` announces (empty: nothing).
    QString announcement(WelcomePage page) const;

    // For tests and the window: the live parts.
    QWidget* pageContent() const { return page_; }
    WelcomeStageView* stageView() const { return stage_; }
    WelcomeChoicesPage* choicesPage() const { return choices_; }
    WelcomeTopBarButton* soundButton() const { return sound_; }
    WelcomeTopBarButton* skipButton() const { return skip_; }
    PushButton* backButton() const { return back_; }
    // The primary button of the page (Continue, Not Now, Start Counting).
    PushButton* primaryButton() const { return primary_; }
    PushButton* turnOnButton() const { return turnOn_; }
    WelcomeStepDots* stepDots() const { return dots_; }
    QShortcut* escapeKey() const { return escape_; }
    bool reduceMotion() const;
    int bottomBarHeight() const;

Q_SIGNALS:
    void announced(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void environmentChanged() override;

private:
    // Where the focus goes once the view is built again: to the new page's
    // announced element, or to the control of the name it was on.
    enum class Refocus { step, sameControl };
    void rebuild(Refocus refocus);
    QWidget* stepElement() const;
    QWidget* sameControl(const QString& objectName, const std::vector<QPointer<QWidget>>& retired) const;
    void buildPage();
    void buildBars();
    void place();
    void pageChanged();
    void progressChanged();
    void soundChanged();
    // The page zone as it looks now, its stage and choices finished (null
    // when there is nothing to fade from).
    QPixmap outgoingPicture();
    // Fades `before` out over the page just built while that page fades in.
    void crossFade(QPixmap before);
    void applyFade(double clock);
    void endFade();

    QPointer<WelcomeFlow> flow_;
    SettingsStore& store_;
    SettingsActions& actions_;
    QPointer<SettingsModel> model_;
    WelcomeExamples examples_;
    std::optional<WelcomeKeyboardBeat> beat_;
    WelcomePage shownPage_;
    bool started_ = false;

    QWidget* background_ = nullptr;
    QWidget* page_ = nullptr;
    WelcomeStageView* stage_ = nullptr;
    WelcomeChoicesPage* choices_ = nullptr;
    QWidget* topBar_ = nullptr;
    WelcomeTopBarButton* sound_ = nullptr;
    WelcomeTopBarButton* skip_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    WelcomeStepDots* dots_ = nullptr;
    PushButton* back_ = nullptr;
    PushButton* primary_ = nullptr;
    PushButton* turnOn_ = nullptr;
    QWidget* footnote_ = nullptr;
    QShortcut* escape_ = nullptr;
    QShortcut* returnKey_ = nullptr;
    QShortcut* enterKey_ = nullptr;
    // The page change under way: the outgoing page's picture and the clock
    // that runs it out and the new page in ("welcomePageFade").
    QPointer<QWidget> fadingOut_;
    QPointer<QVariantAnimation> fade_;
};

} // namespace stridelog
