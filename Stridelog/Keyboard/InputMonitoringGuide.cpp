#include "Stridelog/Keyboard/InputMonitoringGuide.h"

#include "PermissionGuide/Controller/GuideController.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Foundation/UIStrings.h"

namespace stridelog {

namespace {

namespace K = UIStrings::Keyboard;

QColor tokenColor(ThemeToken token, ColorScheme scheme, ContrastLevel contrast)
{
    return StridelogTheme::tokenColor(token, scheme, contrast == ContrastLevel::increased).color();
}

} // namespace

QUrl InputMonitoringGuide::inputMonitoringPane()
{
    static const QUrl url(QStringLiteral("stridelog://settings/keyboard"));
    return url;
}

QUrl InputMonitoringGuide::fallbackPane()
{
    static const QUrl url(QStringLiteral("stridelog://settings"));
    return url;
}

std::optional<Route> InputMonitoringGuide::routeFor(const QUrl& address)
{
    if (address == inputMonitoringPane())
        return Route::openSettings(SettingsPane::keyboard);
    if (address == fallbackPane())
        return Route::openSettings(SettingsPane::general);
    return std::nullopt;
}

InputMonitoringGuide::MakeController InputMonitoringGuide::panelControllers(
    std::shared_ptr<Router> router, std::function<void(QWidget*)> host)
{
    return [router = std::move(router), host = std::move(host)](GuidedPermission permission, PermissionGuideStyle style)
               -> std::unique_ptr<PermissionGuideController> {
        const std::weak_ptr<Router> weakRouter = router;
        auto open = [weakRouter](const QUrl& address) {
            const std::optional<Route> route = routeFor(address);
            const std::shared_ptr<Router> to = weakRouter.lock();
            if (!route || !to)
                return false;
            to->route(*route);
            return true;
        };
        return std::make_unique<GuideController>(
            std::move(permission), std::move(style), GuideDesktop::application(std::move(open), host));
    };
}

InputMonitoringGuide::InputMonitoringGuide(
    std::function<KeyboardPermissionState()> keyboardState, MakeController makeController)
    : keyboardState_(std::move(keyboardState))
    , makeController_(std::move(makeController))
{
}

PermissionStatus InputMonitoringGuide::guideStatus(KeyInputStatus status)
{
    switch (status) {
    case KeyInputStatus::readable:
    case KeyInputStatus::secureInput:
        return PermissionStatus::granted;
    // A request still open is not granted yet: the guide's chip reads the
    // answer, granted or not, and never "Checking".
    case KeyInputStatus::checking:
    case KeyInputStatus::notReadable:
    case KeyInputStatus::notRequested:
        break;
    }
    return PermissionStatus::notGranted;
}

GuidedPermission InputMonitoringGuide::permission(const std::optional<QUrl>& settingsURL, const Localizer& t) const
{
    GuidedPermission::Copy copy(t(K::guidePermission), t(K::guideTitle), t(K::guideReason),
        { t(K::guideStepFind), t(K::guideStepSwitch), t(K::guideStepPassword) },
        [t](int number, int count, const QString& step) {
            return t(K::guideStepA11y, { QString::number(number), QString::number(count), step });
        },
        t(K::guideDragCaption), t(K::guideDragA11y), t(K::guideDragHint), t(K::guidePlus), t(K::guideShowInFinder),
        // The button opens Settings › Keyboard and says so.
        t(K::guideOpenPane), t(K::statusOff), t(K::statusAllowed), t(K::guideChecking),
        t(K::guideDoneTitle), t(K::guideDoneBody), t(K::deniedHint), t(K::guideClose), t(K::guideA11y));
    // Key input is turned on in Settings › Keyboard, never dragged into a
    // list: no drag row and no file button. The state Settings › Keyboard
    // shows is the probe, not a probe of the display: the engine owns
    // whether key input is readable.
    return GuidedPermission(settingsURL.value_or(inputMonitoringPane()), fallbackPane(), PermissionGrantKind::toggle,
        true,
        [state = keyboardState_]() {
            return guideStatus(keyInputStatus(state ? state() : KeyboardPermissionState::off()));
        },
        std::move(copy));
}

PermissionGuideStyle InputMonitoringGuide::style()
{
    PermissionGuideStyle style;
    style.accent = [](ColorScheme scheme, ContrastLevel contrast) { return tokenColor(ThemeToken::accent, scheme, contrast); };
    style.positive
        = [](ColorScheme scheme, ContrastLevel contrast) { return tokenColor(ThemeToken::positive, scheme, contrast); };
    style.pending = [](ColorScheme scheme, ContrastLevel contrast) { return tokenColor(ThemeToken::paused, scheme, contrast); };
    style.cornerRadius = 14;
    return style;
}

void InputMonitoringGuide::open(const std::optional<QUrl>& settingsURL, const Localizer& localizer)
{
    if (controller_ && controller_->isActive()) {
        controller_->start(settingsURL.has_value());
        return;
    }
    if (!makeController_)
        return;
    std::unique_ptr<PermissionGuideController> created = makeController_(permission(settingsURL, localizer), style());
    if (!created)
        return;
    PermissionGuideController* raw = created.get();
    // Only the finish of the controller held now clears it: an older one
    // reporting late leaves a newer guide in place. The finished controller
    // is still running this call, so it is kept until the next one finishes.
    created->onFinish = [this, raw](bool) {
        if (controller_.get() == raw)
            retired_ = std::move(controller_);
    };
    if (controller_)
        retired_ = std::move(controller_);
    controller_ = std::move(created);
    controller_->start(settingsURL.has_value());
}

void InputMonitoringGuide::close()
{
    if (controller_)
        controller_->close();
}

} // namespace stridelog
