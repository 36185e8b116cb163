#pragma once
// Render scenes of whole main windows: the content in its stack layout in a
// drawn window (MainWindowCanvas), fed from the window fixtures, one scene
// per screen and situation; and scenes that show one page of the window
// (for the settings and widgets-page scene lists).
#include "ActivityModel/App/DeepLink.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Formatting/Units.h"
#include "StridelogUI/Navigation/Destination.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"

#include <functional>
#include <vector>

namespace stridelog {
class MainWindowState;
struct MainWindowModels;
struct WindowSidebarModel;
} // namespace stridelog

namespace stridelog::WindowRenderScenes {

inline constexpr double canvasSidebarWidth = 220;

// The fifteen "window/…" scenes.
std::vector<RenderScene> all(const UIFixtures& fixtures);

// A scene "<group>/<name>" of a data tab in a situation.
RenderScene scene(const QString& group, const QString& name, DeepLink::Tab tab, WindowFixtureState state,
    std::optional<Units> units, std::optional<KeyboardPermissionState> keyboard, RenderSize size,
    std::set<RenderFlag> flags, const UIFixtures& fixtures);
// The view of a data-tab scene: a new window state on `tab` (week,
// distance, movement, today), the fixture models and sidebar.
QWidget* window(DeepLink::Tab tab, WindowFixtureState state, std::optional<Units> units,
    std::optional<KeyboardPermissionState> keyboard, const UIFixtures& fixtures);

// The window of a scene from a state and models made for it: the content in
// its stack layout with every screen in its slot, in a drawn window. The
// drawn window owns `state`.
QWidget* window(MainWindowState* state, const MainWindowModels& models, const WindowSidebarModel& sidebar);
// The Today, Scroll and Lifetime windows with every text pseudo-localised:
// "window/today-pseudo", "window/scroll-pseudo", "window/lifetime-pseudo".
std::vector<RenderScene> pseudoScenes(const UIFixtures& fixtures);
// `window` with every text of it passed through the pseudo-localizer.
QWidget* pseudoLocalised(QWidget* window);

using Wrap = std::function<QWidget*(QWidget*, const RenderContext&)>;
using Page = std::function<QWidget*(const Destination&)>;
// A scene of one page of the window, wrapped by `wrap`.
RenderScene pageScene(const QString& id, const Destination& destination, SettingsPane pane,
    const UIFixtures& fixtures, RenderSize size, Wrap wrap, Page page);
QWidget* pageWindow(const Destination& destination, SettingsPane pane, const UIFixtures& fixtures, Page page);

} // namespace stridelog::WindowRenderScenes
