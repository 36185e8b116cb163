/*
 * Loads the heat map's screen model from the store and lays live counts over it on request. The
 * setters hold the inputs, and load copies these and the window state before it suspends, so a
 * change made while it waits affects only a later load. After the wait it commits only if the
 * loader still exists and no newer load has begun. model(live) works from the last commit and goes
 * through a memo instead of reading the store again.
 */
#include "StridelogUI/Loaders/HeatMapLoader.h"

#include "OdometerStore/StoreReading.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include <QPointer>

namespace stridelog {

HeatMapLoader::HeatMapLoader(LoaderContext context, QObject* parent)
    : QObject(parent)
    , context_(std::move(context))
    , model_(HeatMapScreenModel::empty())
    , locale_(CopyFormat::englishPOSIX())
    , dockEdge_([](const DisplayKey&) { return DockEdge::bottom; })
{
}

void HeatMapLoader::setLocale(const Locale& locale)
{
    if (locale_ == locale)
        return;
    locale_ = locale;
    Q_EMIT localeChanged();
}

void HeatMapLoader::setConnected(std::vector<OdometerDisplay> connected)
{
    if (connected_ == connected)
        return;
    connected_ = std::move(connected);
    Q_EMIT connectedChanged();
}

void HeatMapLoader::setLiveGrids(LiveHeatGrids grids)
{
    if (liveGrids_ == grids)
        return;
    liveGrids_ = std::move(grids);
    Q_EMIT liveGridsChanged();
}

void HeatMapLoader::setDockEdge(DockEdgeLookup lookup)
{
    // An empty lookup is replaced by the default, so dockEdge_ can be called without a check.
    dockEdge_ = lookup ? std::move(lookup) : [](const DisplayKey&) { return DockEdge::bottom; };
    Q_EMIT dockEdgeChanged();
}

QCoro::Task<void> HeatMapLoader::load(const MainWindowState& state, std::stop_token cancel)
{
    const std::optional<DisplayKey> chosen = state.heatDisplay();
    const HeatMapPeriod period = state.heatPeriod();
    const HeatLayer layer = state.heatLayer();
    // Turns null if the loader is destroyed while the load is suspended; it must be tested before
    // any member is touched afterwards.
    const QPointer<HeatMapLoader> self(this);
    // Starting a load makes the earlier ones stale. If loads 4 and 5 overlap, load 4 finds
    // generation_ at 5 when it resumes and drops its result, whichever finishes first.
    const int64_t ticket = ++generation_;
    std::optional<DisplayKey> selected = chosen;
    // Without a pick the first connected display stands in; with none connected, the selection
    // stays empty.
    if (!selected && !connected_.empty())
        selected = connected_.front().key;
    const DockEdge dock = selected ? dockEdge_(*selected) : DockEdge::bottom;
    const Calendar calendar = context_.calendarNow();
    const DayKey today = context_.today(calendar);
    // The coroutine's own share keeps the store alive across the wait, even if the loader goes
    // away.
    const std::shared_ptr<StoreReading> store = context_.store;

    // The inputs as they stand now, named: g++ 12 destroys a temporary
    // inside a co_await expression twice.
    const std::vector<OdometerDisplay> connected = connected_;
    const Locale locale = locale_;
    const LiveHeatGrids liveGrids = liveGrids_;
    std::optional<HeatMapScreenModel> built;
    try {
        built.emplace(co_await HeatMapScreenModel::load(
            *store, connected, selected, period, layer, today, calendar, locale, dock, liveGrids));
    } catch (...) {
        co_return;
    }
    if (!self || generation_ != ticket || cancel.stop_requested())
        co_return;
    if (model_ != *built) {
        model_ = std::move(*built);
        Q_EMIT modelChanged();
    }
    ++read_;
}

HeatMapScreenModel HeatMapLoader::model(const std::optional<LiveSnapshot>& live)
{
    // Live counts belong to today, so any other period shows the committed model as it is, as does
    // a map without a selected display. A read_ of 0 means nothing has been committed yet.
    if (!live || read_ == 0 || model_.map.period.kind() != HeatMapPeriod::Kind::today || !model_.selected)
        return model_;
    // The snapshot's own day is preferred to the clock's, as the two can differ around midnight.
    const DayKey day = live->todayHours ? live->todayHours->day() : context_.today();
    return memo_.valueFor(
        LiveKey { LiveStamp::of(*live), read_ }, [this, &live, &day] { return model_.showingLive(live->heat, day); });
}

} // namespace stridelog
