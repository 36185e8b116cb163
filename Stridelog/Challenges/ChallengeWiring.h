#pragma once
// The spine between the challenge and badge trackers and everything that
// reacts to them: reloads for the composition root's reasons, live
// snapshots to both trackers, the trackers' callbacks (notifications due,
// the month-done sheet, the widget's challenge block, the badge toast, the
// closed month's usage event), the screen actions the views call, the
// per-day values of past months for their share cards, and the refresh of
// the challenges screen state while the popover or the main window is up.
//
// The refresh listens to what it reads (the trackers, the live state, the
// notifier, the past months' values and the state's own switches) and posts
// at most one queued run for a burst of changes; with no surface up nothing
// is recomputed and the state keeps its last values.
//
// Main thread only. What it needs of the composition root comes as
// callbacks, each holding the root weakly.
#include "ActivityModel/App/UsageEvents.h"
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "OdometerSampling/Policies/WidgetReloadPolicy.h"
#include "OdometerStore/StoreReading.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogFeatures/Challenges/ChallengeTracker.h"
#include "StridelogUI/Navigation/Router.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace stridelog {

class BadgeTracker;
class ChallengeNotifier;
class LeaderboardState;
class LiveState;
class SettingsStore;
class TimeSource;

class ChallengeWiring final : public QObject {
    Q_OBJECT
public:
    // What the wiring asks of the composition root.
    struct Host {
        LiveState* live = nullptr;
        std::shared_ptr<SettingsStore> settings;
        std::shared_ptr<const TimeSource> time;
        std::shared_ptr<StoreReading> store;
        std::function<Localizer()> localizer;
        std::function<void(const Route&)> route;
        std::function<void(WidgetReloadPolicy::Reason)> updateWidget;
        std::function<void(const std::optional<UsagePayload>&)> trackUsage;
        // The main window is up; any surface (popover or main window) is up.
        std::function<bool()> windowUp;
        std::function<bool()> anySurfaceUp;
        // The leaderboard's state, once the leaderboard runs (none without
        // one: no standings anywhere).
        std::function<LeaderboardState*()> leaderboard;
        // Whether leaderboard services are built, and a progress refresh of
        // them: asked for after an evaluation of the month, at most once a
        // minute of uptime.
        std::function<bool()> hasLeaderboardServices;
        std::function<void()> refreshLeaderboardProgress;
    };

    ChallengeWiring(Host host, std::unique_ptr<ChallengeTracker> tracker, BadgeTracker* badges,
        std::shared_ptr<ChallengesScreenState> state, ChallengeNotifier* notifier, QObject* parent = nullptr);
    ~ChallengeWiring() override;

    ChallengeTracker& tracker() const { return *tracker_; }
    BadgeTracker* badges() const { return badges_; }
    const std::shared_ptr<ChallengesScreenState>& state() const { return state_; }
    ChallengeNotifier* notifier() const { return notifier_; }
    const std::map<MonthKey, std::vector<double>>& pastDailyValues() const { return pastDailyValues_; }
    const QSet<MonthKey>& loadingMonths() const { return loadingMonths_; }
    // Refresh runs so far (for tests and the benchmark).
    int64_t refreshCount() const { return refreshCount_; }

    // Installs the callbacks and the screen actions, hands the notifier its
    // route and share title and asks it for the permission.
    void start();
    // Both trackers take the live calendar and reload for the reason; the
    // challenge tracker first, then the reason's follow-up, then the badges.
    void reloadChallenges(ReloadReason reason);
    // Every live snapshot, whether or not a surface shows.
    void receive(const LiveSnapshot& snapshot);
    // A surface came up, or one went while another stays: arms the observed
    // refresh and runs it at once, when it is not armed and a surface is up.
    // Armed, the first later change of what the refresh read queues one run,
    // which arms it again (or, with no surface up, leaves it unarmed).
    void observeChallengeSurfaces();
    bool isObserving() const { return observing_; }
    void applyChallengeSettings();
    void postDueChallengeNotifications();
    // The widget snapshot with the month's challenge block.
    WidgetSnapshot addingChallenge(WidgetSnapshot snapshot) const;

    // The screen actions (also installed into the state's actions).
    void setEnabled(bool on);
    void setNotify(bool on);
    void setPersonalGoal(std::optional<double> goal);
    void pageAppeared();
    void badgesTabAppeared();

    // One refresh, now (the observed path calls it).
    void refreshChallengeScreenState();
    void loadPastDailyValues(const ChallengeResult& result);
    // The player's standing on the board of the month's challenge, when the
    // player has joined and the leaderboard's standings are of that month,
    // open and ranked.
    std::optional<ChallengeShareModel::Standing> currentStanding(const std::optional<ChallengeProgress>& progress);

Q_SIGNALS:
    void pastDailyValuesChanged();

private:
    void challengeEvaluated(const ChallengeProgress& progress);
    void challengeMonthClosed(ChallengeLevel level);
    void badgesEarned(const std::vector<BadgeProgress>& earned);
    void finishChallengeReload(ReloadReason reason);
    void scheduleRefresh();
    void listen();

    Host host_;
    std::unique_ptr<ChallengeTracker> tracker_;
    BadgeTracker* badges_;
    std::shared_ptr<ChallengesScreenState> state_;
    ChallengeNotifier* notifier_;
    std::map<MonthKey, std::vector<double>> pastDailyValues_;
    QSet<MonthKey> loadingMonths_;
    // Bumped when the map is emptied: a load started before then stores
    // nothing into the emptied map.
    int64_t pastValuesEpoch_ = 0;
    bool observing_ = false;
    bool refreshing_ = false;
    bool refreshPending_ = false;
    int64_t refreshCount_ = 0;
    std::optional<std::pair<MonthKey, ChallengeLevel>> widgetChallengeMark_;
    // Uptime of the last progress refresh asked of the leaderboard.
    std::optional<Duration> lastProgressTick_;
    // The leaderboard state the refresh listens to (it appears after launch).
    QPointer<LeaderboardState> watchedLeaderboard_;
    // False from the start of the destructor: the trackers it owns resume
    // the tasks waiting on them as they go, while this object is half gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace stridelog
