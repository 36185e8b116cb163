#pragma once
// The challenge screens' render scenes: the Challenges page on the month
// segment for each fixture sample, the challenge settings rows in three
// states, the share note and a mock of the reached notification; all from
// ChallengeFixtures, never from the store, the settings or the clock.
//
// Main thread (make builds widgets).
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <memory>
#include <vector>

namespace stridelog {

namespace ChallengeRenderScenes {

std::vector<RenderScene> all(const UIFixtures& fixtures);

// The main window's content on the Challenges page over `state`.
QWidget* windowState(const UIFixtures& fixtures, std::shared_ptr<ChallengesScreenState> state);

} // namespace ChallengeRenderScenes

// A still of the reached notification as a desktop shows it (for review
// scenes; the real one is drawn by the desktop's notification service).
class ChallengeNotificationMock final : public EnvironmentWidget {
public:
    ChallengeNotificationMock(std::shared_ptr<ChallengesScreenState> state, bool showsStamp, QWidget* parent = nullptr);

    // Title and body as the notification has them; nothing without a
    // current challenge.
    std::optional<std::pair<QString, QString>> texts() const;
    QSize sizeHint() const override { return { 360, 100 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<ChallengesScreenState> state_;
    bool showsStamp_;
};

} // namespace stridelog
