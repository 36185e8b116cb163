#pragma once
// The application's leaderboard interface provider: the board segment, its
// controls, the join prompt and the settings pane bound to the one screen
// state, the settings window's texts, the sidebar symbol and the
// leaderboard's render scenes ("leaderboard/…"). Also the sample screen
// states those scenes draw.
//
// Main thread.
#include "Stridelog/App/Alerts.h"
#include "Stridelog/Leaderboard/LeaderboardScreenState.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QPointer>

#include <optional>
#include <vector>

namespace stridelog {

class LeaderboardSurfaces final : public LeaderboardUIProvider {
public:
    explicit LeaderboardSurfaces(LeaderboardScreenState* state, AlertPresenter alerts = modalAlertPresenter());

    LeaderboardScreenState* state() const { return state_; }

    bool isAvailable() const override;
    void watchAvailability(QObject* context, std::function<void()> changed) override;
    std::unique_ptr<QWidget> segment() override;
    std::unique_ptr<QWidget> boardControls() override;
    std::unique_ptr<QWidget> settingsPane() override;
    std::unique_ptr<QWidget> joinPrompt() override;
    std::vector<RenderScene> renderScenes() const override;
    std::vector<RenderScene> renderScenes(const UIFixtures& fixtures) const;

    // The clipboard copy the application hands the screen state.
    static void copyToClipboard(const QString& text);

private:
    QPointer<LeaderboardScreenState> state_;
    AlertPresenter alerts_;
};

namespace LeaderboardFixtures {
enum class Sample { notJoined, board, expanded, under100, hiddenName, migrated, reported, underReview, offline, staleKey };
// Every sample, in the order above.
const std::vector<Sample>& allSamples();
// A sample's raw value: its case name ("notJoined", "under100", …).
QString rawValue(Sample sample);
// The sample whose raw value is `raw` exactly; none for any other string.
std::optional<Sample> sampleFromRawValue(const QString& raw);
// The samples' moment, 2027-11-26 16:42 in the fixtures' calendar, and
// their month.
Instant fixtureNow(const UIFixtures& fixtures);
MonthKey month();
// A screen state without services holding sample data; owned by `owner`.
LeaderboardScreenState* screenState(Sample sample, const UIFixtures& fixtures, QObject* owner);
// Built over `screenState` (notJoined for join and haveName, board
// otherwise) with the sheet open and its field filled.
LeaderboardScreenState* joinedScreenState(LeaderboardSheet sheet, const QString& variant, const UIFixtures& fixtures,
    QObject* owner);
// The month's pointer board: open, the top 50 and the eleven ranks around
// the player's 368; not open, no lists and a place without a rank.
BoardPage boardPage(bool open, int64_t players);
// `boardPage`, open from 100 players on.
BoardPage boardEntries(int64_t players);
// The account answer: the player and two linked computers, this one first.
MeAnswer meAnswer(const Calendar& calendar);
// The 45 generated names of ranks 6 to 50.
const QStringList& boardNames();
// The board sample with the rename editor open: "reserved" refused as
// reserved, "limit" refused for the rate limit with no changes left, any
// other variant not refused.
LeaderboardScreenState* renameState(const QString& variant, const UIFixtures& fixtures, QObject* owner);
} // namespace LeaderboardFixtures

} // namespace stridelog
