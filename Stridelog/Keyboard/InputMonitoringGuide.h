#pragma once
// The application's side of the permission guide for key input: it
// describes the permission to the guide (where it is granted, how, a status
// probe and every text in the user's language) and keeps at most one guide
// running. The guide itself (the panel) is built by the guide module, which
// hands the adapter a controller through `MakeController`.
//
// On this desktop key input is never granted by hand: the "settings" address
// is the application's own Keyboard settings pane and the steps say how to
// reach a session where key presses can be read. The shell opens and closes
// the guide from the keyboard state machine's effects. Its status is the
// engine's keyboard state as Settings › Keyboard shows it (the one
// `KeyInputState`), never a check of its own, so the two always agree.
//
// Main thread; the probe runs off it.
#include "PermissionGuide/Model/GuidedPermission.h"
#include "PermissionGuide/Model/PermissionGuideController.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "StridelogFeatures/LiveState/KeyInputState.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/Theme.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace stridelog {

class RenderScene;
class Route;
class Router;

class InputMonitoringGuide {
public:
    using MakeController
        = std::function<std::unique_ptr<PermissionGuideController>(GuidedPermission, PermissionGuideStyle)>;

    // The Keyboard settings pane, and the general pane when that cannot open.
    static QUrl inputMonitoringPane();
    static QUrl fallbackPane();

    // `keyboardState` answers the keyboard state from any thread (the
    // guide's check runs off the main thread); none reads as off.
    InputMonitoringGuide(std::function<KeyboardPermissionState()> keyboardState, MakeController makeController);

    // What the guide's status chip says for a key-input status: readable
    // (secure input included) is the grant, anything else (a pending request
    // too) is not granted; the guide's third answer is never given.
    static PermissionStatus guideStatus(KeyInputStatus status);

    // Where the guide's addresses lead: the Keyboard pane and the general
    // pane of Settings; none for any other address (refused).
    static std::optional<Route> routeFor(const QUrl& address);
    // The guide module's panel controllers, opening addresses through
    // `router` and giving each panel the application's view environment
    // through `host`.
    static MakeController panelControllers(std::shared_ptr<Router> router, std::function<void(QWidget*)> host);

    // Opens the guide (or, while one runs, only its settings address when
    // `settingsURL` is given).
    void open(const std::optional<QUrl>& settingsURL, const Localizer& localizer);
    void close();

    // The guide panel as the user meets it ("guide/…"): turning steps, the
    // listed steps, the restart hint, the granted state, and a panel for a
    // permission added by hand (with the drag tile).
    static std::vector<RenderScene> renderScenes();

    PermissionGuideController* controller() const { return controller_.get(); }
    // What the guide is told, for `settingsURL`, in `localizer`'s language.
    GuidedPermission permission(const std::optional<QUrl>& settingsURL, const Localizer& localizer) const;
    static PermissionGuideStyle style();

private:
    std::function<KeyboardPermissionState()> keyboardState_;
    MakeController makeController_;
    std::unique_ptr<PermissionGuideController> controller_;
    std::unique_ptr<PermissionGuideController> retired_;
};

} // namespace stridelog
