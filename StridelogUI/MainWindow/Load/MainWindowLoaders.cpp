/*
 * Builds the six loaders through one template, each with its own LoaderContext over the same
 * sources and calendar function. That function is called when a calendar is needed, so what it
 * captures decides whether a later change is seen.
 */
#include "StridelogUI/MainWindow/Load/MainWindowLoaders.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Sources/ScreenSources.h"

namespace stridelog {

namespace {

// Extra arguments land between the context and the parent, so a loader's constructor must take
// them in that order. The parent owns the result.
template <class Loader, class... Extra>
Loader* make(const LoaderContext& context, QObject* parent, Extra&&... extra)
{
    return new Loader(context, std::forward<Extra>(extra)..., parent);
}

} // namespace

MainWindowLoaders::MainWindowLoaders(
    const ScreenSources& sources, LoaderContext::CalendarSource calendar, QObject* parent)
    : QObject(parent)
    , today(make<TodayLoader>(LoaderContext(sources, calendar), this))
    , scroll(make<ScrollLoader>(LoaderContext(sources, calendar), this))
    , lifetime(make<LifetimeLoader>(LoaderContext(sources, calendar), this, sources.recordsCache))
    , keyboard(make<KeyboardTabLoader>(LoaderContext(sources, calendar), this))
    , history(make<HistoryLoader>(LoaderContext(sources, calendar), this))
    , heatMap(make<HeatMapLoader>(LoaderContext(sources, calendar), this))
{
    history->setRecordsCache(sources.recordsCache);
    heatMap->setDockEdge(sources.dockEdge);
}

MainWindowLoaders::MainWindowLoaders(const ScreenSources& sources, const Calendar& calendar, QObject* parent)
    : MainWindowLoaders(sources, LoaderContext::CalendarSource([calendar] { return calendar; }), parent)
{
}

LoaderContext::CalendarSource MainWindowLoaders::liveCalendar(const LiveState* live)
{
    // The QPointer turns null when the live state is destroyed, so the returned function may
    // outlive it. A null `live` yields a default Calendar on every call.
    const QPointer<const LiveState> state(live);
    const Calendar atCreation = live ? live->calendar() : Calendar();
    return [state, atCreation] { return state ? state->calendar() : atCreation; };
}

} // namespace stridelog
