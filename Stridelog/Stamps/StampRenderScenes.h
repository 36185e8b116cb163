#pragma once
// The stamps' render scenes, for screenshots and visual review: the year
// sheet, four stamp rows (three closed, one open), a gallery of every art and
// every look (StampArtSheet), and the achievement and badge share cards at
// half size in both formats. All from the challenge fixtures, never from the
// store, the settings or the clock.
//
// Main thread (the makers build widgets); the fixture values are pure.
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Stamps/StampView.h"
#include "StridelogFeatures/Badges/BadgeProgress.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

namespace stridelog {

namespace StampRenderScenes {

struct CardScene {
    const char* name;
    ShareCardFormat format;
    const char* badgeID; // null: the month's achievement card
};
inline constexpr std::array<CardScene, 4> cardScenes { {
    { "card-stamp-square", ShareCardFormat::square, nullptr },
    { "card-stamp-story", ShareCardFormat::story, nullptr },
    { "card-badge-square", ShareCardFormat::square, "dist-42km" },
    { "card-badge-story", ShareCardFormat::story, "click-1m" },
} };

// Sheet, row and art first, then the card scenes in table order.
std::vector<RenderScene> scenes(const UIFixtures& fixtures);

} // namespace StampRenderScenes

namespace StampFixtures {

// The sample's stamp sheet, or none when its state has no page.
std::optional<StampSheetModel> sheetModel(ChallengeFixtures::Sample sample, const UIFixtures& fixtures,
    const Localizer& localizer);
// A card scene's view: the full card scaled to half its size; an empty
// widget when there is no model.
QWidget* cardPreview(const RenderContext& context, const char* badgeID, const UIFixtures& fixtures,
    ShareCardFormat format);
// Every badge shown with keyboard counting off, those of the fixture table
// earned on their day, the rest not begun (secret ones hidden).
std::vector<BadgeProgress> badgeProgress();
// The fixture table of earned days.
const std::vector<std::pair<QString, QString>>& earnedDays();

} // namespace StampFixtures

// Every stamp art in two rows of seven, the five looks and four widths.
class StampArtSheet final : public StampShadowHost {
public:
    static constexpr std::array<const char*, 14> sceneIDs { "2027-01", "2027-02", "2027-03", "2027-04", "2027-04-alt",
        "2027-05", "2027-06", "2027-07", "2027-08", "2027-09", "2027-09-alt", "2027-10", "2027-11", "2027-12" };
    static constexpr std::array<int, 4> widths { 56, 96, 200, 400 };

    explicit StampArtSheet(QWidget* parent = nullptr);
    // A stamp over its caption.
    static QWidget* cell(QWidget* stamp, const QString& caption);
};

} // namespace stridelog
