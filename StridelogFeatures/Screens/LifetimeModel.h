#pragma once
// What the Lifetime page shows about all time since tracking began: the
// lifetime distance and its texts, progress towards the next built-in trip
// with the ruler drawn under it, the tracking-since date and days tracked, the
// daily average with a landmark comparison, the longest day, clicks, scroll
// and keys. Built in one pass from values already read (the loader merges the
// live day in first). Pure; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Catalogs/Landmarks.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/Screens/TodayModel.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class RecordsCache;
class StoreReading;

struct LifetimeModel {
    struct RulerLabel {
        double fraction = 0; // 0 at the ruler's start, 1 at its end
        QString text;
        bool operator==(const RulerLabel&) const = default;
    };
    struct RulerTick {
        double fraction = 0;
        bool isLong = false;
        bool operator==(const RulerTick&) const = default;
    };

    Totals totals; // as stored, with a key count of 0 while counting has none
    QString distance;
    LandmarkProgress trip;
    QString tripText;
    QString tripRemaining;
    std::optional<DayKey> trackingSince; // absent when after today
    int64_t daysTracked = 0;
    double dailyAverageM = 0;
    QString dailyAverageComparison;
    std::optional<DayTotal> longestDay;
    bool keysNeverOn = false;
    QString scrollPages;
    Units units = Units::metric;
    bool isFirstDay = false;
    std::optional<QString> trackingSinceText;
    DistanceFormat::Parts distanceParts; // coarse
    QString spokenDistance;
    std::optional<Landmark> passedTrip;
    int firstTripPercent = 0;
    double rulerEnd = 0; // the next trip in whole km or mi
    QString rulerUnit;
    QString rulerEndText;
    double rulerFraction = 0;
    int rulerPercent = 0;
    std::optional<double> passedFraction;
    std::vector<RulerLabel> rulerLabels;
    std::vector<RulerTick> rulerTicks;
    QString rulerZeroText;
    QString tripRemainingSpoken;
    QString clicksTotal;
    QString clicksLeft;
    QString clicksRight;
    QString clicksOther;
    DistanceFormat::Parts scroll;
    std::optional<QString> keysText;
    std::optional<QString> keysSinceText;
    QString daysTrackedText;
    DistanceFormat::Parts dailyAverage;
    std::optional<LandmarkComparison> dailyAverageParts;
    DistanceFormat::Parts longestDayDistance;
    std::optional<QString> longestDayDate;

    // Only the longest day of `records` is used. A distance that is not a
    // finite value above 0 counts as 0 in every derived figure.
    LifetimeModel(const LifetimeTotals& lifetime, const Records& records, const DayKey& today,
        KeyboardAvailability keyboard, const std::optional<DayKey>& keysSince, Units units, const Calendar& calendar,
        const Locale& locale);

    // The stored model, without the live day: the lifetime totals, then the
    // records (from the records cache when given, else from the store). The
    // first failing read's error ends the load. `store` and the cache must
    // outlive the load.
    static QCoro::Task<LifetimeModel> load(StoreReading& store, RecordsCache* recordsCache, DayKey today,
        KeyboardAvailability keyboard, std::optional<DayKey> keysSince, Units units, Calendar calendar, Locale locale);

    bool operator==(const LifetimeModel&) const = default;
};

} // namespace stridelog
