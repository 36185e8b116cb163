/*
 * Holds the main window's selections and announces their changes. Each setter goes through assign,
 * which stores the value first, so that a slot reading the state back sees the new one. The open
 * methods mark the destination as chosen and thereby shut out a later restore, while
 * setDestination and selectTab do not. Day and history navigation keep an optional anchor, where
 * none means today; the caller passes in today, since no clock is read here.
 */
#include "StridelogUI/Navigation/MainWindowState.h"

#include <algorithm>

namespace stridelog {

namespace {

// Assigns when different and reports whether it did.
template <typename T>
bool assign(T& slot, T value)
{
    if (slot == value)
        return false;
    slot = std::move(value);
    return true;
}

} // namespace

MainWindowState::MainWindowState(DeepLink::Tab tab, HistoryPeriod historyPeriod, HistoryMetric historyMetric,
    HeatLayer heatLayer, HeatMapPeriod heatPeriod, QObject* parent)
    : QObject(parent)
    , dataTab_(tab)
    , historyPeriod_(historyPeriod)
    , historyMetric_(historyMetric)
    , heatLayer_(heatLayer)
    , heatPeriod_(std::move(heatPeriod))
{
}

MainWindowState* MainWindowState::makeDefault(QObject* parent)
{
    // With a parent, Qt deletes the object; without one, the caller owns it.
    return new MainWindowState(DeepLink::Tab::today, HistoryPeriod::week, HistoryMetric::distance,
        HeatLayer::movement, HeatMapPeriod::today(), parent);
}

void MainWindowState::setDataTab(DeepLink::Tab tab)
{
    if (!assign(dataTab_, tab))
        return;
    Q_EMIT dataTabChanged();
    // While a page is set it hides the tab, so destination() has not changed and only
    // dataTabChanged is due.
    if (!page_)
        Q_EMIT destinationChanged();
}

void MainWindowState::setPage(std::optional<Destination::Page> page)
{
    if (!assign(page_, page))
        return;
    Q_EMIT pageChanged();
    Q_EMIT destinationChanged();
}

void MainWindowState::setSettingsTab(SettingsPane pane)
{
    if (assign(settingsTab_, pane))
        Q_EMIT settingsTabChanged();
}

void MainWindowState::setHistoryPeriod(HistoryPeriod period)
{
    if (assign(historyPeriod_, period))
        Q_EMIT historyPeriodChanged();
}

void MainWindowState::setHistoryMetric(HistoryMetric metric)
{
    if (assign(historyMetric_, metric))
        Q_EMIT historyMetricChanged();
}

void MainWindowState::setHistoryAnchor(std::optional<DayKey> anchor)
{
    if (assign(historyAnchor_, std::move(anchor)))
        Q_EMIT historyAnchorChanged();
}

void MainWindowState::setHeatDisplay(std::optional<DisplayKey> display)
{
    if (assign(heatDisplay_, std::move(display)))
        Q_EMIT heatDisplayChanged();
}

void MainWindowState::setHeatLayer(HeatLayer layer)
{
    if (assign(heatLayer_, layer))
        Q_EMIT heatLayerChanged();
}

void MainWindowState::setHeatPeriod(HeatMapPeriod period)
{
    if (assign(heatPeriod_, std::move(period)))
        Q_EMIT heatPeriodChanged();
}

void MainWindowState::setDayAnchor(std::optional<DayKey> anchor)
{
    if (assign(dayAnchor_, std::move(anchor)))
        Q_EMIT dayAnchorChanged();
}

void MainWindowState::setShareSheet(std::optional<ShareCardType> card)
{
    if (assign(shareSheet_, std::move(card)))
        Q_EMIT shareSheetChanged();
}

void MainWindowState::setChoosingHeatDay(bool choosing)
{
    if (assign(isChoosingHeatDay_, choosing))
        Q_EMIT isChoosingHeatDayChanged();
}

// Only ever sets the flag; nothing in this class clears it again.
void MainWindowState::markChosen()
{
    if (assign(destinationWasChosen_, true))
        Q_EMIT destinationWasChosenChanged();
}

Destination MainWindowState::destination() const
{
    return page_ ? Destination::page(*page_) : Destination::tab(dataTab_);
}

void MainWindowState::setDestination(const Destination& destination)
{
    if (const std::optional<Destination::Page> page = destination.pageValue()) {
        setPage(*page);
        return;
    }
    // The tab goes first, while a page may still be set. Going from Settings to another tab then
    // emits destinationChanged once, from setPage; the reverse order would emit it twice and show
    // the old tab in between. Without a page, setDataTab emits it and setPage finds nothing to
    // change.
    setDataTab(*destination.tabValue());
    setPage(std::nullopt);
}

void MainWindowState::setSelectedTab(DeepLink::Tab tab)
{
    setDestination(Destination::tab(tab));
}

std::vector<DeepLink::Tab> MainWindowState::visibleTabs(bool keyboard, bool challenges)
{
    std::vector<DeepLink::Tab> tabs;
    for (const DeepLink::Tab t : allCases<DeepLink::Tab>()) {
        if ((t == DeepLink::Tab::keyboard && !keyboard) || (t == DeepLink::Tab::challenges && !challenges))
            continue;
        tabs.push_back(t);
    }
    return tabs;
}

void MainWindowState::openTab(DeepLink::Tab tab, bool keyboard, bool challenges)
{
    markChosen();
    const std::vector<DeepLink::Tab> visible = visibleTabs(keyboard, challenges);
    // The tab asked for may have been switched off, for example the keyboard tab; today then
    // opens, and the destination still counts as chosen.
    setSelectedTab(std::ranges::find(visible, tab) != visible.end() ? tab : DeepLink::Tab::today);
}

void MainWindowState::openSettings(SettingsPane pane, bool keyboard, bool leaderboard)
{
    markChosen();
    const std::vector<SettingsPane> visible = visibleSettingsPanes(keyboard, leaderboard);
    // Set before the page, so that a slot on pageChanged already finds the right pane.
    setSettingsTab(std::ranges::find(visible, pane) != visible.end() ? pane : SettingsPane::general);
    setPage(Destination::Page::settings);
}

void MainWindowState::openWidgets()
{
    markChosen();
    setPage(Destination::Page::widgets);
}

void MainWindowState::openFeedback()
{
    markChosen();
    setPage(Destination::Page::feedback);
}

void MainWindowState::restore(const QString& destination, const QString& pane, bool keyboard, bool challenges,
    bool leaderboard)
{
    if (destinationWasChosen_)
        return;
    // The pane is restored apart from the destination, so it is ready for Settings even when a tab
    // is restored or the destination is not recognised.
    if (const std::optional<SettingsPane> remembered = fromRawValue<SettingsPane>(pane)) {
        const std::vector<SettingsPane> visible = visibleSettingsPanes(keyboard, leaderboard);
        if (std::ranges::find(visible, *remembered) != visible.end())
            setSettingsTab(*remembered);
    }
    // Has to follow the remembered pane, which it overrides. Destination::fromRawValue then turns
    // the same text into the Settings page.
    if (destination == QLatin1String("about"))
        setSettingsTab(SettingsPane::about);
    const std::optional<Destination> parsed = Destination::fromRawValue(destination);
    if (!parsed)
        return;
    if (parsed->isPage()) {
        setDestination(*parsed);
        return;
    }
    const std::vector<DeepLink::Tab> visible = visibleTabs(keyboard, challenges);
    const DeepLink::Tab wanted = *parsed->tabValue();
    // Uses the plain setter and not openTab, so that restoring does not count as the user's
    // choice.
    setSelectedTab(std::ranges::find(visible, wanted) != visible.end() ? wanted : DeepLink::Tab::today);
}

std::optional<int> MainWindowState::position(DeepLink::Tab tab, bool keyboard, bool challenges)
{
    const std::vector<DeepLink::Tab> visible = visibleTabs(keyboard, challenges);
    const auto it = std::ranges::find(visible, tab);
    if (it == visible.end())
        return std::nullopt;
    // Hidden tabs take no number: if the second of all tabs is hidden, the third has position 2.
    // tab() counts the same way, so both need the same flags to agree.
    return int(it - visible.begin()) + 1;
}

std::optional<DeepLink::Tab> MainWindowState::tab(int position, bool keyboard, bool challenges)
{
    const std::vector<DeepLink::Tab> visible = visibleTabs(keyboard, challenges);
    // Zero and negative positions must stop here, because the cast to size_t below would make them
    // huge indexes.
    if (position < 1 || position > int(visible.size()))
        return std::nullopt;
    return visible[std::size_t(position - 1)];
}

void MainWindowState::selectTab(int position, bool keyboard, bool challenges)
{
    // setSelectedTab also clears the page, so the number of the current data tab leads back from
    // Settings to that tab.
    if (const std::optional<DeepLink::Tab> t = tab(position, keyboard, challenges))
        setSelectedTab(*t);
}

DayKey MainWindowState::shownDay(const DayKey& today) const
{
    if (!dayAnchor_)
        return today;
    // An anchor later than today, as after the clock was set back, shows today; the stored anchor
    // stays as it is.
    return std::min(*dayAnchor_, today);
}

bool MainWindowState::isShowingPastDay(const DayKey& today) const
{
    return shownDay(today) < today;
}

void MainWindowState::showPreviousDay(const DayKey& today, const std::optional<DayKey>& earliest,
    const Calendar& calendar)
{
    // Steps from the day shown and not from the raw anchor. With earliest 3 May, 4 May moves to 3
    // May, and from there the call changes nothing.
    const std::optional<DayKey> previous = shownDay(today).adding(-1, calendar);
    if (!previous || (earliest && *previous < *earliest))
        return;
    setDayAnchor(previous);
}

void MainWindowState::showNextDay(const DayKey& today, const Calendar& calendar)
{
    const std::optional<DayKey> next = shownDay(today).adding(1, calendar);
    if (!next)
        return;
    // With today 10 May, 8 May moves to 9 May, but 9 May clears the anchor. Storing 10 May instead
    // would leave the screen on that day after midnight.
    setDayAnchor(*next < today ? next : std::nullopt);
}

DayKey MainWindowState::effectiveHistoryAnchor(const DayKey& today) const
{
    // Unlike shownDay, this does not limit a stored anchor to today.
    return historyAnchor_.value_or(today);
}

bool MainWindowState::canShowPreviousPeriod(const DayKey& today, const std::optional<DayKey>& trackingSince,
    const Calendar& calendar) const
{
    // Asks HistoryModel with the same arguments as showPreviousPeriod, so a button enabled by this
    // answer also moves. Keep the two calls alike; the same holds for the pair for the next
    // period.
    return HistoryModel::previousAnchor(historyPeriod_, effectiveHistoryAnchor(today), today, trackingSince, calendar)
        .has_value();
}

bool MainWindowState::canShowNextPeriod(const DayKey& today, const Calendar& calendar) const
{
    return HistoryModel::nextAnchor(historyPeriod_, effectiveHistoryAnchor(today), today, calendar).has_value();
}

void MainWindowState::showPreviousPeriod(const DayKey& today, const std::optional<DayKey>& trackingSince,
    const Calendar& calendar)
{
    if (const std::optional<DayKey> anchor = HistoryModel::previousAnchor(historyPeriod_,
            effectiveHistoryAnchor(today), today, trackingSince, calendar))
        setHistoryAnchor(anchor);
}

void MainWindowState::showNextPeriod(const DayKey& today, const Calendar& calendar)
{
    // Stores the anchor as returned, without clearing it at today as showNextDay does;
    // resetHistoryAnchor is the way back to following today.
    if (const std::optional<DayKey> anchor
        = HistoryModel::nextAnchor(historyPeriod_, effectiveHistoryAnchor(today), today, calendar))
        setHistoryAnchor(anchor);
}

void MainWindowState::resetHistoryAnchor()
{
    setHistoryAnchor(std::nullopt);
}

DayRange MainWindowState::heatDayRange(const DayKey& today, const std::optional<DayKey>& trackingSince)
{
    // The inner min keeps the range from starting after its end: tracking since 12 May with today
    // 10 May gives 10 May to 10 May.
    return { std::min(trackingSince.value_or(today), today), today };
}

void MainWindowState::beginChoosingHeatDay()
{
    setChoosingHeatDay(true);
}

void MainWindowState::chooseHeatPeriod(const HeatMapPeriod& period)
{
    // The period is set before the chooser closes, so a slot on isChoosingHeatDayChanged already
    // reads the new period.
    setHeatPeriod(period);
    setChoosingHeatDay(false);
}

} // namespace stridelog
