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
// the guide from the keyboard state machine's effects.
//
// Main thread; the probe runs off it.
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/Theme.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace stridelog {

class InputMonitoringPermission;

enum class PermissionGrantKind { prompt, toggle, manualAdd, approval };
enum class PermissionStatus { granted, notGranted, unknown };

struct GuidedPermission {
    struct Copy {
        QString permissionName;
        QString title;
        QString reason;
        QStringList steps;
        // Step number, step count, step text: the spoken label, looked up
        // on every call.
        std::function<QString(int, int, const QString&)> stepLabel;
        QString dragCaption;
        QString dragLabel;
        QString dragHint;
        QString plusFallback;
        QString showInFinder;
        QString openPane;
        QString statusOff;
        QString statusOn;
        QString statusChecking;
        QString doneTitle;
        QString doneBody;
        QString restartHint;
        QString close;
        QString panelLabel;
    };

    QUrl settingsURL;
    QUrl fallbackURL;
    PermissionGrantKind grantKind = PermissionGrantKind::manualAdd;
    bool requiresRestart = true;
    // Runs off the main thread.
    std::function<PermissionStatus()> probe;
    Copy copy;
};

struct PermissionGuideStyle {
    std::function<QColor(ColorScheme, ContrastLevel)> accent;
    std::function<QColor(ColorScheme, ContrastLevel)> positive;
    std::function<QColor(ColorScheme, ContrastLevel)> pending;
    double cornerRadius = 14;
};

// One running guide, as the guide module gives it.
class PermissionGuideController {
public:
    virtual ~PermissionGuideController() = default;
    virtual bool isActive() const = 0;
    // Shows the guide; with `opensSettings` it also opens the settings address.
    virtual void start(bool opensSettings) = 0;
    // Ends an active guide; reports the finish through `onFinish`.
    virtual void close() = 0;

    // Called once when the guide ends (granted, closed by the user, or closed).
    std::function<void(bool granted)> onFinish;
};

class InputMonitoringGuide {
public:
    using MakeController
        = std::function<std::unique_ptr<PermissionGuideController>(GuidedPermission, PermissionGuideStyle)>;

    // The Keyboard settings pane, and the general pane when that cannot open.
    static QUrl inputMonitoringPane();
    static QUrl fallbackPane();

    InputMonitoringGuide(std::shared_ptr<InputMonitoringPermission> permission, MakeController makeController);

    // Opens the guide (or, while one runs, only its settings address when
    // `settingsURL` is given).
    void open(const std::optional<QUrl>& settingsURL, const Localizer& localizer);
    void close();

    PermissionGuideController* controller() const { return controller_.get(); }
    // What the guide is told, for `settingsURL`, in `localizer`'s language.
    GuidedPermission permission(const std::optional<QUrl>& settingsURL, const Localizer& localizer) const;
    static PermissionGuideStyle style();

private:
    std::shared_ptr<InputMonitoringPermission> permission_;
    MakeController makeController_;
    std::unique_ptr<PermissionGuideController> controller_;
    std::unique_ptr<PermissionGuideController> retired_;
};

} // namespace stridelog
