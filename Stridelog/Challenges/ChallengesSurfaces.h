#pragma once
// The application's challenges provider: every challenge view, text, value
// and card the interface module asks for, answered from the one challenges
// screen state it finds through its handle (a handle holding anything but
// exactly that state counts as none, and every answer falls back).
//
// Main thread.
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <memory>
#include <optional>

namespace stridelog {

class ChallengesScreenState;

class ChallengesSurfaces final : public ChallengesUIProvider {
public:
    explicit ChallengesSurfaces(std::optional<ChallengesHandle> handle);

    std::unique_ptr<QWidget> popoverStrip() override;
    std::unique_ptr<QWidget> page() override;
    std::unique_ptr<QWidget> settingsRows() override;
    std::unique_ptr<QWidget> shareOptions(ChallengeSharePart part, QObject* shareSheetState) override;
    std::unique_ptr<QWidget> stampCard(const MonthKey& month, const ShareCardContext& context,
        CardAppearance appearance, ShareCardFormat format, const ChallengeShareModel::Options& options) override;
    std::vector<MonthKey> shareMonths() const override;
    std::vector<QString> shareableBadgeIDs() const override;
    std::unique_ptr<QWidget> badgeCard(const QString& badgeID, const ShareCardContext& context,
        CardAppearance appearance, ShareCardFormat format) override;
    std::optional<ShareCardType> currentShareCard() const override;
    bool isEnabled() const override;
    std::unique_ptr<QWidget> segmentPicker() override;
    std::optional<SidebarValue> sidebarValue() const override;
    std::optional<QString> toolbarSubtitle() const override;
    std::vector<RenderScene> renderScenes() const override;
    void observe(QObject* context, std::function<void()> changed) override;

    // The scenes over the harness's fixtures.
    std::vector<RenderScene> renderScenes(const UIFixtures& fixtures) const;

    // The state, when the handle holds exactly one.
    ChallengesScreenState* state() const;
    std::shared_ptr<ChallengesScreenState> sharedState() const;

private:
    std::optional<ChallengesHandle> handle_;
};

} // namespace stridelog
