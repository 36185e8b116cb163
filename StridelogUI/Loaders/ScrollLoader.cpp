/*
 * Gathers a day's hour rows, its week of day totals and its longest scroll session, and turns them
 * into the screen's model. Three store reads fill locals first; members change only after the
 * loader's existence and ticket are checked. The kept week, units, locale and calendar then serve
 * the live path.
 */
#include "StridelogUI/Loaders/ScrollLoader.h"

#include "OdometerStore/StoreReading.h"

#include <QPointer>

#include <algorithm>

namespace stridelog {

ScrollLoader::ScrollLoader(LoaderContext context, QObject* parent)
    : ScreenLoader(std::move(context), parent)
{
}

QCoro::Task<void> ScrollLoader::load(
    std::optional<DayKey> anchor, Units units, Locale locale)
{
    const QPointer<ScrollLoader> self(this);
    const int64_t ticket = beginLoad();
    const std::shared_ptr<StoreReading> store = context().store;
    const Calendar calendar = context().calendarNow();
    const DayKey day = LoaderContext::dayOf(anchor, context().today(calendar));
    std::vector<HourBucket> buckets;
    std::vector<DayTotal> days;
    std::vector<DayStat> stats;
    // Arguments are named: g++ 12 destroys a temporary inside a co_await
    // expression twice.
    const DayRange week { LoaderContext::movedOrSame(day, -6, calendar), day };
    // The same day at both ends makes a range of one day, so dayStats can be asked for that day
    // alone.
    const DayRange justTheDay { day, day };
    try {
        buckets = co_await store->hours(day);
        days = co_await store->days(week);
        stats = co_await store->dayStats(justTheDay);
    } catch (...) {
        if (self)
            failLoad(ticket);
        co_return;
    }
    if (!self || !mayCommit(ticket))
        co_return;
    // Matched by day rather than taken from the front, which also covers an empty result.
    const auto stat = std::find_if(stats.begin(), stats.end(), [&day](const DayStat& s) { return s.day == day; });
    const std::optional<double> longest
        = stat == stats.end() ? std::nullopt : std::optional<double>(stat->longestScrollSessionM);
    // These members are set before setModel emits modelChanged, so a slot reading days() or
    // storedLongestSessionM() gets values of the same load as the model.
    days_ = days;
    storedLongest_ = longest;
    format_ = LiveFormat { units, locale };
    calendar_ = calendar;
    setModel(model_, ScrollTabModel(day, buckets, days, longest, units, calendar, locale));
    finishCommit();
}

std::optional<ScrollTabModel> ScrollLoader::model(
    const std::optional<DayKey>& anchor, const std::optional<LiveSnapshot>& live)
{
    // The commit is what fills format_, so it doubles as the committed flag and guarantees the
    // lambda a value to dereference.
    return liveModel(anchor, live, model_, format_.has_value(), memo_, [this](const LiveSnapshot& snapshot) {
        return ScrollTabModel::live(snapshot, days_, format_->units, calendar_, format_->locale);
    });
}

} // namespace stridelog
