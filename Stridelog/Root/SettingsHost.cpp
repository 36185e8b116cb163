#include "Stridelog/Root/SettingsHost.h"

#include "Stridelog/Launch/LaunchInputs.h"
#include "Stridelog/Root/AppEnvironment.h"
#include "Stridelog/Settings/SettingsActionsError.h"
#include "Stridelog/Settings/SettingsActionsImpl.h"
#include "Stridelog/SupportKit/StridelogCore.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerSampling/Engine/OdometerEngine.h"
#include "OdometerStore/OdometerStore.h"
#include "Platform/Async.h"
#include "Platform/DesktopLocale.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Feedback/FeedbackSurface.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Settings/AppLanguageController.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Settings/SettingsView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace stridelog {

// The root's side of the settings actions. It lives as long as the root's
// settings parts; the actions hold it weakly, and a coroutine of theirs holds
// it across its awaits: its awaited operations then answer without the root
// once the root has shut down (or gone), as when no host is there.
struct RootSettingsHost final : SettingsActionsHost {
    explicit RootSettingsHost(AppEnvironment& environment)
        : root(environment)
        , running(environment.running())
    {
    }

    SettingsStore& settings() override { return root.settings(); }
    LiveState& liveState() override { return root.live(); }
    AppLanguageController& languageController() override { return root.language(); }
    Router& router() override { return *root.router(); }
    Localizer localizer() const override { return root.localizer(); }
    DayKey trackingSince() const override { return root.trackingSince(); }
    LoginItemStatus loginItemStatus() override
    {
        return root.services().loginItem ? root.services().loginItem->status() : LoginItemStatus::notRegistered;
    }
    // Key input is readable in any X11 session without the user ever
    // granting it, so "already allowed" would skip the consent and count at
    // once. Turning on from Settings therefore says "not yet": the consent
    // comes first, and counting starts only once the user agreed.
    bool keyboardPreflight() override { return false; }

    QCoro::Task<void> setManualDiagonal(std::optional<double> diagonalMillimetres, DisplayKey display) override
    {
        if (!running)
            throw SettingsActionsError(SettingsActionsError::Kind::applicationGone);
        std::shared_ptr<OdometerStore> store = root.store();
        QCoro::Task<void> storing = store->setManualDiagonal(diagonalMillimetres, std::move(display));
        co_await std::move(storing);
    }
    QCoro::Task<std::vector<DisplayRecord>> displays(DayKey seenSince) override
    {
        if (!running)
            co_return std::vector<DisplayRecord> {};
        std::shared_ptr<OdometerStore> store = root.store();
        QCoro::Task<std::vector<DisplayRecord>> reading = store->displays(std::move(seenSince));
        std::vector<DisplayRecord> records = co_await std::move(reading);
        co_return records;
    }
    QCoro::Task<std::vector<DayTotal>> days(DayRange range) override
    {
        if (!running)
            co_return std::vector<DayTotal> {};
        std::shared_ptr<OdometerStore> store = root.store();
        QCoro::Task<std::vector<DayTotal>> reading = store->days(range);
        std::vector<DayTotal> totals = co_await std::move(reading);
        co_return totals;
    }
    QCoro::Task<void> refreshEngine() override
    {
        if (!running)
            co_return;
        std::shared_ptr<OdometerEngine> engine = root.engine();
        auto refresh = [engine]() { return engine->refresh(); };
        QCoro::Task<void> refreshing = async::call(*engine, refresh);
        co_await std::move(refreshing);
    }

    void applyPause(const PausePlan& plan) override { root.applyPause(plan); }
    QCoro::Task<void> eraseAll() override
    {
        if (!running)
            return gone();
        return root.eraseAll();
    }
    void setLoginItem(bool enabled) override { root.setLoginItem(enabled); }
    QCoro::Task<void> refreshUnits() override { return running ? root.refreshUnits() : nothing(); }
    void applyLanguage() override { root.applyLanguage(); }
    void refreshWidgetsNow() override { root.refreshWidgetsNow(); }
    // The challenge and badge trackers read the calendar in force.
    void reloadChallengesAfterCalendarChange() override { root.reloadChallenges(ReloadReason::localeOrZoneChanged); }
    QCoro::Task<std::vector<KeyboardEffect>> setKeyboardCounting(KeyboardEvent event) override
    {
        if (!running)
            return noEffects();
        return root.setKeyboardCounting(event);
    }
    QCoro::Task<void> deleteKeyboardCounts() override
    {
        if (!running)
            return gone();
        return root.deleteKeyboardCounts();
    }

    static QCoro::Task<void> nothing() { co_return; }
    static QCoro::Task<void> gone() { throw SettingsActionsError(SettingsActionsError::Kind::applicationGone); co_return; }
    static QCoro::Task<std::vector<KeyboardEffect>> noEffects() { co_return std::vector<KeyboardEffect> {}; }

    AppEnvironment& root;
    const AppEnvironment::Running running;
};

namespace {

// The door of a build whose support kit stays off.
class OffDiagnosticsDoor final : public DiagnosticsDoor {
public:
    bool isRunning() const override { return false; }
    DiagnosticsConsent currentConsent() const override { return DiagnosticsConsent::shippedDefaults(); }
    void setConsent(const DiagnosticsConsent&) override { }
    void showPrivacyOptions(const QString&) override { }
    void track(const std::optional<UsagePayload>&) override { }
    void report(const std::exception&, const QString&) override { }
};

} // namespace

SettingsParts::SettingsParts() = default;
SettingsParts::SettingsParts(SettingsParts&&) noexcept = default;
SettingsParts& SettingsParts::operator=(SettingsParts&&) noexcept = default;
SettingsParts::~SettingsParts() = default;

namespace {

// The acknowledgements installed with the programs, at
// <prefix>/share/stridelog/ beside <prefix>/bin (a build run from its own
// folder finds the copy its build wrote at the same place); none while the
// file is not there (a system that leaves out documentation). About opens it
// through the router, which opens this file and no other.
std::optional<QUrl> installedAcknowledgements()
{
    return SettingsActionsImpl::installedDocument(QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/stridelog/Acknowledgements.html")));
}

} // namespace

namespace SettingsHost {

SettingsParts make(AppEnvironment& root, std::function<void(bool)> showInTaskbar)
{
    SettingsParts parts;
    parts.host = std::make_shared<RootSettingsHost>(root);
    SettingsActionsImpl::Platform platform;
    platform.time = root.time();
    platform.systemCalendar = [] { return DesktopLocale::calendar(); };
    platform.showInTaskbar = std::move(showInTaskbar);
    platform.version = SettingsActionsImpl::version(AppInfo::current().shortVersion, AppInfo::current().buildVersion);
    platform.acknowledgementsURL = installedAcknowledgements;
    platform.shippedLanguages = [] { return AppLanguages::shipped(Localizer::applicationBundle()); };
    std::shared_ptr<DiagnosticsDoor> door = root.supportKit();
    if (!door)
        door = std::make_shared<OffDiagnosticsDoor>();
    parts.actions = std::make_shared<SettingsActionsImpl>(parts.host, door, std::move(platform));
    std::shared_ptr<SettingsStore> settings(std::shared_ptr<SettingsStore>(), &root.settings());
    parts.model = std::make_unique<SettingsModel>(settings, parts.actions);
    return parts;
}

std::function<QWidget*(MainWindowState&, const std::optional<QString>&)> page(AppEnvironment& root)
{
    QPointer<AppEnvironment> environment(&root);
    return [environment](MainWindowState& state, const std::optional<QString>& journey) -> QWidget* {
        if (!environment || !environment->settingsModel())
            return nullptr;
        SettingsPaneInputs inputs;
        inputs.model = environment->settingsModel();
        inputs.live = &environment->live();
        inputs.feed = &environment->windowFeed();
        inputs.aboutJourney = journey;
        if (MainWindow* window = environment->mainWindow())
            if (const std::shared_ptr<FeedbackSurface>& feedback = window->feedback())
                inputs.feedback = feedback->availability();
        inputs.alerts = [environment](const SettingsAlert& alert) {
            if (!environment)
                return alert.cancel.value_or(0);
            AlertRequest request;
            request.style = alert.destructive ? AlertRequest::Style::warning : AlertRequest::Style::informational;
            request.title = alert.title;
            request.message = alert.message;
            request.buttons = alert.buttons;
            request.cancel = alert.cancel;
            request.destructive = alert.destructive;
            return environment->presentAlert(request);
        };
        QPointer<MainWindowState> owner(&state);
        auto* view = new SettingsView(inputs,
            Binding<SettingsPane>([owner] { return owner ? owner->settingsTab() : SettingsPane::general; },
                [owner](const SettingsPane& pane) {
                    if (owner)
                        owner->setSettingsTab(pane);
                }));
        QObject::connect(&state, &MainWindowState::settingsTabChanged, view, [view] { view->refresh(); });
        return view;
    };
}

} // namespace SettingsHost

} // namespace stridelog
