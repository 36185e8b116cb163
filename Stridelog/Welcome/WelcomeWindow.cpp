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

#include <QPointer>
#include <QHideEvent>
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
    // Without an announcement call in this toolkit, a page change becomes the
    // window's accessible description, which assistive technologies read
    // when it changes.
    QPointer<WelcomeView> view(view_);
    connect(view_, &WelcomeView::announced, this, [view](const QString& text) {
        if (view)
            view->setAccessibleDescription(text);
    });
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
}

} // namespace stridelog
