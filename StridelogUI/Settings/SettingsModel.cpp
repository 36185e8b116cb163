/*
 * Turns the settings panes' reads and changes into calls on a shared store and a shared set of
 * actions, and signals when what was read may be stale. A synchronous setter runs its action first
 * and then raises the revision, so a slot that reads back sees the state after the action. Display
 * records, the first counting day and refused diagonals are held here instead, and their setters
 * stay silent when nothing differs. The coroutines fill those held values and check after each
 * wait that the model still exists before touching it.
 */
#include "StridelogUI/Settings/SettingsModel.h"

#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <QPointer>

#include <cmath>
#include <cstring>

namespace stridelog {

namespace {

// Equal keys with equal values; a value equals itself bit for bit, so a
// refused not-a-number compares equal to the same refusal.
bool sameInvalidDiagonals(const SettingsModel::InvalidDiagonals& a, const SettingsModel::InvalidDiagonals& b)
{
    // Equal sizes let the walk below test only the left iterator for its end.
    if (a.size() != b.size())
        return false;
    // Both maps iterate in key order, so equal maps meet the same key at each step.
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
        if (!(left->first == right->first))
            return false;
        // With == a not-a-number would differ from itself, and refusing it twice would signal
        // twice. Bitwise, 0.0 and -0.0 count as different.
        if (std::memcmp(&left->second, &right->second, sizeof(double)) != 0)
            return false;
    }
    return true;
}

} // namespace

SettingsModel::SettingsModel(
    std::shared_ptr<SettingsStore> store, std::shared_ptr<SettingsActions> actions, QObject* parent)
    : SettingsModel(std::move(store), std::move(actions), {}, std::nullopt, {}, parent)
{
}

// Neither constructor reads the store, asks the actions or signals. Both pointers must be
// non-null, since the methods dereference them unchecked.
SettingsModel::SettingsModel(std::shared_ptr<SettingsStore> store, std::shared_ptr<SettingsActions> actions,
    std::vector<DisplayRecord> displayRecords, std::optional<DayKey> keyboardCountsSince,
    InvalidDiagonals invalidDiagonals, QObject* parent)
    : QObject(parent)
    , store_(std::move(store))
    , actions_(std::move(actions))
    , displayRecords_(std::move(displayRecords))
    , keyboardCountsSince_(std::move(keyboardCountsSince))
    , invalidDiagonals_(std::move(invalidDiagonals))
{
}

void SettingsModel::setDisplayRecords(std::vector<DisplayRecord> records)
{
    // A reload that brings the same records ends here, so listeners are not disturbed.
    if (records == displayRecords_)
        return;
    displayRecords_ = std::move(records);
    Q_EMIT displayRecordsChanged();
}

void SettingsModel::setKeyboardCountsSince(std::optional<DayKey> day)
{
    if (day == keyboardCountsSince_)
        return;
    keyboardCountsSince_ = std::move(day);
    Q_EMIT keyboardCountsSinceChanged();
}

void SettingsModel::setInvalidDiagonals(InvalidDiagonals diagonals)
{
    if (sameInvalidDiagonals(diagonals, invalidDiagonals_))
        return;
    invalidDiagonals_ = std::move(diagonals);
    Q_EMIT invalidDiagonalsChanged();
}

void SettingsModel::bump()
{
    // Raised before the signal, so a slot that asks for the revision gets the new number: the
    // first change reports 1.
    ++revision_;
    Q_EMIT revisionChanged();
}

void SettingsModel::invalidate()
{
    // For changes that did not pass through this model's setters.
    bump();
}

bool SettingsModel::showInDock() const
{
    return store_->value(SettingKeys::showInDock);
}

void SettingsModel::setShowInDock(bool shown)
{
    actions_->setShowInDock(shown);
    bump();
}

MenuBarChoice SettingsModel::menuBarText() const
{
    return store_->value(SettingKeys::menuBarText);
}

void SettingsModel::setMenuBarText(MenuBarChoice choice)
{
    actions_->setMenuBarText(choice);
    bump();
}

bool SettingsModel::menuBarShortNumbers() const
{
    return store_->value(SettingKeys::menuBarShortNumbers);
}

void SettingsModel::setMenuBarShortNumbers(bool shortNumbers)
{
    actions_->setMenuBarShortNumbers(shortNumbers);
    bump();
}

bool SettingsModel::launchAtLogin() const
{
    // This is the recorded outcome, not the request: after asking for true it can still read false
    // if the login item did not end up enabled.
    return store_->value(SettingKeys::launchAtLoginIntent);
}

void SettingsModel::setLaunchAtLogin(bool enabled)
{
    actions_->setLoginItem(enabled);
    bump();
}

std::optional<int> SettingsModel::weekStartsOn() const
{
    return store_->value(SettingKeys::weekStartsOn);
}

void SettingsModel::setWeekStartsOn(std::optional<int> weekday)
{
    actions_->setWeekStartsOn(weekday);
    bump();
}

Units SettingsModel::units(Units fallback) const
{
    // The result does not tell whether the units were stored or are the fallback.
    return store_->value(SettingKeys::units).value_or(fallback);
}

void SettingsModel::setUnits(std::optional<Units> units)
{
    actions_->setUnits(units);
    bump();
}

std::optional<QString> SettingsModel::languageChoice() const
{
    return actions_->languageChoice();
}

void SettingsModel::setLanguageChoice(std::optional<QString> identifier)
{
    actions_->setLanguage(std::move(identifier));
    bump();
}

void SettingsModel::setDiagnostics(DiagnosticsChoice choice, bool on)
{
    actions_->setDiagnostics(choice, on);
    bump();
}

std::optional<AppLanguage> SettingsModel::systemLanguage() const
{
    return actions_->systemLanguage();
}

LoginItemStatus SettingsModel::loginStatus() const
{
    return actions_->loginStatus();
}

DiagnosticsConsent SettingsModel::diagnosticsConsent() const
{
    return actions_->diagnosticsConsent();
}

DiagnosticsAvailability::Controls SettingsModel::diagnosticsControls() const
{
    // Asked once and copied, so the four flags cannot disagree.
    const bool available = actions_->diagnosticsAvailable();
    return DiagnosticsAvailability::Controls { available, available, available, available };
}

QList<AppLanguage> SettingsModel::shippedLanguages() const
{
    return actions_->shippedLanguages();
}

int SettingsModel::systemFirstWeekday() const
{
    return actions_->systemFirstWeekday();
}

AppVersion SettingsModel::appVersion() const
{
    return actions_->appVersion();
}

bool SettingsModel::acceptsDiagonal(double inches)
{
    // The finite test is what turns away positive infinity, which is above zero; 0, -3 and
    // not-a-number fail too.
    return std::isfinite(inches) && inches > 0;
}

void SettingsModel::refuse(const DisplayKey& display, double inches)
{
    // Edits a copy, because the setter must compare old with new to decide whether to signal.
    InvalidDiagonals diagonals = invalidDiagonals_;
    diagonals[display] = inches;
    setInvalidDiagonals(std::move(diagonals));
}

void SettingsModel::forgive(const DisplayKey& display)
{
    InvalidDiagonals diagonals = invalidDiagonals_;
    // Erasing an absent key leaves the copy equal, so nothing is signalled.
    diagonals.erase(display);
    setInvalidDiagonals(std::move(diagonals));
}

QCoro::Task<void> SettingsModel::reload(std::shared_ptr<const bool> showing)
{
    // The model may be destroyed while the coroutine waits; this pointer then turns null. The
    // shared copy of the actions keeps them alive until the coroutine ends.
    QPointer<SettingsModel> self(this);
    std::shared_ptr<SettingsActions> actions = actions_;
    // Without a flag the load is never cancelled.
    const auto cancelled = [&showing] { return showing && !*showing; };
    QCoro::Task<std::vector<DisplayRecord>> reading = actions->displays();
    std::vector<DisplayRecord> records = co_await std::move(reading);
    if (!self || cancelled())
        co_return;
    setDisplayRecords(std::move(records));
    // Uses the local copy, not the member, so a slot of the signal above may even delete the
    // model.
    QCoro::Task<std::optional<DayKey>> counting = actions->countsSince();
    std::optional<DayKey> since = co_await std::move(counting);
    if (self && !cancelled())
        setKeyboardCountsSince(std::move(since));
}

QCoro::Task<void> SettingsModel::reloadDisplays()
{
    QPointer<SettingsModel> self(this);
    std::shared_ptr<SettingsActions> actions = actions_;
    QCoro::Task<std::vector<DisplayRecord>> reading = actions->displays();
    std::vector<DisplayRecord> records = co_await std::move(reading);
    if (self)
        setDisplayRecords(std::move(records));
}

QCoro::Task<void> SettingsModel::setDiagonal(double inches, DisplayKey display)
{
    if (!acceptsDiagonal(inches)) {
        // Nothing has been awaited yet, so the members can be used without a check.
        refuse(display, inches);
        co_return;
    }
    forgive(display);
    QPointer<SettingsModel> self(this);
    std::shared_ptr<SettingsActions> actions = actions_;
    bool stored = true;
    try {
        // For example, 27 inches are passed on as 27 * 25.4 = 685.8 millimetres.
        QCoro::Task<void> storing = actions->setCalibration(inches * millimetresPerInch, display);
        co_await std::move(storing);
    } catch (...) {
        // Only noted here: the refusal touches the model, so it must wait for the check below.
        stored = false;
    }
    if (!self)
        co_return;
    // A diagonal that passed the test can therefore also appear among the refused ones.
    if (!stored)
        refuse(display, inches);
    QCoro::Task<void> reloading = reloadDisplays();
    co_await std::move(reloading);
}

QCoro::Task<void> SettingsModel::useDetectedSize(DisplayKey display)
{
    // Happens before the request, so the refusal is gone even if dropping the correction fails.
    forgive(display);
    QPointer<SettingsModel> self(this);
    std::shared_ptr<SettingsActions> actions = actions_;
    try {
        QCoro::Task<void> dropping = actions->useDetectedSize(display);
        co_await std::move(dropping);
    } catch (...) {
        // Nothing shows of it: the records are read again either way.
    }
    // Reading again is a call on the model itself, so it must not be reached once the model is
    // gone.
    if (!self)
        co_return;
    QCoro::Task<void> reloading = reloadDisplays();
    co_await std::move(reloading);
}

} // namespace stridelog
