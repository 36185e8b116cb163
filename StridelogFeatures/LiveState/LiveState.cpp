#include "StridelogFeatures/LiveState/LiveState.h"

#include "Platform/Async.h"
#include "Platform/Log.h"
#include "StridelogFeatures/Texts/MenuBarText.h"
#include "StridelogFeatures/Widgets/WidgetSnapshotBuilder.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace stridelog {

// Shared by the publish closure (the engine's thread) and the live state
// (the main thread). Each snapshot sent carries a number taken under the
// lock; the main thread takes only numbers newer than the last it took, so
// the figures never step back. The engine copies each snapshot into a slot
// kept from earlier publishes (its grids and lists keep their storage), and
// the main thread swaps the filled slots out and hands each one on: four
// snapshots a second cost no allocation of their own, and one wake-up of
// the main thread takes every snapshot that came meanwhile, in order. The
// wake-up is a write to an event counter the main thread's loop watches (a
// posted function where the system gave no counter): posting would
// allocate an event and its function on the engine's tick for every
// snapshot. Neither is a coroutine hop: a publish that arrives as the
// program quits is dropped with its snapshot, where a suspended coroutine
// would be left behind for good.
struct LiveState::Delivery {
    Delivery()
        : wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }
    ~Delivery()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    std::mutex lock;
    QPointer<LiveState> live;
    // Written once per wake-up, read by the main thread's notifier; -1 when
    // the system gave no counter (the wake-up is then posted).
    const int wakeFd;
    uint64_t nextSequence = 0;
    // Under the lock: the slots the engine fills, how many hold a snapshot
    // not handed on yet, and whether a wake-up of the main thread is on its
    // way.
    std::vector<LiveSnapshot> filling;
    std::vector<uint64_t> fillingSequences;
    size_t filled = 0;
    bool wakeUpPosted = false;
    // Main thread only: the slots being handed on, the latest sequence
    // number received, and whether a hand-over runs (a nested event loop
    // inside a receiver leaves the snapshots to it).
    std::vector<LiveSnapshot> handing;
    std::vector<uint64_t> handingSequences;
    uint64_t receivedSequence = 0;
    bool handingOver = false;

    static void publish(const std::shared_ptr<Delivery>& delivery, const LiveSnapshot& snapshot)
    {
        if (async::isMainThread()) {
            uint64_t sequence = 0;
            {
                std::lock_guard guard(delivery->lock);
                sequence = ++delivery->nextSequence;
            }
            // Without the lock: the receiver may publish again from its signals.
            deliver(*delivery, snapshot, sequence);
            return;
        }
        bool wake = false;
        {
            std::lock_guard guard(delivery->lock);
            const uint64_t sequence = ++delivery->nextSequence;
            if (delivery->filled == delivery->filling.size()) {
                delivery->filling.push_back(snapshot);
                delivery->fillingSequences.push_back(sequence);
            } else {
                assignSnapshot(delivery->filling[delivery->filled], snapshot);
                delivery->fillingSequences[delivery->filled] = sequence;
            }
            ++delivery->filled;
            wake = !std::exchange(delivery->wakeUpPosted, true);
        }
        if (!wake)
            return;
        if (delivery->wakeFd >= 0) {
            const uint64_t one = 1;
            // Full only after 2^64 - 2 unread wake-ups; one is enough anyway.
            [[maybe_unused]] const ssize_t written = ::write(delivery->wakeFd, &one, sizeof one);
        } else {
            async::postToMainThread([delivery]() { handOver(delivery); });
        }
    }

    // Main thread: the counter was written; clears it, then hands on what
    // came. A write after the clear wakes the notifier again.
    static void woken(const std::shared_ptr<Delivery>& delivery)
    {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(delivery->wakeFd, &count, sizeof count);
        handOver(delivery);
    }

    static void deliver(Delivery& delivery, const LiveSnapshot& snapshot, uint64_t sequence)
    {
        if (sequence <= delivery.receivedSequence)
            return;
        delivery.receivedSequence = sequence;
        if (LiveState* live = delivery.live.data())
            live->receive(snapshot);
    }

    static void handOver(const std::shared_ptr<Delivery>& delivery)
    {
        if (delivery->handingOver)
            return;
        delivery->handingOver = true;
        for (;;) {
            size_t count = 0;
            {
                std::lock_guard guard(delivery->lock);
                count = delivery->filled;
                if (count == 0) {
                    delivery->wakeUpPosted = false;
                    break;
                }
                std::swap(delivery->filling, delivery->handing);
                std::swap(delivery->fillingSequences, delivery->handingSequences);
                delivery->filled = 0;
            }
            for (size_t i = 0; i < count; ++i)
                deliver(*delivery, delivery->handing[i], delivery->handingSequences[i]);
        }
        delivery->handingOver = false;
    }
};

namespace {

// Stores a new menu-bar text; true when it differs from the one held.
bool takeText(QString& held, QString text)
{
    if (text == held)
        return false;
    held = std::move(text);
    return true;
}

} // namespace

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
    menuBarText_ = menuBarText(snapshot_);
    delivery_ = std::make_shared<Delivery>();
    delivery_->live = this;
    if (delivery_->wakeFd >= 0) {
        auto* wake = new QSocketNotifier(delivery_->wakeFd, QSocketNotifier::Read, this);
        connect(wake, &QSocketNotifier::activated, this, [delivery = delivery_]() { Delivery::woken(delivery); });
    }
}

LiveState::~LiveState() = default;

void LiveState::setMenuBarChoice(MenuBarChoice choice)
{
    if (menuBarChoice_ == choice)
        return;
    menuBarChoice_ = choice;
    // The text is current before anyone hears of the change.
    const bool textMoved = takeText(menuBarText_, menuBarText(snapshot_));
    Q_EMIT menuBarChoiceChanged();
    if (textMoved)
        Q_EMIT menuBarTextChanged(menuBarText_);
}

void LiveState::setMenuBarShortNumbers(bool shortNumbers)
{
    if (menuBarShortNumbers_ == shortNumbers)
        return;
    menuBarShortNumbers_ = shortNumbers;
    // The text is current before anyone hears of the change.
    const bool textMoved = takeText(menuBarText_, menuBarText(snapshot_));
    Q_EMIT menuBarShortNumbersChanged();
    if (textMoved)
        Q_EMIT menuBarTextChanged(menuBarText_);
}

void LiveState::setUnits(Units units)
{
    if (units_ == units)
        return;
    units_ = units;
    // The text is current before anyone hears of the change.
    const bool textMoved = takeText(menuBarText_, menuBarText(snapshot_));
    Q_EMIT unitsChanged();
    if (textMoved)
        Q_EMIT menuBarTextChanged(menuBarText_);
}

void LiveState::setLocale(const Locale& locale)
{
    if (locale_ == locale)
        return;
    locale_ = locale;
    // The text is current before anyone hears of the change.
    const bool textMoved = takeText(menuBarText_, menuBarText(snapshot_));
    Q_EMIT localeChanged();
    if (textMoved)
        Q_EMIT menuBarTextChanged(menuBarText_);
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
    if (snapshot_)
        assignSnapshot(*snapshot_, snapshot);
    else
        snapshot_ = snapshot;
    const bool textMoved = takeText(menuBarText_, menuBarText(snapshot_));
    Q_EMIT snapshotChanged();
    ++appliedCount_;
    Q_EMIT appliedCountChanged();
    refreshPausedForMenu();
    if (textMoved) {
        tellingReceivedText_ = true;
        Q_EMIT menuBarTextChanged(menuBarText_);
        tellingReceivedText_ = false;
    }
}

std::function<void(const LiveSnapshot&)> LiveState::publishHandler()
{
    return [delivery = delivery_](const LiveSnapshot& snapshot) { Delivery::publish(delivery, snapshot); };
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
    if (takeText(menuBarText_, menuBarText(snapshot_)))
        Q_EMIT menuBarTextChanged(menuBarText_);
}

QString LiveState::menuBarText() const
{
    // Kept current by every change of what it is made of (the snapshot, the
    // figure chosen, short numbers, the units and the locale), so its
    // readers of each snapshot do not format it again.
    return menuBarText_;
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
