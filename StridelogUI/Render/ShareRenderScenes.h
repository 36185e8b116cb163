#pragma once
// The share sheet's render scenes ("share/…"): today, week and lifetime
// cards in both formats and appearances, the include switches off, keys
// unavailable, a failed save, the sheet still loading and pseudo-language
// texts, all drawn from the share fixtures. Main thread.
#include "StridelogFeatures/Challenges/ChallengeShareModel.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Share/ShareSheetState.h"

#include <optional>
#include <vector>

namespace stridelog {

struct UIFixtures;

namespace ShareRenderScenes {

struct Spec {
    QString id; // the scene is "share/" + id
    ShareCardType type = ShareCardType::today();
    ShareCardFormat format = ShareCardFormat::square;
    CardAppearance appearance = CardAppearance::dark;
    ShareCardOptions options { true, true, true };
    KeyboardPermissionState keyboard = KeyboardPermissionState::on(false);
    std::optional<ShareFailure> failure;
    bool loading = false;
    bool pseudo = false;
};

// The ten scene descriptions, in order.
const std::vector<Spec>& specs();
std::vector<RenderScene> all(const UIFixtures& fixtures);

} // namespace ShareRenderScenes

} // namespace stridelog
