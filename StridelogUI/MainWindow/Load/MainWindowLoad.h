#pragma once
// The main window's load task and the assembly of its screen models.
//
// Two paths feed the screens. The stored path: one run per reload key
// (ReloadKey.h) reloads the selected data tab's loader, and the Today loader
// beside it for the Heat Map and Keyboard tabs; a newer key cancels the run in
// progress (the History and Heat Map loads then commit nothing; the other
// loaders never look at cancellation) and the loaders' tickets keep a slow,
// overtaken load from landing. The live path: every evaluation merges the
// window feed's snapshot into the selected tab's model in memory (memoised by
// the loaders), the Today model too for Heat Map and Keyboard; every other tab
// keeps its last loaded model, and a tab never loaded gets a placeholder.
//
// An evaluation (evaluate()) is what the window body does for the load half:
// take the live inputs, work out today's key, start a run when the key
// changed while the window is on screen, and build the models. It runs once
// at creation and again, coalesced into one queued call, whenever the feed's
// snapshot, the live units, locale or calendar, a window-state selection the
// key or the models read, or a loaded model changes; evaluated() follows.
//
// Main thread only. The window state, the feed and the live state it follows
// must outlive this object. A run still waiting for the store when this object
// goes away finishes without touching it.
#include "StridelogUI/MainWindow/Load/MainWindowLoaders.h"
#include "StridelogUI/MainWindow/Load/ReloadKey.h"
#include "StridelogUI/MainWindow/MainWindowModels.h"
#include "StridelogUI/Sources/ScreenSources.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <stop_token>

namespace stridelog {

class MainWindowState;
class WindowLiveFeed;

class MainWindowLoad final : public QObject {
    Q_OBJECT
public:
    // The loaders follow the calendar of the feed's live state.
    MainWindowLoad(MainWindowState& state, WindowLiveFeed& feed, ScreenSources sources,
        std::optional<DayKey> trackingSince, QObject* parent = nullptr);

    MainWindowLoaders& loaders() const { return *loaders_; }

    // Whether the keyboard screens are offered (the application gives a
    // keyboard provider): without them the Keyboard tab loads nothing and its
    // model is none.
    bool keyboardOffered() const { return keyboardOffered_; }
    void setKeyboardOffered(bool offered);
    const std::optional<DayKey>& trackingSince() const { return trackingSince_; }

    // --- The body's steps, for the live inputs of one evaluation
    // The day of the snapshot's breakdown, else the clock's day in the
    // loaders' (live) calendar.
    DayKey todayKey(const LiveInputs& live) const;
    ReloadKey reloadKey(const LiveInputs& live) const;
    MainWindowModels models(const LiveInputs& live, const DayKey& today) const;

    // One run of the load task with the live values of the evaluation that
    // made its key: the Today load (Today, Heat Map, Keyboard) concurrent
    // with the selected tab's load; ends when both have. Stopping `cancel`
    // keeps the History and Heat Map loads from committing; the Today, Scroll,
    // Keyboard and Lifetime loads commit when they are the newest.
    QCoro::Task<void> reload(LiveInputs live, std::stop_token cancel = {});

    // --- The task's life with the window
    // The window came on screen: a run for the current key starts (also when
    // that key already ran before the window went away).
    void appear();
    // The window's content went away: the run in progress is cancelled and
    // no run starts until appear().
    void disappear();
    bool isOnScreen() const { return onScreen_; }

    // Evaluates now (the queued evaluation still due is dropped).
    void evaluate();

    // --- The last evaluation
    const LiveInputs& live() const { return live_; }
    const DayKey& today() const { return today_; }
    const ReloadKey& key() const { return key_; }
    const MainWindowModels& currentModels() const { return models_; }
    // Runs started and runs that ended (cancelled ones included).
    int64_t runsStarted() const { return runsStarted_; }
    int64_t runsFinished() const { return runsFinished_; }
    // Placeholder models built (each is remembered for its inputs).
    int64_t placeholderBuilds() const;

Q_SIGNALS:
    void evaluated();
    void runFinished();

private:
    // What a placeholder model depends on.
    struct PlaceholderKey {
        DayKey shown;
        DayKey today;
        KeyboardPermissionState keyboard = KeyboardPermissionState::off();
        Units units = Units::metric;
        Locale locale;
        Calendar calendar;
        friend bool operator==(const PlaceholderKey&, const PlaceholderKey&) = default;
    };

    void scheduleEvaluate();
    void startRun();
    // With timing marks on: marks when the models of a run that ended
    // reached the window (bench/Stridelog/ui-latency.sh): "loaded:<tab>" at
    // the moment of the evaluation that last changed them (or of the run's
    // first evaluation when the loads changed nothing), which the next frame
    // shows.
    void markLoaded(DeepLink::Tab tab);
    void cancelRun();

    MainWindowState& state_;
    WindowLiveFeed& feed_;
    const ScreenSources sources_;
    const std::optional<DayKey> trackingSince_;
    MainWindowLoaders* const loaders_;
    bool keyboardOffered_ = false;
    bool onScreen_ = false;
    bool evaluationDue_ = false;
    // Before the models below: the first evaluation, at construction, fills them.
    mutable LiveMemo<PlaceholderKey, TodayModel> todayPlaceholder_;
    mutable LiveMemo<PlaceholderKey, ScrollTabModel> scrollPlaceholder_;
    mutable LiveMemo<PlaceholderKey, LifetimeModel> lifetimePlaceholder_;
    mutable LiveMemo<PlaceholderKey, KeyboardTabModel> keyboardPlaceholder_;
    LiveInputs live_;
    DayKey today_;
    ReloadKey key_;
    MainWindowModels models_;
    std::optional<ReloadKey> runKey_; // the key of the run started last
    std::optional<std::stop_source> run_; // of the run in progress
    int64_t runsStarted_ = 0;
    int64_t runsFinished_ = 0;
    const char* loadedMark_ = nullptr; // due with the next evaluation
    bool evaluating_ = false; // starting a run inside an evaluation
    // When timing is on: the last evaluation that changed the models (or the
    // first of the run in progress), and when that run started.
    long long lastChange_ = 0;
    long long runStarted_ = 0;
};

} // namespace stridelog
