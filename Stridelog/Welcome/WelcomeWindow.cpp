#include "Stridelog/Welcome/WelcomeWindow.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Stridelog/Welcome/WelcomeSound.h"
#include "Stridelog/Welcome/WelcomeTicker.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Settings/SettingsActions.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Welcome/WelcomeFlow.h"
#include "StridelogUI/Welcome/WelcomeSoundGate.h"
#include "StridelogUI/Welcome/WelcomeView.h"

#include <QApplication>
#include <QHideEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace stridelog {

struct WelcomeWindow::Session {
    std::shared_ptr<WelcomeTicker> ticker;
    std::shared_ptr<WelcomeSound> sound;
    std::unique_ptr<WelcomeFlow> flow;
};

WelcomeWindow::WelcomeWindow(Inputs inputs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("welcomeWindow"));
    setFixedSize(640, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    titleBar_ = new HiddenTitleBar(this, QStringLiteral("welcome"));
    retitle();
}

WelcomeWindow::~WelcomeWindow()
{
    endSession();
}

WelcomeFlow* WelcomeWindow::flow() const
{
    return session_ ? session_->flow.get() : nullptr;
}

WelcomeSound* WelcomeWindow::sound() const
{
    return session_ ? session_->sound.get() : nullptr;
}

void WelcomeWindow::retitle()
{
    const Localizer& t = ViewEnvironment::of(this).localizer;
    setWindowTitle(t(UIStrings::Onboarding::onboardingWindowA11y));
    titleBar_->setCloseLabel(t(UIStrings::Settings::whatsnewClose));
}

bool WelcomeWindow::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::changeEventType())
        retitle();
    return QWidget::event(event);
}

void WelcomeWindow::startSession()
{
    auto session = std::make_unique<Session>();
    const bool soundOn = inputs_.store ? inputs_.store->value(WelcomeSettings::soundOn()) : true;
    WelcomeSound::Options options;
    options.probe = inputs_.probe;
    options.output = inputs_.output;
    session->sound = std::make_shared<WelcomeSound>(soundOn, std::move(options));
    session->ticker = std::make_shared<WelcomeTicker>();
    QPointer<WelcomeWindow> self(this);
    std::shared_ptr<SettingsStore> store = inputs_.store;
    std::shared_ptr<SettingsActions> actions = inputs_.actions;
    WelcomeActions flowActions;
    // Finish and Skip close the window last; a hidden window (the session
    // ended) closes nothing.
    flowActions.finish = [self, actions] {
        if (actions)
            actions->finishOnboarding();
        if (self && self->isVisible())
            self->close();
    };
    flowActions.skip = [self, store] {
        if (store)
            store->set(true, SettingKeys::onboardingCompleted);
        if (self && self->isVisible())
            self->close();
    };
    flowActions.confirmKeyboardConsent = inputs_.confirmKeyboardConsent;
    flowActions.declineKeyboardConsent = inputs_.declineKeyboardConsent;
    const bool keyboard = inputs_.keyboardBeat.has_value() && ViewEnvironment::of(this).keyboardUI != nullptr;
    session->flow = std::make_unique<WelcomeFlow>(
        keyboard, store, session->ticker, std::weak_ptr<WelcomeSoundPlaying>(session->sound), std::move(flowActions));

    const ViewEnvironment& env = ViewEnvironment::of(this);
    std::optional<Units> stored = store ? store->value(SettingKeys::units) : std::nullopt;
    const Units units = stored.value_or(preferredUnits(env.locale));
    delete view_;
    view_ = new WelcomeView(session->flow.get(), *store, *actions, WelcomeExamples(units, env.locale),
        keyboard ? inputs_.keyboardBeat : std::nullopt, this, inputs_.model.data());
    layout()->addWidget(view_);
    // A page change is spoken through the focus (the view puts it on the new
    // step's element), not through a text of the window.
    session_ = std::move(session);
    ++sessionsStarted_;
}

void WelcomeWindow::endSession()
{
    if (!session_)
        return;
    if (session_->ticker)
        session_->ticker->stop();
    if (session_->sound)
        session_->sound->shutdown();
    if (view_) {
        view_->hide();
        view_->deleteLater();
        view_ = nullptr;
    }
    // The flow goes with the view; the view holds it guarded.
    session_->flow.release()->deleteLater();
    session_.reset();
}

void WelcomeWindow::showEvent(QShowEvent* event)
{
    // The window the user comes from (About's Show Again: the main window),
    // which has the keyboard again when the tour ends.
    if (QWidget* active = QApplication::activeWindow(); active && active != this)
        cameFrom_ = active;
    if (!session_ && inputs_.store && inputs_.actions)
        startSession();
    QWidget::showEvent(event);
    if (inputs_.setOpen)
        inputs_.setOpen(true);
}

void WelcomeWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    endSession();
    if (inputs_.setOpen)
        inputs_.setOpen(false);
    // Once the hide is done: the window leaves the desktop's and the
    // readers' list of windows (a hidden one would stay listed there until
    // it shows again, which makes it anew), and the keyboard goes to the
    // window the user lands in.
    QPointer<WelcomeWindow> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || self->isVisible())
            return;
        self->destroy();
        self->giveKeyboardBack();
    });
}

void WelcomeWindow::giveKeyboardBack()
{
    QWidget* landing = cameFrom_.data();
    cameFrom_.clear();
    if (!landing || !landing->isVisible() || landing->isMinimized()) {
        landing = nullptr;
        // Else the program's window on screen, when there is one (the main
        // window opened meanwhile); with none, the desktop keeps it.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = top->windowType();
            if (top != this && top->isVisible() && !top->isMinimized() && (type == Qt::Window || type == Qt::Dialog)) {
                landing = top;
                break;
            }
        }
    }
    if (!landing || QApplication::activeWindow())
        return;
    landing->raise();
    landing->activateWindow();
}

} // namespace stridelog
