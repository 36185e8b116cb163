#pragma once
// What the main window shows and what each screen has selected: the
// destination (a data tab or a page), the settings pane, the history period,
// metric and anchor, the heat-map display, layer and period, the day of the
// day-based screens, the open share sheet and the heat-map day chooser. It
// never touches the store. One instance lives for the whole process on the
// main thread; the router, the window, its sidebar, toolbar and screens read
// and write it. Setters compare first: only a change emits its signal.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/App/DeepLink.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "StridelogFeatures/HeatMap/HeatMapPeriod.h"
#include "StridelogFeatures/History/HistoryModel.h"
#include "StridelogFeatures/Share/ShareCardKind.h"
#include "StridelogUI/Navigation/Destination.h"

#include <QObject>

#include <optional>
#include <vector>

namespace stridelog {

class MainWindowState final : public QObject {
    Q_OBJECT

public:
    MainWindowState(DeepLink::Tab tab, HistoryPeriod historyPeriod, HistoryMetric historyMetric, HeatLayer heatLayer,
        HeatMapPeriod heatPeriod, QObject* parent = nullptr);
    // The application's start: today, week, distance, movement, today.
    static MainWindowState* makeDefault(QObject* parent = nullptr);

    // --- Stored selections
    DeepLink::Tab dataTab() const { return dataTab_; }
    std::optional<Destination::Page> page() const { return page_; }
    SettingsPane settingsTab() const { return settingsTab_; }
    bool destinationWasChosen() const { return destinationWasChosen_; }
    HistoryPeriod historyPeriod() const { return historyPeriod_; }
    HistoryMetric historyMetric() const { return historyMetric_; }
    const std::optional<DayKey>& historyAnchor() const { return historyAnchor_; }
    const std::optional<DisplayKey>& heatDisplay() const { return heatDisplay_; }
    HeatLayer heatLayer() const { return heatLayer_; }
    const HeatMapPeriod& heatPeriod() const { return heatPeriod_; }
    const std::optional<DayKey>& dayAnchor() const { return dayAnchor_; }
    const std::optional<ShareCardType>& shareSheet() const { return shareSheet_; }
    bool isChoosingHeatDay() const { return isChoosingHeatDay_; }

    void setPage(std::optional<Destination::Page> page);
    void setSettingsTab(SettingsPane pane);
    void setHistoryPeriod(HistoryPeriod period);
    void setHistoryMetric(HistoryMetric metric);
    void setHistoryAnchor(std::optional<DayKey> anchor);
    void setHeatDisplay(std::optional<DisplayKey> display);
    void setHeatLayer(HeatLayer layer);
    void setHeatPeriod(HeatMapPeriod period);
    void setDayAnchor(std::optional<DayKey> anchor);
    // A card type asks for its share sheet; none closes it.
    void setShareSheet(std::optional<ShareCardType> card);
    void setChoosingHeatDay(bool choosing);

    // --- Destination
    // The page when one is set, else the data tab.
    Destination destination() const;
    // A page sets only the page; a tab sets the data tab and clears the page.
    // Checks no availability and does not mark the destination as chosen.
    void setDestination(const Destination& destination);
    DeepLink::Tab selectedTab() const { return dataTab_; }
    void setSelectedTab(DeepLink::Tab tab);

    // Open a destination for a route or the sidebar, and mark it as chosen so
    // that a later restore leaves it alone. A tab or pane that is not offered
    // falls back to today or General.
    void openTab(DeepLink::Tab tab, bool keyboard, bool challenges);
    void openSettings(SettingsPane pane, bool keyboard, bool leaderboard);
    void openWidgets();
    void openFeedback();

    // Applies the destination and pane the window remembered (empty strings
    // when nothing was remembered). Does nothing once a destination was
    // chosen; an unrecognised destination leaves the destination alone; a
    // pane that is not offered is not restored; "about" opens Settings on
    // About.
    void restore(const QString& destination, const QString& pane, bool keyboard, bool challenges, bool leaderboard);

    static std::vector<DeepLink::Tab> visibleTabs(bool keyboard, bool challenges);
    // Counted from 1 among the visible tabs.
    static std::optional<int> position(DeepLink::Tab tab, bool keyboard, bool challenges);
    static std::optional<DeepLink::Tab> tab(int position, bool keyboard, bool challenges);
    // Shows the visible tab at that position (not marked as chosen); nothing
    // when there is none.
    void selectTab(int position, bool keyboard, bool challenges);

    // --- Day-based screens
    // The day anchor when it is earlier than today, else today.
    DayKey shownDay(const DayKey& today) const;
    bool isShowingPastDay(const DayKey& today) const;
    // One day back, not before `earliest` (reaching it is allowed).
    void showPreviousDay(const DayKey& today, const std::optional<DayKey>& earliest, const Calendar& calendar);
    // One day on; reaching today follows today again.
    void showNextDay(const DayKey& today, const Calendar& calendar);

    // --- History screen
    DayKey effectiveHistoryAnchor(const DayKey& today) const;
    bool canShowPreviousPeriod(const DayKey& today, const std::optional<DayKey>& trackingSince,
        const Calendar& calendar) const;
    bool canShowNextPeriod(const DayKey& today, const Calendar& calendar) const;
    void showPreviousPeriod(const DayKey& today, const std::optional<DayKey>& trackingSince, const Calendar& calendar);
    void showNextPeriod(const DayKey& today, const Calendar& calendar);
    void resetHistoryAnchor();

    // --- Heat-map screen
    // The days the day chooser offers: from the earlier of trackingSince
    // (today when none) and today, up to today.
    static DayRange heatDayRange(const DayKey& today, const std::optional<DayKey>& trackingSince);
    void beginChoosingHeatDay();
    // Sets the period, then closes the day chooser (also when unchanged).
    void chooseHeatPeriod(const HeatMapPeriod& period);

Q_SIGNALS:
    void dataTabChanged();
    void pageChanged();
    // The page changed, or the data tab while no page is set.
    void destinationChanged();
    void settingsTabChanged();
    void destinationWasChosenChanged();
    void historyPeriodChanged();
    void historyMetricChanged();
    void historyAnchorChanged();
    void heatDisplayChanged();
    void heatLayerChanged();
    void heatPeriodChanged();
    void dayAnchorChanged();
    void shareSheetChanged();
    void isChoosingHeatDayChanged();

private:
    void setDataTab(DeepLink::Tab tab);
    void markChosen();

    DeepLink::Tab dataTab_;
    std::optional<Destination::Page> page_;
    SettingsPane settingsTab_ = SettingsPane::general;
    bool destinationWasChosen_ = false;
    HistoryPeriod historyPeriod_;
    HistoryMetric historyMetric_;
    std::optional<DayKey> historyAnchor_;
    std::optional<DisplayKey> heatDisplay_;
    HeatLayer heatLayer_;
    HeatMapPeriod heatPeriod_;
    std::optional<DayKey> dayAnchor_;
    std::optional<ShareCardType> shareSheet_;
    bool isChoosingHeatDay_ = false;
};

} // namespace stridelog
