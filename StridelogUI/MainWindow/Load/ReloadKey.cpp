/*
 * Reduces the window's selections and the live figures to plain values that can be compared and
 * hashed. LiveInputs first derives the keyboard state, live day and tick from the snapshot;
 * ReloadKey::of then joins these with the window state's selections. Whatever is left out of the
 * key cannot cause a reload, and whatever is put in must change only when a reload is wanted.
 */
#include "StridelogUI/MainWindow/Load/ReloadKey.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogUI/Navigation/MainWindowState.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// Naming texts: equal exactly when the values are equal; never shown.
QString keyboardName(KeyboardPermissionState state)
{
    // The number and the optional suffix keep both parts apart: kind 2 gives "2", and "2s" with
    // secure input.
    QString name = QString::number(int(state.kind()));
    if (state.secureInput())
        name += QLatin1Char('s');
    return name;
}

QString heatPeriodName(const HeatMapPeriod& period)
{
    QString name = QString::number(int(period.kind()));
    if (const std::optional<DayKey> day = period.chosenDay())
        name += QLatin1Char(':') + day->string();
    return name;
}

} // namespace

// The body reads the member `snapshot`, since the parameter has been moved from by then. A
// snapshot without an hourly breakdown leaves liveDay empty.
LiveInputs::LiveInputs(std::optional<LiveSnapshot> snapshot_, Units units_, Locale locale_, Calendar calendar_)
    : snapshot(std::move(snapshot_))
    , units(units_)
    , locale(std::move(locale_))
    , calendar(std::move(calendar_))
{
    if (!snapshot)
        return;
    keyboard = snapshot->keyboard;
    if (snapshot->todayHours)
        liveDay = snapshot->todayHours->day();
    tick = tickOf(snapshot->capturedAt);
}

// Dereferences the feed's live state unchecked, so the feed must have one.
LiveInputs::LiveInputs(const WindowLiveFeed& feed)
    : LiveInputs(feed.snapshot(), feed.live()->units(), feed.live()->locale(), feed.live()->calendar())
{
}

const std::vector<OdometerDisplay>& LiveInputs::displays() const
{
    // Static, because the caller gets a reference that must stay valid after the return.
    static const std::vector<OdometerDisplay> none;
    return snapshot ? snapshot->displays : none;
}

const DisplayHeat& LiveInputs::grids() const
{
    static const DisplayHeat none;
    return snapshot ? snapshot->heat : none;
}

int64_t LiveInputs::tickOf(Instant capturedAt)
{
    // Captures at 60.0 s and 89.9 s both give tick 2, and 90.0 s gives 3. Truncation toward zero
    // puts everything between -30 s and 30 s in tick 0.
    const double ticks = std::trunc(capturedAt.secondsSinceReference / 30.0);
    // Converting a value outside int64_t (or not a number) is undefined.
    if (!std::isfinite(ticks) || std::fabs(ticks) >= 9.2e18)
        return 0;
    return int64_t(ticks);
}

ReloadKey ReloadKey::of(const MainWindowState& state, const LiveInputs& live)
{
    ReloadKey key;
    key.tab = state.dataTab();
    key.day = state.dayAnchor();
    key.history = { QString::number(int(state.historyPeriod())), QString::number(int(state.historyMetric())),
        state.historyAnchor() ? state.historyAnchor()->string() : QString() };
    key.heatMap = { state.heatDisplay() ? state.heatDisplay()->string : QString(),
        QString::number(int(state.heatLayer())), heatPeriodName(state.heatPeriod()) };
    const std::vector<OdometerDisplay>& displays = live.displays();
    key.displays.reserve(displays.size());
    // The order is kept, so the same displays in another order make a different key, as does a
    // renamed display.
    for (const OdometerDisplay& display : displays)
        key.displays.push_back(display.key.string + QLatin1Char('|') + display.name);
    // The map is ordered by key already; sorted again in case its order
    // ever stops being the texts' order.
    key.grids.reserve(live.grids().size());
    for (const auto& [display, layers] : live.grids())
        key.grids.push_back(display.string);
    std::sort(key.grids.begin(), key.grids.end());
    key.units = live.units;
    key.locale = live.locale.identifier();
    // Of the calendar only the time zone and first weekday enter the key.
    key.zone = live.calendar.timeZone().identifier();
    key.firstWeekday = live.calendar.firstWeekday();
    key.keyboard = keyboardName(live.keyboard);
    key.liveDay = live.liveDay;
    key.tick = live.tick;
    return key;
}

size_t qHash(const ReloadKey& key, size_t seed)
{
    // Mixing in the shifted seed makes the result depend on the order of the fields. The
    // using-declaration is needed because stridelog::qHash would otherwise hide the global
    // overloads.
    const auto combine = [](size_t into, const auto& value) {
        using ::qHash;
        return into ^ (qHash(value) + 0x9e3779b9U + (into << 6) + (into >> 2));
    };
    seed = combine(seed, int(key.tab));
    // A missing day hashes like an empty text; operator== still tells such keys apart. A field
    // added to ReloadKey joins the defaulted comparison by itself, but the hash only when combined
    // here.
    seed = combine(seed, key.day ? key.day->string() : QString());
    for (const QString& text : key.history)
        seed = combine(seed, text);
    for (const QString& text : key.heatMap)
        seed = combine(seed, text);
    for (const QString& text : key.displays)
        seed = combine(seed, text);
    for (const QString& text : key.grids)
        seed = combine(seed, text);
    seed = combine(seed, int(key.units));
    seed = combine(seed, key.locale);
    seed = combine(seed, key.zone);
    seed = combine(seed, key.firstWeekday);
    seed = combine(seed, key.keyboard);
    seed = combine(seed, key.liveDay ? key.liveDay->string() : QString());
    seed = combine(seed, qint64(key.tick));
    return seed;
}

} // namespace stridelog
