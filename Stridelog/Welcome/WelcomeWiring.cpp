#include "Stridelog/Welcome/WelcomeWiring.h"

#include "StridelogUI/Settings/SettingsModel.h"

#include "Stridelog/Audio/PulseOutputProbe.h"
#include "Stridelog/Settings/SettingsActionsImpl.h"
#include "Stridelog/Launch/LaunchInputs.h"
#include "Stridelog/Root/AppEnvironment.h"
#include "Stridelog/Welcome/WelcomeKeyboardStrings.h"
#include "Stridelog/Welcome/WelcomeWindow.h"
#include "Stridelog/Welcome/WhatsNewWindow.h"
#include "OdometerSampling/Engine/OdometerEngine.h"
#include "Platform/Async.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Settings/SettingsActions.h"
#include "StridelogUI/Settings/SettingsModel.h"

#include <QPointer>

#include <algorithm>

namespace stridelog {

namespace {

QCoro::Task<void> confirmKeyboard(QPointer<AppEnvironment> root)
{
    if (!root || !root->keyboardPermission() || !root->engine())
        co_return;
    std::shared_ptr<OdometerEngine> engine = root->engine();
    auto make = [engine]() -> QCoro::Task<LiveSnapshot> { co_return engine->makeSnapshot(); };
    QCoro::Task<LiveSnapshot> making = async::call(*engine, make);
    const LiveSnapshot snapshot = co_await std::move(making);
    if (!root)
        co_return;
    if (snapshot.keyboard == KeyboardPermissionState::consenting()) {
        QCoro::Task<std::vector<KeyboardEffect>> confirming
            = root->setKeyboardCounting(KeyboardEvent::userConfirmsConsent());
        co_await std::move(confirming);
        co_return;
    }
    const bool preflight = root->keyboardPermission()->preflight();
    QCoro::Task<std::vector<KeyboardEffect>> turning = root->setKeyboardCounting(KeyboardEvent::userTurnsOn(preflight));
    const std::vector<KeyboardEffect> effects = co_await std::move(turning);
    if (!root)
        co_return;
    if (std::find(effects.begin(), effects.end(), KeyboardEffect::showConsent) != effects.end()) {
        QCoro::Task<std::vector<KeyboardEffect>> confirming
            = root->setKeyboardCounting(KeyboardEvent::userConfirmsConsent());
        co_await std::move(confirming);
    }
}

QCoro::Task<void> declineKeyboard(QPointer<AppEnvironment> root)
{
    if (!root)
        co_return;
    QCoro::Task<std::vector<KeyboardEffect>> declining = root->setKeyboardCounting(KeyboardEvent::userDeclinesConsent());
    co_await std::move(declining);
}

// Deletes the windows with the root.
class WindowKeeper final : public QObject {
public:
    using QObject::QObject;
    ~WindowKeeper() override
    {
        for (const QPointer<QWidget>& window : windows) {
            if (window)
                delete window.data();
        }
    }
    QList<QPointer<QWidget>> windows;
};

} // namespace

void installWelcomeWindows(AppEnvironment& root)
{
    QPointer<AppEnvironment> self(&root);
    // Not owned: the root outlives its windows (they go in its destructor).
    std::shared_ptr<SettingsStore> store(&root.settings(), [](SettingsStore*) { });

    // Finishing and the choices page go through the root's settings
    // actions; a root without them (no windows) has no tour to show.
    if (!root.settingsActions())
        return;
    WelcomeWindow::Inputs inputs;
    inputs.store = store;
    inputs.actions = root.settingsActions();
    inputs.model = root.settingsModel();
    inputs.probe = std::make_shared<PulseOutputProbe>();
    if (root.keyboardUI())
        inputs.keyboardBeat = WelcomeKeyboardStrings::beat();
    inputs.setOpen = [self](bool open) {
        if (self)
            self->setWelcomeOpen(open);
    };
    inputs.confirmKeyboardConsent = [self] { confirmKeyboard(self); };
    inputs.declineKeyboardConsent = [self] { declineKeyboard(self); };

    auto* keeper = new WindowKeeper(&root);
    auto* welcome = new WelcomeWindow(std::move(inputs));
    auto* whatsNew = new WhatsNewWindow(root.releaseNotes(), shortVersionText());
    keeper->windows = { welcome, whatsNew };
    root.registerWindow(SceneID::welcome, welcome);
    root.registerWindow(SceneID::whatsNew, whatsNew);
}

} // namespace stridelog
