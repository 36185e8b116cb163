#pragma once
// The one observable object through which the interface sees the counting:
// the latest snapshot the engine published, the user's display choices
// (menu-bar figure, short numbers, units, locale, calendar, language) and the
// pause plan. From these it derives what the menu bar, the popover and the
// screens show, and it builds the widget snapshot.
//
// Lives on the main thread and is touched only there. Setters compare first
// and signal only a real change; receive() signals at most once per engine
// publish (the engine publishes at most every 0.25 s), and not at all for a
// snapshot equal to the one held. menuBarTextChanged() fires only when the
// menu-bar text itself changes, whichever input moved it.
//
// Wiring the engine: hand publishHandler() to the engine as its publish
// closure; it may be called on the engine's thread and hops to the main
// thread before the snapshot reaches receive(), every one of them, whether
// or not a surface showing live figures is up: the trailing rate takes its
// samples from them.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "ActivityModel/Formatting/Units.h"
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Settings/MenuBarChoice.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogFeatures/Screens/PopoverModel.h"
#include "StridelogFeatures/LiveState/TrailingRate.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class LiveState : public QObject {
    Q_OBJECT
public:
    LiveState(std::shared_ptr<const TimeSource> time, Units units, Locale locale, Calendar calendar,
        MenuBarChoice menuBarChoice, bool menuBarShortNumbers, PausePlan pause, QObject* parent = nullptr);
    ~LiveState() override;

    // The latest snapshot accepted by receive(); nothing before the first.
    const std::optional<LiveSnapshot>& snapshot() const { return snapshot_; }
    // Snapshots accepted since creation.
    int64_t appliedCount() const { return appliedCount_; }

    MenuBarChoice menuBarChoice() const { return menuBarChoice_; }
    bool menuBarShortNumbers() const { return menuBarShortNumbers_; }
    Units units() const { return units_; }
    const Locale& locale() const { return locale_; }
    const Calendar& calendar() const { return calendar_; }
    // The interface language the user chose; nothing while the system's is followed.
    const std::optional<QString>& language() const { return language_; }
    const PausePlan& pause() const { return pause_; }

    void setMenuBarChoice(MenuBarChoice choice);
    void setMenuBarShortNumbers(bool shortNumbers);
    void setUnits(Units units);
    void setLocale(const Locale& locale);
    void setCalendar(const Calendar& calendar);
    void setLanguage(const std::optional<QString>& language);
    // Always refreshes isPausedForMenu(), even for a plan equal to the current one.
    void setPause(const PausePlan& pause);

    // Takes a snapshot the engine just published (main thread). Every
    // snapshot feeds the trailing rate; one equal to the held snapshot changes
    // nothing else and signals nothing.
    void receive(const LiveSnapshot& snapshot);

    // A publish closure for the engine, callable from any thread: each
    // snapshot continues on the main thread and goes to receive() while this
    // object still exists.
    std::function<void(const LiveSnapshot&)> publishHandler();

    // The snapshot's own paused flag, else the pause plan at the current time.
    bool isPaused() const;
    // A copy of isPaused() that moves only when a snapshot is accepted or the
    // pause plan is set, so readers of the flag are not woken on every publish.
    bool isPausedForMenu() const { return isPausedForMenu_; }

    QString menuBarText() const;
    QString menuBarText(const std::optional<LiveSnapshot>& snapshot) const;
    // True only while receive() tells the new menu-bar text, the last signal
    // of a snapshot: everything that snapshot changes has landed by then, so
    // a reader of the text may read the rest at once instead of later.
    bool isTellingReceivedText() const { return tellingReceivedText_; }
    std::optional<DistanceFormat::Parts> menuBarParts() const;

    int64_t todayClicks() const;
    int64_t todayKeyPresses() const;
    DistanceFormat::Parts todayDistance() const;
    double trailingRateMPerMin() const;
    std::optional<PauseBanner> pauseBanner() const;
    std::optional<PopoverModel> popover() const;

    // The widget snapshot of the moment, without its challenge part; nothing
    // before the first snapshot.
    std::optional<WidgetSnapshot> widgetSnapshot(const DayKey& trackingSince) const;
    // The same with a trailing rate of 0, written at quit so the widgets stop
    // extrapolating once the application has gone.
    std::optional<WidgetSnapshot> quitWidgetSnapshot(const DayKey& trackingSince) const;

Q_SIGNALS:
    void snapshotChanged();
    void appliedCountChanged();
    void menuBarChoiceChanged();
    void menuBarShortNumbersChanged();
    void unitsChanged();
    void localeChanged();
    void calendarChanged();
    void languageChanged();
    void pauseChanged();
    void isPausedForMenuChanged(bool paused);
    void menuBarTextChanged(const QString& text);

private:
    struct Delivery;
    void refreshPausedForMenu();
    void refreshMenuBarText();
    bool onOwnThread(const char* what) const;
    std::optional<WidgetSnapshot> buildWidgetSnapshot(const DayKey& trackingSince, bool withRate) const;

    std::shared_ptr<const TimeSource> time_;
    std::optional<LiveSnapshot> snapshot_;
    MenuBarChoice menuBarChoice_;
    bool menuBarShortNumbers_;
    Units units_;
    Locale locale_;
    Calendar calendar_;
    std::optional<QString> language_;
    PausePlan pause_;
    bool isPausedForMenu_ = false;
    int64_t appliedCount_ = 0;
    TrailingRate rate_;
    bool isPausedForMenuStorage_ = false;
    QString menuBarText_;
    bool tellingReceivedText_ = false;
    std::shared_ptr<Delivery> delivery_;
};

} // namespace stridelog
