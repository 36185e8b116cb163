#pragma once
// Everything the Today page shows about one day: totals and their texts, 24
// hourly bars, the busiest hour and busiest key hour, each display's share of
// the pointer distance, the landmark comparison and progress, clicks by
// button, scroll with its pages, and key presses with typed pages. Built in
// one pass from rows already read (and, on the live path, the snapshot's day
// totals); reads no clock, store or setting. Pure; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Catalogs/Landmarks.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogFeatures/Screens/KeyboardViewState.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class StoreReading;

// The busiest hour of a day and its amount.
struct HourPeak {
    int64_t hour = 0;
    double value = 0;
    bool operator==(const HourPeak&) const = default;
};

// One display's part of the day's pointer travel.
struct DisplayShare {
    DisplayKey key;
    std::optional<QString> name; // absent when no record names it or the name is empty
    double distanceM = 0;
    double fraction = 0; // of the day's metres on all displays
    QString distance; // in the unit of the day's total
    QString spokenDistance;

    const DisplayKey& id() const { return key; }
    bool operator==(const DisplayShare&) const = default;
};

// How many times the nearest landmark fits into a distance, and its name.
struct LandmarkComparison {
    QString multiple;
    QString landmark;

    // Absent below 0.5 m or for a distance that is not finite. The multiple has
    // one significant digit below 0.1, else one fraction digit.
    static std::optional<LandmarkComparison> of(double metres, const Locale& locale);
    bool operator==(const LandmarkComparison&) const = default;
};

// The texts the trip ruler draws at its start, end, the current position and
// the last landmark passed.
struct TripRulerLabels {
    QString zero;
    QString end;
    QString you;
    std::optional<QString> passed;
    bool operator==(const TripRulerLabels&) const = default;
};

struct TodayModel {
    DayKey day;
    Totals totals; // as passed, else the sum of the hourly bars
    std::vector<HourBar> hourly; // 24
    std::optional<HourPeak> mostActive; // by pointer metres
    std::optional<int64_t> busiestKeyHour;
    std::vector<DisplayShare> displays;
    bool isEmpty = true;
    KeyboardViewState keyboard = KeyboardViewState::off();
    Units units = Units::metric;
    QString dayTitle;
    DistanceFormat::Parts distance; // finest precision
    QString spokenDistance;
    QString comparison;
    std::optional<LandmarkComparison> comparisonParts;
    LandmarkProgress progress;
    int progressPercent = 0;
    QString remaining;
    std::optional<QString> mostActiveHour;
    std::optional<QString> mostActiveDistance;
    std::optional<QString> mostActiveSpoken;
    QString clicksTotal;
    QString clicksLeft;
    QString clicksRight;
    QString clicksOther;
    DistanceFormat::Parts scroll;
    QString scrollPages;
    int64_t pageCount = 0;
    int64_t keyPresses = 0;
    QString keyPressesText;
    int64_t typedPages = 0;
    std::optional<QString> busiestKeyHourText;

    // Rows of other days are ignored. With `totals` given, the headline
    // figures follow them while the bars, peaks and display shares follow the
    // rows. `displays` are the store's display records: they name the shares
    // and, on a day without pointer travel, list the displays seen that day.
    TodayModel(const DayKey& day, const std::vector<HourBucket>& buckets, const std::vector<KeyHour>& keys,
        const std::vector<DisplayRecord>& displays, KeyboardViewState keyboard, Units units,
        const Calendar& calendar, const Locale& locale, const std::optional<Totals>& totals = std::nullopt);

    // The model of the snapshot's day from its breakdown, headed by the
    // snapshot's today totals; nothing without a breakdown.
    static std::optional<TodayModel> live(const LiveSnapshot& snapshot, const std::vector<DisplayRecord>& displays,
        Units units, const Calendar& calendar, const Locale& locale);

    // The day's stored model: its hour rows, key hours and the displays seen
    // in the 90 days before it, read one after another. The first failing
    // read's error ends the load. `store` must outlive the load.
    static QCoro::Task<TodayModel> load(StoreReading& store, DayKey day, KeyboardViewState keyboard, Units units,
        Calendar calendar, Locale locale);

    bool operator==(const TodayModel&) const = default;
};

} // namespace stridelog
