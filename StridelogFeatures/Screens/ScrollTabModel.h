#pragma once
// What the Scroll page shows for one day: the scroll distance as metres and as
// printed pages, its landmark comparison and progress, the sessions and the
// longest one, 24 hourly bars with the busiest hour, and the last seven days
// with their total and weekday letters. Built in one pass from rows already
// read; with `totals` given (the live path) they supply the day's scroll
// metres and sessions. Pure; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Catalogs/Landmarks.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogFeatures/Screens/TodayModel.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class StoreReading;

struct ScrollTabModel {
    DayKey day;
    double metres = 0;
    QString pages;
    int64_t pageCount = 0;
    QString comparison; // empty below what a landmark compares with
    int64_t sessions = 0;
    std::optional<double> longestSessionM; // finite and above 0
    std::vector<HourBar> hourly; // 24
    std::optional<HourPeak> mostAt; // earliest hour of the most scroll above 0
    std::vector<DayBar> last7Days; // oldest first, the last one agreeing with the headline
    Units units = Units::metric;
    QString dayTitle;
    DistanceFormat::Parts distance; // finest
    QString spokenDistance;
    LandmarkProgress progress;
    int progressPercent = 0;
    QString remaining;
    QString sessionsText;
    std::optional<DistanceFormat::Parts> longestSession; // fine
    std::optional<QString> mostAtHour;
    std::optional<QString> mostAtDistance;
    QString last7DaysTotal;
    QStringList last7DaysLetters;

    // `buckets` are the day's hour rows; `days` recent day totals in any order
    // (rows outside the seven days are ignored).
    ScrollTabModel(const DayKey& today, const std::vector<HourBucket>& buckets, const std::vector<DayTotal>& days,
        std::optional<double> longestSessionM, Units units, const Calendar& calendar, const Locale& locale,
        const std::optional<Totals>& totals = std::nullopt);

    // The model of the snapshot's day from its breakdown, headed by the
    // snapshot's today totals; nothing without a breakdown.
    static std::optional<ScrollTabModel> live(const LiveSnapshot& snapshot, const std::vector<DayTotal>& days,
        Units units, const Calendar& calendar, const Locale& locale);

    // The day's stored model: its hour rows, the day totals of its seven days
    // and its longest scroll session, read one after another; the first
    // failing read's error ends the load. `store` must outlive the load.
    static QCoro::Task<ScrollTabModel> load(StoreReading& store, DayKey today, Units units, Calendar calendar,
        Locale locale);

    bool operator==(const ScrollTabModel&) const = default;
};

} // namespace stridelog
