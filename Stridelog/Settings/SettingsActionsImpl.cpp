/*
 * Carries out what the settings screens ask for, by way of the composition root, the diagnostics
 * door and a few platform functions. An operation that needs the root locks host_ into a local
 * shared pointer and uses that to the end, so one call works with one root. Plain setters write
 * the setting first and then update whatever shows it; the longer operations are QCoro tasks,
 * which start running when called and pause at their awaits. Tasks that need a member after an
 * await also hold a shared pointer to this object. Read failures are turned into empty answers,
 * while failures to store or erase reach the caller.
 */
#include "Stridelog/Settings/SettingsActionsImpl.h"

#include "Platform/Log.h"
#include "Stridelog/Settings/SettingsActionsError.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Settings/AppLanguageController.h"

#include <QFileInfo>

namespace stridelog {

// diagnostics must not be null, and the platform's time, systemCalendar, showInTaskbar and
// shippedLanguages must be set: the methods use them without a test. Of the platform's functions
// only acknowledgementsURL may be empty.
SettingsActionsImpl::SettingsActionsImpl(std::weak_ptr<SettingsActionsHost> host,
    std::shared_ptr<DiagnosticsDoor> diagnostics, Platform platform)
    : host_(std::move(host))
    , diagnostics_(std::move(diagnostics))
    , platform_(std::move(platform))
{
}

// Each part falls back by itself: a version of "2.1" without a build gives "2.1" and "0".
AppVersion SettingsActionsImpl::version(const std::optional<QString>& version, const std::optional<QString>& build)
{
    return AppVersion { version.value_or(QStringLiteral("0")), build.value_or(QStringLiteral("0")) };
}

// PauseSchedule::start works out the plan from the choice, the wall clock, the uptime and the
// system's calendar, all read at this moment; applyPause then puts the plan into effect.
void SettingsActionsImpl::pause(PauseChoice choice)
{
    if (const auto host = host_.lock()) {
        host->applyPause(PauseSchedule::start(choice, platform_.time->now(), platform_.time->uptime(),
            platform_.systemCalendar()));
    }
}

void SettingsActionsImpl::resume()
{
    if (const auto host = host_.lock())
        host->applyPause(PauseSchedule::resume());
}

// The exception leaves through the task, so the caller meets it when it awaits. Nothing of this
// object is used after the await, so no hold on it is taken here, unlike in storeDiagonal.
QCoro::Task<void> SettingsActionsImpl::eraseAll()
{
    const auto host = host_.lock();
    if (!host)
        throw SettingsActionsError(SettingsActionsError::Kind::applicationGone);
    co_await host->eraseAll();
}

void SettingsActionsImpl::setLoginItem(bool enabled)
{
    if (const auto host = host_.lock())
        host->setLoginItem(enabled);
}

void SettingsActionsImpl::setShowInDock(bool shown)
{
    if (const auto host = host_.lock())
        host->settings().set(shown, SettingKeys::showInDock);
    // Stands outside the test above because it needs no root.
    platform_.showInTaskbar(shown);
}

// The setting is written before the refresh starts, so the refresh finds the new units. The task
// is not awaited: the lambda captures nothing and takes the host as a parameter, which is copied
// into the coroutine's frame and so outlasts the lambda itself.
void SettingsActionsImpl::setUnits(std::optional<Units> units)
{
    const auto host = host_.lock();
    if (!host)
        return;
    host->settings().set(units, SettingKeys::units);
    // Runs on by itself; the host stays alive through the shared pointer.
    [](std::shared_ptr<SettingsActionsHost> held) -> QCoro::Task<void> { co_await held->refreshUnits(); }(host);
}

void SettingsActionsImpl::setMenuBarText(MenuBarChoice choice)
{
    if (const auto host = host_.lock()) {
        host->settings().set(choice, SettingKeys::menuBarText);
        host->liveState().setMenuBarChoice(choice);
    }
}

void SettingsActionsImpl::setMenuBarShortNumbers(bool shortNumbers)
{
    if (const auto host = host_.lock()) {
        host->settings().set(shortNumbers, SettingKeys::menuBarShortNumbers);
        host->liveState().setMenuBarShortNumbers(shortNumbers);
    }
}

void SettingsActionsImpl::setWeekStartsOn(std::optional<int> weekday)
{
    const auto host = host_.lock();
    if (!host)
        return;
    // Stored as given, also outside 1...7; only a real weekday changes the calendar.
    host->settings().set(weekday, SettingKeys::weekStartsOn);
    // Starts from the system's calendar, so that clearing the choice returns to the system's first
    // weekday. A choice of 2 makes weekday 2 the first; a choice of 9 is kept in the settings but
    // leaves the system's calendar in use.
    Calendar calendar = platform_.systemCalendar();
    if (weekday && *weekday >= 1 && *weekday <= 7)
        calendar = calendar.withFirstWeekday(*weekday);
    host->liveState().setCalendar(calendar);
    // Comes after setCalendar, because the trackers are to reload with the new calendar.
    host->reloadChallengesAfterCalendarChange();
}

void SettingsActionsImpl::setLanguage(std::optional<QString> identifier)
{
    const auto host = host_.lock();
    if (!host)
        return;
    // When choose answers false, nothing is published or refreshed. Otherwise the language is
    // published first, so the widgets are not refreshed ahead of it.
    if (host->languageController().choose(identifier)) {
        host->applyLanguage();
        host->refreshWidgetsNow();
    }
}

// Shared path of setCalibration and useDetectedSize; no diagonal means the detected size. An error
// from the store or the engine ends the task there, so the usage event is recorded only when both
// steps succeeded. The object must be owned by a shared_ptr, or shared_from_this throws.
QCoro::Task<void> SettingsActionsImpl::storeDiagonal(std::optional<double> diagonalMillimetres, DisplayKey display)
{
    // These actions stay for the awaits below, whoever else lets them go.
    const std::shared_ptr<SettingsActionsImpl> self = shared_from_this();
    const auto host = host_.lock();
    if (!host)
        throw SettingsActionsError(SettingsActionsError::Kind::applicationGone);
    // Tasks are named before they are awaited: g++ 12 destroys a temporary
    // inside a co_await expression twice.
    QCoro::Task<void> store = host->setManualDiagonal(diagonalMillimetres, std::move(display));
    co_await store;
    // The engine reads the sizes from the store, so it must be told after the new one is stored.
    co_await host->refreshEngine();
    diagnostics_->track(UsageEvents::calibrationChanged());
}

// A 27 inch display arrives here as 27 × 25.4 = 685.8 and is stored as that number.
QCoro::Task<void> SettingsActionsImpl::setCalibration(double diagonalMillimetres, DisplayKey display)
{
    QCoro::Task<void> store = storeDiagonal(diagonalMillimetres, std::move(display));
    co_await store;
}

// Clears the stored diagonal by sending nullopt, and counts as a calibration change too.
QCoro::Task<void> SettingsActionsImpl::useDetectedSize(DisplayKey display)
{
    QCoro::Task<void> store = storeDiagonal(std::nullopt, std::move(display));
    co_await store;
}

void SettingsActionsImpl::setDiagnostics(DiagnosticsChoice choice, bool on)
{
    if (!host_.lock() || !diagnostics_->isRunning())
        return;
    // The consent is read, changed in one switch and written back whole, so the other switch keeps
    // its value: with crash reports on and usage off, turning usage on leaves both on.
    DiagnosticsConsent consent = diagnostics_->currentConsent();
    if (choice == DiagnosticsChoice::crashReports)
        consent.setCrashSwitchIsOn(on);
    else
        consent.setUsageSwitchIsOn(on);
    diagnostics_->setConsent(consent);
}

void SettingsActionsImpl::sendFeedback()
{
    if (const auto host = host_.lock())
        host->router().route(Route::openFeedback());
}

void SettingsActionsImpl::showPrivacyOptions()
{
    const auto host = host_.lock();
    if (!host || !diagnostics_->isRunning())
        return;
    diagnostics_->showPrivacyOptions(host->localizer()(UIStrings::Settings::privacyOptionsWindow));
}

void SettingsActionsImpl::finishOnboarding()
{
    const auto host = host_.lock();
    if (!host)
        return;
    host->settings().set(true, SettingKeys::onboardingCompleted);
    diagnostics_->track(UsageEvents::onboardingCompleted());
}

LoginItemStatus SettingsActionsImpl::loginStatus()
{
    const auto host = host_.lock();
    return host ? host->loginItemStatus() : LoginItemStatus::notRegistered;
}

// Does not ask whether diagnostics are running, so the stored switches can be shown even when
// diagnosticsAvailable is false.
DiagnosticsConsent SettingsActionsImpl::diagnosticsConsent() const
{
    return host_.lock() ? diagnostics_->currentConsent() : DiagnosticsConsent::shippedDefaults();
}

bool SettingsActionsImpl::diagnosticsAvailable() const
{
    return host_.lock() && diagnostics_->isRunning();
}

// An empty list can mean that no display was seen since tracking began, that the root is gone or
// that the read failed; only the failure is logged and reported. The hold on this object is for
// that report, which uses diagnostics_ after the await.
QCoro::Task<std::vector<DisplayRecord>> SettingsActionsImpl::displays()
{
    const std::shared_ptr<SettingsActionsImpl> self = shared_from_this();
    const auto host = host_.lock();
    if (!host)
        co_return std::vector<DisplayRecord> {};
    try {
        QCoro::Task<std::vector<DisplayRecord>> read = host->displays(host->trackingSince());
        std::vector<DisplayRecord> records = co_await read;
        co_return records;
    } catch (const std::exception& error) {
        qCCritical(log::settings(), "displays: %s", error.what());
        diagnostics_->report(error, QStringLiteral("displays"));
    }
    co_return std::vector<DisplayRecord> {};
}

int SettingsActionsImpl::systemFirstWeekday() const
{
    return platform_.systemCalendar().firstWeekday();
}

QList<AppLanguage> SettingsActionsImpl::shippedLanguages() const
{
    if (const auto host = host_.lock())
        return host->languageController().languages();
    return platform_.shippedLanguages();
}

std::optional<QString> SettingsActionsImpl::languageChoice() const
{
    const auto host = host_.lock();
    return host ? host->languageController().choice() : std::nullopt;
}

std::optional<AppLanguage> SettingsActionsImpl::systemLanguage() const
{
    const auto host = host_.lock();
    return host ? host->languageController().systemLanguage() : std::nullopt;
}

QCoro::Task<std::vector<KeyboardEffect>> SettingsActionsImpl::sendKeyboard(KeyboardEvent event)
{
    const auto host = host_.lock();
    if (!host)
        co_return std::vector<KeyboardEffect> {};
    // Whatever permission the caller put into the event is replaced by a fresh check, so counting
    // is turned on by what holds now.
    if (event.kind() == KeyboardEvent::Case::userTurnsOn)
        event = KeyboardEvent::userTurnsOn(host->keyboardPreflight());
    std::vector<KeyboardEffect> effects = co_await host->setKeyboardCounting(event);
    co_return effects;
}

// False covers both a missing root and a failed deletion, so true means that the deletion finished
// without an error.
QCoro::Task<bool> SettingsActionsImpl::deleteKeyboardCounts()
{
    const std::shared_ptr<SettingsActionsImpl> self = shared_from_this();
    const auto host = host_.lock();
    if (!host)
        co_return false;
    try {
        co_await host->deleteKeyboardCounts();
    } catch (const std::exception& error) {
        qCCritical(log::settings(), "delete keyboard counts: %s", error.what());
        diagnostics_->report(error, QStringLiteral("delete_keyboard_counts"));
        co_return false;
    }
    co_return true;
}

// The functions may be kept longer than these actions, and then answer with no effects or false.
// Each reads its captured pointer before its first await, because a capture lives in the lambda
// and not in the coroutine's frame; the self taken from it does live in the frame and keeps these
// actions until the call ends.
KeyboardActions SettingsActionsImpl::keyboardActions()
{
    const std::weak_ptr<SettingsActionsImpl> weak = weak_from_this();
    KeyboardActions actions;
    actions.send = [weak](KeyboardEvent event) -> QCoro::Task<std::vector<KeyboardEffect>> {
        const auto self = weak.lock();
        if (!self)
            co_return std::vector<KeyboardEffect> {};
        std::vector<KeyboardEffect> effects = co_await self->sendKeyboard(event);
        co_return effects;
    };
    actions.deleteCounts = [weak]() -> QCoro::Task<bool> {
        const auto self = weak.lock();
        if (!self)
            co_return false;
        const bool deleted = co_await self->deleteKeyboardCounts();
        co_return deleted;
    };
    return actions;
}

QCoro::Task<std::optional<DayKey>> SettingsActionsImpl::countsSince()
{
    const auto host = host_.lock();
    if (!host)
        co_return std::nullopt;
    // Today is taken in the live calendar, which follows the user's settings, not in the system's.
    const DayKey today(platform_.time->now(), host->liveState().calendar());
    const DayKey since = host->trackingSince();
    // The clock may have been set back to before tracking began; a range that ends before it
    // starts is not asked for.
    if (today < since)
        co_return std::nullopt;
    std::vector<DayTotal> days;
    try {
        QCoro::Task<std::vector<DayTotal>> read = host->days(DayRange { since, today });
        days = co_await read;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    // A day without a key count is treated as 0: for days with none, 0 and 412 presses, the third
    // is the answer. The first match wins, so the days have to come oldest first.
    for (const DayTotal& day : days) {
        if (day.totals.keyPresses.value_or(0) > 0)
            co_return day.day;
    }
    co_return std::nullopt;
}

std::optional<QUrl> SettingsActionsImpl::installedDocument(const QString& place)
{
    // canonicalFilePath follows links and is empty when nothing is there. isFile then turns down a
    // folder.
    const QString path = QFileInfo(place).canonicalFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    // The resolved path is both the one allowed and the one returned, so the link that is handed
    // out is the link that openURL accepts.
    allowLocalDocument(path);
    return QUrl::fromLocalFile(path);
}

} // namespace stridelog
