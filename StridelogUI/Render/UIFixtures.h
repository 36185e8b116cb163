#pragma once
// The fixed data render scenes draw from, so that a scene draws the same
// image on every machine, whatever its clock, displays or data: a fixed wall
// time (15 October 2026, 14:30 in Bucharest) and uptime, a fixed calendar and
// locale, the unit system, seven ready-made live snapshots and the sample sets
// of the main window, the settings window and the share sheet. Scene families
// copy a UIFixtures value and change what their state needs. Pure data: no
// clock, display or store is read.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Duration.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Settings/MenuBarChoice.h"
#include "StridelogUI/Render/SettingsFixtures.h"
#include "StridelogUI/Render/ShareFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"

#include <map>
#include <memory>
#include <vector>

namespace stridelog {

class LiveState;
struct PausePlan;

namespace FixtureCalendar {
// Gregorian, Europe/Bucharest (else a fixed +03:00), weeks from Monday.
const Calendar& calendar();
// The instant of the wall time in `calendar`; the standard now
// (1792063800 s after 1970) when the calendar cannot form it.
Instant date(int year, int month, int day, int hour, int minute, const Calendar& calendar);
} // namespace FixtureCalendar

namespace FixtureDisplays {
const OdometerDisplay& studio();
const OdometerDisplay& builtIn();
const OdometerDisplay& ultraFine();
// The built-in display named in the locale's language.
OdometerDisplay builtIn(const Locale& locale);
// The display as the store keeps it: its sizes, scale from the reported
// size, no manual diagonal.
DisplayRecord record(const OdometerDisplay& display, const DayKey& firstSeen, const DayKey& lastSeen);
} // namespace FixtureDisplays

namespace FixtureWeek {
// One day per distance, the last being `today`, oldest first; clicks, scroll,
// sessions and key presses follow from each distance.
std::vector<DayTotal> days(const DayKey& today, const Calendar& calendar, const std::vector<double>& distances);
} // namespace FixtureWeek

namespace FixtureHeat {
// A round spot of `peak` at (column, row) with the given spread, over a flat
// band near the bottom centre; cells rounded, at most 65535.
HeatGrid grid(int column, int row, double peak, double spread);
// Movement: the spot at (column, row), spread 6; clicks: at (column + 2,
// row + 1), peak / 6, spread 3.
std::map<HeatLayer, HeatGrid> layers(int column, int row, double peak);
} // namespace FixtureHeat

struct LiveFixtures {
    LiveSnapshot typical;
    LiveSnapshot empty;
    LiveSnapshot paused;
    LiveSnapshot keyboardOff;
    LiveSnapshot keyboardRevoked;
    LiveSnapshot threeDisplays;
    LiveSnapshot huge;
};

struct UIFixtures;

// The live snapshot the popover and menu-bar scenes draw: an ordinary day of
// fixed totals (2310.48 m, clicks 4812/61/14, 38.64 m of scroll in 212
// sessions, 9420 key presses), a week ending on it and today by hour, all
// spent between 08:00 and 15:00. Each share of an hour is cut toward zero
// on its own, so the hours need not add up to the day.
struct PopoverFixtures {
    static Totals dayTotals();
    static const std::vector<double>& weekDistances();
    // Local hour → share of the day; made once.
    static const std::map<int, double>& hourShares();

    static LiveSnapshot liveSnapshot(const UIFixtures& fixtures);
    static LiveSnapshot pausedSnapshot(const UIFixtures& fixtures);
    static LiveSnapshot liveSnapshot(const UIFixtures& fixtures, const KeyboardPermissionState& keyboard);
    static LiveSnapshot liveSnapshot(const UIFixtures& fixtures, const StoreHealth& storeHealth);
    static DayBreakdown todayHours(const UIFixtures& fixtures, const Totals& today);
};

// A stateless marker the onboarding scene family hangs its builders on.
struct OnboardingFixtures { };

struct UIFixtures {
    Instant now;
    Duration uptime;
    Calendar calendar;
    Locale locale = Locale(QStringLiteral("en_US"));
    Units units = Units::metric;
    LiveFixtures live;
    PopoverFixtures popover;
    WindowFixtures window;
    OnboardingFixtures onboarding;
    SettingsFixtures settings;
    ShareFixtures share;
    int feedbackUnread = 1;

    // Built once; every read gives a copy.
    static UIFixtures standard();
    // The standard set in another locale and unit system; the built-in
    // display takes its name in that language, in the live snapshots and in
    // the main window's display lists.
    static UIFixtures localized(const Locale& locale, Units units);
    // The seven snapshots for a moment; the built-in display is named in
    // `locale`'s language.
    static LiveFixtures make(Instant now, const Calendar& calendar, const Locale& locale);
    // "Built-in Display" in the language of `locale` (de, fr, es, it, ja,
    // ro; English otherwise).
    static QString builtInDisplayName(const Locale& locale);

    DayKey today() const { return DayKey(now, calendar); }

    // A live state over the fixtures holding `snapshot`: a fake clock stands
    // at `now` and `uptime`, so a pause plan's deadline reads the same in
    // every render; short menu-bar numbers at their default. Main thread only.
    std::unique_ptr<LiveState> liveState(const LiveSnapshot& snapshot, const PausePlan& pause,
        MenuBarChoice menuBarChoice) const;
};

} // namespace stridelog
