// Still images of the key-input guide's panel, in the language, appearance
// and contrast of the render context.
#include "Stridelog/Keyboard/InputMonitoringGuide.h"

#include "PermissionGuide/View/PermissionGuideView.h"
#include "StridelogUI/Render/RenderScene.h"

#include <QCoreApplication>

namespace stridelog {

namespace {

// One picture of the panel: `state` brings a fresh model to the moment shown, `kind` replaces the
// permission's grant kind, and `listed` goes to the view as its last argument.
struct GuideScene {
    const char* name;
    PermissionGrantKind kind;
    bool listed;
    std::function<void(GuideModel&)> state;
};

} // namespace

// Turns each table row into a scene whose widget is built only when the scene's closure runs, so
// texts follow that render context's localizer.
std::vector<RenderScene> InputMonitoringGuide::renderScenes()
{
    const std::vector<GuideScene> guides {
        { "guide/carousel", PermissionGrantKind::toggle, false,
            [](GuideModel& model) { model.setStatus(PermissionStatus::notGranted); } },
        { "guide/checking", PermissionGrantKind::toggle, false, [](GuideModel&) {} },
        { "guide/list", PermissionGrantKind::toggle, true,
            [](GuideModel& model) { model.setStatus(PermissionStatus::notGranted); } },
        { "guide/restart-hint", PermissionGrantKind::toggle, false,
            [](GuideModel& model) {
                model.setStatus(PermissionStatus::notGranted);
                model.setShowsRestartHint(true);
                model.setStepIndex(2);
            } },
        { "guide/granted", PermissionGrantKind::toggle, false,
            [](GuideModel& model) {
                model.setStatus(PermissionStatus::granted);
                model.setPhase(GuideModel::Phase::granted);
            } },
        { "guide/manual-add", PermissionGrantKind::manualAdd, false,
            [](GuideModel& model) { model.setStatus(PermissionStatus::notGranted); } },
    };
    std::vector<RenderScene> scenes;
    for (const GuideScene& guide : guides) {
        // The closure captures `guide` by value because the table is a local that is gone once
        // this function returns.
        scenes.emplace_back(QString::fromLatin1(guide.name), RenderSize::width(380, 90, 400), std::set<RenderFlag> {},
            [guide](const RenderContext& context) -> QWidget* {
                // The guide is a temporary, used only for its description. The permission's probe
                // holds its own copy of the empty state function, so it outlives the guide and
                // reads the state as off.
                GuidedPermission permission = InputMonitoringGuide(nullptr, nullptr).permission(std::nullopt, context.localizer);
                permission.grantKind = guide.kind;
                // A new model for each widget, so a status or step set for one picture never shows
                // in another.
                auto model = std::make_shared<GuideModel>();
                guide.state(*model);
                return new PermissionGuideView(model, std::move(permission), InputMonitoringGuide::style(),
                    QUrl::fromLocalFile(QCoreApplication::applicationFilePath()), {}, ShellClock::system(), guide.listed);
            });
    }
    return scenes;
}

} // namespace stridelog
