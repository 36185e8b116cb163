/*
 * Reads the figures for the share cards into one ShareCardData and reports through two signals,
 * one for data and one for failure. The load does four store reads into locals, then aggregates
 * them by hour, week and year. The static data function needs no loader state: it copies loaded
 * figures and overlays a snapshot of the same day.
 */
#include "StridelogUI/Loaders/ShareLoader.h"

#include "OdometerStore/StoreReading.h"
#include "StridelogFeatures/History/HistoryAggregation.h"
#include "StridelogUI/Sources/ScreenSources.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace stridelog {

ShareLoader::ShareLoader(LoaderContext context, QObject* parent)
    : QObject(parent)
    , context_(std::move(context))
{
}

ShareLoader::ShareLoader(const ScreenSources& sources, LoaderContext::CalendarSource calendar, QObject* parent)
    : ShareLoader(LoaderContext(sources, std::move(calendar)), parent)
{
}

DayRange ShareLoader::daysRange(const DayKey& today, const Calendar& calendar)
{
    const DayRange week = HistoryAggregation::weekRange(today, calendar);
    const DayRange year = HistoryAggregation::yearRange(today, calendar);
    // Taking the outer bounds covers both spans: a week from 2025-12-29 to 2026-01-04 and the year
    // 2026 give 2025-12-29 to 2026-12-31.
    return DayRange { std::min(week.lower, year.lower), std::max(week.upper, year.upper) };
}

QCoro::Task<void> ShareLoader::load(std::stop_token cancel)
{
    const QPointer<ShareLoader> self(this);
    const std::shared_ptr<StoreReading> store = context_.store;
    const Calendar calendar = context_.calendarNow();
    const DayKey today = context_.today(calendar);
    std::vector<HourBucket> buckets;
    std::vector<KeyHour> keys;
    std::vector<DayTotal> days;
    LifetimeTotals lifetime;
    // Arguments are named: g++ 12 destroys a temporary inside a co_await
    // expression twice.
    const DayRange range = daysRange(today, calendar);
    try {
        buckets = co_await store->hours(today);
        keys = co_await store->keyHours(today);
        days = co_await store->days(range);
        lifetime = co_await store->lifetime();
    } catch (...) {
        // cancel is a parameter kept in the coroutine frame, so it can be read even when the
        // loader is gone; setFailed needs the loader, hence the self test.
        if (self && !cancel.stop_requested())
            setFailed(true);
        co_return;
    }
    if (!self || cancel.stop_requested())
        co_return;
    std::vector<HourBar> hours = HistoryAggregation::hoursOfDay(buckets, keys, today, calendar);
    // Summed before hours is moved into the card data below, so the total always agrees with the
    // bars.
    const Totals todayTotals = HistoryAggregation::sum(hours);
    ShareCardData data { today, todayTotals, std::move(hours), HistoryAggregation::daysOfWeek(days, today, calendar),
        lifetime, HistoryAggregation::monthsOfYear(days, today, calendar) };
    if (data_ != data) {
        data_ = std::move(data);
        Q_EMIT dataChanged();
    }
    // Runs even when the data is unchanged, so a successful retry clears an earlier failure.
    setFailed(false);
}

ShareCardData ShareLoader::data(
    const ShareCardData& loaded, const std::optional<LiveSnapshot>& live, const Calendar& calendar)
{
    if (!live || DayKey(live->capturedAt, calendar) != loaded.today)
        return loaded;
    ShareCardData data = loaded;
    data.todayTotals = live->today;
    for (DayBar& bar : data.week) {
        if (bar.day == loaded.today)
            bar.totals = live->today;
    }
    // The snapshot's day is the whole day, saved counts included: only what
    // it holds beyond the loaded day is new to the month.
    const double gain = live->today.distanceM - loaded.todayTotals.distanceM;
    // With 1200 m loaded and 1500 m live, 300 m is added, so a month of 10000 m becomes 10300 m. A
    // live figure of 1100 m, or a gain that is not finite, adds nothing.
    const double added = std::isfinite(gain) && gain > 0 ? gain : 0;
    for (MonthBar& bar : data.months) {
        if (bar.firstDay.year() == loaded.today.year() && bar.firstDay.month() == loaded.today.month())
            bar.totals.distanceM += added;
    }
    // Replaced whole, not added to; the other lifetime fields stay as loaded.
    data.lifetime.totals = live->lifetime;
    return data;
}

void ShareLoader::setFailed(bool failed)
{
    if (failed_ == failed)
        return;
    failed_ = failed;
    Q_EMIT failedChanged();
}

} // namespace stridelog
