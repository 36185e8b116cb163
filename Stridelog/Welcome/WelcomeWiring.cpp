#include "Stridelog/Welcome/WelcomeWiring.h"

#include "Stridelog/Audio/PulseOutputProbe.h"
#include "Stridelog/Launch/LaunchInputs.h"
#include "Stridelog/Routing/SceneBridge.h"
#include "Stridelog/Welcome/WelcomeHost.h"
#include "Stridelog/Welcome/WelcomeKeyboardStrings.h"
#include "Stridelog/Welcome/WelcomeWindow.h"
#include "Stridelog/Welcome/WhatsNewWindow.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogFeatures/Texts/ReleaseNotes.h"
#include "StridelogUI/Settings/SettingsActions.h"
#include "StridelogUI/Settings/SettingsModel.h"

#include <QPointer>

namespace stridelog {

namespace {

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

void installWelcomeWindows(WelcomeHost& root)
{
    // Finishing and the choices page go through the root's settings
    // actions; a root without them (no windows) has no tour to show.
    if (!root.settingsActions())
        return;
    // The host lives as long as its owner, and the windows go with the owner.
    QPointer<QObject> owner(root.owner());
    WelcomeHost* host = &root;
    // Not owned: the root outlives its windows (they go in its destructor).
    std::shared_ptr<SettingsStore> store(&root.settings(), [](SettingsStore*) { });
    WelcomeWindow::Inputs inputs;
    inputs.store = store;
    inputs.actions = root.settingsActions();
    inputs.model = root.settingsModel();
    inputs.probe = std::make_shared<PulseOutputProbe>();
    if (root.offersKeyboard())
        inputs.keyboardBeat = WelcomeKeyboardStrings::beat();
    inputs.setOpen = [owner, host](bool open) {
        if (owner)
            host->setWelcomeOpen(open);
    };
    inputs.confirmKeyboardConsent = [owner, host] {
        if (owner)
            host->confirmKeyboardConsent();
    };
    inputs.declineKeyboardConsent = [owner, host] {
        if (owner)
            host->declineKeyboardConsent();
    };

    auto* keeper = new WindowKeeper(root.owner());
    auto* welcome = new WelcomeWindow(std::move(inputs));
    auto* whatsNew = new WhatsNewWindow(root.releaseNotes(), shortVersionText());
    keeper->windows = { welcome, whatsNew };
    root.registerWindow(SceneID::welcome, welcome);
    root.registerWindow(SceneID::whatsNew, whatsNew);
}

} // namespace stridelog
