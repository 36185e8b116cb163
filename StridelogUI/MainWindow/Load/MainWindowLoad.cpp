/*
 * Keeps the main window's models up to date and reloads the open tab's data when its inputs
 * change. Signals from the feed, the live state, the window state and the loaders lead to
 * scheduleEvaluate(), which folds a burst into one queued evaluate(). That captures the live
 * inputs, starts a run if the reload key differs from the last run's while on screen, then
 * rebuilds the models and emits evaluated(). Loaders that change during a run signal again, which
 * brings the next evaluation. appear() has to be called before any run starts, and disappear()
 * cancels the current one.
 */
#include "StridelogUI/MainWindow/Load/MainWindowLoad.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "Platform/TimingMarks.h"

#include <QMetaObject>
#include <QPointer>

#include <iterator>

namespace stridelog {

namespace {

// models() and reload() both ask here, so the tabs that show the live Today model are the same
// ones that load it.
bool needsToday(DeepLink::Tab tab)
{
    return tab == DeepLink::Tab::today || tab == DeepLink::Tab::heatmap || tab == DeepLink::Tab::keyboard;
}

} // namespace

// Members are initialised in the order the class declares them. loaders_ and live_ must come
// before today_, key_ and models_, whose initialisers read them. No load starts here; models_
// begins with what the loaders hold, or placeholders.
MainWindowLoad::MainWindowLoad(MainWindowState& state, WindowLiveFeed& feed, ScreenSources sources,
    std::optional<DayKey> trackingSince, QObject* parent)
    : QObject(parent)
    , state_(state)
    , feed_(feed)
    , sources_(std::move(sources))
    , trackingSince_(std::move(trackingSince))
    , loaders_(new MainWindowLoaders(sources_, MainWindowLoaders::liveCalendar(feed.live()), this))
    , live_(feed)
    , today_(todayKey(live_))
    , key_(reloadKey(live_))
    , models_(models(live_, today_))
{
    const auto later = [this] { scheduleEvaluate(); };
    connect(&feed_, &WindowLiveFeed::snapshotChanged, this, later);
    // Without a live state, changes of units, locale or calendar bring no evaluation of their own.
    if (LiveState* live = feed_.live()) {
        connect(live, &LiveState::unitsChanged, this, later);
        connect(live, &LiveState::localeChanged, this, later);
        connect(live, &LiveState::calendarChanged, this, later);
    }
    for (const auto signal : { &MainWindowState::dataTabChanged, &MainWindowState::dayAnchorChanged,
             &MainWindowState::historyPeriodChanged, &MainWindowState::historyMetricChanged,
             &MainWindowState::historyAnchorChanged, &MainWindowState::heatDisplayChanged,
             &MainWindowState::heatLayerChanged, &MainWindowState::heatPeriodChanged })
        connect(&state_, signal, this, later);
    // A loader's change does not enter the reload key, which is made from the window state and
    // live inputs. The evaluation it causes therefore picks up the new model without starting
    // another run.
    connect(loaders_->today, &TodayLoader::modelChanged, this, later);
    connect(loaders_->scroll, &ScrollLoader::modelChanged, this, later);
    connect(loaders_->lifetime, &LifetimeLoader::modelChanged, this, later);
    connect(loaders_->lifetime, &LifetimeLoader::monthsChanged, this, later);
    connect(loaders_->keyboard, &KeyboardTabLoader::modelChanged, this, later);
    connect(loaders_->history, &HistoryLoader::modelChanged, this, later);
    connect(loaders_->history, &HistoryLoader::previousTotalChanged, this, later);
    connect(loaders_->heatMap, &HeatMapLoader::modelChanged, this, later);
}

void MainWindowLoad::setKeyboardOffered(bool offered)
{
    if (keyboardOffered_ == offered)
        return;
    keyboardOffered_ = offered;
    scheduleEvaluate();
}

DayKey MainWindowLoad::todayKey(const LiveInputs& live) const
{
    // The live day wins, so today agrees with the snapshot it is shown with; the loader's own
    // clock context serves only when there is none.
    if (live.liveDay)
        return *live.liveDay;
    return loaders_->today->context().today();
}

ReloadKey MainWindowLoad::reloadKey(const LiveInputs& live) const
{
    return ReloadKey::of(state_, live);
}

// Merges the live snapshot only into the models the open tab needs; the others are taken as their
// loaders hold them. A new snapshot thus costs little for tabs that are not showing.
MainWindowModels MainWindowLoad::models(const LiveInputs& live, const DayKey& today) const
{
    const DayKey shown = state_.shownDay(today);
    const DeepLink::Tab tab = state_.dataTab();
    const std::optional<DayKey>& anchor = state_.dayAnchor();
    const std::optional<LiveSnapshot>& snapshot = live.snapshot;
    const MainWindowLoaders& loaders = *loaders_;

    std::optional<LifetimeModel> lifetime;
    std::optional<LifetimeMonths> months;
    // Model and months come out of one merged result, so the totals and the bars describe the same
    // snapshot.
    if (tab == DeepLink::Tab::lifetime) {
        LifetimeLoader::Shown merged = loaders.lifetime->model(snapshot);
        lifetime = std::move(merged.model);
        months = std::move(merged.months);
    } else {
        lifetime = loaders.lifetime->model();
        months = loaders.lifetime->months();
    }
    std::optional<TodayModel> todayModel
        = needsToday(tab) ? loaders.today->model(anchor, snapshot) : loaders.today->model();
    std::optional<ScrollTabModel> scroll
        = tab == DeepLink::Tab::scroll ? loaders.scroll->model(anchor, snapshot) : loaders.scroll->model();
    // Tabs never loaded show placeholders, remembered for their inputs so an
    // evaluation with nothing new builds none.
    const PlaceholderKey placeholder { shown, today, live.keyboard, live.units, live.locale, live.calendar };
    // Stays empty while the keyboard is not offered, whatever its loader holds.
    std::optional<KeyboardTabModel> keyboard;
    if (keyboardOffered_) {
        keyboard = tab == DeepLink::Tab::keyboard ? loaders.keyboard->model(anchor, snapshot)
                                                  : loaders.keyboard->model();
        if (!keyboard)
            keyboard = keyboardPlaceholder_.valueFor(placeholder, [&] {
                return KeyboardTabModel(KeyboardViewState(live.keyboard), std::vector<KeyHour>(), shown,
                    std::vector<DayTotal>(), live.calendar);
            });
    }
    if (!todayModel)
        todayModel = todayPlaceholder_.valueFor(placeholder, [&] {
            return TodayModel(shown, std::vector<HourBucket>(), std::vector<KeyHour>(), std::vector<DisplayRecord>(),
                KeyboardViewState(live.keyboard), live.units, live.calendar, live.locale);
        });
    if (!scroll)
        scroll = scrollPlaceholder_.valueFor(placeholder, [&] {
            return ScrollTabModel(shown, std::vector<HourBucket>(), std::vector<DayTotal>(), std::nullopt, live.units,
                live.calendar, live.locale);
        });
    // The lifetime placeholder is built for today rather than the shown day.
    if (!lifetime)
        lifetime = lifetimePlaceholder_.valueFor(placeholder, [&] {
            return LifetimeModel(LifetimeTotals::empty(today), Records::empty(), today, live.keyboard.availability(),
                std::nullopt, live.units, live.calendar, live.locale);
        });

    // The dereferences rely on the steps above: each empty model was replaced by a placeholder,
    // and both lifetime branches set the months.
    return MainWindowModels { std::move(*todayModel), std::move(*scroll), std::move(*lifetime), std::move(keyboard),
        today, trackingSince_,
        tab == DeepLink::Tab::history ? loaders.history->model(snapshot) : loaders.history->model(),
        tab == DeepLink::Tab::heatmap ? loaders.heatMap->model(snapshot) : loaders.heatMap->model(),
        std::move(*months), loaders.history->previousTotal() };
}

// The parameters are taken by value because the coroutine outlives the call in startRun(); its
// frame keeps the copies. The task starts at once, so everything up to the first suspension runs
// inside startRun().
QCoro::Task<void> MainWindowLoad::reload(LiveInputs live, std::stop_token cancel)
{
    // Everything the run needs is taken before its first suspension: after
    // it, this object and the loaders may be gone (the loaders' own loads
    // look after themselves).
    const std::optional<DayKey> anchor = state_.dayAnchor();
    const DeepLink::Tab tab = state_.dataTab();
    MainWindowLoaders& loaders = *loaders_;
    const QPointer<MainWindowLoad> self(this);

    // The Today load runs beside the tab's own; both start here and meet
    // again at their first store read.
    std::optional<QCoro::Task<void>> child;
    if (needsToday(tab))
        child.emplace(loaders.today->load(anchor, live.keyboard, live.units, live.locale));

    std::optional<QCoro::Task<void>> load;
    // Today's load is already the child above, and challenges has none, so that run ends without
    // suspending.
    switch (tab) {
    case DeepLink::Tab::today:
    case DeepLink::Tab::challenges:
        break;
    case DeepLink::Tab::history:
        // The setters come before load(), which starts running as soon as it is called.
        loaders.history->setUnits(live.units);
        loaders.history->setLocale(live.locale);
        loaders.history->setKeyboard(live.keyboard.availability());
        load.emplace(loaders.history->load(state_, cancel));
        break;
    case DeepLink::Tab::heatmap:
        loaders.heatMap->setLocale(live.locale);
        loaders.heatMap->setConnected(live.displays());
        loaders.heatMap->setLiveGrids(live.grids());
        load.emplace(loaders.heatMap->load(state_, cancel));
        break;
    case DeepLink::Tab::keyboard:
        if (keyboardOffered_)
            load.emplace(loaders.keyboard->load(anchor, live.keyboard));
        break;
    case DeepLink::Tab::scroll:
        load.emplace(loaders.scroll->load(anchor, live.units, live.locale));
        break;
    case DeepLink::Tab::lifetime: {
        // Without a settings store the lifetime load is told of no start date for key counting.
        const std::optional<Instant> keysSince = sources_.settings
            ? sources_.settings->value(SettingKeys::keyboardCountingSince)
            : std::nullopt;
        load.emplace(loaders.lifetime->load(
            live.keyboard.availability(), keysSince, LiveFormat { live.units, live.locale }));
        break;
    }
    }

    // Both loads are already running, so the order of waiting does not matter; the run ends with
    // the slower one.
    if (load)
        co_await *load;
    if (child)
        co_await *child;
    // From here on only the frame's own copies and self may be used. A cancelled run still counts
    // as finished and emits runFinished(); it just marks nothing as loaded.
    if (self) {
        ++self->runsFinished_;
        if (!cancel.stop_requested())
            self->markLoaded(tab);
        Q_EMIT self->runFinished();
    }
}

int64_t MainWindowLoad::placeholderBuilds() const
{
    return todayPlaceholder_.computations + scrollPlaceholder_.computations + lifetimePlaceholder_.computations
        + keyboardPlaceholder_.computations;
}

void MainWindowLoad::appear()
{
    onScreen_ = true;
    // An empty key differs from every key, so evaluate() starts a run even when nothing changed
    // while the window was away.
    runKey_.reset();
    evaluate();
}

// Evaluations go on off screen and keep the models current, but start no run. Only the history and
// heat map loads are given the stop token; other loads run to their end.
void MainWindowLoad::disappear()
{
    onScreen_ = false;
    cancelRun();
    runKey_.reset();
}

void MainWindowLoad::evaluate()
{
    // Cleared first, so that a signal raised during this evaluation queues another instead of
    // being lost.
    evaluationDue_ = false;
    // Captured once: the day, the key, the run and the models below all work from the same inputs.
    live_ = LiveInputs(feed_);
    today_ = todayKey(live_);
    key_ = reloadKey(live_);
    // The run starts before the models are built, so whatever its loads finish without suspending
    // is already in them.
    if (onScreen_ && runKey_ != key_) {
        evaluating_ = true;
        startRun();
        evaluating_ = false;
    }
    if (!log::timing().isDebugEnabled()) {
        models_ = models(live_, today_);
        Q_EMIT evaluated();
        return;
    }
    // The comparison with the previous models serves only the timing marks, so it is made only
    // when those are on.
    MainWindowModels next = models(live_, today_);
    const bool changed = !(next == models_);
    models_ = std::move(next);
    Q_EMIT evaluated();
    // The first evaluation after a run's start counts as a change even with equal models, so a
    // mark never carries a time from before its run.
    if (changed || lastChange_ < runStarted_)
        lastChange_ = log::monotonicMicroseconds();
    if (loadedMark_) {
        log::mark(loadedMark_, lastChange_);
        loadedMark_ = nullptr;
    }
}

void MainWindowLoad::markLoaded(DeepLink::Tab tab)
{
    if (!log::timing().isDebugEnabled())
        return;
    // In the order of DeepLink::Tab.
    static constexpr const char* marks[] = { "loaded:today", "loaded:history", "loaded:heatmap", "loaded:keyboard",
        "loaded:scroll", "loaded:lifetime", "loaded:challenges" };
    // A new tab without a mark fails to compile here. Only the count is checked, not the order.
    static_assert(std::size(marks) == RawValues<DeepLink::Tab>::table.size());
    const char* mark = marks[static_cast<size_t>(tab)];
    // Marked at the evaluation that last changed the window's models (the
    // one still due when the loaders' last commit asked for it, else one
    // before), or at the run's first when the loads changed nothing.
    // A run whose loads were already at hand ends inside the evaluation
    // that started it: marked by that evaluation too.
    if (evaluationDue_ || evaluating_)
        loadedMark_ = mark;
    else
        log::mark(mark, lastChange_);
}

// Changing the tab and the day in one go gives one evaluation, which sees both.
void MainWindowLoad::scheduleEvaluate()
{
    if (evaluationDue_)
        return;
    evaluationDue_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // appear() may have evaluated directly in the meantime and cleared the flag; this call
            // then has nothing to do.
            if (evaluationDue_)
                evaluate();
        },
        Qt::QueuedConnection);
}

void MainWindowLoad::startRun()
{
    cancelRun();
    run_.emplace();
    // Set before reload(), which may run to its end inside the call. The key is kept after the run
    // ends, so the same inputs do not start it again.
    runKey_ = key_;
    ++runsStarted_;
    if (log::timing().isDebugEnabled())
        runStarted_ = log::monotonicMicroseconds();
    // Not kept: a task let go runs on and frees itself when it ends.
    QCoro::Task<void> run = reload(live_, run_->get_token());
}

void MainWindowLoad::cancelRun()
{
    if (run_) {
        run_->request_stop();
        // The token held by the old run shares the stop state, so it still reads as stopped after
        // the source is gone.
        run_.reset();
    }
}

} // namespace stridelog
