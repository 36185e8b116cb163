#pragma once
// The screen models one main window shows: Today, Scroll, Lifetime (with its
// month bars), Keyboard (absent when keyboard counting is not offered),
// History and Heat Map, with the day the window takes as today and the first
// tracked day. The window assembles a new value on every evaluation, merging
// the live snapshot into the selected tab's model only, and hands it to its
// content as a whole. A plain value; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "StridelogFeatures/HeatMap/HeatMapModel.h"
#include "StridelogFeatures/History/HistoryScreenModel.h"
#include "StridelogFeatures/Screens/KeyboardTabModel.h"
#include "StridelogFeatures/Screens/LifetimeModel.h"
#include "StridelogFeatures/Screens/ScrollTabModel.h"
#include "StridelogFeatures/Screens/TodayModel.h"
#include "StridelogUI/MainWindow/LifetimeMonths.h"

#include <optional>

namespace stridelog {

struct MainWindowModels {
    TodayModel today;
    ScrollTabModel scroll;
    LifetimeModel lifetime;
    std::optional<KeyboardTabModel> keyboard; // none without keyboard screens
    DayKey todayKey; // today as the window sees it
    std::optional<DayKey> trackingSince; // the first tracked day
    HistoryScreenModel history;
    HeatMapScreenModel heatMap;
    LifetimeMonths lifetimeMonths;
    std::optional<double> historyPreviousTotal; // the previous period's total

    bool operator==(const MainWindowModels&) const = default;
};

} // namespace stridelog
