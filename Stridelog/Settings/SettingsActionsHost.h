#pragma once
// What the settings actions need of the composition root: its settings,
// live state, language controller, store and engine, and the user operations
// that reach beyond a setting write (pausing, erasing, the login item, units,
// language, keyboard counting). The composition root implements it; the
// settings actions hold it weakly (std::weak_ptr), so that they fall back to
// their answers without a root once it is gone. A root that is not itself
// owned by a shared_ptr hands out an alias it resets in its destructor:
//
//     std::shared_ptr<SettingsActionsHost> self_ { this, [](auto*) { } };
//     ...  ~AppEnvironment() { self_.reset(); }
//
// Main thread only.
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/DayRange.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Totals/Totals.h"
#include "Platform/Calendar.h"
#include "StridelogFeatures/Settings/LoginItemPolicy.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace stridelog {

class AppLanguageController;
class LiveState;
class Localizer;
class Router;
class SettingsStore;

class SettingsActionsHost {
public:
    virtual ~SettingsActionsHost() = default;

    virtual SettingsStore& settings() = 0;
    virtual LiveState& liveState() = 0;
    virtual AppLanguageController& languageController() = 0;
    virtual Router& router() = 0;
    virtual Localizer localizer() const = 0;
    // The first tracked day.
    virtual DayKey trackingSince() const = 0;
    // The login item's registration.
    virtual LoginItemStatus loginItemStatus() = 0;
    // Whether raw key events can be read now; false without a permission source.
    virtual bool keyboardPreflight() = 0;

    // The store (each throws the store's error).
    virtual QCoro::Task<void> setManualDiagonal(std::optional<double> diagonalMillimetres, DisplayKey display) = 0;
    virtual QCoro::Task<std::vector<DisplayRecord>> displays(DayKey seenSince) = 0;
    virtual QCoro::Task<std::vector<DayTotal>> days(DayRange range) = 0;
    // The engine takes the stored display sizes again.
    virtual QCoro::Task<void> refreshEngine() = 0;

    // The composition root's user operations.
    virtual void applyPause(const PausePlan& plan) = 0;
    virtual QCoro::Task<void> eraseAll() = 0;
    virtual void setLoginItem(bool enabled) = 0;
    virtual QCoro::Task<void> refreshUnits() = 0;
    // Republishes the language controller's localizer, locale and choice.
    virtual void applyLanguage() = 0;
    virtual void refreshWidgetsNow() = 0;
    // The challenge trackers reload after the calendar (week start, locale or
    // zone) changed.
    virtual void reloadChallengesAfterCalendarChange() = 0;
    virtual QCoro::Task<std::vector<KeyboardEffect>> setKeyboardCounting(KeyboardEvent event) = 0;
    virtual QCoro::Task<void> deleteKeyboardCounts() = 0;
};

} // namespace stridelog
