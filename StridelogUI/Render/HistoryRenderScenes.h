#pragma once
// The History page's scenes: whole main windows on the History tab, for one
// period, metric and keyboard state each, drawn from generated history
// (HistoryFixtures) placed around the fixture day.
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Formatting/Units.h"
#include "StridelogFeatures/History/HistoryModel.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <optional>
#include <vector>

namespace stridelog {

struct HistorySceneSetup {
    bool keysOn = true;
    bool hasData = true;
    HistoryPeriod period = HistoryPeriod::week;
    HistoryMetric metric = HistoryMetric::distance;
    KeyboardAvailability keyboard = KeyboardAvailability::on;
    std::optional<Units> units; // none: the fixtures'
};

namespace HistoryRenderScenes {
// The ten "window/history-…" scenes; the first is the screenshot.
std::vector<RenderScene> all(const UIFixtures& fixtures);
QWidget* makeWindow(const RenderContext& context, const UIFixtures& fixtures, const HistorySceneSetup& setup);
} // namespace HistoryRenderScenes

} // namespace stridelog
