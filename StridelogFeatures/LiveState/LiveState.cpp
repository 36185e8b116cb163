#include "StridelogFeatures/LiveState/LiveState.h"

#include "Platform/Async.h"
#include "Platform/Log.h"
#include "StridelogFeatures/Texts/MenuBarText.h"
#include "StridelogFeatures/Widgets/WidgetSnapshotBuilder.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace stridelog {

// Shared by the publish closure (the engine's thread) and the live state
// (the main thread). Each snapshot sent carries a number taken under the
// lock; the main thread takes only numbers newer than the last it took.
// Sends are plain posted functions rather than coroutine hops: a publish
// that arrives as the program quits is dropped with its snapshot, where a
// suspended coroutine would be left behind for good.
struct LiveState::Pacing {
    // What makes a snapshot go at once even while paced.
    struct Prompt {
        std::optional<DayKey> day;
        bool isMoving = false;
        bool isPaused = false;
        KeyboardPermissionState keyboard = KeyboardPermissionState::off();
        StoreHealth storeHealth;
        std::vector<OdometerDisplay> displays;
        bool operator==(const Prompt&) const = default;

        static bool same(const Prompt& a, const LiveSnapshot& s)
        {
            return a.day == dayOf(s) && a.isMoving == s.isMoving && a.isPaused == s.isPaused
                && a.keyboard == s.keyboard && a.storeHealth == s.storeHealth && a.displays == s.displays;
        }
        static std::optional<DayKey> dayOf(const LiveSnapshot& s)
        {
            if (s.week.empty())
                return std::nullopt;
            return s.week.back().day;
        }
    };

    std::mutex lock;
    QPointer<LiveState> live;
    bool watched = true;
    std::optional<std::chrono::steady_clock::time_point> lastDelivery;
    std::optional<Prompt> lastPrompt;
    std::optional<LiveSnapshot> held;
    bool flushArmed = false;
    uint64_t nextSequence = 0;
    // Main thread only: the latest sequence number received. A snapshot
    // posted after a newer one (a held snapshot sent from the main thread as
    // the engine publishes) is dropped, so the figures never step back.
    uint64_t receivedSequence = 0;

    struct Send {
        LiveSnapshot snapshot;
        uint64_t sequence = 0;
    };

    // With the lock held: the snapshot goes, its number taken now.
    Send take(LiveSnapshot snapshot)
    {
        lastDelivery = std::chrono::steady_clock::now();
        if (!lastPrompt || !Prompt::same(*lastPrompt, snapshot))
            lastPrompt = Prompt { Prompt::dayOf(snapshot), snapshot.isMoving, snapshot.isPaused, snapshot.keyboard,
                snapshot.storeHealth, snapshot.displays };
        held.reset();
        return Send { std::move(snapshot), ++nextSequence };
    }

    // Without the lock: the receiver may publish again from its signals.
    static void send(const std::shared_ptr<Pacing>& pacing, Send sent)
    {
        async::onMainThread([pacing, sent = std::move(sent)]() {
            if (sent.sequence <= pacing->receivedSequence)
                return;
            pacing->receivedSequence = sent.sequence;
            if (LiveState* live = pacing->live.data())
                live->receive(sent.snapshot);
        });
    }

    static void publish(const std::shared_ptr<Pacing>& pacing, const LiveSnapshot& snapshot)
    {
        std::optional<Send> now;
        {
            std::lock_guard guard(pacing->lock);
            const auto at = std::chrono::steady_clock::now();
            const bool due = pacing->watched || !pacing->lastDelivery || !pacing->lastPrompt
                || at - *pacing->lastDelivery >= unwatchedSpacing || !Prompt::same(*pacing->lastPrompt, snapshot);
            // A thread without an event loop could not send a held snapshot later.
            QThread* thread = QThread::currentThread();
            if (due || !thread || !thread->eventDispatcher()) {
                now = pacing->take(snapshot);
            } else {
                pacing->held = snapshot;
                if (!pacing->flushArmed) {
                    pacing->flushArmed = true;
                    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                        *pacing->lastDelivery + unwatchedSpacing - at);
                    std::weak_ptr<Pacing> weak = pacing;
                    // On the publishing thread, which runs its event loop.
                    QTimer::singleShot(std::max(wait, std::chrono::milliseconds(1)), Qt::CoarseTimer, [weak]() {
                        if (std::shared_ptr<Pacing> alive = weak.lock())
                            flush(alive);
                    });
                }
            }
        }
        if (now)
            send(pacing, std::move(*now));
    }

    static void flush(const std::shared_ptr<Pacing>& pacing)
    {
        std::optional<Send> now;
        {
            std::lock_guard guard(pacing->lock);
            pacing->flushArmed = false;
            if (pacing->held)
                now = pacing->take(std::move(*pacing->held));
        }
        if (now)
            send(pacing, std::move(*now));
    }
};

LiveState::LiveState(std::shared_ptr<const TimeSource> time, Units units, Locale locale, Calendar calendar,
    MenuBarChoice menuBarChoice, bool menuBarShortNumbers, PausePlan pause, QObject* parent)
    : QObject(parent)
    , time_(std::move(time))
    , menuBarChoice_(menuBarChoice)
    , menuBarShortNumbers_(menuBarShortNumbers)
    , units_(units)
    , locale_(std::move(locale))
    , calendar_(std::move(calendar))
    , pause_(std::move(pause))
{
    refreshPausedForMenu();
    menuBarText_ = menuBarText();
    pacing_ = std::make_shared<Pacing>();
    pacing_->live = this;
}

LiveState::~LiveState() = default;

void LiveState::setMenuBarChoice(MenuBarChoice choice)
{
    if (menuBarChoice_ == choice)
        return;
    menuBarChoice_ = choice;
    Q_EMIT menuBarChoiceChanged();
    refreshMenuBarText();
}

void LiveState::setMenuBarShortNumbers(bool shortNumbers)
{
    if (menuBarShortNumbers_ == shortNumbers)
        return;
    menuBarShortNumbers_ = shortNumbers;
    Q_EMIT menuBarShortNumbersChanged();
    refreshMenuBarText();
}

void LiveState::setUnits(Units units)
{
    if (units_ == units)
        return;
    units_ = units;
    Q_EMIT unitsChanged();
    refreshMenuBarText();
}

void LiveState::setLocale(const Locale& locale)
{
    if (locale_ == locale)
        return;
    locale_ = locale;
    Q_EMIT localeChanged();
    refreshMenuBarText();
}

void LiveState::setCalendar(const Calendar& calendar)
{
    if (calendar_ == calendar)
        return;
    calendar_ = calendar;
    Q_EMIT calendarChanged();
}

void LiveState::setLanguage(const std::optional<QString>& language)
{
    if (language_ == language)
        return;
    language_ = language;
    Q_EMIT languageChanged();
}

void LiveState::setPause(const PausePlan& pause)
{
    if (!(pause_ == pause)) {
        pause_ = pause;
        Q_EMIT pauseChanged();
    }
    refreshPausedForMenu();
}

void LiveState::receive(const LiveSnapshot& snapshot)
{
    rate_.record(snapshot.today.distanceM, time_->uptime());
    if (snapshot_ && *snapshot_ == snapshot)
        return;
    snapshot_ = snapshot;
    Q_EMIT snapshotChanged();
    ++appliedCount_;
    Q_EMIT appliedCountChanged();
    refreshPausedForMenu();
    refreshMenuBarText();
}

std::function<void(const LiveSnapshot&)> LiveState::publishHandler()
{
    return [pacing = pacing_](const LiveSnapshot& snapshot) { Pacing::publish(pacing, snapshot); };
}

void LiveState::setWatched(bool watched)
{
    std::optional<Pacing::Send> now;
    {
        std::lock_guard guard(pacing_->lock);
        if (pacing_->watched == watched)
            return;
        pacing_->watched = watched;
        if (watched && pacing_->held)
            now = pacing_->take(std::move(*pacing_->held));
    }
    if (now)
        Pacing::send(pacing_, std::move(*now));
}

bool LiveState::isWatched() const
{
    std::lock_guard guard(pacing_->lock);
    return pacing_->watched;
}

bool LiveState::isPaused() const
{
    if (snapshot_ && snapshot_->isPaused)
        return true;
    return PauseSchedule::isActive(pause_, time_->now(), time_->uptime());
}

void LiveState::refreshPausedForMenu()
{
    const bool paused = isPaused();
    if (paused == isPausedForMenuStorage_)
        return;
    isPausedForMenuStorage_ = paused;
    if (isPausedForMenu_ == paused)
        return;
    isPausedForMenu_ = paused;
    Q_EMIT isPausedForMenuChanged(paused);
}

void LiveState::refreshMenuBarText()
{
    QString text = menuBarText();
    if (text == menuBarText_)
        return;
    menuBarText_ = std::move(text);
    Q_EMIT menuBarTextChanged(menuBarText_);
}

QString LiveState::menuBarText() const
{
    return menuBarText(snapshot_);
}

QString LiveState::menuBarText(const std::optional<LiveSnapshot>& snapshot) const
{
    if (!snapshot)
        return MenuBarText::text(menuBarChoice_, Totals::zero(), KeyboardPermissionState::off(), units_, locale_,
            menuBarShortNumbers_);
    return MenuBarText::text(menuBarChoice_, *snapshot, units_, locale_, menuBarShortNumbers_);
}

std::optional<DistanceFormat::Parts> LiveState::menuBarParts() const
{
    if (!snapshot_)
        return MenuBarText::parts(menuBarChoice_, Totals::zero(), KeyboardPermissionState::off(), units_, locale_,
            menuBarShortNumbers_);
    return MenuBarText::parts(menuBarChoice_, snapshot_->today, snapshot_->keyboard, units_, locale_,
        menuBarShortNumbers_);
}

int64_t LiveState::todayClicks() const
{
    return snapshot_ ? snapshot_->today.clicks.total() : 0;
}

int64_t LiveState::todayKeyPresses() const
{
    return snapshot_ ? snapshot_->today.keyPresses.value_or(0) : 0;
}

DistanceFormat::Parts LiveState::todayDistance() const
{
    return DistanceFormat::parts(snapshot_ ? snapshot_->today.distanceM : 0.0, units_,
        DistanceFormat::Precision::finest, locale_);
}

double LiveState::trailingRateMPerMin() const
{
    return rate_.metresPerMinute(time_->uptime(), isPaused());
}

std::optional<PauseBanner> LiveState::pauseBanner() const
{
    return PauseSchedule::banner(pause_, time_->now(), time_->uptime(), calendar_, locale_);
}

bool LiveState::onOwnThread(const char* what) const
{
    if (QThread::currentThread() == thread())
        return true;
    qCCritical(log::settings(), "LiveState::%s called off the main thread", what);
    return false;
}

std::optional<PopoverModel> LiveState::popover() const
{
    if (!onOwnThread("popover") || !snapshot_)
        return std::nullopt;
    const Instant now = time_->now();
    const std::optional<PauseBanner> banner
        = PauseSchedule::banner(pause_, now, time_->uptime(), calendar_, locale_);
    return PopoverModel::build(*snapshot_, banner, now, units_, calendar_, locale_);
}

std::optional<WidgetSnapshot> LiveState::widgetSnapshot(const DayKey& trackingSince) const
{
    if (!onOwnThread("widgetSnapshot"))
        return std::nullopt;
    return buildWidgetSnapshot(trackingSince, true);
}

std::optional<WidgetSnapshot> LiveState::quitWidgetSnapshot(const DayKey& trackingSince) const
{
    if (!onOwnThread("quitWidgetSnapshot"))
        return std::nullopt;
    return buildWidgetSnapshot(trackingSince, false);
}

std::optional<WidgetSnapshot> LiveState::buildWidgetSnapshot(const DayKey& trackingSince, bool withRate) const
{
    if (!snapshot_)
        return std::nullopt;
    const Instant now = time_->now();
    WidgetSnapshot widget = withRate
        ? WidgetSnapshotBuilder::build(*snapshot_, now, units_,
            snapshot_->isPaused ? 0.0 : rate_.metresPerMinute(time_->uptime(), isPaused()), trackingSince, std::nullopt)
        : WidgetSnapshotBuilder::atQuit(*snapshot_, now, units_, trackingSince);
    widget.language = language_;
    return widget;
}

} // namespace stridelog
