#pragma once
// The stored rows of one History page, read once per load, into which each
// live snapshot is merged in memory: today's stored figures give way to the
// snapshot's, which already hold the saved and the unsaved counts of the day,
// so nothing is counted twice and no snapshot causes a store read. A snapshot
// of another day than the rows' today (or one without a day breakdown)
// changes nothing. Immutable; the merges are pure and run on any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/History/HistoryModel.h"
#include "StridelogFeatures/History/HistoryScreenModel.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class RecordsCache;
class StoreReading;

class HistoryRows {
public:
    HistoryRows(HistoryPeriod period, HistoryMetric metric, DayKey anchor, DayKey today,
        KeyboardAvailability keyboard, std::optional<DayKey> trackingSince, std::vector<HourBucket> buckets,
        std::vector<KeyHour> keys, std::vector<DayTotal> days, Records records);

    HistoryPeriod period() const { return period_; }
    HistoryMetric metric() const { return metric_; }
    const DayKey& anchor() const { return anchor_; }
    const DayKey& today() const { return today_; } // today when the rows were read
    KeyboardAvailability keyboard() const { return keyboard_; }
    const std::optional<DayKey>& trackingSince() const { return trackingSince_; }
    const std::vector<HourBucket>& buckets() const { return buckets_; } // the anchor day's (day page only)
    const std::vector<KeyHour>& keys() const { return keys_; } // the anchor day's (day page only)
    const std::vector<DayTotal>& days() const { return days_; } // the range's (week, month, year pages)
    const Records& records() const { return records_; } // as stored

    friend bool operator==(const HistoryRows&, const HistoryRows&) = default;

    // Reads, one after another: the records (from the cache when given one),
    // the tracking-since day, then the anchor's hour rows and key hours (day
    // page) or the period's day totals. The first failing read's error ends
    // the load and nothing is returned. `store` and `recordsCache` must
    // outlive the load.
    static QCoro::Task<HistoryRows> load(StoreReading& store, RecordsCache* recordsCache, HistoryPeriod period,
        HistoryMetric metric, DayKey anchor, DayKey today, KeyboardAvailability keyboard, Calendar calendar);

    // The page with the snapshot merged: on today's day page the snapshot's
    // hour rows and key hours replace the stored ones; on a week, month or
    // year holding today, the snapshot's today totals replace today's rows.
    HistoryModel history(const std::optional<LiveSnapshot>& live, const Calendar& calendar) const;
    // The stored records with today's live totals and longest scroll session
    // taking the records they beat.
    Records records(const std::optional<LiveSnapshot>& live) const;
    // The finished screen model of the merged page and records.
    HistoryScreenModel screenModel(const std::optional<LiveSnapshot>& live, std::optional<int64_t> currentHour,
        Units units, const Calendar& calendar, const Locale& locale) const;

private:
    HistoryPeriod period_;
    HistoryMetric metric_;
    DayKey anchor_;
    DayKey today_;
    KeyboardAvailability keyboard_;
    std::optional<DayKey> trackingSince_;
    std::vector<HourBucket> buckets_;
    std::vector<KeyHour> keys_;
    std::vector<DayTotal> days_;
    Records records_;
};

} // namespace stridelog
