/*
 * Builds the values the Heat Map screen shows from stored display records, stored grids and the
 * live snapshot. A screen load first settles which displays are offered and which one is picked,
 * and only then fetches a single grid for that pick. Every grid, stored or live, goes through the
 * HeatMapModel constructor, which ranks its areas, so the ranking always matches the grid beside
 * it. Between loads showingLive() builds a changed copy and leaves the model it is called on
 * alone. The dock edge is kept in the screen model so that such a refresh names areas as the load
 * did.
 */
#include "StridelogFeatures/HeatMap/HeatMapModel.h"

#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "OdometerStore/StoreReading.h"
#include "StridelogFeatures/Texts/WindowText.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <set>

namespace stridelog {

namespace {

// The day `displayHistoryDays` before today; today itself when the calendar
// cannot step back from it (a malformed key would be read leniently as some
// other day).
DayKey historyCutOff(const DayKey& today, const Calendar& calendar)
{
    if (!DayKey::isValid(today.string()))
        return today;
    // Falling back to today gives the narrowest window: displayOptions() then keeps only attached
    // displays and those last seen today or later.
    return today.adding(-HeatMapModel::displayHistoryDays, calendar).value_or(today);
}

bool contains(const std::vector<DisplayKey>& keys, const DisplayKey& key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Attached options first, each group keeping its order.
void attachedFirst(std::vector<HeatDisplayOption>& options)
{
    // The partition has to be stable to keep each group's order: A detached, B attached, C
    // detached, D attached becomes B, D, A, C.
    std::stable_partition(
        options.begin(), options.end(), [](const HeatDisplayOption& option) { return option.isConnected(); });
}

const std::map<HeatLayer, HeatGrid>* layersOf(const LiveHeatGrids& grids, const DisplayKey& display)
{
    const auto found = grids.find(display);
    return found == grids.end() ? nullptr : &found->second;
}

// Null when either the display or the layer has no entry. The pointer leads into `grids`, so
// callers copy the grid before the snapshot can change or go away.
const HeatGrid* liveGrid(const LiveHeatGrids& grids, const DisplayKey& display, HeatLayer layer)
{
    const std::map<HeatLayer, HeatGrid>* layers = layersOf(grids, display);
    if (!layers)
        return nullptr;
    const auto found = layers->find(layer);
    return found == layers->end() ? nullptr : &found->second;
}

// One stored grid for a one-day range, else the sum of the range's grids.
QCoro::Task<HeatReading> storedGrid(StoreReading& store, DayRange range, DisplayKey display, HeatLayer layer)
{
    // Today and a chosen day have equal bounds, and so has a rolling period whose first day fell
    // back to today.
    if (range.lower == range.upper) {
        const DayKey day = range.lower;
        HeatReading grid = co_await store.heatReading(day, display, layer);
        co_return grid;
    }
    HeatReading sum = co_await store.heatReading(range, display, layer);
    co_return sum;
}

} // namespace

// --- HeatMapModel

HeatMapModel::HeatMapModel(
    HeatMapPeriod period, HeatLayer layer, std::optional<HeatGrid> grid, const DayKey&, DockEdge dock)
    : period(std::move(period))
    , layer(layer)
    , grid(std::move(grid))
{
    // `this->` matters here: the plain name is the parameter, already moved from. Without a grid
    // the members keep their defaults, no areas and isEmpty true.
    if (this->grid) {
        topAreas = topAreasOf(*this->grid, dock);
        isEmpty = this->grid->isEmpty();
    }
}

std::vector<HeatArea> HeatMapModel::topAreasOf(const HeatGrid& grid, DockEdge dock)
{
    // Indexed by the area's enum value, so those values must run from 0 to kHeatAreaCount - 1. The
    // sums are 64 bits wide because two full 16-bit cells already exceed a 16-bit total.
    std::array<int64_t, kHeatAreaCount> totals {};
    for (int row = 0; row < HeatGrid::rows; ++row) {
        for (int column = 0; column < HeatGrid::columns; ++column) {
            const std::uint16_t count = grid.at(column, row);
            if (count != 0)
                totals[size_t(heatAreaOf(column, row, dock))] += count;
        }
    }
    std::vector<HeatArea> ranked;
    // Candidates are collected in the order of allCases(), which the stable sort below then keeps
    // among equal totals. Areas with nothing counted never enter the ranking.
    for (const HeatArea area : allCases<HeatArea>()) {
        if (totals[size_t(area)] > 0)
            ranked.push_back(area);
    }
    // Stable: equal totals stay in declaration order.
    std::stable_sort(ranked.begin(), ranked.end(),
        [&totals](HeatArea a, HeatArea b) { return totals[size_t(a)] > totals[size_t(b)]; });
    // Totals of 5, 9, 0, 9 and 2 rank as second, fourth, first, fifth, and the cut drops the
    // fifth. The size check is needed because resize() on a shorter list would append made-up
    // areas.
    if (ranked.size() > size_t(topAreaCount))
        ranked.resize(size_t(topAreaCount));
    return ranked;
}

// The store is held by reference and must outlive the task; the other arguments are copies, so
// they stay valid while the coroutine is suspended.
QCoro::Task<HeatMapModel> HeatMapModel::load(StoreReading& store, DisplayKey display, HeatMapPeriod period,
    HeatLayer layer, DayKey today, Calendar calendar, DockEdge dock)
{
    const DayRange range = period.range(today, calendar);
    HeatReading reading = co_await storedGrid(store, range, display, layer);
    HeatMapModel model(period, layer, std::move(reading.grid), today, dock);
    model.unreadableGrids = reading.unreadable;
    co_return model;
}

std::vector<HeatDisplayOption> HeatMapModel::displayOptions(const std::vector<DisplayRecord>& records,
    const std::vector<DisplayKey>& connected, const DayKey& today, const Calendar& calendar)
{
    const DayKey cutOff = historyCutOff(today, calendar);
    std::vector<HeatDisplayOption> options;
    std::set<DisplayKey> kept;
    for (const DisplayRecord& record : records) {
        const bool attached = contains(connected, record.key);
        // The cut-off day itself still counts, and an attached display stays however long ago it
        // was recorded.
        if (!(record.lastSeen >= cutOff || attached))
            continue;
        // Keys are noted only after the age test, so a record that is too old does not block a
        // later, recent one with the same key.
        if (!kept.insert(record.key).second)
            continue; // the first record of a key wins
        options.emplace_back(record, attached);
    }
    attachedFirst(options);
    return options;
}

// --- HeatMapScreenModel

HeatMapScreenModel::HeatMapScreenModel()
    : map(HeatMapPeriod::today(), HeatLayer::movement, std::nullopt, DayKey(), DockEdge::bottom)
{
}

HeatMapScreenModel::HeatMapScreenModel(std::vector<HeatDisplayOption> displays,
    const std::optional<DisplayKey>& selected, HeatMapModel map, std::optional<QString> chosenDayText,
    DockEdge dock)
    : displays(std::move(displays))
    , map(std::move(map))
    , chosenDayText(std::move(chosenDayText))
    , dock(dock)
{
    if (selected) {
        // Searches the member, since the parameter of that name has been moved from.
        const auto wanted = std::find_if(this->displays.begin(), this->displays.end(),
            [&selected](const HeatDisplayOption& option) { return option.key() == *selected; });
        if (wanted != this->displays.end())
            this->selected = *wanted;
    }
    // Covers both no wish and a wish that is no longer offered, which keeps the rule that a
    // selection is absent only when there are no displays.
    if (!this->selected && !this->displays.empty())
        this->selected = this->displays.front();
}

const HeatMapScreenModel& HeatMapScreenModel::empty()
{
    static const HeatMapScreenModel model;
    return model;
}

std::optional<HeatMapScreenModel::SummaryAreas> HeatMapScreenModel::summaryAreas() const
{
    // Must come first, as front() and begin() + 1 are undefined on an empty list. With one area,
    // `then` is empty; with three it holds the second and third.
    if (map.topAreas.empty())
        return std::nullopt;
    return SummaryAreas { map.topAreas.front(),
        std::vector<HeatArea>(map.topAreas.begin() + 1, map.topAreas.end()) };
}

std::vector<HeatDisplayOption> HeatMapScreenModel::options(const std::vector<DisplayRecord>& records,
    const std::vector<OdometerDisplay>& connected, const DayKey& today, const Calendar& calendar)
{
    std::vector<DisplayKey> keys;
    keys.reserve(connected.size());
    for (const OdometerDisplay& display : connected)
        keys.push_back(display.key);
    std::vector<HeatDisplayOption> options = HeatMapModel::displayOptions(records, keys, today, calendar);
    for (const OdometerDisplay& display : connected) {
        // A display never stored is still offered, and only once: two attached
        // displays under one key would give the picker two entries of one id.
        const bool known = std::any_of(options.begin(), options.end(),
            [&display](const HeatDisplayOption& option) { return option.key() == display.key; });
        if (!known)
            options.emplace_back(display);
    }
    // The displays just added stand behind the detached ones from the records, so the partition of
    // displayOptions() has to be repeated.
    attachedFirst(options);
    return options;
}

std::optional<QString> HeatMapScreenModel::chosenDayTextFor(
    const HeatMapPeriod& period, const Calendar& calendar, const Locale& locale)
{
    const std::optional<DayKey> day = period.chosenDay();
    if (!day)
        return std::nullopt;
    return WindowText::dayTitleIfDate(*day, calendar, locale);
}

QCoro::Task<HeatMapScreenModel> HeatMapScreenModel::load(StoreReading& store,
    std::vector<OdometerDisplay> connected, std::optional<DisplayKey> selected, HeatMapPeriod period,
    HeatLayer layer, DayKey today, Calendar calendar, Locale locale, DockEdge dock, LiveHeatGrids liveGrids)
{
    // The same cut-off that displayOptions() filters by. An attached display missing from the
    // query's result is added by options() from `connected`.
    const DayKey since = historyCutOff(today, calendar);
    const std::vector<DisplayRecord> records = co_await store.displays(since);
    std::vector<HeatDisplayOption> displays = options(records, connected, today, calendar);
    std::optional<QString> dayText = chosenDayTextFor(period, calendar, locale);
    // Built without a grid first, so that the constructor settles the selection. The grid is then
    // read for the display actually picked, which may differ from the one asked for.
    HeatMapScreenModel model(std::move(displays), selected,
        HeatMapModel(period, layer, std::nullopt, today, dock), std::move(dayText), dock);
    if (!model.selected)
        co_return model;

    const DisplayKey shown = model.selected->key();
    // A chosen day with today's key is a different period and is read from the store. Today
    // without a live grid also falls through to the stored read below.
    if (period == HeatMapPeriod::today()) {
        if (const HeatGrid* live = liveGrid(liveGrids, shown, layer)) {
            model.map = HeatMapModel(period, layer, *live, today, dock);
            co_return model;
        }
    }
    const DayRange range = period.range(today, calendar);
    HeatReading reading = co_await storedGrid(store, range, shown, layer);
    model.map = HeatMapModel(period, layer, std::move(reading.grid), today, dock);
    // Set after the assignment, because the new map starts with a count of 0.
    model.map.unreadableGrids = reading.unreadable;
    co_return model;
}

HeatMapScreenModel HeatMapScreenModel::showingLive(const LiveHeatGrids& liveGrids, const DayKey& today) const
{
    if (!(map.period == HeatMapPeriod::today()) || !selected)
        return *this;
    const HeatGrid* live = liveGrid(liveGrids, selected->key(), map.layer);
    // Leaving early on an equal grid saves ranking the areas again. A map without a grid counts as
    // different, so even an all-zero live grid is taken over.
    if (!live || (map.grid && *map.grid == *live))
        return *this;
    HeatMapScreenModel refreshed = *this;
    // The new map's unreadable count is back at 0, since nothing stored went into it.
    refreshed.map = HeatMapModel(map.period, map.layer, *live, today, dock);
    return refreshed;
}

} // namespace stridelog
