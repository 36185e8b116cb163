#pragma once
// The six screen loaders of one main window, made once with the window and
// kept while it exists. Every loader reads the same store and clock and asks
// the same calendar source at each load: the window gives the live state's
// calendar, so a change of time zone or week start reaches the next load
// (today's key, week and month ranges) instead of waiting for a new window.
// Main thread only; deleting it deletes the loaders, and a load still
// waiting for the store then commits nothing.
#include "StridelogUI/Loaders/HeatMapLoader.h"
#include "StridelogUI/Loaders/HistoryLoader.h"
#include "StridelogUI/Loaders/KeyboardTabLoader.h"
#include "StridelogUI/Loaders/LifetimeLoader.h"
#include "StridelogUI/Loaders/ScrollLoader.h"
#include "StridelogUI/Loaders/TodayLoader.h"

#include <QObject>
#include <QPointer>

namespace stridelog {

class LiveState;
struct ScreenSources;

class MainWindowLoaders final : public QObject {
    Q_OBJECT
public:
    // The loaders over the sources' store and clock with `calendar` asked at
    // every load; the lifetime and history loaders get the records cache,
    // the heat-map loader the dock-edge lookup. History and heat map format
    // in en_US_POSIX until the window sets the live locale before a load.
    MainWindowLoaders(const ScreenSources& sources, LoaderContext::CalendarSource calendar, QObject* parent = nullptr);
    // A calendar that never changes (still images, tests).
    MainWindowLoaders(const ScreenSources& sources, const Calendar& calendar, QObject* parent = nullptr);

    // The live state's calendar in force at each call; once the live state is
    // gone, the calendar it had when this source was made.
    static LoaderContext::CalendarSource liveCalendar(const LiveState* live);

    TodayLoader* const today;
    ScrollLoader* const scroll;
    LifetimeLoader* const lifetime;
    KeyboardTabLoader* const keyboard;
    HistoryLoader* const history;
    HeatMapLoader* const heatMap;
};

} // namespace stridelog
