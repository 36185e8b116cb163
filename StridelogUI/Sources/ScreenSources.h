#pragma once
// What the main window's screens and the share sheet read their data from,
// handed to them by the application when it builds them: the store's read
// protocol, the records cache (one for the process: copies share it), the
// clock, the settings store (none in still images and tests) and where the
// panel sits on a display. Screens never reach the application itself.
//
// Built and read on the main thread; `dockEdge` must be called there too.
#include "ActivityModel/Displays/DisplayKey.h"
#include "StridelogFeatures/HeatMap/HeatArea.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace stridelog {

class LiveState;
class RecordsCache;
class SettingsStore;
class StoreReading;
class TimeSource;

struct ScreenSources {
    using DockEdgeLookup = std::function<DockEdge(const DisplayKey&)>;

    std::shared_ptr<StoreReading> store;
    std::shared_ptr<RecordsCache> recordsCache;
    std::shared_ptr<const TimeSource> time;
    std::shared_ptr<SettingsStore> settings; // may be null
    DockEdgeLookup dockEdge; // never empty in sources the application built

    // The lookup the application gives its screens: the display of the live
    // state's latest snapshot with the key, placed on the screen that starts
    // where it starts (ScreenDockEdges). The live state is held weakly: once
    // it is gone, or before its first snapshot, or for a display the snapshot
    // does not list or no screen carries, the edge is hidden.
    static DockEdgeLookup liveDockEdge(QPointer<LiveState> liveState);
};

} // namespace stridelog
