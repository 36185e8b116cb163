/*
 * Loads a day's hour rows and key hours together with the displays seen over a longer span, and
 * publishes the day's model. The reads fill locals, and the commit happens only for the newest
 * load of a loader that still exists. Displays, units, locale and calendar are kept so the live
 * path can build from a snapshot without another read.
 */
#include "StridelogUI/Loaders/TodayLoader.h"

#include "OdometerStore/StoreReading.h"

#include <QPointer>

namespace stridelog {

TodayLoader::TodayLoader(LoaderContext context, QObject* parent)
    : ScreenLoader(std::move(context), parent)
{
}

QCoro::Task<void> TodayLoader::load(
    std::optional<DayKey> anchor, KeyboardPermissionState keyboard, Units units, Locale locale)
{
    const QPointer<TodayLoader> self(this);
    const int64_t ticket = beginLoad();
    // Held by the coroutine frame, so the store outlives the loader if that is destroyed between
    // reads.
    const std::shared_ptr<StoreReading> store = context().store;
    const Calendar calendar = context().calendarNow();
    const DayKey day = LoaderContext::dayOf(anchor, context().today(calendar));
    std::vector<HourBucket> buckets;
    std::vector<KeyHour> keys;
    std::vector<DisplayRecord> displays;
    // Arguments are named: g++ 12 destroys a temporary inside a co_await
    // expression twice.
    const DayKey seenSince = LoaderContext::movedOrSame(day, -displayHistoryDays, calendar);
    try {
        buckets = co_await store->hours(day);
        keys = co_await store->keyHours(day);
        displays = co_await store->displays(seenSince);
    } catch (...) {
        if (self)
            failLoad(ticket);
        co_return;
    }
    if (!self || !mayCommit(ticket))
        co_return;
    // Uses displays before they are moved into displays_ below.
    setModel(model_,
        TodayModel(day, buckets, keys, displays, KeyboardViewState(keyboard), units, calendar, locale));
    // Displays have their own signal, so observers of them are not notified when only the hours or
    // keys changed.
    if (displays_ != displays) {
        displays_ = std::move(displays);
        Q_EMIT displaysChanged();
    }
    format_ = LiveFormat { units, locale };
    calendar_ = calendar;
    finishCommit();
}

std::optional<TodayModel> TodayLoader::model(
    const std::optional<DayKey>& anchor, const std::optional<LiveSnapshot>& live)
{
    // Until a commit fills format_, liveModel returns the stored model and the lambda, which
    // dereferences format_, does not run.
    return liveModel(anchor, live, model_, format_.has_value(), memo_, [this](const LiveSnapshot& snapshot) {
        return TodayModel::live(snapshot, displays_, format_->units, calendar_, format_->locale);
    });
}

} // namespace stridelog
