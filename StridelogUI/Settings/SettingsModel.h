#pragma once
// The one object every settings pane (and the welcome choices page) reads and
// writes. It reads the persisted preferences from the settings store and the
// answers only the application has from the settings actions, and makes every
// change through the actions: it never writes the store itself. After each
// change it adds 1 to `revision`; every value derived from the store or the
// actions is read afresh by views that rebuild on revisionChanged(), so they
// show what the actions stored. The store sends no notifications of its own.
//
// Besides, it holds what no store key carries: the display records, the first
// day with key counts and the diagonals the user typed that were refused.
// Those three notify only when they really change.
//
// A diagonal is refused (kept in invalidDiagonals, no action called) when it
// is not a finite number above zero.
//
// Main thread only. The asynchronous operations resume on the main thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Formatting/Units.h"
#include "StridelogUI/Settings/SettingsActions.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace stridelog {

class SettingsStore;

class SettingsModel final : public QObject {
    Q_OBJECT

public:
    using InvalidDiagonals = std::map<DisplayKey, double>;

    static constexpr double millimetresPerInch = 25.4;

    SettingsModel(std::shared_ptr<SettingsStore> store, std::shared_ptr<SettingsActions> actions,
        QObject* parent = nullptr);
    // With given contents for the three held values (render scenes).
    SettingsModel(std::shared_ptr<SettingsStore> store, std::shared_ptr<SettingsActions> actions,
        std::vector<DisplayRecord> displayRecords, std::optional<DayKey> keyboardCountsSince,
        InvalidDiagonals invalidDiagonals, QObject* parent = nullptr);

    SettingsStore& store() const { return *store_; }
    SettingsActions& actions() const { return *actions_; }
    const std::shared_ptr<SettingsActions>& sharedActions() const { return actions_; }

    // --- Held values.
    int64_t revision() const { return revision_; }
    const std::vector<DisplayRecord>& displayRecords() const { return displayRecords_; }
    void setDisplayRecords(std::vector<DisplayRecord> records);
    const std::optional<DayKey>& keyboardCountsSince() const { return keyboardCountsSince_; }
    void setKeyboardCountsSince(std::optional<DayKey> day);
    const InvalidDiagonals& invalidDiagonals() const { return invalidDiagonals_; }
    void setInvalidDiagonals(InvalidDiagonals diagonals);

    // --- Read from the store; each write calls the action, then revision + 1
    // (also for an unchanged value).
    bool showInDock() const;
    void setShowInDock(bool shown);
    MenuBarChoice menuBarText() const;
    void setMenuBarText(MenuBarChoice choice);
    bool menuBarShortNumbers() const;
    void setMenuBarShortNumbers(bool shortNumbers);
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool enabled);
    std::optional<int> weekStartsOn() const;
    void setWeekStartsOn(std::optional<int> weekday);
    // The stored units; `fallback` (the units in force) when none is stored.
    Units units(Units fallback) const;
    // None: back to the region's units.
    void setUnits(std::optional<Units> units);

    // --- Asked of the actions.
    std::optional<QString> languageChoice() const;
    void setLanguageChoice(std::optional<QString> identifier);
    void setDiagnostics(DiagnosticsChoice choice, bool on);
    std::optional<AppLanguage> systemLanguage() const;
    LoginItemStatus loginStatus() const;
    DiagnosticsConsent diagnosticsConsent() const;
    // All four flags equal the actions' diagnosticsAvailable.
    DiagnosticsAvailability::Controls diagnosticsControls() const;
    QList<AppLanguage> shippedLanguages() const;
    int systemFirstWeekday() const;
    AppVersion appVersion() const;

    // Whether the model takes `inches` as a diagonal: any finite size above
    // zero.
    static bool acceptsDiagonal(double inches);

    // --- Asynchronous; each awaits the actions.
    // The display records, then the first day with key counts.
    // With `showing`, the load belongs to an appearance of the page: once
    // `*showing` is false (the page left the screen) it writes nothing more.
    QCoro::Task<void> reload(std::shared_ptr<const bool> showing = {});
    QCoro::Task<void> reloadDisplays();
    // A refused diagonal is kept under its key and nothing else happens;
    // otherwise the earlier refusal goes, the diagonal is stored in
    // millimetres (a failure keeps the inches as refused) and the records
    // are read again.
    QCoro::Task<void> setDiagonal(double inches, DisplayKey display);
    // The refusal goes, the stored correction is dropped (a failure is
    // ignored) and the records are read again.
    QCoro::Task<void> useDetectedSize(DisplayKey display);

    // revision + 1: the panes read every store-backed value afresh.
    void invalidate();

Q_SIGNALS:
    void revisionChanged();
    void displayRecordsChanged();
    void keyboardCountsSinceChanged();
    void invalidDiagonalsChanged();

private:
    void bump();
    void refuse(const DisplayKey& display, double inches);
    void forgive(const DisplayKey& display);

    std::shared_ptr<SettingsStore> store_;
    std::shared_ptr<SettingsActions> actions_;
    int64_t revision_ = 0;
    std::vector<DisplayRecord> displayRecords_;
    std::optional<DayKey> keyboardCountsSince_;
    InvalidDiagonals invalidDiagonals_;
};

} // namespace stridelog
