#pragma once
// The first-launch welcome window: a top-level window of 640 × 560 that
// hosts the tour. Each showing starts a new session on the first page (the
// flow, its sound and ticker, and the closer Finish and Skip end in); the
// session ends when the window hides (ticker stopped, sound shut down).
// Finish marks onboarding completed through the settings actions (which
// report the usage event), Skip stores it directly, the close button
// stores nothing. `setOpen` follows the window: true exactly while shown.
// The keyboard pages exist when the window is given their texts.
//
// Its title bar is hidden (`HiddenTitleBar`): no window-manager frame, the
// tour up to the top edge, the window's own close control at the
// top-leading corner (closing by it stores nothing, as any other close) and
// a strip along the top by which it is dragged. Once hidden, its native
// window is destroyed (made anew when it shows again), so the desktop and
// screen readers no longer list it, and the keyboard goes back to the
// window it was opened from, or to the program's window on screen. Main
// thread.
#include "Stridelog/Welcome/HiddenTitleBar.h"
#include "Stridelog/Welcome/WelcomeAudioOutput.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Welcome/OutputDevice.h"
#include "StridelogUI/Welcome/WelcomeKeyboardBeat.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class IconButton;
class SettingsActions;
class SettingsModel;
class SettingsStore;
class WelcomeFlow;
class WelcomeSound;
class WelcomeTicker;
class WelcomeView;

class WelcomeWindow final : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        std::shared_ptr<SettingsStore> store;
        std::shared_ptr<SettingsActions> actions;
        // The root's settings model, when it has one: the choices page
        // changes settings through it.
        QPointer<SettingsModel> model;
        std::shared_ptr<OutputDeviceProbing> probe;
        WelcomeAudioOutputFactory output = makeSystemAudioOutput;
        // Present: the tour has its keys and consent pages.
        std::optional<WelcomeKeyboardBeat> keyboardBeat;
        std::function<void(bool)> setOpen;
        // Each starts its work and returns at once.
        std::function<void()> confirmKeyboardConsent;
        std::function<void()> declineKeyboardConsent;
    };

    explicit WelcomeWindow(Inputs inputs, QWidget* parent = nullptr);
    ~WelcomeWindow() override;

    WelcomeFlow* flow() const;
    WelcomeView* view() const { return view_; }
    WelcomeSound* sound() const;
    bool hasSession() const { return bool(session_); }
    int sessionsStarted() const { return sessionsStarted_; }
    // The window's own close control and the strip along the top that
    // moves the window.
    IconButton* closeButton() const { return titleBar_->closeButton(); }
    QWidget* titleStrip() const { return titleBar_->strip(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Session;
    void startSession();
    void endSession();
    void retitle();
    void giveKeyboardBack();

    Inputs inputs_;
    std::unique_ptr<Session> session_;
    WelcomeView* view_ = nullptr;
    HiddenTitleBar* titleBar_ = nullptr;
    int sessionsStarted_ = 0;
    QPointer<QWidget> cameFrom_;
};

} // namespace stridelog
