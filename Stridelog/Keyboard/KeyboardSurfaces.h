#pragma once
// The application's keyboard interface provider: each keyboard view for the
// model the caller passes, the keyboard texts and the keyboard render
// scenes (consent first, the Today keys box last). Views put their
// questions through the alert presenter given here. Every view is handed
// counts only, never a key.
//
// Main thread.
#include "Stridelog/Keyboard/KeyboardViewKit.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <memory>

namespace stridelog {

class KeyboardSurfaces final : public KeyboardUIProvider, public std::enable_shared_from_this<KeyboardSurfaces> {
public:
    // No presenter: modal message boxes over the view's window.
    explicit KeyboardSurfaces(KeyboardAlertPresenter alerts = nullptr);

    std::unique_ptr<QWidget> consentView(const ConsentContext& context) override;
    std::unique_ptr<QWidget> keyboardTab(const KeyboardTabModel& model) override;
    std::unique_ptr<QWidget> settingsPane(const KeyboardSettingsModel& model) override;
    std::unique_ptr<QWidget> keysTile(const KeysTile& tile) override;
    std::unique_ptr<QWidget> todayKeysBox(const TodayModel& model) override;
    // The consent scenes (the welcome tour's keyboard pages with them), the
    // Keyboard page's, the settings pane's, the keys tile's variants and the
    // Today keys box's, in that order.
    std::vector<RenderScene> renderScenes(const UIFixtures& fixtures) const override;

    // `view` inside a frame that gives it its surroundings' environment with
    // `provider` installed (render scenes drawn as the application shows them).
    static QWidget* withProvider(QWidget* view, std::shared_ptr<KeyboardUIProvider> provider);

private:
    KeyboardAlertPresenter alerts_;
};

} // namespace stridelog
