#pragma once
// The settings page's link to the composition root: the root's side of the
// settings actions (SettingsActionsHost, owned by the root; the actions hold
// it weakly), the one SettingsActionsImpl and SettingsModel, the main
// window's task-bar presence, and the Settings page the main window shows.
// Main thread.
#include "Stridelog/Settings/SettingsActionsHost.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class AppEnvironment;
class MainWindowState;
class SettingsActionsImpl;
class SettingsModel;
class TaskbarPresence;

struct SettingsParts {
    std::shared_ptr<SettingsActionsHost> host;
    std::shared_ptr<SettingsActionsImpl> actions;
    std::unique_ptr<SettingsModel> model;
    SettingsParts();
    SettingsParts(SettingsParts&&) noexcept;
    SettingsParts& operator=(SettingsParts&&) noexcept;
    ~SettingsParts();
};

namespace SettingsHost {

// The host over `root`, the actions over it (the support kit as the
// diagnostics door, a door that is off without one) and the model over the
// root's settings and those actions. `showInTaskbar` applies the task-bar
// setting to the main window.
SettingsParts make(AppEnvironment& root, std::function<void(bool)> showInTaskbar);

// The Settings page for the main window: SettingsView over the root's model,
// its selection the window state's settings pane.
std::function<QWidget*(MainWindowState&, const std::optional<QString>&)> page(AppEnvironment& root);

} // namespace SettingsHost

} // namespace stridelog
