/*
 * Loads the lifetime totals, the records and the day totals behind the month bars, and lays a live
 * snapshot over them on request. The load builds the page model midway, because the model's
 * tracking start decides which days to read. A commit publishes the model and months and keeps the
 * raw rows. The live path recomputes both from those rows through the memo, so the stored model
 * and months stay untouched.
 */
#include "StridelogUI/Loaders/LifetimeLoader.h"

#include "OdometerStore/StoreReading.h"
#include "StridelogFeatures/History/RecordsCache.h"
#include "StridelogFeatures/LiveState/LiveDay.h"

#include <QPointer>

#include <algorithm>

namespace stridelog {

LifetimeLoader::LifetimeLoader(LoaderContext context, std::shared_ptr<RecordsCache> recordsCache, QObject* parent)
    : ScreenLoader(std::move(context), parent)
    , recordsCache_(std::move(recordsCache))
{
}

DayRange LifetimeLoader::monthWindow(const DayKey& today, const std::optional<DayKey>& trackingSince)
{
    return LifetimeMonths::dayRange(today, trackingSince, monthCount);
}

QCoro::Task<void> LifetimeLoader::load(
    KeyboardAvailability keyboard, std::optional<Instant> keysSinceInstant, LiveFormat format)
{
    const QPointer<LifetimeLoader> self(this);
    const int64_t ticket = beginLoad();
    const std::shared_ptr<StoreReading> store = context().store;
    // This copy lives in the coroutine frame, so the cache outlasts a loader destroyed while the
    // read is suspended, and no member is touched after resuming.
    const std::shared_ptr<RecordsCache> cache = recordsCache_;
    const Calendar calendar = context().calendarNow();
    const DayKey today = context().today(calendar);
    const std::optional<DayKey> keysSince
        = keysSinceInstant ? std::optional<DayKey>(DayKey(*keysSinceInstant, calendar)) : std::nullopt;
    LifetimeTotals lifetime;
    Records records;
    std::vector<DayTotal> days;
    std::optional<LifetimeModel> model;
    try {
        lifetime = co_await store->lifetime();
        if (cache)
            records = co_await cache->records();
        else
            records = co_await store->records();
        // Built inside the try, so an exception from the model's constructor also ends in
        // failLoad.
        model.emplace(lifetime, records, today, keyboard, keysSince, format.units, calendar, format.locale);
        // Named: g++ 12 destroys a temporary inside a co_await expression twice.
        const DayRange window = monthWindow(today, model->trackingSince);
        days = co_await store->days(window);
    } catch (...) {
        if (self)
            failLoad(ticket);
        co_return;
    }
    // The null test comes first: mayCommit reads members, which are gone if the loader was
    // destroyed during a read.
    if (!self || !mayCommit(ticket))
        co_return;
    // Must precede the move of *model below, since it reads the model's trackingSince.
    LifetimeMonths months(days, today, model->trackingSince, calendar, format.locale, monthCount);
    setModel(model_, std::move(*model));
    // Compared apart from the model, as the bars can change while the model stays equal, and the
    // reverse.
    if (months_ != months) {
        months_ = std::move(months);
        Q_EMIT monthsChanged();
    }
    // Comes last because it moves days away, after the months have been built from them.
    rows_.emplace(Rows { lifetime, records, std::move(days), today, keyboard, keysSince, format, calendar });
    finishCommit();
}

LifetimeLoader::Shown LifetimeLoader::model(const std::optional<LiveSnapshot>& live)
{
    // Before the first commit there are no rows to overlay. After midnight a snapshot of the new
    // day no longer matches the rows' today, so the stored pair is shown until a load for the new
    // day commits.
    if (!live || !rows_ || !live->todayHours || live->todayHours->day() != rows_->today)
        return Shown { model_, months_ };
    return memo_.valueFor(LiveKey { LiveStamp::of(*live), read() }, [this, &live] { return overlay(*live); });
}

LifetimeLoader::Shown LifetimeLoader::overlay(const LiveSnapshot& live) const
{
    const Rows& rows = *rows_;
    const auto stored
        = std::find_if(rows.days.begin(), rows.days.end(), [&rows](const DayTotal& d) { return d.day == rows.today; });
    // A missing row stays nullopt, which keeps "nothing stored today" distinct from a stored row
    // of zeros.
    const std::optional<Totals> storedToday
        = stored == rows.days.end() ? std::nullopt : std::optional<Totals>(stored->totals);
    const LifetimeTotals lifetime = LiveDay::lifetime(rows.lifetime, storedToday, live);
    const DayTotal liveToday { rows.today, live.today };
    const Records records = LiveDay::records(rows.records, liveToday, live.todayHours->longestScrollSessionM());
    LifetimeModel model(lifetime, records, rows.today, rows.keyboard, rows.keysSince, rows.format.units,
        rows.calendar, rows.format.locale);
    // The window follows the recomputed model's trackingSince, not that of the committed model.
    const DayRange window = monthWindow(rows.today, model.trackingSince);
    const std::vector<DayTotal> days = LiveDay::overlay(rows.days, liveToday, window);
    LifetimeMonths months(days, rows.today, model.trackingSince, rows.calendar, rows.format.locale, monthCount);
    return Shown { std::move(model), std::move(months) };
}

} // namespace stridelog
