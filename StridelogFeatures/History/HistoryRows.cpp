/*
 * Keeps the rows of one history page together with the records, so that the page can be rebuilt
 * for each live snapshot without reading the store again. load fills the rows, history and records
 * lay a snapshot over them, and screenModel joins both results. The stored rows stay as read: each
 * call starts from them, so successive snapshots replace one another and do not add up.
 * HistoryScreenModel::load does a read and a build in one go, without a snapshot.
 */
#include "StridelogFeatures/History/HistoryRows.h"

#include "OdometerStore/StoreReading.h"
#include "StridelogFeatures/LiveState/LiveDay.h"
#include "StridelogFeatures/History/RecordsCache.h"
#include "StridelogFeatures/History/RecordsModel.h"

namespace stridelog {

HistoryRows::HistoryRows(HistoryPeriod period, HistoryMetric metric, DayKey anchor, DayKey today,
    KeyboardAvailability keyboard, std::optional<DayKey> trackingSince, std::vector<HourBucket> buckets,
    std::vector<KeyHour> keys, std::vector<DayTotal> days, Records records)
    : period_(period)
    , metric_(metric)
    , anchor_(std::move(anchor))
    , today_(std::move(today))
    , keyboard_(keyboard)
    , trackingSince_(std::move(trackingSince))
    , buckets_(std::move(buckets))
    , keys_(std::move(keys))
    , days_(std::move(days))
    , records_(std::move(records))
{
}

QCoro::Task<HistoryRows> HistoryRows::load(StoreReading& store, RecordsCache* recordsCache, HistoryPeriod period,
    HistoryMetric metric, DayKey anchor, DayKey today, KeyboardAvailability keyboard, Calendar calendar)
{
    // Arguments are named locals: g++ 12 destroys a temporary made inside a
    // co_await expression twice.
    Records records;
    // The cache is optional; with a null pointer the records come straight from the store.
    if (recordsCache)
        records = co_await recordsCache->records();
    else
        records = co_await store.records();
    const DayKey trackingSince = co_await store.trackingSince();
    std::vector<HourBucket> buckets;
    std::vector<KeyHour> keys;
    std::vector<DayTotal> days;
    // Only one kind of row is read and the other vectors stay empty, which suits build: it takes
    // hour rows for a day and day totals for the rest.
    if (period == HistoryPeriod::day) {
        buckets = co_await store.hours(anchor);
        keys = co_await store.keyHours(anchor);
    } else {
        const DayRange range = HistoryModel::range(period, anchor, today, calendar);
        days = co_await store.days(range);
    }
    // Moving the anchor and today is fine only here, after the last read that uses them.
    co_return HistoryRows(period, metric, std::move(anchor), std::move(today), keyboard, trackingSince,
        std::move(buckets), std::move(keys), std::move(days), std::move(records));
}

HistoryModel HistoryRows::history(const std::optional<LiveSnapshot>& live, const Calendar& calendar) const
{
    const std::vector<HourBucket>* buckets = &buckets_;
    const std::vector<KeyHour>* keys = &keys_;
    const std::vector<DayTotal>* days = &days_;
    // Declared out here because `days` may point to it until build returns; inside the branch it
    // would be destroyed too early.
    std::vector<DayTotal> overlaid;
    // Only a snapshot of the rows' own today merges: rows read before
    // midnight ignore the next day's snapshots, and the other way round.
    const bool merges = live && live->todayHours && live->todayHours->day() == today_;
    if (merges && period_ == HistoryPeriod::day) {
        // The breakdown is the whole day, saved and unsaved: it replaces the
        // stored hours as a whole.
        if (anchor_ == today_) {
            // An earlier day's page also enters the outer branch but skips this step, so it keeps
            // its stored hours.
            buckets = &live->todayHours->buckets();
            keys = &live->todayHours->keyHours();
        }
    } else if (merges) {
        const DayRange range = HistoryModel::range(period_, anchor_, today_, calendar);
        overlaid = LiveDay::overlay(days_, DayTotal { today_, live->today }, range);
        days = &overlaid;
    }
    return HistoryModel::build(period_, metric_, anchor_, today_, keyboard_, trackingSince_, *buckets, *keys, *days,
        calendar);
}

Records HistoryRows::records(const std::optional<LiveSnapshot>& live) const
{
    // Uses the same day test as history, but whatever the page's period or anchor: today's
    // activity can set a record while an old page is shown. The breakdown is required as well
    // because it supplies the longest scroll session.
    if (!live || !live->todayHours || live->todayHours->day() != today_)
        return records_;
    return LiveDay::records(records_, DayTotal { today_, live->today }, live->todayHours->longestScrollSessionM());
}

HistoryScreenModel HistoryRows::screenModel(const std::optional<LiveSnapshot>& live,
    std::optional<int64_t> currentHour, Units units, const Calendar& calendar, const Locale& locale) const
{
    // Both halves get the same snapshot, and today is the day the rows were read for, not the
    // snapshot's.
    return HistoryScreenModel(history(live, calendar), RecordsModel(records(live), keyboard_), today_, units,
        calendar, locale, currentHour);
}

QCoro::Task<HistoryScreenModel> HistoryScreenModel::load(StoreReading& store, RecordsCache* recordsCache,
    std::optional<int64_t> currentHour, HistoryPeriod period, HistoryMetric metric, DayKey anchor, DayKey today,
    KeyboardAvailability keyboard, Units units, Calendar calendar, Locale locale)
{
    const HistoryRows rows
        = co_await HistoryRows::load(store, recordsCache, period, metric, anchor, today, keyboard, calendar);
    // Without a snapshot the model shows just what the store and the records cache returned.
    co_return rows.screenModel(std::nullopt, currentHour, units, calendar, locale);
}

} // namespace stridelog
