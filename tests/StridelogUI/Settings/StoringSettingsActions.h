/*
 * Stands in for the application behind the settings screens. A control under test calls a setter,
 * which logs itself in the shared call list first and then changes either the store or a public
 * field, so a test can check both the request and the value read back. The language choice and the
 * diagnostics consent bypass the store: they live in fields that the matching queries hand out
 * again. The coroutine methods log before they may throw, so a failed attempt still appears in the
 * list. Fields are plain and public, to be set before the screen asks for them.
 */
#pragma once
// Settings actions for tests of the settings screens: each setter writes the
// key the model reads back into the given store and records a short text, as
// the application's actions do; calibration can be made to fail, and the
// display records and counts-since day are what the test sets. Main thread.
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Settings/SettingsActions.h"

#include <memory>
#include <stdexcept>

namespace stridelog::test {

class StoringSettingsActions final : public SettingsActions {
public:
    // The test shares the store with the model, which is how a setter's write becomes visible
    // there. It must not be null, since the setters dereference it unchecked.
    explicit StoringSettingsActions(std::shared_ptr<SettingsStore> store)
        : store_(std::move(store))
    {
    }

    // In order of call. Some entries carry their argument, such as "setLanguage(de)"; those of the
    // storing setters give the name alone, as the value can be read from the store.
    QStringList calls;
    std::vector<DisplayRecord> records;
    // Empty makes countsSince() answer that there is no day.
    std::optional<DayKey> since;
    // Covers both calibration paths: setCalibration() and useDetectedSize() throw while it is set.
    bool failsCalibration = false;
    bool failsErase = false;
    bool available = true;
    LoginItemStatus status = LoginItemStatus::notRegistered;
    DiagnosticsConsent consent = DiagnosticsConsent::shippedDefaults();
    // Empty stands for following the system, logged as "setLanguage(system)".
    std::optional<QString> choice;
    // displays() is counted here and leaves no entry in calls.
    int displayReads = 0;

    void pause(PauseChoice choice) override { calls.append(QStringLiteral("pause(") + rawValue(choice) + u')'); }
    void resume() override { calls.append(QStringLiteral("resume")); }
    QCoro::Task<void> eraseAll() override
    {
        calls.append(QStringLiteral("eraseAll"));
        // Thrown inside a coroutine, the exception is kept in the task and reaches the code that
        // awaits it, not the bare call.
        if (failsErase)
            throw std::runtime_error("erase failed");
        // Makes the body a coroutine although it awaits nothing.
        co_return;
    }
    void setLoginItem(bool enabled) override
    {
        calls.append(QStringLiteral("setLoginItem"));
        store_->set(enabled, SettingKeys::launchAtLoginIntent);
    }
    void setShowInDock(bool shown) override
    {
        calls.append(QStringLiteral("setShowInDock"));
        store_->set(shown, SettingKeys::showInDock);
    }
    void setUnits(std::optional<Units> units) override
    {
        calls.append(QStringLiteral("setUnits"));
        store_->set(units, SettingKeys::units);
    }
    void setMenuBarText(MenuBarChoice choice) override
    {
        calls.append(QStringLiteral("setMenuBarText"));
        store_->set(choice, SettingKeys::menuBarText);
    }
    void setMenuBarShortNumbers(bool shortNumbers) override
    {
        calls.append(QStringLiteral("setMenuBarShortNumbers"));
        store_->set(shortNumbers, SettingKeys::menuBarShortNumbers);
    }
    void setWeekStartsOn(std::optional<int> weekday) override
    {
        calls.append(QStringLiteral("setWeekStartsOn"));
        store_->set(weekday, SettingKeys::weekStartsOn);
    }
    void setLanguage(std::optional<QString> identifier) override
    {
        calls.append(QStringLiteral("setLanguage(") + identifier.value_or(QStringLiteral("system")) + u')');
        choice = identifier;
    }
    QCoro::Task<void> setCalibration(double millimetres, DisplayKey) override
    {
        calls.append(QStringLiteral("setCalibration(") + shortestDecimal(millimetres) + u')');
        // Success changes nothing but the log: a test that expects a new size on screen has to
        // alter records itself.
        if (failsCalibration)
            throw std::runtime_error("not stored");
        co_return;
    }
    QCoro::Task<void> useDetectedSize(DisplayKey) override
    {
        calls.append(QStringLiteral("useDetectedSize"));
        if (failsCalibration)
            throw std::runtime_error("not dropped");
        co_return;
    }
    void setDiagnostics(DiagnosticsChoice which, bool on) override
    {
        calls.append(QStringLiteral("setDiagnostics(") + rawValue(which) + QStringLiteral(", ")
            + (on ? QStringLiteral("true") : QStringLiteral("false")) + u')');
        if (which == DiagnosticsChoice::usage)
            consent.setUsageSwitchIsOn(on);
        else
            consent.setCrashSwitchIsOn(on);
    }
    void sendFeedback() override { calls.append(QStringLiteral("sendFeedback")); }
    void showPrivacyOptions() override { calls.append(QStringLiteral("showPrivacyOptions")); }
    void finishOnboarding() override { calls.append(QStringLiteral("finishOnboarding")); }

    LoginItemStatus loginStatus() override { return status; }
    DiagnosticsConsent diagnosticsConsent() const override { return consent; }
    bool diagnosticsAvailable() const override { return available; }
    QCoro::Task<std::vector<DisplayRecord>> displays() override
    {
        ++displayReads;
        // Answers with a copy, so records stays filled for the next read and a test may change it
        // between reads.
        std::vector<DisplayRecord> answer = records;
        co_return answer;
    }
    AppVersion appVersion() const override { return { QStringLiteral("1.3"), QStringLiteral("42") }; }
    int systemFirstWeekday() const override { return 2; }
    QList<AppLanguage> shippedLanguages() const override
    {
        return { { QStringLiteral("en"), QStringLiteral("English") }, { QStringLiteral("de"), QStringLiteral("Deutsch") } };
    }
    std::optional<QString> languageChoice() const override { return choice; }
    std::optional<AppLanguage> systemLanguage() const override
    {
        return AppLanguage { QStringLiteral("en"), QStringLiteral("English") };
    }
    QCoro::Task<std::optional<DayKey>> countsSince() override
    {
        std::optional<DayKey> answer = since;
        co_return answer;
    }
    std::optional<QUrl> acknowledgementsURL() const override { return acknowledgements; }
    std::optional<QUrl> acknowledgements;

private:
    std::shared_ptr<SettingsStore> store_;
};

} // namespace stridelog::test
