#pragma once
// The settings page's render scenes: each pane in a known state in the main
// window (1180 × 800), and What's New on its own (560 × 640). Their models
// talk to recording settings actions over a fixed, empty settings store, so
// drawing never touches the user's settings or data. Main thread.
#include "StridelogUI/Navigation/Destination.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Settings/SettingsActions.h"

#include <memory>
#include <vector>

namespace stridelog {

class LiveState;
class SettingsModel;

namespace SettingsRenderScenes {

// The recording actions of the scenes: version 1.0 (100), Monday first, the
// built-in consent; the login item as given; diagnostics available or not.
std::shared_ptr<RecordingSettingsActions> fixtureActions(
    LoginItemStatus loginStatus = LoginItemStatus::notRegistered, bool diagnosticsAvailable = true);

// The pane in the settings chrome (About with its version line).
QWidget* paneView(SettingsPane pane, SettingsModel& model, LiveState& live);

// The 14 "settings/…" scenes in order.
std::vector<RenderScene> all(const UIFixtures& fixtures);
// The scenes drawn besides: About after Open on missing acknowledgements.
std::vector<RenderScene> extras(const UIFixtures& fixtures);

} // namespace SettingsRenderScenes

} // namespace stridelog
