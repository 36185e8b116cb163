/*
 * Builds a new widget on each call from what the caller passes and keeps none of it. The one piece
 * of state is the alert presenter, handed on to the two views that ask questions, the Keyboard
 * page and the settings pane. The scene list is gathered from the views' own classes, and the
 * page's window scenes are wrapped on the way so that they find a provider in their environment.
 */
#include "Stridelog/Keyboard/KeyboardSurfaces.h"

#include "Stridelog/Keyboard/ConsentView.h"
#include "Stridelog/Keyboard/KeyboardSettingsPane.h"
#include "Stridelog/Keyboard/KeyboardTab.h"
#include "Stridelog/Keyboard/KeysTileView.h"
#include "Stridelog/Keyboard/TodayKeysBox.h"
#include "StridelogUI/Render/UIFixtures.h"

namespace stridelog {

KeyboardSurfaces::KeyboardSurfaces(KeyboardAlertPresenter alerts)
    : alerts_(std::move(alerts))
{
}

std::unique_ptr<QWidget> KeyboardSurfaces::consentView(const ConsentContext& context)
{
    return std::make_unique<ConsentView>(context);
}

std::unique_ptr<QWidget> KeyboardSurfaces::keyboardTab(const KeyboardTabModel& model)
{
    return std::make_unique<KeyboardTab>(model, alerts_);
}

std::unique_ptr<QWidget> KeyboardSurfaces::settingsPane(const KeyboardSettingsModel& model)
{
    return std::make_unique<KeyboardSettingsPane>(model, alerts_);
}

std::unique_ptr<QWidget> KeyboardSurfaces::keysTile(const KeysTile& tile)
{
    return std::make_unique<KeysTileView>(tile);
}

std::unique_ptr<QWidget> KeyboardSurfaces::todayKeysBox(const TodayModel& model)
{
    return std::make_unique<TodayKeysBox>(model);
}

QWidget* KeyboardSurfaces::withProvider(QWidget* view, std::shared_ptr<KeyboardUIProvider> provider)
{
    // The callback holds its own share of the provider, so the provider lives at least as long as
    // the callback that installs it.
    return new EnvironmentFrame(view, [provider = std::move(provider)](ViewEnvironment& env) { env.keyboardUI = provider; });
}

// The provider made here answers alerts with 0, so a question cannot hold up a scene with a modal
// box.
std::vector<RenderScene> KeyboardSurfaces::renderScenes(const UIFixtures& fixtures) const
{
    // The window scenes draw the page as the window gets it: from a provider
    // in its environment; so do the welcome tour's keyboard pages.
    const std::shared_ptr<KeyboardUIProvider> provider
        = std::make_shared<KeyboardSurfaces>([](const KeyboardAlert&) { return 0; });
    std::vector<RenderScene> scenes = ConsentView::renderScenes(fixtures, provider);
    for (const RenderScene& scene : KeyboardTab::renderScenes(fixtures)) {
        // Scene and provider are captured by value because the drawing may run after this loop has
        // ended.
        scenes.emplace_back(scene.id(), scene.size(), scene.flags(), [scene, provider](const RenderContext& context) {
            return withProvider(scene.make(context), provider);
        });
    }
    for (RenderScene& scene : KeyboardSettingsPane::renderScenes(fixtures))
        scenes.push_back(std::move(scene));
    scenes.emplace_back(QStringLiteral("keyboard/keys-tile-variants"), RenderSize::width(340, 120, 900),
        std::set<stridelog::RenderFlag> {}, [fixtures](const RenderContext& context) -> QWidget* {
            return KeysTileView::variantsScene(context.colorScheme, fixtures);
        });
    for (RenderScene& scene : TodayKeysBox::renderScenes(fixtures))
        scenes.push_back(std::move(scene));
    return scenes;
}

} // namespace stridelog
