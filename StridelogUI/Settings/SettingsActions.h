#pragma once
// The seam between the settings screens (and the welcome flow and keyboard
// screens) and the running application. Every change that reaches beyond the
// interface (pausing, erasing, the login item, the task-bar entry, units,
// menu-bar text, week start, language, display calibration, diagnostics
// consent, feedback, privacy options, onboarding) and every answer that only
// the application can give goes through one SettingsActions. The screens
// never write the settings store themselves.
//
// All requirements are called on the main thread; the asynchronous ones may
// suspend while the application works on the store's thread and resume on
// the main thread.
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Coding/RawValue.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Formatting/Units.h"
#include "StridelogFeatures/Settings/AppLanguages.h"
#include "StridelogFeatures/Settings/LoginItemPolicy.h"
#include "StridelogFeatures/Settings/MenuBarChoice.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"
#include "StridelogUI/Providers/KeyboardActions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace stridelog {

// The two diagnostics switches.
enum class DiagnosticsChoice { crashReports, usage };

template <>
struct RawValues<DiagnosticsChoice> {
    static constexpr std::array<std::pair<DiagnosticsChoice, const char*>, 2> table { {
        { DiagnosticsChoice::crashReports, "crashReports" },
        { DiagnosticsChoice::usage, "usage" },
    } };
};

// The running version ("1.0") and build ("42").
struct AppVersion {
    QString version;
    QString build;

    bool operator==(const AppVersion&) const = default;
};

class SettingsActions {
public:
    virtual ~SettingsActions() = default;

    virtual void pause(PauseChoice choice) = 0;
    virtual void resume() = 0;
    // Throws the store's error: then nothing may be assumed erased.
    virtual QCoro::Task<void> eraseAll() = 0;
    // Registers or removes the login item; "launchAtLoginIntent" records
    // whether it ended up enabled.
    virtual void setLoginItem(bool enabled) = 0;
    // Stored under "showInDock"; the task-bar entry follows at once.
    virtual void setShowInDock(bool shown) = 0;
    // Nothing follows the region (the setting is removed).
    virtual void setUnits(std::optional<Units> units) = 0;
    virtual void setMenuBarText(MenuBarChoice choice) = 0;
    virtual void setMenuBarShortNumbers(bool shortNumbers) = 0;
    // A weekday 1 (Sunday) ... 7; nothing follows the system.
    virtual void setWeekStartsOn(std::optional<int> weekday) = 0;
    // A language identifier; nothing follows the system.
    virtual void setLanguage(std::optional<QString> identifier) = 0;
    // The display's diagonal in millimetres; throws when it was not stored.
    virtual QCoro::Task<void> setCalibration(double diagonalMillimetres, DisplayKey display) = 0;
    // Drops the display's manual diagonal; throws when it was not dropped.
    virtual QCoro::Task<void> useDetectedSize(DisplayKey display) = 0;
    virtual void setDiagnostics(DiagnosticsChoice choice, bool on) = 0;
    virtual void sendFeedback() = 0;
    virtual void showPrivacyOptions() = 0;
    virtual void finishOnboarding() = 0;

    virtual LoginItemStatus loginStatus() = 0;
    virtual DiagnosticsConsent diagnosticsConsent() const = 0;
    virtual bool diagnosticsAvailable() const = 0;
    // Every display seen since tracking began; empty on failure (never throws).
    virtual QCoro::Task<std::vector<DisplayRecord>> displays() = 0;
    virtual AppVersion appVersion() const = 0;
    // 1 = Sunday.
    virtual int systemFirstWeekday() const = 0;
    virtual QList<AppLanguage> shippedLanguages() const = 0;
    virtual std::optional<QString> languageChoice() const = 0;
    virtual std::optional<AppLanguage> systemLanguage() const = 0;
    virtual KeyboardActions keyboardActions() { return KeyboardActions::none(); }
    // The first day since tracking began with key presses; nothing when there
    // is none or the store fails (never throws).
    virtual QCoro::Task<std::optional<DayKey>> countsSince() = 0;
    virtual std::optional<QUrl> acknowledgementsURL() const = 0;
};

// Answers with fixed values and records each call as a short text, so that
// render scenes and tests show the settings panes without the application
// and can check which actions they triggered. Main thread only.
class RecordingSettingsActions final : public SettingsActions {
public:
    RecordingSettingsActions(LoginItemStatus loginStatus, DiagnosticsConsent diagnosticsConsent,
        bool diagnosticsAvailable, std::vector<DisplayRecord> displays, AppVersion appVersion,
        std::optional<DayKey> countsSince, std::optional<QUrl> acknowledgementsURL);

    // The recorded texts in call order ("setUnits(region)", "pause(oneHour)").
    QStringList calls;
    LoginItemStatus loginStatusAnswer;
    DiagnosticsConsent consent;
    bool available;
    std::vector<DisplayRecord> displayRecords;
    AppVersion version;
    std::optional<DayKey> countsSinceAnswer;
    std::optional<QUrl> acknowledgements;
    int firstWeekday = 2;
    QList<AppLanguage> languages;
    std::optional<QString> choice;
    std::optional<AppLanguage> system;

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

    LoginItemStatus loginStatus() override { return loginStatusAnswer; }
    DiagnosticsConsent diagnosticsConsent() const override { return consent; }
    bool diagnosticsAvailable() const override { return available; }
    QCoro::Task<std::vector<DisplayRecord>> displays() override;
    AppVersion appVersion() const override { return version; }
    int systemFirstWeekday() const override { return firstWeekday; }
    QList<AppLanguage> shippedLanguages() const override { return languages; }
    std::optional<QString> languageChoice() const override { return choice; }
    std::optional<AppLanguage> systemLanguage() const override { return system; }
    QCoro::Task<std::optional<DayKey>> countsSince() override;
    std::optional<QUrl> acknowledgementsURL() const override { return acknowledgements; }
};

// The form in which a diagonal is recorded: the shortest decimal text that
// reads back as the same double ("685.8", "355.59999999999997").
QString shortestDecimal(double value);

} // namespace stridelog
