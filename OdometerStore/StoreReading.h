#pragma once
// The store's read protocol: every question the screens' loaders, the records
// cache, the feature trackers and the sampling engine ask about stored
// history. The SQLite store and the in-memory stores implement it with the
// same grouping, merge and ordering rules, so a caller cannot tell them apart.
//
// Every read may fail with the implementation's error; none fails because of
// one unreadable stored row (such a row is logged and left out or given a
// fallback). Results are plain values, copied to the caller.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Calendar/DayRange.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Totals/Totals.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

// A heat read: the readable grid (merged for a range) and how many stored
// grids could not be decoded and were left out.
struct HeatReading {
    std::optional<HeatGrid> grid;
    int64_t unreadable = 0;
    friend bool operator==(const HeatReading&, const HeatReading&) = default;
};

class StoreReading {
public:
    virtual ~StoreReading() = default;

    // The day's hourly rows, devices summed: one bucket per hour and display,
    // by hour start, then display key.
    virtual QCoro::Task<std::vector<HourBucket>> hours(DayKey day) = 0;
    // The day's key presses per hour, by hour start.
    virtual QCoro::Task<std::vector<KeyHour>> keyHours(DayKey day) = 0;
    // One total per day with any hourly row or key hour in the range, earliest
    // first. Key presses are absent on a day without a key hour; a day with
    // key presses only has zero counts and its key presses.
    virtual QCoro::Task<std::vector<DayTotal>> days(DayRange range) = 0;
    // Everything summed; days tracked counts the days with hourly rows.
    virtual QCoro::Task<LifetimeTotals> lifetime() = 0;
    // Personal records over the whole history: a record needs a value above 0
    // and ties go to the earliest day (or week start).
    virtual QCoro::Task<Records> records() = 0;
    // The grid of one day, display and layer.
    virtual QCoro::Task<std::optional<HeatGrid>> heat(DayKey day, DisplayKey display, HeatLayer layer) = 0;
    // The grids of the range merged cell by cell (saturating); absent when
    // no day of the range has one.
    virtual QCoro::Task<std::optional<HeatGrid>> heat(DayRange days, DisplayKey display, HeatLayer layer) = 0;
    // As heat(), telling a grid that is stored but cannot be decoded from one
    // that is not stored: `unreadable` counts the stored grids left out.
    // Stores that cannot hold a damaged grid answer with none unreadable.
    virtual QCoro::Task<HeatReading> heatReading(DayKey day, DisplayKey display, HeatLayer layer)
    {
        QCoro::Task<std::optional<HeatGrid>> reading = heat(std::move(day), std::move(display), layer);
        std::optional<HeatGrid> grid = co_await std::move(reading);
        co_return HeatReading { std::move(grid), 0 };
    }
    virtual QCoro::Task<HeatReading> heatReading(DayRange days, DisplayKey display, HeatLayer layer)
    {
        QCoro::Task<std::optional<HeatGrid>> reading = heat(std::move(days), std::move(display), layer);
        std::optional<HeatGrid> grid = co_await std::move(reading);
        co_return HeatReading { std::move(grid), 0 };
    }
    // Displays last seen on or after the day: latest first, then by name.
    virtual QCoro::Task<std::vector<DisplayRecord>> displays(DayKey seenSince) = 0;
    virtual QCoro::Task<DayKey> trackingSince() = 0;
    // The stored longest scroll session of each day in the range, by day.
    virtual QCoro::Task<std::vector<DayStat>> dayStats(DayRange range) = 0;
    // (day, display) once for each display with a count above 0 on a day of
    // the range, by day, then display key.
    virtual QCoro::Task<std::vector<DisplayDay>> displayDays(DayRange range) = 0;
};

} // namespace stridelog
