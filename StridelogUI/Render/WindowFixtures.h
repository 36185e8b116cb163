#pragma once
// The main window's sample data for render scenes: one busy day (15 October
// 2026) hour by hour on two displays and spread over three, the six days
// before it, the displays, lifetime totals, records and a very large
// variant. Pure data built once from the fixture calendar, and the screen
// values the main window's scenes make from it for a fixture set.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Formatting/Units.h"

#include <optional>
#include <vector>

namespace stridelog {

class LifetimeMonths;
struct MainWindowModels;
struct UIFixtures;
struct WindowSidebarModel;

// The situations a main-window scene can show.
enum class WindowFixtureState { typical, keyboardOff, keyboardRevoked, firstRun, firstDay, threeDisplays, huge };

struct WindowFixtures {
    std::vector<HourBucket> buckets; // the fixture day on displays 2 and 1
    std::vector<KeyHour> keyHours;
    std::vector<DayTotal> previousDays; // the six days before, oldest first
    std::vector<DisplayRecord> displays; // studio, built-in
    std::vector<HourBucket> threeDisplayBuckets;
    std::vector<DisplayRecord> threeDisplays; // studio, built-in, UltraFine
    double longestScrollSessionM = 0;
    LifetimeTotals lifetime;
    Records records;
    DayKey keysSince;
    LifetimeTotals hugeLifetime;
    std::vector<HourBucket> hugeBuckets; // the fixture day scaled to 98765.43 m

    // Built by make() on first use; every read gives a copy.
    static WindowFixtures standard();
    static WindowFixtures make();

    // The Lifetime screen's eight month bars ending with the fixture month,
    // the sample kilometres times `scale`.
    static LifetimeMonths monthBars(const UIFixtures& fixtures, double scale);
    // The window's screen models for a situation, in `units` (by default the
    // fixtures') and with `keyboard` (by default the situation's: off for
    // keyboardOff and firstRun, revoked for keyboardRevoked, else on). History
    // and Heat Map show their empty models.
    static MainWindowModels models(const UIFixtures& fixtures, WindowFixtureState state,
        std::optional<Units> units = std::nullopt, std::optional<KeyboardPermissionState> keyboard = std::nullopt);
    // The sidebar over `snapshot`, by default the typical live snapshot with
    // the typical lifetime totals, in `units` (by default the fixtures'); the
    // feedback service in preview with the fixtures' unread replies.
    static WindowSidebarModel sidebar(const UIFixtures& fixtures,
        const std::optional<LiveSnapshot>& snapshot = std::nullopt, std::optional<Units> units = std::nullopt);

    friend bool operator==(const WindowFixtures&, const WindowFixtures&) = default;
};

} // namespace stridelog
