#pragma once
// The challenge screens' render scenes: the popover with its challenge strip
// for five samples, the Challenges page on the month segment for each
// fixture sample, the General settings pane with the challenge rows, the
// challenge settings rows in three states, the share sheet on the month's
// challenge card and a mock of the reached notification; then, after the
// badge and stamp scenes, the project's own extra scenes (the strip alone,
// stamp looks and rows, the month-done sheet alone, the year grid, the goal
// sheet, the share note). All from ChallengeFixtures, never from the store,
// the settings or the clock.
//
// Main thread (make builds widgets).
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QFont>
#include <QRectF>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace stridelog {

namespace ChallengeRenderScenes {

std::vector<RenderScene> all(const UIFixtures& fixtures);
// The extra scenes, listed after the badge and stamp scenes.
std::vector<RenderScene> extras(const UIFixtures& fixtures);

// The popover over a live state of `snapshot` and `pause`, with the
// challenges provider over `state` and the leaderboard's without a player.
QWidget* popover(const RenderContext& context, const UIFixtures& fixtures, std::shared_ptr<ChallengesScreenState> state,
    const LiveSnapshot& snapshot, const PausePlan& pause);
// The month-done sheet of the state's page, made where it is placed (its
// texts in the scene's language); none without a page.
QWidget* monthDoneSheet(std::shared_ptr<ChallengesScreenState> state);
// The mock notification on the stage, 20 points in.
QWidget* notification(std::shared_ptr<ChallengesScreenState> state, bool showsStamp);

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
    // 400 × 128, taller when a longer language needs more lines: the banner
    // keeps its 20-point margin all round.
    QSize sizeHint() const override { return { 400, heightForWidth(400) }; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Where the banner's parts go at the widget's size; an empty card
    // without a current challenge.
    struct Layout {
        QRectF card;
        QRectF mark;
        QRectF text;
        // The stamp, or the share action's capsule.
        QRectF trailing;
        QFont titleFont;
        QFont bodyFont;
        QFont actionFont;
        QString action;
        QStringList titleLines;
        QStringList bodyLines;
    };
    Layout banner() const { return bannerIn(QRectF(rect())); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The banner's parts in `area`.
    Layout bannerIn(const QRectF& area) const;
    // The month and challenge whose stamp the banner shows.
    std::optional<std::pair<MonthKey, QString>> stampOf() const;

    std::shared_ptr<ChallengesScreenState> state_;
    bool showsStamp_;
};

} // namespace stridelog
