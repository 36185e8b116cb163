/*
 * Supplies the clock and calendar helpers that loads start from, and the ticket and phase steps
 * that screen loaders run through. A load calls beginLoad, then after its reads either failLoad
 * or, if mayCommit allows, its own commit followed by finishCommit.
 */
#include "StridelogUI/Loaders/LoaderFrame.h"

#include "StridelogFeatures/LiveState/LiveDay.h"
#include "StridelogUI/Sources/ScreenSources.h"

namespace stridelog {

LiveStamp LiveStamp::of(const LiveSnapshot& snapshot)
{
    return LiveStamp { snapshot.capturedAt,
        snapshot.todayHours ? std::optional<DayKey>(snapshot.todayHours->day()) : std::nullopt, snapshot.today,
        snapshot.lifetime, snapshot.keyboard };
}

// An empty source is replaced here because calendarNow calls it unchecked, and calling an empty
// std::function throws.
LoaderContext::LoaderContext(
    std::shared_ptr<StoreReading> store, std::shared_ptr<const TimeSource> time, CalendarSource calendar)
    : store(std::move(store))
    , time(std::move(time))
    , calendar(calendar ? std::move(calendar) : CalendarSource([] { return Calendar(); }))
{
}

LoaderContext::LoaderContext(
    std::shared_ptr<StoreReading> store, std::shared_ptr<const TimeSource> time, Calendar calendar)
    : LoaderContext(std::move(store), std::move(time), [calendar] { return calendar; })
{
}

LoaderContext::LoaderContext(const ScreenSources& sources, CalendarSource calendar)
    : LoaderContext(sources.store, sources.time, std::move(calendar))
{
}

DayKey LoaderContext::today(const Calendar& calendar) const
{
    return DayKey(time->now(), calendar);
}

// With today 2025-03-08, an anchor of 2025-03-09 gives 2025-03-08, while 2025-03-01 is kept.
DayKey LoaderContext::dayOf(const std::optional<DayKey>& anchor, const DayKey& today)
{
    // "YYYY-MM-DD" sorts in calendar order.
    if (!anchor || today.string() < anchor->string())
        return today;
    return *anchor;
}

DayKey LoaderContext::movedOrSame(const DayKey& day, int64_t days, const Calendar& calendar)
{
    return day.adding(days, calendar).value_or(day);
}

ScreenLoader::ScreenLoader(LoaderContext context, QObject* parent)
    : QObject(parent)
    , context_(std::move(context))
{
}

int64_t ScreenLoader::beginLoad()
{
    // Outdates earlier loads at once: if load 1 is still reading when load 2 starts, current is 2
    // and ticket 1 can neither commit nor report failure.
    ++ticket_.current;
    setPhase(LoaderPhase::loading);
    return ticket_.current;
}

void ScreenLoader::failLoad(int64_t ticket)
{
    if (isCurrent(ticket))
        setPhase(LoaderPhase::failed);
}

bool ScreenLoader::mayCommit(int64_t ticket) const
{
    return isCurrent(ticket);
}

void ScreenLoader::finishCommit()
{
    // The count is part of LiveKey, so a snapshot already built is built again over the newly
    // committed rows.
    ++read_;
    setPhase(LoaderPhase::loaded);
}

void ScreenLoader::setPhase(LoaderPhase phase)
{
    if (phase_ == phase)
        return;
    // Stored before the signal, so slots reading phase() get the new value.
    phase_ = phase;
    Q_EMIT phaseChanged();
}

DayKey ScreenLoader::shownDay(const std::optional<DayKey>& anchor, const std::optional<LiveSnapshot>& snapshot) const
{
    return LiveDay::shownDay(anchor, context_.today(), snapshot);
}

} // namespace stridelog
