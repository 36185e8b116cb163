#pragma once
// What the menu-bar popover shows: today's distance with its landmark
// comparison and the tape to the next landmark, the day's clicks, scroll and
// keys, a seven-day strip with its total and busiest day, the pause banner and
// the storage warnings. Computed from the live snapshot alone (no store read),
// the pause plan and the clocks passed in. Pure: equal inputs, equal models.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Catalogs/Landmarks.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/App/PauseState.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Duration.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogFeatures/Screens/KeyboardViewState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

struct PopoverModel {
    struct ClickTexts {
        QString left;
        QString right;
        QString other;
        bool operator==(const ClickTexts&) const = default;
    };

    // The day of the seven with the most distance.
    struct WeekBusiest {
        DayKey day;
        DistanceFormat::Parts total;
        bool operator==(const WeekBusiest&) const = default;
    };

    // How long store writes must have been failing before the user is told.
    static constexpr double storageWarningDelay = 300.0;

    DistanceFormat::Parts distance; // finest
    DistanceFormat::Parts distanceShown; // fine
    QString comparison;
    LandmarkProgress progress;
    QString remaining;
    DistanceFormat::Parts remainingParts;
    std::optional<CopyText> comparisonSpoken;
    bool isFirstRun = false;
    QString clicksTotal;
    ClickTexts clicksDetail;
    DistanceFormat::Parts scroll;
    int64_t scrollSessions = 0;
    KeysTile keys = KeysTile::hidden();
    KeyboardViewState keyboard = KeyboardViewState::off();
    std::vector<DayBar> week; // seven, oldest first, the last one today's live totals
    QString weekTotal;
    DistanceFormat::Parts weekTotalParts;
    DistanceFormat::Parts todayTotalParts;
    std::optional<WeekBusiest> weekBusiest;
    std::optional<PauseBanner> pause;
    bool showsStorageWarning = false;
    bool storageWarningSuggestsRelaunch = false;
    bool isReadOnly = false;
    bool isInMemory = false;
    // In memory because something other than a file stands where the data
    // file belongs: saved once a file can be made there.
    bool isWaitingForFile = false;

    // A one-hour pause ends by the monotonic clock, a pause until tomorrow by
    // the wall clock.
    PopoverModel(const LiveSnapshot& live, const PausePlan& pause, Instant now, Duration uptime, Units units,
        const Calendar& calendar, const Locale& locale);
    // Every pause judged by the wall clock.
    PopoverModel(const LiveSnapshot& live, const PauseState& pause, Instant now, Units units,
        const Calendar& calendar, const Locale& locale);

    // The shared build step, with the banner already worked out.
    static PopoverModel build(const LiveSnapshot& live, const std::optional<PauseBanner>& pause, Instant now,
        Units units, const Calendar& calendar, const Locale& locale);

    bool operator==(const PopoverModel&) const = default;

private:
    PopoverModel() = default;
};

} // namespace stridelog
