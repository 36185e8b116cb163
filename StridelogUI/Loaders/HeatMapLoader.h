#pragma once
// The Heat Map screen's loader: the displays to offer, the one picked and the
// grid of the chosen period and layer (today's from the live grids when they
// hold one), and the live grids laid over a committed Today map. Only the
// newest load commits, and not after its caller cancelled it (looked at only
// at the commit); a failed load commits nothing and says nothing. The overlay
// is built once per snapshot and commit and never reads the store.
// Main thread only (see LoaderFrame.h); the dock-edge lookup is called there.
#include "ActivityModel/Displays/OdometerDisplay.h"
#include "StridelogFeatures/HeatMap/HeatMapModel.h"
#include "StridelogUI/Loaders/LoaderFrame.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stop_token>
#include <vector>

namespace stridelog {

class MainWindowState;

class HeatMapLoader final : public QObject {
    Q_OBJECT
public:
    using DockEdgeLookup = std::function<DockEdge(const DisplayKey&)>;

    explicit HeatMapLoader(LoaderContext context, QObject* parent = nullptr);

    // The model of the last commit without the live grids; empty() before.
    const HeatMapScreenModel& model() const { return model_; }
    int64_t read() const { return read_; }

    // Inputs of the next load; setting an equal value notifies nobody.
    const Locale& locale() const { return locale_; }
    void setLocale(const Locale& locale);
    const std::vector<OdometerDisplay>& connected() const { return connected_; }
    void setConnected(std::vector<OdometerDisplay> connected);
    const LiveHeatGrids& liveGrids() const { return liveGrids_; }
    void setLiveGrids(LiveHeatGrids grids);
    // Answers bottom for every display until the window sets the sources'
    // lookup; every set notifies.
    void setDockEdge(DockEdgeLookup lookup);
    DockEdge dockEdge(const DisplayKey& display) const { return dockEdge_(display); }

    QCoro::Task<void> load(const MainWindowState& state, std::stop_token cancel = {});
    HeatMapScreenModel model(const std::optional<LiveSnapshot>& live);

    int64_t liveBuilds() const { return memo_.computations; }

Q_SIGNALS:
    void modelChanged();
    void localeChanged();
    void connectedChanged();
    void liveGridsChanged();
    void dockEdgeChanged();

private:
    const LoaderContext context_;
    HeatMapScreenModel model_;
    Locale locale_;
    std::vector<OdometerDisplay> connected_;
    LiveHeatGrids liveGrids_;
    DockEdgeLookup dockEdge_;
    int64_t generation_ = 0;
    LiveMemo<LiveKey, HeatMapScreenModel> memo_;
    int64_t read_ = 0;
};

} // namespace stridelog
