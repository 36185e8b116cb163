#pragma once
// The badge views as named render scenes, each built from fresh fixtures on
// every render (a new screen state per call, so nothing one render writes
// reaches the next): the art and cell galleries; the badges tab in the main
// window in six data situations; the badge sheet over the window for four
// kinds of badge; and the toast over the window and on its own. OverSheet
// draws a sheet as a card over a dimmed window.
//
// Main thread.
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "StridelogFeatures/Badges/BadgeProgress.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <memory>
#include <optional>
#include <vector>

namespace stridelog {

class ChallengesScreenState;
enum class ChallengesTab;

// A sheet as a floating card `width` wide, 64 points below the top, over
// the window dimmed (black 0.32 dark, 0.16 light); no card without a sheet.
class OverSheet final : public EnvironmentWidget {
public:
    OverSheet(double width, QWidget* window, QWidget* sheet, QWidget* parent = nullptr);
    QWidget* sheet() const { return sheet_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF cardRect() const;
    double width_;
    QWidget* window_;
    QWidget* chrome_;
    QWidget* sheet_;
};

namespace BadgeRenderScenes {

enum class SheetPick { newestDistance, closest, retroactive, secret };
std::optional<QString> badgeID(SheetPick pick, const std::vector<BadgeProgress>& progress);
// The last `count` earned badges of the list, in list order (all of them
// when there are no more): what the toast-stack scene shows.
std::vector<BadgeProgress> lastEarned(const std::vector<BadgeProgress>& progress, size_t count);

// "challenges/badge-art" (1400 wide, 800…6000 high) and
// "challenges/badge-cells".
std::vector<RenderScene> galleryScenes();
std::vector<RenderScene> pageScenes(const UIFixtures& fixtures);
std::vector<RenderScene> sheetScenes(const UIFixtures& fixtures);
std::vector<RenderScene> overlayScenes(const UIFixtures& fixtures);

// A fresh screen state of a challenge sample and a badge sample at the
// sample's moment, with the tab set when given.
std::shared_ptr<ChallengesScreenState> prepare(ChallengeFixtures::Sample sample, ChallengeFixtures::BadgeSample badges,
    UIFixtures fixtures, const Localizer& localizer, std::optional<ChallengesTab> tab);

} // namespace BadgeRenderScenes

} // namespace stridelog
