/*
 * Reads a day's key hours and its week's day totals from the store and publishes a model built
 * from both. The load works on locals across its two suspensions and commits only if the loader
 * still exists and its ticket is the newest. The commit also keeps the totals and calendar, which
 * the live path later combines with a snapshot.
 */
#include "StridelogUI/Loaders/KeyboardTabLoader.h"

#include "OdometerStore/StoreReading.h"

#include <QPointer>

namespace stridelog {

KeyboardTabLoader::KeyboardTabLoader(LoaderContext context, QObject* parent)
    : ScreenLoader(std::move(context), parent)
{
}

QCoro::Task<void> KeyboardTabLoader::load(
    std::optional<DayKey> anchor, KeyboardPermissionState keyboard)
{
    const QPointer<KeyboardTabLoader> self(this);
    const int64_t ticket = beginLoad();
    const std::shared_ptr<StoreReading> store = context().store;
    const Calendar calendar = context().calendarNow();
    const DayKey day = LoaderContext::dayOf(anchor, context().today(calendar));
    std::vector<KeyHour> keys;
    std::vector<DayTotal> days;
    // Arguments are named: g++ 12 destroys a temporary inside a co_await
    // expression twice.
    const DayRange week { LoaderContext::movedOrSame(day, -6, calendar), day };
    try {
        keys = co_await store->keyHours(day);
        // Both ends of the range count: for 2025-03-10 it starts six days earlier, on 2025-03-04,
        // giving seven days.
        days = co_await store->days(week);
    } catch (...) {
        if (self)
            failLoad(ticket);
        co_return;
    }
    if (!self || !mayCommit(ticket))
        co_return;
    // Assigned before setModel, whose modelChanged signal may run slots that read days().
    days_ = days;
    calendar_ = calendar;
    setModel(model_, KeyboardTabModel(KeyboardViewState(keyboard), keys, day, days, calendar));
    finishCommit();
}

std::optional<KeyboardTabModel> KeyboardTabLoader::model(
    const std::optional<DayKey>& anchor, const std::optional<LiveSnapshot>& live)
{
    return liveModel(anchor, live, model_, model_.has_value(), memo_, [this](const LiveSnapshot& snapshot) {
        return KeyboardTabModel::live(snapshot, days_, calendar_);
    });
}

} // namespace stridelog
