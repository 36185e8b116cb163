#pragma once
// The application's SettingsActions. It writes the settings the screens read
// back, updates the live state, and hands everything else to the composition
// root's operations (SettingsActionsHost) and the support kit's door. It
// holds the root weakly: once the root is gone, setters do nothing (except
// that the task-bar entry still follows setShowInDock), eraseAll,
// setCalibration and useDetectedSize throw SettingsActionsError
// (applicationGone: nothing was erased or stored, so the pane says so rather
// than showing a success) and the answers fall back (login item not
// registered, the shipped consent, no displays, no counts).
//
// setCalibration takes the diagonal in millimetres, as the settings model
// sends it (inches × 25.4) and as the store keeps it; it is passed on
// unchanged.
//
// Main thread only. Log lines go to the "settings" category.
#include "ActivityModel/Calendar/TimeSource.h"
#include "Platform/Calendar.h"
#include "Stridelog/Settings/SettingsActionsHost.h"
#include "Stridelog/SupportKit/DiagnosticsDoor.h"
#include "StridelogUI/Settings/SettingsActions.h"

#include <functional>
#include <memory>

namespace stridelog {

class SettingsActionsImpl final : public SettingsActions, public std::enable_shared_from_this<SettingsActionsImpl> {
public:
    // The facts and platform calls that need no composition root.
    struct Platform {
        std::shared_ptr<const TimeSource> time;
        // The system's calendar as it is now (its own first weekday).
        std::function<Calendar()> systemCalendar;
        // Shows (true) or hides the application's task-bar entry at once.
        std::function<void(bool)> showInTaskbar;
        AppVersion version;
        // The acknowledgements document, looked for at each call: none
        // while it is not there.
        std::function<std::optional<QUrl>()> acknowledgementsURL;
        // The shipped languages once the root is gone.
        std::function<QList<AppLanguage>()> shippedLanguages;
    };

    SettingsActionsImpl(std::weak_ptr<SettingsActionsHost> host, std::shared_ptr<DiagnosticsDoor> diagnostics,
        Platform platform);

    // The running program's version and build from the build settings, each
    // "0" when absent.
    static AppVersion version(const std::optional<QString>& version, const std::optional<QString>& build);

    void pause(PauseChoice choice) override;
    void resume() override;
    QCoro::Task<void> eraseAll() override;
    void setLoginItem(bool enabled) override;
    void setShowInDock(bool shown) override;
    void setUnits(std::optional<Units> units) override;
    void setMenuBarText(MenuBarChoice choice) override;
    void setMenuBarShortNumbers(bool shortNumbers) override;
    void setWeekStartsOn(std::optional<int> weekday) override;
    void setLanguage(std::optional<QString> identifier) override;
    QCoro::Task<void> setCalibration(double diagonalMillimetres, DisplayKey display) override;
    QCoro::Task<void> useDetectedSize(DisplayKey display) override;
    void setDiagnostics(DiagnosticsChoice choice, bool on) override;
    void sendFeedback() override;
    void showPrivacyOptions() override;
    void finishOnboarding() override;

    LoginItemStatus loginStatus() override;
    DiagnosticsConsent diagnosticsConsent() const override;
    bool diagnosticsAvailable() const override;
    QCoro::Task<std::vector<DisplayRecord>> displays() override;
    AppVersion appVersion() const override { return platform_.version; }
    int systemFirstWeekday() const override;
    QList<AppLanguage> shippedLanguages() const override;
    std::optional<QString> languageChoice() const override;
    std::optional<AppLanguage> systemLanguage() const override;
    // A new value on each read; both functions hold these actions weakly.
    KeyboardActions keyboardActions() override;
    QCoro::Task<std::optional<DayKey>> countsSince() override;
    std::optional<QUrl> acknowledgementsURL() const override
    {
        return platform_.acknowledgementsURL ? platform_.acknowledgementsURL() : std::nullopt;
    }
    // The document at `place` when a file is there (resolved, and allowed
    // to the router's openURL); none otherwise, so About's Open is off.
    static std::optional<QUrl> installedDocument(const QString& place);

private:
    QCoro::Task<void> storeDiagonal(std::optional<double> diagonalMillimetres, DisplayKey display);
    QCoro::Task<std::vector<KeyboardEffect>> sendKeyboard(KeyboardEvent event);
    QCoro::Task<bool> deleteKeyboardCounts();

    std::weak_ptr<SettingsActionsHost> host_;
    std::shared_ptr<DiagnosticsDoor> diagnostics_;
    Platform platform_;
};

} // namespace stridelog
