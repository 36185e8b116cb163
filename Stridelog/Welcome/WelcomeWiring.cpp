#include "Stridelog/Welcome/WelcomeWiring.h"

#include "Stridelog/Audio/PulseOutputProbe.h"
#include "Stridelog/Launch/LaunchInputs.h"
#include "Stridelog/Root/AppEnvironment.h"
#include "Stridelog/Welcome/WelcomeKeyboardStrings.h"
#include "Stridelog/Welcome/WelcomeWindow.h"
#include "Stridelog/Welcome/WhatsNewWindow.h"
#include "OdometerSampling/Engine/OdometerEngine.h"
#include "Platform/Async.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"
#include "StridelogUI/Settings/AppLanguageController.h"
#include "StridelogUI/Settings/SettingsActions.h"

#include <QPointer>

#include <algorithm>

namespace stridelog {

namespace {

// The settings operations the welcome window makes (finishing, the login
// item, the task-bar entry, units), carried out by the root; the rest
// answer as a root without those screens would.
class RootWelcomeActions final : public SettingsActions {
public:
    explicit RootWelcomeActions(AppEnvironment& root)
        : root_(&root)
    {
    }

    void finishOnboarding() override
    {
        if (!root_)
            return;
        root_->settings().set(true, SettingKeys::onboardingCompleted);
        root_->trackUsage(UsageEvents::onboardingCompleted());
    }
    void setLoginItem(bool enabled) override
    {
        if (root_)
            root_->setLoginItem(enabled);
    }
    void setShowInDock(bool shown) override
    {
        if (root_)
            root_->settings().set(shown, SettingKeys::showInDock);
    }
    void setUnits(std::optional<Units> units) override
    {
        if (!root_)
            return;
        root_->settings().set(units, SettingKeys::units);
        [](QPointer<AppEnvironment> root) -> QCoro::Task<void> {
            if (root)
                co_await root->refreshUnits();
        }(root_);
    }

    void pause(PauseChoice) override { }
    void resume() override { }
    QCoro::Task<void> eraseAll() override
    {
        if (root_)
            co_await root_->eraseAll();
    }
    void setMenuBarText(MenuBarChoice) override { }
    void setMenuBarShortNumbers(bool) override { }
    void setWeekStartsOn(std::optional<int>) override { }
    void setLanguage(std::optional<QString>) override { }
    QCoro::Task<void> setCalibration(double, DisplayKey) override { co_return; }
    QCoro::Task<void> useDetectedSize(DisplayKey) override { co_return; }
    void setDiagnostics(DiagnosticsChoice, bool) override { }
    void sendFeedback() override { }
    void showPrivacyOptions() override { }
    LoginItemStatus loginStatus() override
    {
        return root_ && root_->services().loginItem ? root_->services().loginItem->status()
                                                    : LoginItemStatus::notRegistered;
    }
    DiagnosticsConsent diagnosticsConsent() const override { return DiagnosticsConsent::shippedDefaults(); }
    bool diagnosticsAvailable() const override { return false; }
    QCoro::Task<std::vector<DisplayRecord>> displays() override { co_return std::vector<DisplayRecord> {}; }
    AppVersion appVersion() const override { return { shortVersionText(), QString() }; }
    int systemFirstWeekday() const override { return 2; }
    QList<AppLanguage> shippedLanguages() const override { return {}; }
    std::optional<QString> languageChoice() const override { return std::nullopt; }
    std::optional<AppLanguage> systemLanguage() const override { return std::nullopt; }
    QCoro::Task<std::optional<DayKey>> countsSince() override { co_return std::nullopt; }
    std::optional<QUrl> acknowledgementsURL() const override { return std::nullopt; }

private:
    QPointer<AppEnvironment> root_;
};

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

    WelcomeWindow::Inputs inputs;
    inputs.store = store;
    inputs.actions = std::make_shared<RootWelcomeActions>(root);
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
