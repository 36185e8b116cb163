#pragma once
// What the badge tests share: a keyboard provider that only exists (medals
// and sections of keys show only with one).
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderScene.h"

namespace stridelog::badgetests {

class Keyboard final : public KeyboardUIProvider {
public:
    std::unique_ptr<QWidget> consentView(const ConsentContext&) override { return nullptr; }
    std::unique_ptr<QWidget> keyboardTab(const KeyboardTabModel&) override { return nullptr; }
    std::unique_ptr<QWidget> settingsPane(const KeyboardSettingsModel&) override { return nullptr; }
    std::unique_ptr<QWidget> keysTile(const KeysTile&) override { return nullptr; }
    std::unique_ptr<QWidget> todayKeysBox(const TodayModel&) override { return nullptr; }
    std::vector<RenderScene> renderScenes(const UIFixtures&) const override { return {}; }
};

} // namespace stridelog::badgetests
